/*
 * Draws a synthetic camera picture for a label and a step number, back to front, so that each
 * later shape covers what lies under it.
 */
#include "platform/test_pattern.h"

#include <QColor>
#include <QFont>
#include <QPainter>

namespace TestPattern {

QImage Picture(const QString &label, int step)
{
    QImage img(320, 240, QImage::Format_RGB32);
    QPainter p(&img);
    static const QColor bars[] = {Qt::white, Qt::yellow, Qt::cyan, Qt::green,
                                  Qt::magenta, Qt::red, Qt::blue, Qt::black};
    for (int i = 0; i < 8; ++i)
        p.fillRect(i * 40, 0, 40, 240, bars[i]);
    // The band drops 6 pixels a step and is back at the top after 40 steps; at offset 222 and
    // beyond the image edge cuts its foot.
    p.fillRect(0, (step * 6) % 240, 320, 24, QColor(40, 40, 40));
    p.fillRect(40, 80, 240, 80, QColor(0, 0, 0));
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(32);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(40, 80, 240, 80), Qt::AlignCenter, label);
    return img;
}

} // namespace TestPattern
