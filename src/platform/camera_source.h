#pragma once

#include <QImage>
#include <QObject>

#include <memory>

namespace platform {

// Where the own camera's pictures come from. The capture control asks for
// the latest picture at its own pace; a source only keeps it current.
class CameraSource : public QObject {
    Q_OBJECT
public:
    ~CameraSource() override = default;
    // False when there is no device to open.
    virtual bool Open() = 0;
    // True once pictures come; false when the device is missing or busy.
    virtual bool Start() = 0;
    virtual void Stop() = 0;
    virtual void Close() = 0;
    // The newest picture, null before the first one.
    virtual QImage Latest() = 0;
};

// A camera through Qt Multimedia: the system's default video input.
std::unique_ptr<CameraSource> MakeSystemCamera();

// A moving test pattern named by `label` (bars, a sweeping band and the
// label in the middle), for tests and the demo where no camera exists.
std::unique_ptr<CameraSource> MakePatternCamera(const QString &label);

// The source the program uses: the pattern when the environment variable
// MJ_FAKE_CAMERA is "pattern" (its label from MJ_FAKE_CAMERA_LABEL, else
// `label`), otherwise the system camera.
std::unique_ptr<CameraSource> MakeCameraSource(const QString &label);

} // namespace platform
