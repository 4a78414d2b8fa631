#pragma once

#include <QSize>

// The two screens the table is laid out for.
inline const QSize kLargeScreen{1024, 768};
inline const QSize kSmallScreen{800, 600};
