#pragma once

#include "anigif/animation.h"
#include "anigif/frame_timer.h"

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

class QNetworkAccessManager;
class QNetworkReply;

// A control that plays an animated GIF. A host hands it a GIF (the bytes of
// a GIF picture, a file, a remote path or a byte array), and drives it
// through its properties: how the frames fit the control, mirroring, the
// shortest time a frame stays up, how many loops it plays, and `Action`
// (0 stop, 1 play, 2 pause, 3 step, 4 restart).
//
// Pictures are GIF files held as bytes: `SetAnimatedGIF` takes the bytes of
// a GIF picture (empty for none) and `AnimatedGIF` gives the current frame
// as a one-frame GIF.
class ucAniGIF : public QWidget {
    Q_OBJECT
public:
    enum PlayState { PLAY_STOPPED = 0, PLAY_PLAYING = 1, PLAY_PAUSED = 2 };

    explicit ucAniGIF(QWidget *parent = nullptr);
    ~ucAniGIF() override;

    // Tests drive the animation with a timer of their own.
    void SetFrameTimer(std::unique_ptr<anigif::FrameTimer> timer);
    // False while the control sits in a form designer: then only frame 1
    // is built, nothing plays and the GIF's bytes are kept for saving.
    void SetUserMode(bool runTime) { userMode_ = runTime; }
    bool UserMode() const { return userMode_; }
    // Container units per pixel, for the sizes reported to the host.
    void SetContainerUnit(double unitsPerPixel) { unit_ = unitsPerPixel > 0 ? unitsPerPixel : 1.0; }

    // Properties.
    QByteArray AnimatedGIF() const;
    void SetAnimatedGIF(const QByteArray &picture);
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool on);
    int FrameCount() const;
    int ActualWidth() const;
    int ActualHeight() const;
    int Stretch() const { return stretchMode_; }
    void SetStretch(int newScale);
    int MinFrameDelay() const { return minFrameDelay_; }
    void SetMinFrameDelay(long long delay);
    int loops() const { return loops_; }
    void setLoops(long long count);
    int LoopsRemaining() const;
    int Mirrored() const { return mirrorStyle_ & 3; }
    void SetMirrored(int style);
    int Action() const { return playState_; }
    void SetAction(int act);
    int DelayAnimation() const { return delayMode_; }
    void SetDelayAnimation(int mode);
    QPixmap MouseIcon() const { return mouseIcon_; }
    void SetMouseIcon(const QPixmap &icon);
    int MousePointer() const { return mousePointer_; }
    void SetMousePointer(int pointer);

    // Methods. The loads return true when frames were built.
    bool LoadAnimatedGIF_File(const QString &FileName);
    void LoadAnimatedGIF_Remote(const QString &RemotePath);
    bool LoadAnimatedGIF_Array(const QByteArray &Bytes);
    bool LoadAnimatedGIF_Array(std::span<const std::byte> Bytes);
    void Refresh();

    // Saving and restoring the settings and the GIF (keys "GIF", "Delay",
    // "Stretch", "Loops", "DelayLoad", "Mirror", "MouseIcon",
    // "MousePointer", "Enabled"); values equal to their defaults are not
    // stored.
    void WriteProperties(QVariantMap &bag) const;
    void ReadProperties(const QVariantMap &bag);

    // What is on screen, for hosts and tests: the composed canvas of the
    // current frame (null while nothing is shown) and the scale factors.
    QImage CurrentImage() const;
    float ScaleX() const { return scaleX_; }
    float ScaleY() const { return scaleY_; }
    int CurrentFrame() const { return currentFrame_; }
    const anigif::Animation &Frames() const { return anim_; }

    // The frame timer's expiry: shows the next frame, counts loops, re-arms.
    void AdvanceFrame();

Q_SIGNALS:
    void Click();
    void MouseDown(int Button, int Shift, float X, float Y);
    void MouseUp(int Button, int Shift, float X, float Y);
    void MouseMove(int Button, int Shift, float X, float Y);
    void LoopsEnded();
    // `Cancel` may be set to true to drop the download.
    void RemoteLoadComplete(float gifWidth, float gifHeight, bool *Cancel);
    void RemoteLoadFailure();
    void reportOver(int curFrame);
    void PropertyChanged(const QString &name);

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    static constexpr int kMirrorFirstDone = 0x20;

    int LoadGIF();
    void ClearGIF();
    bool BuildFrames(bool first);
    void FinishBuild();
    void FinishPendingBuild();
    bool StartStopTimer(int mode);
    void TimerExpired();
    void DelayLoadTimerProc();
    void MirrorFrames(int target, bool firstOnly, bool alsoBackBuffer);
    void CalcScale(int &w, int &h);
    void ResizeStep();
    void AfterLoad();
    void ApplyCursor();
    void RemoteFinished(QNetworkReply *reply);
    int ToContainer(int pixels) const;

    anigif::Animation anim_;
    QImage canvas_;  // wraps the animation's canvas, made once per load
    std::unique_ptr<anigif::FrameTimer> timer_;
    QNetworkAccessManager *network_ = nullptr;

    QByteArray gifBytes_;
    int currentFrame_ = 0;
    int playState_ = PLAY_STOPPED;
    int timerMode_ = 0;         // 1 frame timer, 2 delayed build
    unsigned timerGeneration_ = 0;
    int loopsPlayed_ = 0;
    int minFrameDelay_ = 50;
    int stretchMode_ = 1;
    int delayMode_ = 1;
    int mirrorStyle_ = 0;
    int loops_ = 0;
    int parsedFrames_ = 0;
    int lastWidth_ = 0;
    int lastHeight_ = 0;
    float scaleX_ = 0;
    float scaleY_ = 0;
    bool resizing_ = false;
    bool userMode_ = true;
    double unit_ = 1.0;
    QPixmap mouseIcon_;
    int mousePointer_ = 0;
};
