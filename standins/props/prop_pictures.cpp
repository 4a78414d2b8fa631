/*
 * Paints a chest and a coin with QPainter, each on a fresh transparent image that is returned by
 * value. Shapes are placed by fractions of the requested width and height, while outlines stay two
 * pixels wide. The two functions share no state.
 */
#include "prop_pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace prop_pictures {

QImage Box(int width, int height)
{
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it is cleared before painting.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body(width * 0.08, height * 0.38, width * 0.84, height * 0.56);
    // The lid ends at 0.42 of the height and the body starts at 0.38, so the overlap leaves no
    // gap.
    const QRectF lid(width * 0.08, height * 0.08, width * 0.84, height * 0.34);
    p.setPen(QPen(QColor(90, 45, 10), 2));
    p.setBrush(QColor(170, 95, 35));
    p.drawRect(body);
    QPainterPath lidPath;
    lidPath.moveTo(lid.bottomLeft());
    lidPath.lineTo(lid.left(), lid.top() + lid.height() * 0.4);
    // The control point lies above the image, but the curve rises only halfway to it: at height 65
    // the ends are at 14, the control at -1.4 and the top near 6.3.
    lidPath.quadTo(lid.center().x(), lid.top() - lid.height() * 0.3, lid.right(), lid.top() + lid.height() * 0.4);
    lidPath.lineTo(lid.bottomRight());
    lidPath.closeSubpath();
    p.setBrush(QColor(200, 120, 45));
    p.drawPath(lidPath);
    // Gold bands and the lock.
    p.setBrush(QColor(240, 200, 60));
    p.drawRect(QRectF(width * 0.2, height * 0.1, width * 0.08, height * 0.84));
    p.drawRect(QRectF(width * 0.72, height * 0.1, width * 0.08, height * 0.84));
    p.drawRect(QRectF(width * 0.44, height * 0.36, width * 0.12, height * 0.2));
    return img;
}

QImage Prize(int width, int height)
{
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset of two pixels keeps the outline's outer half inside the image.
    const QRectF coin(2, 2, width - 4, height - 4);
    p.setPen(QPen(QColor(150, 100, 0), 2));
    p.setBrush(QColor(250, 205, 40));
    p.drawEllipse(coin);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(coin.adjusted(width * 0.15, height * 0.15, -width * 0.15, -height * 0.15));
    QFont f = p.font();
    // A height of 48 gives 16 pixels; below 24 the floor of 8 applies.
    f.setPixelSize(qMax(8, height / 3));
    f.setBold(true);
    p.setFont(f);
    p.drawText(coin, Qt::AlignCenter, QStringLiteral("金"));
    return img;
}

} // namespace prop_pictures
