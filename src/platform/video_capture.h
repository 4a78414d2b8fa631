#pragma once

#include "platform/camera_source.h"

#include <QByteArray>
#include <QImage>
#include <QWidget>

#include <memory>

class QPaintEvent;
class QTimer;

namespace platform {

// The own camera control: opens and runs a camera source, shows the live
// picture while visible, and reports each captured frame as JPEG bytes at
// a fixed pace (kFrameIntervalMs), the pace the peers are sent frames at.
class VideoCapture : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFrameIntervalMs = 100;

    explicit VideoCapture(QWidget *parent, std::unique_ptr<CameraSource> source = nullptr);
    ~VideoCapture() override;

    // Replaces the camera source (tests hand in their own); stops a capture
    // under way.
    void SetSource(std::unique_ptr<CameraSource> source);

    virtual bool OpenDevice();
    virtual void CloseDevice();
    // 0 when capturing; 1 when there is no device or it is busy.
    virtual int StartCapture();
    virtual void StopCapture();
    bool Capturing() const { return capturing_; }

    // Set before the first capture. CaptureSize picks the frame size
    // (1 = 80 x 60, 2 = 160 x 120, else 320 x 240); the options are taken
    // and kept, the frames do not depend on them.
    bool CaptureOption1 = false, CaptureOption2 = false, CaptureOption4 = false;
    int CaptureSize = 2;
    // The frames' format as the peers are told it: JPEG.
    static constexpr int kFormatJpeg = 1;
    int CaptureFormat() const { return kFormatJpeg; }

    // Takes the source's newest picture and reports it as a frame; the
    // capture timer calls it, tests call it to step time themselves.
    void CaptureTick();
    // Pixel size of frames at a CaptureSize value.
    static QSize FrameSize(int captureSize);
    // Encodes a picture as a frame of that size.
    static QByteArray EncodeFrame(const QImage &picture, QSize size);

    int openCalls = 0;

Q_SIGNALS:
    void FrameCaptured(const QByteArray &frame);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    std::unique_ptr<CameraSource> source_;
    QTimer *timer_;
    QImage shown_;
    bool opened_ = false;
    bool capturing_ = false;
};

} // namespace platform
