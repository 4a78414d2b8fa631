/*
 * Loads a GIF, plays it on a timer and paints the current frame scaled to the widget. Each load
 * path fills gifBytes_ and calls LoadGIF, which parses, builds frame 1 and either finishes the
 * build at once or leaves the rest to a short timer. One timer serves both the delayed build and
 * play, with timerMode_ telling them apart. Frames are numbered from 1, and currentFrame_ 0 means
 * nothing is shown, which makes the play commands do nothing. Painting can call back into the
 * host, so AdvanceFrame checks the state again afterwards.
 */
#include "anigif/ani_gif.h"

#include "anigif/frame_export.h"

#include <QFile>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPen>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

std::span<const std::uint8_t> View(const QByteArray &b)
{
    return {reinterpret_cast<const std::uint8_t *>(b.constData()), std::size_t(b.size())};
}

// Halves go to the even neighbour, as every size of the control is rounded.
int RoundEven(double v)
{
    // nearbyint follows the current rounding mode, by default ties to even: 2.5 gives 2 and 3.5
    // gives 4.
    return int(std::nearbyint(v));
}

int ButtonCode(Qt::MouseButtons b)
{
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}

int ShiftCode(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

} // namespace

ucAniGIF::ucAniGIF(QWidget *parent) : QWidget(parent)
{
    SetFrameTimer(anigif::MakeEventLoopTimer(this));
}

ucAniGIF::~ucAniGIF()
{
    ClearGIF();
}

void ucAniGIF::SetFrameTimer(std::unique_ptr<anigif::FrameTimer> timer)
{
    // The old timer is stopped before it goes, and the new one must not be null because its
    // callback is set at once. The callback holds this, so the timer must not outlive the control.
    if (timer_)
        timer_->Stop();
    timer_ = std::move(timer);
    timer_->expired = [this] { TimerExpired(); };
}

// ---------------------------------------------------------------- loading

void ucAniGIF::ClearGIF()
{
    // Stopping first also moves timerGeneration_ on, which tells an AdvanceFrame still on the
    // stack that its animation is gone. canvas_ only wraps pixels owned by anim_, so the two are
    // dropped together.
    StartStopTimer(0);
    anim_.Clear();
    canvas_ = QImage();
    playState_ = PLAY_STOPPED;
    currentFrame_ = 0;
    timerMode_ = 0;
    // A delayed build that never ran leaves no half-done mirroring behind.
    mirrorStyle_ &= ~kMirrorFirstDone;
}

// Builds from gifBytes_ and returns the frame count, or 0 with the animation and gifBytes_
// cleared. A failure does not touch lastWidth_ and lastHeight_, so ActualWidth goes on reporting
// the last GIF that parsed.
int ucAniGIF::LoadGIF()
{
    ClearGIF();
    scaleX_ = scaleY_ = 0;
    loops_ = 0;
    int count = 0;
    if (!gifBytes_.isEmpty()) {
        const anigif::ParseError error = anim_.Load(View(gifBytes_), userMode_);
        count = error == anigif::ParseError::None ? anim_.FrameCount() : 0;
        parsedFrames_ = count;
    }
    if (count > 0) {
        loops_ = anim_.File().loops;
        lastWidth_ = anim_.Width();
        lastHeight_ = anim_.Height();
        // The image shares the animation's pixel buffer instead of copying it, so what Compose
        // draws shows up in it directly. Rows are packed at four bytes a pixel, with no padding.
        canvas_ = QImage(reinterpret_cast<uchar *>(anim_.MutableCanvas()), anim_.Width(), anim_.Height(),
                         qsizetype(anim_.Width()) * 4, QImage::Format_ARGB32_Premultiplied);
        if (!BuildFrames(true))
            count = 0;
    }
    if (count == 0) {
        gifBytes_.clear();
        ClearGIF();
        return 0;
    }
    // A single frame never starts the play timer, so it is painted from here.
    if (userMode_ && count == 1)
        Refresh();
    return count;
}

// Runs twice for a delayed build: with first true it decodes frame 1 and starts a 20 ms timer, and
// DelayLoadTimerProc then calls it with false for the rest. The designer, delayMode_ 0 and a
// single frame finish in one call.
bool ucAniGIF::BuildFrames(bool first)
{
    if (!first) {
        FinishBuild();
        return true;
    }
    anim_.BuildFirst();
    currentFrame_ = 1;
    int w = width(), h = height();
    CalcScale(w, h);
    if (!userMode_ || delayMode_ == 0 || anim_.FrameCount() == 1) {
        FinishBuild();
        return true;
    }
    // Frame 1 goes on screen now, the rest follows shortly.
    MirrorFrames(0, true, false);
    // The flag makes the next MirrorFrames start at frame 2; without it frame 1 would be flipped
    // twice and end up unmirrored.
    mirrorStyle_ |= kMirrorFirstDone;
    StartStopTimer(2);
    return true;
}

void ucAniGIF::FinishBuild()
{
    anim_.BuildRest();
    MirrorFrames(0, !userMode_, false);
    if (!userMode_)
        return;
    // At run time the decoded frames replace the bytes; in the designer the return above keeps
    // them for WriteProperties. With delayMode_ 2 or 3 play is not started here.
    gifBytes_.clear();
    if (!(delayMode_ & 2))
        StartStopTimer(1);
}

void ucAniGIF::FinishPendingBuild()
{
    if (timerMode_ == 2 && playState_ == PLAY_PLAYING)
        DelayLoadTimerProc();
}

void ucAniGIF::AfterLoad()
{
    // Modes 0 and 2 leave the widget's size alone after a load; the others fit it to the picture.
    if (stretchMode_ == 1 || stretchMode_ == 3 || stretchMode_ == 4)
        ResizeStep();
}

bool ucAniGIF::LoadAnimatedGIF_File(const QString &FileName)
{
    // A file that is missing, unreadable or empty loads nothing: what an
    // earlier load left behind is not shown in its place.
    QFile file(FileName);
    gifBytes_.clear();
    if (file.open(QIODevice::ReadOnly))
        gifBytes_ = file.readAll();
    if (LoadGIF() == 0)
        return false;
    AfterLoad();
    return true;
}

bool ucAniGIF::LoadAnimatedGIF_Array(const QByteArray &Bytes)
{
    if (Bytes.isEmpty())
        return false;
    gifBytes_ = Bytes;
    if (LoadGIF() == 0)
        return false;
    AfterLoad();
    return true;
}

bool ucAniGIF::LoadAnimatedGIF_Array(std::span<const std::byte> Bytes)
{
    return LoadAnimatedGIF_Array(
        QByteArray(reinterpret_cast<const char *>(Bytes.data()), qsizetype(Bytes.size())));
}

void ucAniGIF::LoadAnimatedGIF_Remote(const QString &RemotePath)
{
    if (RemotePath.isEmpty())
        return;
    const QUrl url = QUrl::fromUserInput(RemotePath);
    if (!url.isValid()) {
        Q_EMIT RemoteLoadFailure();
        return;
    }
    if (!network_)
        network_ = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
    QNetworkReply *reply = network_->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { RemoteFinished(reply); });
}

void ucAniGIF::RemoteFinished(QNetworkReply *reply)
{
    // The reply is the sender of the signal being handled, so it is deleted later, from the event
    // loop.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        Q_EMIT RemoteLoadFailure();
        return;
    }
    const QByteArray data = reply->readAll();
    // This length also keeps the reads of bytes 6 to 9 below in bounds.
    if (data.size() < 15) {
        Q_EMIT RemoteLoadFailure();
        return;
    }
    gifBytes_.clear();
    if (!anigif::HasGifSignature(View(data))) {
        Q_EMIT RemoteLoadFailure();
        return;
    }
    // The screen size is stored low byte first: bytes 0x40 0x01 give 0x40 + 0x100 = 320.
    const auto screenW = int(std::uint8_t(data[6]) | std::uint8_t(data[7]) << 8);
    const auto screenH = int(std::uint8_t(data[8]) | std::uint8_t(data[9]) << 8);
    // cancel lives on this stack frame, so a receiver must be connected directly, not queued, to
    // set it. Cancelling keeps the animation on screen, as nothing has been loaded yet.
    bool cancel = false;
    Q_EMIT RemoteLoadComplete(float(ToContainer(screenW)), float(ToContainer(screenH)), &cancel);
    if (cancel)
        return;
    gifBytes_ = data;
    if (LoadGIF() > 0)
        AfterLoad();
}

// ------------------------------------------------------------- properties

QByteArray ucAniGIF::AnimatedGIF() const
{
    if (currentFrame_ == 0)
        return {};
    const std::vector<std::uint8_t> gif = anigif::FrameToGif(anim_, currentFrame_);
    return QByteArray(reinterpret_cast<const char *>(gif.data()), qsizetype(gif.size()));
}

void ucAniGIF::SetAnimatedGIF(const QByteArray &picture)
{
    gifBytes_ = picture;
    if (LoadGIF() > 0 && !userMode_) {
        // In the designer the widget takes the picture's own size, which is what mode 4 does; the
        // chosen mode is put back afterwards, without a PropertyChanged for Stretch.
        const int keep = stretchMode_;
        stretchMode_ = 4;
        ResizeStep();
        stretchMode_ = keep;
        scaleX_ = scaleY_ = 1.0f;
    }
    Refresh();
    Q_EMIT PropertyChanged(QStringLiteral("AnimatedGIF"));
}

void ucAniGIF::SetEnabled(bool on)
{
    setEnabled(on);
    Q_EMIT PropertyChanged(QStringLiteral("Enabled"));
}

int ucAniGIF::FrameCount() const
{
    return currentFrame_ != 0 ? anim_.FrameCount() : 0;
}

int ucAniGIF::ToContainer(int pixels) const
{
    return int(std::floor(pixels * unit_));
}

int ucAniGIF::ActualWidth() const
{
    return ToContainer(lastWidth_);
}

int ucAniGIF::ActualHeight() const
{
    return ToContainer(lastHeight_);
}

void ucAniGIF::SetStretch(int newScale)
{
    if (newScale < 0 || newScale > 4 || newScale == stretchMode_)
        return;
    stretchMode_ = newScale;
    const int was = playState_;
    SetAction(2);
    ResizeStep();
    if (was == PLAY_PLAYING)
        SetAction(1);
    else
        Refresh();
    Q_EMIT PropertyChanged(QStringLiteral("Stretch"));
}

void ucAniGIF::SetMinFrameDelay(long long delay)
{
    // 5 becomes 10 and 40000 becomes 32700. A timer already running keeps its interval; the new
    // minimum applies from the next start.
    const int v = int(std::clamp<long long>(delay, 10, 32700));
    if (v == minFrameDelay_)
        return;
    minFrameDelay_ = v;
    Q_EMIT PropertyChanged(QStringLiteral("Delay"));
}

void ucAniGIF::setLoops(long long count)
{
    const int v = int(std::min<long long>(count < 0 ? -count : count, INT_MAX));
    if (v == loops_)
        return;
    loops_ = v;
    Q_EMIT PropertyChanged(QStringLiteral("Loops"));
}

int ucAniGIF::LoopsRemaining() const
{
    // -1 means nothing is shown and 0 means endless; otherwise 5 loops with 2 played give 3.
    if (currentFrame_ == 0)
        return -1;
    if (loops_ == 0)
        return 0;
    return loops_ - loopsPlayed_;
}

void ucAniGIF::SetMirrored(int style)
{
    if (style < 0 || style > 3)
        return;
    // With nothing shown the style is only stored, and the next load applies it while building.
    if (currentFrame_ == 0) {
        mirrorStyle_ = style;
        Q_EMIT PropertyChanged(QStringLiteral("Mirrored"));
        return;
    }
    if (style == (mirrorStyle_ & 3))
        return;
    // Frames decoded after the flip would come out unmirrored in rectangles already moved, so the
    // build is completed first. was is read after that, so a pending build is not mistaken for
    // play.
    FinishPendingBuild();
    const int was = playState_;
    SetAction(2);
    MirrorFrames(style, !userMode_, userMode_);
    mirrorStyle_ = style;
    if (was == PLAY_PLAYING)
        SetAction(1);
    else
        Refresh();
    Q_EMIT PropertyChanged(QStringLiteral("Mirrored"));
}

void ucAniGIF::SetDelayAnimation(int mode)
{
    if (mode < 0 || mode > 3 || mode == delayMode_)
        return;
    delayMode_ = mode;
    Q_EMIT PropertyChanged(QStringLiteral("DelayAnimation"));
}

void ucAniGIF::SetMouseIcon(const QPixmap &icon)
{
    mouseIcon_ = icon;
    if (icon.isNull())
        mousePointer_ = 0;
    ApplyCursor();
    Q_EMIT PropertyChanged(QStringLiteral("MouseIcon"));
}

void ucAniGIF::SetMousePointer(int pointer)
{
    if (!((pointer >= 0 && pointer <= 15) || pointer == 99))
        return;  // not a shape the control knows
    mousePointer_ = pointer;
    ApplyCursor();
}

void ucAniGIF::ApplyCursor()
{
    static constexpr Qt::CursorShape kShapes[16] = {
        Qt::ArrowCursor,     Qt::ArrowCursor,     Qt::CrossCursor,   Qt::IBeamCursor,
        Qt::ArrowCursor,     Qt::SizeAllCursor,   Qt::SizeBDiagCursor, Qt::SizeVerCursor,
        Qt::SizeFDiagCursor, Qt::SizeHorCursor,   Qt::UpArrowCursor, Qt::WaitCursor,
        Qt::ForbiddenCursor, Qt::BusyCursor,      Qt::WhatsThisCursor, Qt::SizeAllCursor};
    if (mousePointer_ == 0)
        unsetCursor();
    else if (mousePointer_ == 99)
        mouseIcon_.isNull() ? unsetCursor() : setCursor(QCursor(mouseIcon_));
    else
        setCursor(kShapes[mousePointer_]);
}

void ucAniGIF::Refresh()
{
    // Composing first keeps the canvas on the current frame even when the widget is hidden and
    // repaint() paints nothing. When visible, repaint() runs paintEvent before it returns, so the
    // host may be called from inside here.
    if (currentFrame_ != 0)
        anim_.Compose(currentFrame_);
    repaint();
}

QImage ucAniGIF::CurrentImage() const
{
    if (currentFrame_ == 0 || canvas_.isNull())
        return {};
    // Composing changes only the cached canvas, hence the cast. The copy is deep because canvas_
    // shares memory that the next frame overwrites and the next load replaces.
    const_cast<anigif::Animation &>(anim_).Compose(currentFrame_);
    return canvas_.copy();
}

// ---------------------------------------------------------- play commands

void ucAniGIF::SetAction(int act)
{
    if (!userMode_ || currentFrame_ == 0 || act < 0 || act > 4)
        return;
    // A command that would stop the delayed build lets it finish first, so
    // that no frame is left unbuilt.
    if (act >= 2)
        FinishPendingBuild();
    switch (act) {
    case 0:
        // Stop gives up the current frame, so the control goes blank and play, step and restart do
        // nothing until the next load.
        StartStopTimer(0);
        loopsPlayed_ = 0;
        currentFrame_ = 0;
        Refresh();
        break;
    case 1:
        StartStopTimer(1);
        break;
    case 2:
        // StartStopTimer(0) sets PLAY_STOPPED, so the pause must be written after it. A control
        // that is already stopped stays so.
        if (playState_ != PLAY_STOPPED) {
            StartStopTimer(0);
            playState_ = PLAY_PAUSED;
        }
        break;
    case 3:
        StartStopTimer(0);
        // Wraps past the end: in a GIF of 4 frames, 2 goes to 3 and 4 goes to 4 % 4 + 1 = 1. Loops
        // are not counted.
        currentFrame_ = currentFrame_ % anim_.FrameCount() + 1;
        playState_ = PLAY_PAUSED;
        Refresh();
        break;
    case 4:
        // Play has to be stopped first, because StartStopTimer(1) does nothing while PLAY_PLAYING.
        StartStopTimer(0);
        loopsPlayed_ = 0;
        currentFrame_ = 1;
        Refresh();
        StartStopTimer(1);
        break;
    }
}

// ------------------------------------------------------------------ timer

bool ucAniGIF::StartStopTimer(int mode)
{
    if (mode == 0) {
        if (timer_)
            timer_->Stop();
        ++timerGeneration_;
        timerMode_ = 0;
        playState_ = PLAY_STOPPED;
        return false;
    }
    // A running timer is left alone, the delayed build's included, so showEvent cannot replace it
    // with the play timer and lose the frames still to decode.
    if (playState_ == PLAY_PLAYING)
        return false;
    playState_ = PLAY_STOPPED;
    if (currentFrame_ == 0 || !userMode_ || (anim_.FrameCount() <= 1 && mode != 2))
        return false;
    // The longer of the two wins: with a minimum of 50, a delay of 0 waits 50 and a delay of 100
    // waits 100.
    const int interval =
        mode == 2 ? 20 : std::max(anim_.Frame(currentFrame_).Delay, minFrameDelay_);
    ++timerGeneration_;
    timerMode_ = mode;
    if (!timer_->Start(interval)) {
        // No timer: the control stays on its frame, stopped, rather than
        // claiming to play.
        timerMode_ = 0;
        return false;
    }
    playState_ = PLAY_PLAYING;
    return true;
}

void ucAniGIF::TimerExpired()
{
    if (timerMode_ == 2)
        DelayLoadTimerProc();
    else if (timerMode_ == 1)
        AdvanceFrame();
}

void ucAniGIF::DelayLoadTimerProc()
{
    // Besides stopping the timer this resets playState_; otherwise the StartStopTimer(1) in
    // FinishBuild would refuse, taking play as already running.
    StartStopTimer(0);
    BuildFrames(false);
}

void ucAniGIF::AdvanceFrame()
{
    if (playState_ != PLAY_PLAYING || currentFrame_ == 0 || timerMode_ != 1)
        return;
    timer_->Stop();
    const int n = anim_.FrameCount();
    bool loopDone = false;
    if (++currentFrame_ > n) {
        currentFrame_ = 1;
        loopDone = true;
    }
    bool rearm = true;
    if (n == 1) {
        loopsPlayed_ = 1;
        playState_ = PLAY_STOPPED;
        rearm = false;
    } else if (loopDone && loops_ != 0) {
        // With loops_ 2, the first wrap to frame 1 counts 1 and goes on, the second counts 2 and
        // ends.
        if (loopsPlayed_ < INT_MAX)
            ++loopsPlayed_;
        // At or past the count: a count lowered below the loops already
        // played ends the animation too.
        if (loopsPlayed_ >= loops_) {
            playState_ = PLAY_STOPPED;
            SetAction(0);
            loopsPlayed_ = 0;
            rearm = false;
        }
    }
    const unsigned generation = timerGeneration_;
    Refresh();
    // LoopsEnded goes out last, so a handler may load or restart without this method touching the
    // new state.
    if (!rearm) {
        Q_EMIT LoopsEnded();
        return;
    }
    // The host may have stopped, restarted or reloaded the control from
    // inside the repaint's report; then its own command stands.
    if (generation != timerGeneration_ || playState_ != PLAY_PLAYING || currentFrame_ == 0)
        return;
    const int interval = std::max(anim_.Frame(currentFrame_).Delay, minFrameDelay_);
    if (!timer_->Start(interval)) {
        timerMode_ = 0;
        playState_ = PLAY_STOPPED;
    }
}

// -------------------------------------------------------------- drawing

void ucAniGIF::MirrorFrames(int target, bool firstOnly, bool alsoBackBuffer)
{
    int from = 1;
    if (mirrorStyle_ & kMirrorFirstDone) {
        mirrorStyle_ &= ~kMirrorFirstDone;
        from = 2;
    }
    // XOR leaves only the axes that differ: going from style 1 to 3 gives 2, a vertical flip. A
    // build passes target 0, which yields the whole stored style.
    const int flip = (target ^ mirrorStyle_) & 3;
    if (flip == 0 || !anim_.Loaded())
        return;
    anim_.Mirror(flip, from, firstOnly ? 1 : anim_.FrameCount(), alsoBackBuffer);
    if (!alsoBackBuffer)
        anim_.ResetCanvas();
}

// Takes the available space in w and h and gives back the size the widget should have, setting the
// scale factors on the way. A 200 x 100 picture in 100 x 100 has scales 0.5 and 1: modes 1 and 3
// use 0.5 and return 100 x 50, while mode 2 keeps both and fills the widget.
void ucAniGIF::CalcScale(int &w, int &h)
{
    if (currentFrame_ == 0 || anim_.Width() <= 0 || anim_.Height() <= 0)
        return;
    const int W = anim_.Width(), H = anim_.Height();
    switch (stretchMode_) {
    case 0:
        scaleX_ = scaleY_ = 1.0f;
        w = std::min(w, W);
        h = std::min(h, H);
        return;
    case 4:
        scaleX_ = scaleY_ = 1.0f;
        w = W;
        h = H;
        return;
    default:
        break;
    }
    scaleX_ = float(w) / float(W);
    scaleY_ = float(h) / float(H);
    if (stretchMode_ == 2)
        return;
    if (stretchMode_ == 3 && scaleX_ > 1.0f && scaleY_ > 1.0f)
        scaleX_ = scaleY_ = 1.0f;
    else
        scaleX_ = scaleY_ = std::min(scaleX_, scaleY_);
    w = RoundEven(double(scaleX_) * W);
    h = RoundEven(double(scaleY_) * H);
}

void ucAniGIF::ResizeStep()
{
    if (currentFrame_ == 0 || resizing_)
        return;
    int w = width(), h = height();
    CalcScale(w, h);
    // resize() can deliver resizeEvent at once, which calls back here; the flag stops that
    // recursion.
    resizing_ = true;
    resize(std::max(w, 0), std::max(h, 0));
    resizing_ = false;
}

void ucAniGIF::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (currentFrame_ != 0 && !canvas_.isNull()) {
        anim_.Compose(currentFrame_);
        if (scaleX_ != 1.0f || scaleY_ != 1.0f) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRect(0, 0, RoundEven(double(scaleX_) * anim_.Width()),
                              RoundEven(double(scaleY_) * anim_.Height())),
                        canvas_);
        } else {
            p.drawImage(0, 0, canvas_);
        }
    }
    // Sent on every paint of the last frame, including those the window system asks for, and from
    // within paintEvent.
    if (currentFrame_ == parsedFrames_)
        Q_EMIT reportOver(currentFrame_);
    if (!userMode_) {
        p.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        p.drawRect(0, 0, width() - 1, height() - 1);
    }
}

// ---------------------------------------------------------- host events

void ucAniGIF::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    ResizeStep();
}

void ucAniGIF::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    StartStopTimer(1);
}

void ucAniGIF::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    SetAction(2);
}

void ucAniGIF::mousePressEvent(QMouseEvent *e)
{
    Q_EMIT MouseDown(ButtonCode(e->button()), ShiftCode(e->modifiers()),
                     float(std::floor(e->position().x() * unit_)), float(std::floor(e->position().y() * unit_)));
}

void ucAniGIF::mouseReleaseEvent(QMouseEvent *e)
{
    Q_EMIT MouseUp(ButtonCode(e->button()), ShiftCode(e->modifiers()),
                   float(std::floor(e->position().x() * unit_)), float(std::floor(e->position().y() * unit_)));
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        Q_EMIT Click();
}

void ucAniGIF::mouseMoveEvent(QMouseEvent *e)
{
    Q_EMIT MouseMove(ButtonCode(e->buttons()), ShiftCode(e->modifiers()),
                     float(std::floor(e->position().x() * unit_)), float(std::floor(e->position().y() * unit_)));
}

// ------------------------------------------------------------ property bag

void ucAniGIF::WriteProperties(QVariantMap &bag) const
{
    bag.insert(QStringLiteral("GIF"), gifBytes_);
    const auto put = [&bag](const char *key, const QVariant &v, const QVariant &def) {
        if (v != def)
            bag.insert(QString::fromLatin1(key), v);
    };
    put("Delay", minFrameDelay_, 50);
    put("Stretch", stretchMode_, 1);
    put("Loops", loops_, 0);
    put("DelayLoad", delayMode_, 1);
    put("Mirror", mirrorStyle_ & 3, 0);
    if (!mouseIcon_.isNull())
        bag.insert(QStringLiteral("MouseIcon"), mouseIcon_);
    put("MousePointer", mousePointer_, 0);
    put("Enabled", isEnabled(), true);
}

void ucAniGIF::ReadProperties(const QVariantMap &bag)
{
    // The settings go in before LoadGIF, because building reads the delay, stretch and mirror
    // modes. They are set directly, so no PropertyChanged is sent for them.
    gifBytes_ = bag.value(QStringLiteral("GIF"), gifBytes_).toByteArray();
    // A saved delay outside the allowed range would let frames without a
    // delay of their own spin the timer.
    minFrameDelay_ = std::clamp(bag.value(QStringLiteral("Delay"), minFrameDelay_).toInt(), 10, 32700);
    const int stretch = bag.value(QStringLiteral("Stretch"), 1).toInt();
    stretchMode_ = stretch >= 0 && stretch <= 4 ? stretch : 1;
    const int delay = bag.value(QStringLiteral("DelayLoad"), 1).toInt();
    delayMode_ = delay == -1 ? 1 : (delay >= 0 && delay <= 3 ? delay : 1);
    const int mirror = bag.value(QStringLiteral("Mirror"), 0).toInt();
    mirrorStyle_ = mirror >= 0 && mirror <= 3 ? mirror : 0;
    setEnabled(bag.value(QStringLiteral("Enabled"), true).toBool());
    mouseIcon_ = bag.value(QStringLiteral("MouseIcon")).value<QPixmap>();
    SetMousePointer(bag.value(QStringLiteral("MousePointer"), 0).toInt());
    ApplyCursor();
    if (LoadGIF() > 0) {
        // Read after the load, which sets loops_ from the file; that count stays if the bag has
        // none.
        const long long count = bag.value(QStringLiteral("Loops"), loops_).toLongLong();
        loops_ = int(std::min<long long>(count < 0 ? -count : count, INT_MAX));
    }
}
