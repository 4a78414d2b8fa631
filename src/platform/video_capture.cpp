/*
 * Runs a camera source on a timer and turns its pictures into JPEG frames. Starting a capture
 * opens the device if needed and starts the timer; each tick takes the newest picture, keeps it
 * for painting and emits it scaled and encoded. Stopping halts the timer and the source but leaves
 * the device open, while closing also releases the device.
 */
#include "platform/video_capture.h"

#include <QBuffer>
#include <QPainter>
#include <QTimer>

namespace platform {

VideoCapture::VideoCapture(QWidget *parent, std::unique_ptr<CameraSource> source)
    : QWidget(parent), source_(source ? std::move(source) : MakeCameraSource(QStringLiteral("CAM"))),
      timer_(new QTimer(this))
{
    timer_->setInterval(kFrameIntervalMs);
    connect(timer_, &QTimer::timeout, this, &VideoCapture::CaptureTick);
}

VideoCapture::~VideoCapture() = default;

void VideoCapture::SetSource(std::unique_ptr<CameraSource> source)
{
    // The old source is stopped and closed while it is still held, because the assignment below
    // destroys it.
    StopCapture();
    if (source_)
        source_->Close();
    opened_ = false;
    source_ = std::move(source);
}

bool VideoCapture::OpenDevice()
{
    ++openCalls;
    opened_ = source_ && source_->Open();
    return opened_;
}

void VideoCapture::CloseDevice()
{
    StopCapture();
    if (source_)
        source_->Close();
    opened_ = false;
}

int VideoCapture::StartCapture()
{
    if (capturing_)
        return 0;
    // A device already open is reused. When Start fails, opened_ stays set, so the next attempt
    // goes straight to Start.
    if (!source_ || !(opened_ || OpenDevice()) || !source_->Start())
        return 1;
    capturing_ = true;
    timer_->start();
    return 0;
}

void VideoCapture::StopCapture()
{
    timer_->stop();
    if (capturing_ && source_)
        source_->Stop();
    capturing_ = false;
}

QSize VideoCapture::FrameSize(int captureSize)
{
    switch (captureSize) {
    case 1:
        return {80, 60};
    case 2:
        return {160, 120};
    default:
        return {320, 240};
    }
}

QByteArray VideoCapture::EncodeFrame(const QImage &picture, QSize size)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(&buffer, "JPEG", 70);
    return out;
}

void VideoCapture::CaptureTick()
{
    if (!capturing_ || !source_)
        return;
    const QImage picture = source_->Latest();
    if (picture.isNull())
        return;
    shown_ = picture;
    // A hidden view skips only the repaint; the frame is still emitted below.
    if (isVisible())
        update();
    Q_EMIT FrameCaptured(EncodeFrame(picture, FrameSize(CaptureSize)));
}

void VideoCapture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (shown_.isNull())
        p.fillRect(rect(), Qt::black);
    else
        p.drawImage(rect(), shown_);
}

} // namespace platform
