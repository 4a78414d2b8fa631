/*
 * Shows one seat's video in a borderless window of three sizes, and creates, finds and unloads
 * these windows by seat. The place and size live in a rectangle of twips, which each setter
 * changes and then hands to the window system in pixels. No size is stored: it is read back from
 * the width, and the enlarge and shrink buttons step from there to the neighbouring size.
 * Form_Load has to run before the window is used, because it sets the first size and the button
 * sizes that later steps scale.
 */
#include "video/seat_video_window.h"

#include "client.h"
#include "platform/video_viewer.h"
#include "table/resource_pictures.h"
#include "video/video_art.h"
#include "video/video_boxes.h"
#include "window/design_geometry.h"
#include "window/form_slots.h"
#include "window/main_form.h"
#include "window/table_controls.h"

#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

#include <cmath>

namespace DG = DesignGeometry;

namespace {

using DG::kTw;

struct SizeDesign {
    double width, height;
    QRectF view;
};

// Design twips at the full layout; the view keeps 4:3 at every size.
constexpr SizeDesign kSizes[3] = {
    {2625, 2070, {110, 230, 2400, 1800}},
    {4140, 3225, {150, 240, 3840, 2880}},
    {6510, 5115, {240, 480, 6000, 4500}},
};

// Where each seat's window goes beside the table after a resize: the
// offsets from the centred place (small and medium sizes), in parts of the
// table window's width and height.
constexpr double kLeftOffset[4] = {-0.2, -0.2, +0.2, -0.2};
// Seat 0 is moved down and the others up: on a table 10000 twips high, by 2000 from the centred
// place.
constexpr double kTopOffset[4] = {+0.2, -0.2, -0.2, -0.2};

// The order is that of ImgCmd and of the Index given to ImgCmd_Click, so the three must change
// together.
const QString kButtonArt[3] = {QStringLiteral("seat_close"), QStringLiteral("seat_enlarge"),
                               QStringLiteral("seat_shrink")};

} // namespace

// Without a frame there is no title bar to drag or close the window by, so the mouse handlers and
// the close button take over both. The window stays hidden and without a size here.
SeatVideoWindow::SeatVideoWindow(Client &client, int seat, QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), client_(client), seat_(seat)
{
    const QString names[4] = {QStringLiteral("frm_Local"), QStringLiteral("frm_Remote1"),
                              QStringLiteral("frm_Remote2"), QStringLiteral("frm_Remote3")};
    setObjectName(names[seat_ & 3]);
    setWindowTitle(objectName());
    setVisible(false);
    DG::SetUnit(this, kTw);
    vshow = new platform::VideoViewer(this);
    const QString tips[3] = {QStringLiteral("关闭"), QStringLiteral("放大"), QStringLiteral("缩小")};
    for (int i = 0; i < 3; ++i) {
        auto *button = new PictureImage(this);
        button->SetStretch(true);
        button->setPixmap(VideoArt::Picture(kButtonArt[i]));
        button->setProperty("artKey", kButtonArt[i]);
        if (seat_ == 0)
            button->setToolTip(tips[i]);
        connect(button, &PictureImage::clicked, this, [this, i] { ImgCmd_Click(i); });
        ImgCmd[std::size_t(i)] = button;
    }
}

void SeatVideoWindow::Form_Load()
{
    const double sx = client_.window.sx, sy = client_.window.sy;
    // Must be set before LoadSkin, which adds it to the picture's id.
    skinOffset = sx < 1.0 ? 3 : 0;
    LoadSkin(Medium);
    vshow->ViewOption0 = true;
    vshow->ViewOption1 = true;
    SetWidthTw(sx * kSizes[Medium].width);
    SetHeightTw(sy * kSizes[Medium].height);
    DG::Move(vshow, sx * 150, sy * 240, sx * 3840, sy * 2880);
    for (std::size_t i = 0; i < ImgCmd.size(); ++i) {
        const double w = sx * 225, h = sy * 240;
        // Buttons run from the right edge to the left with half a button between them. At scale 1
        // the lefts are 4140 - 150 - 225 = 3765, then 3427.5 and 3090.
        const double left = geomTw_.width() - DG::Left(vshow) - double(i + 1) * w - 0.5 * double(i) * w;
        DG::Move(ImgCmd[i], left, 0, w, h);
    }
}

// Both widths are rounded the same way before they are compared, so fractions from the scale do
// not matter: at scale 0.5 the small width 1312.5 becomes 1312 on both sides. A width that fits no
// size gives NoSize, and enlarge and shrink then do nothing.
SeatVideoWindow::Size SeatVideoWindow::CurrentSize() const
{
    const long width = std::lround(std::nearbyint(geomTw_.width()));
    for (int s = Small; s <= Big; ++s)
        if (width == std::lround(std::nearbyint(client_.window.sx * kSizes[s].width)))
            return Size(s);
    return NoSize;
}

void SeatVideoWindow::ImgCmd_Click(int Index)
{
    const Size now = CurrentSize();
    switch (Index) {
    case 0:
        // The window may be gone after this, so nothing of it is touched before the return.
        VideoBoxes::UnloadSeatWindow(client_, seat_);
        return;
    case 1:
        if (now == Small)
            ResizeTo(Medium, true);
        else if (now == Medium)
            ResizeTo(Big, true);
        return;
    case 2:
        if (now == Medium)
            ResizeTo(Small, false);
        else if (now == Big)
            ResizeTo(Medium, false);
        return;
    default: return;
    }
}

// Only for a step to the next size up or down, with enlarging telling the direction: the buttons
// are scaled from their present size, not set afresh. A width of 225 at medium becomes 150 at
// small and 337.5 at big; skipping a size would leave them wrong.
void SeatVideoWindow::ResizeTo(Size size, bool enlarging)
{
    Client &c = client_;
    const double sx = c.window.sx, sy = c.window.sy;
    const SizeDesign &d = kSizes[size];
    LoadSkin(size);
    SetWidthTw(sx * d.width);
    SetHeightTw(sy * d.height);

    const QRectF table = c.form->WindowTw();
    const double MW = table.width(), MH = table.height(), ML = table.left(), MT = table.top();
    const double W = geomTw_.width(), H = geomTw_.height();
    if (size != Big) {
        SetTopTw((MH - H) / 2 + MT + kTopOffset[seat_] * MH);
        // For seat 2, a table 15360 wide at left 0 and a medium window of 4140: 5610 centred, plus
        // 3072, gives 8682.
        SetLeftTw((MW - W) / 2 + ML + kLeftOffset[seat_] * MW);
    } else {
        // The far edges count from the screen's edge, not the table's.
        SetLeftTw(seat_ == 2 ? MW - W - 0.05 * MW : ML + 0.05 * MW);
        SetTopTw(seat_ == 0 ? MH - H - 0.07 * MH : MT + 0.07 * MH);
    }
    DG::SetWidth(vshow, sx * d.view.width());
    DG::SetHeight(vshow, sy * d.view.height());
    DG::SetTop(vshow, sy * d.view.top());
    DG::SetLeft(vshow, sx * d.view.left());
    // Comes after the window has its new size and place, since it works on the window as it then
    // stands.
    VideoBoxes::KeepSeatWindowClear(c, *this);

    // One value serves all four windows, so a resize of another seat replaces it.
    c.video.zoomSeat = seat_;
    c.form->Timer_Zoom->start();

    const double factor = enlarging ? 1.5 : 2.0 / 3.0;
    const auto scale = [factor](PictureImage *b) {
        DG::SetWidth(b, DG::Width(b) * factor);
        DG::SetHeight(b, DG::Height(b) * factor);
    };
    if (size == Medium) {
        const double lefts[3] = {3750, 3380, 3000};
        for (std::size_t i = 0; i < ImgCmd.size(); ++i)
            DG::SetLeft(ImgCmd[i], sx * lefts[i]);
        for (PictureImage *b : ImgCmd) {
            scale(b);
            DG::SetTop(b, 0);
        }
        return;
    }
    const double margin = size == Small ? 80 : 150;
    const double top = size == Small ? 30 : 80;
    for (std::size_t i = 0; i < ImgCmd.size(); ++i) {
        PictureImage *b = ImgCmd[i];
        scale(b);
        // Each button is placed from the one before it, so the order matters, and scaling comes
        // first because the left edge needs the new width. Small at scale 1: the first ends at
        // 2625 - 80 = 2545 and starts at 2395, the second ends at 2335.
        const double right = i == 0 ? W - sx * margin : DG::Left(ImgCmd[i - 1]) - sx * 60;
        DG::SetLeft(b, right - DG::Width(b));
        DG::SetTop(b, sy * top);
    }
}

void SeatVideoWindow::LoadSkin(int index)
{
    const auto &ids = client_.pics.videoSkinPicIds;
    Image_Resource::LoadResPicture(Image_Resource::PicId(ids, index).value_or(0) + skinOffset, "GIF", this);
}

void SeatVideoWindow::Form_MouseDown(int Button, int, float, float)
{
    if (Button != 1)
        return;
    // The window system moves the window with the pointer where it can;
    // otherwise the window follows the pointer itself.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    // Reached only when the system did not take the move. pressedAt_ was set by mousePressEvent
    // just before this call.
    dragging_ = true;
    dragFrom_ = pressedAt_;
    dragStartTw_ = geomTw_.topLeft();
}

void SeatVideoWindow::mousePressEvent(QMouseEvent *e)
{
    pressedAt_ = e->globalPosition();
    const int button = e->button() == Qt::LeftButton ? 1 : e->button() == Qt::RightButton ? 2 : 4;
    Form_MouseDown(button, 0, float(e->position().x() * kTw), float(e->position().y() * kTw));
}

void SeatVideoWindow::mouseMoveEvent(QMouseEvent *e)
{
    if (!dragging_ || !(e->buttons() & Qt::LeftButton))
        return;
    // Measured from the press and not from the last move, so rounding to pixels does not add up
    // during a drag.
    const QPointF moved = (e->globalPosition() - dragFrom_) * kTw;
    MoveTw(dragStartTw_.x() + moved.x(), dragStartTw_.y() + moved.y());
}

void SeatVideoWindow::mouseReleaseEvent(QMouseEvent *)
{
    dragging_ = false;
}

void SeatVideoWindow::MoveTw(double leftTw, double topTw)
{
    geomTw_.moveTopLeft({leftTw, topTw});
    Apply();
}

void SeatVideoWindow::SetWidthTw(double w)
{
    geomTw_.setWidth(w);
    Apply();
}

void SeatVideoWindow::SetHeightTw(double h)
{
    geomTw_.setHeight(h);
    Apply();
}

void SeatVideoWindow::SetLeftTw(double l)
{
    geomTw_.moveLeft(l);
    Apply();
}

void SeatVideoWindow::SetTopTw(double t)
{
    geomTw_.moveTop(t);
    Apply();
}

// The twips are the master and the pixels follow from them. A place or size set on the widget
// directly would be overwritten by the next setter.
void SeatVideoWindow::Apply()
{
    setGeometry(DG::ToPixels(geomTw_, kTw));
}

namespace VideoBoxes {

SeatVideoWindow &SeatWindow(Client &c, int k)
{
    QPointer<SeatVideoWindow> &slot = c.video.seatWindows.at(std::size_t(k));
    if (!slot) {
        // Its own top-level window; the table window only ends its life.
        auto *w = new SeatVideoWindow(c, k, c.form.get());
        // Stored before Form_Load, so that a lookup of this seat during loading finds this window
        // instead of creating a second one.
        slot = w;
        w->Form_Load();
    }
    return *slot;
}

// Unlike SeatWindow it creates nothing, and a position outside 0 to 3 gives null, so callers must
// test the result.
SeatVideoWindow *LoadedSeatWindow(const Client &c, int k)
{
    if (k < 0 || k > 3)
        return nullptr;
    return c.video.seatWindows[std::size_t(k)].data();
}

void UnloadSeatWindow(Client &c, int k)
{
    if (k >= 0 && k <= 3)
        Forms::Unload(c.video.seatWindows[std::size_t(k)]);
}

} // namespace VideoBoxes
