#pragma once

#include "link/frame.h"

#include <QString>

namespace wire {

// The login frame: CMD_LOGIN, byte 14 = 1, the user name (at most 16
// single-byte characters) from byte 16 and the password from byte 32. The
// password stops before the session key, whatever its length.
Frame BuildLoginFrame(const QString &userName, const QString &password);

} // namespace wire
