/*
 * Supplies pictures from either a real device or a drawn pattern, chosen by an environment
 * variable. On the device path, frames flow from the camera through a capture session into a sink,
 * whose signal overwrites a single stored image, so a caller that polls slowly skips frames and
 * one that polls fast sees the same frame again. The pattern stores no image and draws one for
 * each request while it runs. Starting the device opens it first if needed.
 */
#include "platform/camera_source.h"

#include "platform/test_pattern.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

namespace platform {

namespace {

class SystemCamera final : public CameraSource {
public:
    bool Open() override
    {
        if (camera_)
            return true;
        // Looked up only while no camera is held, so a changed default input is noticed after
        // Close, not by calling Open again.
        const QCameraDevice device = QMediaDevices::defaultVideoInput();
        if (device.isNull())
            return false;
        camera_ = std::make_unique<QCamera>(device);
        // The session and its sink are made with the first camera: making
        // them starts the media backend, which a start-up must not wait for.
        if (!session_) {
            session_ = std::make_unique<QMediaCaptureSession>();
            sink_ = std::make_unique<QVideoSink>();
            session_->setVideoSink(sink_.get());
            // Connected once, together with the sink, so closing and reopening the camera does not
            // add a second handler.
            connect(sink_.get(), &QVideoSink::videoFrameChanged, this,
                    [this](const QVideoFrame &frame) { latest_ = frame.toImage(); });
        }
        session_->setCamera(camera_.get());
        return true;
    }
    bool Start() override
    {
        if (!Open())
            return false;
        // If this fails the camera stays open, and a later Start tries the same device until Close
        // releases it.
        camera_->start();
        // A device that another program holds reports its error at once.
        return camera_->isActive() && camera_->error() == QCamera::NoError;
    }
    void Stop() override
    {
        if (camera_)
            camera_->stop();
    }
    void Close() override
    {
        Stop();
        // The session outlives the camera, so it lets go of it before the object is destroyed.
        if (session_)
            session_->setCamera(nullptr);
        camera_.reset();
    }
    QImage Latest() override { return latest_; }

private:
    std::unique_ptr<QCamera> camera_;
    std::unique_ptr<QMediaCaptureSession> session_;
    std::unique_ptr<QVideoSink> sink_;
    QImage latest_;
};

class PatternCamera final : public CameraSource {
public:
    explicit PatternCamera(QString label) : label_(std::move(label)) {}
    bool Open() override { return true; }
    bool Start() override
    {
        running_ = true;
        return true;
    }
    void Stop() override { running_ = false; }
    void Close() override { running_ = false; }
    QImage Latest() override
    {
        // Each picture moves the band on, so successive frames differ.
        return running_ ? TestPattern::Picture(label_, tick_++) : QImage();
    }

private:
    QString label_;
    bool running_ = false;
    // Runs on across Stop and Start: after pictures 0, 1 and 2, a restarted pattern continues with
    // 3.
    int tick_ = 0;
};

} // namespace

std::unique_ptr<CameraSource> MakeSystemCamera()
{
    return std::make_unique<SystemCamera>();
}

std::unique_ptr<CameraSource> MakePatternCamera(const QString &label)
{
    return std::make_unique<PatternCamera>(label);
}

std::unique_ptr<CameraSource> MakeCameraSource(const QString &label)
{
    if (qEnvironmentVariable("MJ_FAKE_CAMERA") == QLatin1String("pattern")) {
        const QString named = qEnvironmentVariable("MJ_FAKE_CAMERA_LABEL");
        return MakePatternCamera(named.isEmpty() ? label : named);
    }
    return MakeSystemCamera();
}

} // namespace platform
