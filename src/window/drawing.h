#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>

// Drawing helpers shared by the pictures made at build time and the ones
// the table window draws for itself.
namespace art {

// A transparent canvas with antialiased drawing set up by Painter().
QImage Canvas(int w, int h, QColor fill = Qt::transparent);
void Prepare(QPainter &p);

// The CJK faces the captions are drawn with.
QFont Sans(bool bold = true);
QFont Serif(bool bold = true);

// Draws `text` as outlines scaled to fill `box` (keeping its proportions,
// centred), filled with `fill` and, when `outlineWidth` > 0, stroked round
// with `outline` first so the stroke stays outside the glyphs.
void FitText(QPainter &p, const QRectF &box, const QString &text, const QFont &font,
             const QBrush &fill, const QColor &outline = Qt::transparent, qreal outlineWidth = 0);

QColor Mix(const QColor &a, const QColor &b, qreal t);

} // namespace art
