#include "platform/video_viewer.h"

#include <QPainter>

namespace platform {

VideoViewer::VideoViewer(QWidget *parent) : QWidget(parent) {}

void VideoViewer::ShowFrame(const QByteArray &frame)
{
    ++framesShown_;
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
