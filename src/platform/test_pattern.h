#pragma once

#include <QImage>
#include <QString>

namespace TestPattern {
// A camera stand-in's picture: colour bars, a band that moves with `step`
// and `label` in the middle, 320 x 240.
QImage Picture(const QString &label, int step);
}
