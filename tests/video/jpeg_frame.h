#pragma once
// A video frame as the relay and the camera deliver it: a JPEG of one
// colour, which a view showing it paints all over.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

inline QByteArray JpegFrame(const QColor &colour, QSize size = {160, 120})
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    img.save(&out, "JPEG", 95);
    return bytes;
}
