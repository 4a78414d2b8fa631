/*
 * Decodes JPEG frames into a picture painted over the whole widget, and reports pointer moves in
 * twips. ShowFrame replaces the picture and asks for a repaint only after a successful decode;
 * paintEvent draws whatever picture is held then.
 */
#include "platform/video_viewer.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace platform {
namespace {

constexpr double kTwipsPerPixel = 15.0;

} // namespace

VideoViewer::VideoViewer(QWidget *parent) : QWidget(parent)
{
    // Moves are told without a button held too.
    setMouseTracking(true);
}

void VideoViewer::ShowFrame(const QByteArray &frame)
{
    ++framesShown_;
    // Decoded into a local first, since a failed load clears the image it is called on.
    QImage decoded;
    if (!frame.isEmpty() && decoded.loadFromData(frame, "JPEG")) {
        picture_ = std::move(decoded);
        update();
    }
}

void VideoViewer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (picture_.isNull())
        p.fillRect(rect(), Qt::black);
    else
        p.drawImage(rect(), picture_);
}

} // namespace platform

namespace platform {

void VideoViewer::mouseMoveEvent(QMouseEvent *e)
{
    const Qt::MouseButtons b = e->buttons();
    const Qt::KeyboardModifiers m = e->modifiers();
    const int button = (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
    const int shift = (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
    // Rounded down to whole twips: 10.5 pixels make 157.5, reported as 157.
    Q_EMIT MouseMove(button, shift, float(std::floor(e->position().x() * kTwipsPerPixel)),
                     float(std::floor(e->position().y() * kTwipsPerPixel)));
}

} // namespace platform
