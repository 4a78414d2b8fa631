/*
 * Works the video boxes on the table and the separate seat windows: showing and hiding them,
 * lighting their buttons and saving photos. ConnectVideoBoxes wires the widgets to the MainForm
 * handlers, which read box and role from the button number and call the VideoBoxes functions.
 * These share the marks in c.video for hovered buttons, closed or shown boxes and windows put
 * aside, and the last frame of each seat, from which photos and repaints are made. HideBox and
 * OwnVideoOff bring the seat's portrait back through ShowPortrait and report the change through
 * TellPlugin.
 */
#include "video/video_boxes.h"

#include "client.h"
#include "platform/app.h"
#include "results/props_bridge.h"
#include "table/resource_pictures.h"
#include "table/wall.h"
#include "video/local_video.h"
#include "video/seat_video_window.h"
#include "video/settings_dialog.h"
#include "window/design_geometry.h"
#include "window/form_slots.h"
#include "window/main_form.h"
#include "window/popup_clearance.h"
#include "window/stacking.h"
#include "platform/video_viewer.h"
#include "window/table_controls.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace DG = DesignGeometry;
using Stacking::BringToFront;

namespace {

// Normal and lit pictures of the sixteen buttons: the own box's four,
// then the same four roles on each remote box.
constexpr int kOwnNormal[4] = {863, 851, 852, 853};
constexpr int kOwnLit[4] = {864, 855, 856, 857};
constexpr int kRemoteNormal[4] = {850, 851, 852, 858};
constexpr int kRemoteLit[4] = {854, 855, 856, 859};

const QString kOwnTips[4] = {QStringLiteral("像册"), QStringLiteral("放大"), QStringLiteral("拍照"),
                             QStringLiteral("视频开关")};

// Seat windows open beside the table's centre: below left for the own
// one, above and to the left, middle or right for the others.
constexpr double kOpenTop[4] = {+0.2, -0.2, -0.2, -0.2};
constexpr double kOpenLeft[4] = {-0.2, -0.25, 0, +0.25};

bool Shows(const QWidget *w)
{
    return w && !w->isHidden();
}

// Seat 0 has no timer here and gives null like any number outside 1 to 3; ArmBoxRepaint then does
// nothing.
QTimer *BoxTimer(MainForm &f, int k)
{
    switch (k) {
    case 1: return f.Timer_Vshow1;
    case 2: return f.Timer_Vshow2;
    case 3: return f.Timer_Vshow3;
    default: return nullptr;
    }
}

// The pointer over any box panel, which draws itself and has no signal
// for it, or leaving a button: a button that opened a window under the
// pointer, or that the pointer left past the panel's edge, would stay lit.
class PanelHover : public QObject {
public:
    enum Watched { Panel, Button };
    // The watched object is also the parent, so Qt deletes the filter with it. The form is held by
    // reference and has to outlive both.
    PanelHover(MainForm &form, QObject *watched, Watched kind, int index)
        : QObject(watched), form_(form), kind_(kind), index_(index)
    {
    }

protected:
    // The handled events end in PicLocal_MouseMove, which puts lit buttons out. The result is
    // false so that the widget still gets the event itself.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Leave && kind_ == Button) {
            form_.PicLocal_MouseMove(index_, 0, 0, 0, 0);
        } else if (e->type() == QEvent::MouseMove && kind_ == Panel) {
            auto *m = static_cast<QMouseEvent *>(e);
            form_.PicLocal_MouseMove(index_, int(m->buttons()), 0, float(m->position().x() * DG::kTwipsPerPixel),
                                     float(m->position().y() * DG::kTwipsPerPixel));
        }
        return false;
    }

private:
    MainForm &form_;
    Watched kind_;
    int index_;
};

} // namespace

namespace VideoBoxes {

// Buttons are numbered box * 4 + role: button 6 is role 2 of box 1, so it shows picture 852, or
// 856 when lit. i must not be negative, as the remainder would then index before the arrays.
int ButtonPicture(int i, bool lit)
{
    const int role = i % 4;
    if (i < 4)
        return lit ? kOwnLit[role] : kOwnNormal[role];
    return lit ? kRemoteLit[role] : kRemoteNormal[role];
}

// Does nothing while Prop_GameDllState is 0 or below, so callers need not test it. Note the sense
// of hidden: true when a video goes away, false when it appears.
void TellPlugin(Client &c, bool hidden, int k)
{
    if (c.results.Prop_GameDllState > 0)
        Mod_Prop::RecVideoState(c, hidden, k);
}

// For the remote boxes only; the own video is opened in ImgShow_Click. vshow[k] is raised after
// the other parts are shown, so that they do not cover it.
void RevealBox(Client &c, int k)
{
    MainForm &f = *c.form;
    if (k < 1 || k > 3)
        return;
    TellPlugin(c, false, k);
    f.ImgKuang[k]->show();
    f.PicLocal[std::size_t(k)]->show();
    ArmBoxRepaint(c, k);
    f.vshow[k]->show();
    BringToFront(f.vshow[k]);
    c.video.boxShown[std::size_t(k)] = true;
}

// Starting a timer that already runs begins its wait anew, so repeated calls put the timeout off.
void ArmBoxRepaint(Client &c, int k)
{
    if (QTimer *t = BoxTimer(*c.form, k))
        t->start();
}

void HideBox(Client &c, int k)
{
    MainForm &f = *c.form;
    if (k < 1 || k > 3)
        return;
    const auto i = std::size_t(k);
    f.vshow[k]->hide();
    f.PicLocal[i]->hide();
    f.ImgKuang[k]->hide();
    f.ImgShow[i]->hide();
    ShowPortrait(c, k);
    // A seat without a user name has no player whose video could go away, so nothing is reported
    // for it.
    if (!c.table.custom[i].UserName.isEmpty())
        TellPlugin(c, true, k);
}

void UnlightButtons(Client &c)
{
    MainForm &f = *c.form;
    if (Shows(f.Tiplbl))
        f.Tiplbl->hide();
    for (std::size_t i = 0; i < f.ImCmd.size(); ++i) {
        // This runs at every pointer move over a panel; without the test all sixteen pictures
        // would be loaded each time.
        if (!c.video.cmdHover[i])
            continue;
        c.video.cmdHover[i] = false;
        Image_Resource::LoadResPicture(ButtonPicture(int(i), false), "GIF", f.ImCmd[i]);
    }
}

void ShowPortrait(Client &c, int k)
{
    PictureImage *portrait = c.form->Tou[std::size_t(k)];
    // The video took its clicks; back in its place it answers the pointer
    // again (the player card) like any portrait.
    portrait->setEnabled(true);
    portrait->show();
    BringToFront(portrait);
}

// Does not stop the capture: callers do that first, and they also decide whether ImgShow[0] is
// shown afterwards.
void OwnVideoOff(Client &c)
{
    MainForm &f = *c.form;
    f.vcap1->hide();
    f.PicLocal[0]->hide();
    f.Tiplbl->hide();
    // Left open, it would hold the last frame as if the camera still ran.
    HideSeatWindow(c, 0);
    ShowPortrait(c, 0);
    TellPlugin(c, true, 0);
}

bool SeatWindowShown(const Client &c, int k)
{
    return Shows(LoadedSeatWindow(c, k));
}

// The mark is cleared even when the window is already hidden, because that is just the state of
// one put aside: left set, it would let BringSeatWindowBack show the window again.
void HideSeatWindow(Client &c, int k)
{
    if (k >= 0 && k <= 3)
        c.video.seatWindowAside[std::size_t(k)] = false;
    if (SeatVideoWindow *w = LoadedSeatWindow(c, k))
        w->hide();
}

// Marks only a window that was showing, so one that was closed does not appear later. A second
// call finds it hidden and leaves the mark set.
void PutSeatWindowAside(Client &c, int k)
{
    if (!SeatWindowShown(c, k))
        return;
    LoadedSeatWindow(c, k)->hide();
    c.video.seatWindowAside[std::size_t(k)] = true;
}

void BringSeatWindowBack(Client &c, int k)
{
    // The exchange reads and clears the mark in one step, so a window comes back once, and the
    // mark is used up even if the window has been unloaded since.
    if (k < 0 || k > 3 || !std::exchange(c.video.seatWindowAside[std::size_t(k)], false))
        return;
    SeatVideoWindow *w = LoadedSeatWindow(c, k);
    if (!w || !w->isHidden())
        return;
    // Its place and size in twips were kept while it was hidden.
    w->show();
    w->raise();
    // ShowInSeatWindow drops frames for a hidden window, so the stored one is drawn without
    // waiting for the next.
    w->vshow->ShowFrame(c.video.lastVideoFrame[std::size_t(k)]);
}

void ShowInSeatWindow(Client &c, int k, const QByteArray &frame)
{
    if (!SeatWindowShown(c, k))
        return;
    SeatVideoWindow *w = LoadedSeatWindow(c, k);
    w->vshow->ShowFrame(frame);
    w->vshow->show();
    w->vshow->raise();
}

void ToggleSeatWindow(Client &c, int k)
{
    if (k < 0 || k > 3)
        return;
    if (SeatWindowShown(c, k)) {
        // Closing unloads the window, whereas HideSeatWindow keeps it loaded.
        UnloadSeatWindow(c, k);
        return;
    }
    SeatVideoWindow &w = SeatWindow(c, k);
    w.show();
    w.raise();
    const QRectF table = c.form->WindowTw();
    const QRectF own = w.GeometryTw();
    // Centred on the table, then shifted by a share of the table's size. For seat 0, a table 12000
    // by 9000 twips at 0, 0 and a window 4000 by 3000 give top 3000 + 1800 = 4800 and left 4000 -
    // 2400 = 1600.
    const double top = table.top() + (table.height() - own.height()) / 2 + kOpenTop[k] * table.height();
    const double left = table.left() + (table.width() - own.width()) / 2 + kOpenLeft[k] * table.width();
    w.MoveTw(left, top);
    // Starts from the window's present place, so the move has to come first.
    KeepSeatWindowClear(c, w);
    ArmSeatRepaint(c, k);
}

void KeepSeatWindowClear(Client &c, SeatVideoWindow &w)
{
    // Its place is kept in twips; the controls' are in pixels.
    const QRectF tw = w.GeometryTw();
    // The size is rounded up, so the one tested is never smaller than the window's: a width of
    // 200.2 pixels counts as 201.
    const QRect at(int(tw.left() / DG::kTwipsPerPixel), int(tw.top() / DG::kTwipsPerPixel),
                   int(std::ceil(tw.width() / DG::kTwipsPerPixel)), int(std::ceil(tw.height() / DG::kTwipsPerPixel)));
    const std::optional<QPoint> spot = PopupClearance::ClearOfControls(c, at);
    // With no spot found the window stays put. A spot equal to the start causes no move either, as
    // that would drop the fraction of a pixel the twips still hold.
    if (spot && *spot != at.topLeft())
        w.MoveTw(spot->x() * DG::kTwipsPerPixel, spot->y() * DG::kTwipsPerPixel);
}

// One timer and one zoomSeat serve all seats: arming another seat before the timeout replaces the
// first.
void ArmSeatRepaint(Client &c, int k)
{
    c.video.zoomSeat = k;
    c.form->Timer_Zoom->start();
}

QString PhotoDir(const Client &c)
{
    return QDir(c.app.ProgramDir()).filePath(QStringLiteral("photo"));
}

// The numbers have no leading zeros: 9:05:03 gives 953, and 11 January and 1 November both give
// 111 after the year. TakePhoto deals with the repeats.
QString PhotoFileName(const QDateTime &at)
{
    const QDate d = at.date();
    const QTime t = at.time();
    return QStringLiteral("%1%2%3%4%5%6.bmp")
        .arg(d.year())
        .arg(d.month())
        .arg(d.day())
        .arg(t.hour())
        .arg(t.minute())
        .arg(t.second());
}

// Gives true, and shows the notice, only after the whole bitmap was written. The frame is decoded
// and encoded in memory before the folder or a file is touched, so a bad frame leaves nothing on
// disk.
bool TakePhoto(Client &c, int k, const QDateTime &at)
{
    if (k < 0 || k > 3)
        return false;
    const QByteArray &stored = c.video.lastVideoFrame[std::size_t(k)];
    // Nothing stored yet: an empty file would be no photo.
    if (stored.isEmpty())
        return false;
    // The file is named .bmp, so it holds a bitmap: the frame as it travels
    // (JPEG) would not open as what its name says. A frame that does not
    // decode makes no photo.
    const QImage picture = QImage::fromData(stored);
    if (picture.isNull())
        return false;
    QByteArray frame;
    QBuffer bitmap(&frame);
    if (!bitmap.open(QIODevice::WriteOnly) || !picture.save(&bitmap, "BMP"))
        return false;
    const QDir dir(PhotoDir(c));
    if (!dir.exists() && !QDir().mkpath(dir.path()))
        return false;
    // Names repeat within a second and between some dates: an earlier
    // photo is never overwritten, the new one is numbered.
    const QString name = PhotoFileName(at);
    // Without the four characters of .bmp, the stem takes a number from 2 to 999: a second photo
    // of the same name ends in _2.bmp.
    const QString stem = name.chopped(4);
    for (int n = 1; n < 1000; ++n) {
        const QString fileName = n == 1 ? name : QStringLiteral("%1_%2.bmp").arg(stem).arg(n);
        QFile file(dir.filePath(fileName));
        // NewOnly makes the open fail on an existing file, so testing and creating are one step.
        // If it fails and no such file is there, the cause is another one and further numbers are
        // not tried.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (file.exists())
                continue;
            return false;
        }
        // A short write, as on a full disk, counts as failure, and the partial file is removed.
        const bool written = file.write(frame) == frame.size();
        file.close();
        if (!written) {
            file.remove();
            return false;
        }
        c.form->ShowPhotoSavedNotice();
        return true;
    }
    return false;
}

void UnloadVideoWindows(Client &c)
{
    for (int k = 0; k < 4; ++k)
        UnloadSeatWindow(c, k);
    Forms::Unload(c.video.settings);
}

} // namespace VideoBoxes

namespace Operate {

void CloseSeatVideoWindow(Client &c, int k)
{
    VideoBoxes::UnloadSeatWindow(c, k);
}

// A loaded but hidden window gives null, the same as none at all.
platform::VideoViewer *ShownSeatViewer(Client &c, int k)
{
    return VideoBoxes::SeatWindowShown(c, k) ? VideoBoxes::LoadedSeatWindow(c, k)->vshow : nullptr;
}

} // namespace Operate

void MainForm::ShowPhotoSavedNotice()
{
    PostSystemMessage(QStringLiteral("照相成功,照片保存在本机相册中。"));
}

void MainForm::ImCmd_MouseMove(int Index, int, int, float, float)
{
    Client &c = client_;
    if (Index < 0 || Index > 15)
        return;
    const auto i = std::size_t(Index);
    // The mark lets the first move load the lit picture and the following ones pass, until
    // UnlightButtons clears it.
    if (!c.video.cmdHover[i]) {
        c.video.cmdHover[i] = true;
        Image_Resource::LoadResPicture(VideoBoxes::ButtonPicture(Index, true), "GIF", ImCmd[i]);
    }
    if (Index > 3)
        return;
    const double sx = c.window.sx, sy = c.window.sy;
    // The icons count in twips inside their strip; the tip box in table
    // pixels: it goes right of the icon.
    const double iconRight = (DG::Left(ImCmd[i]) + DG::Width(ImCmd[i])) / DG::kTwipsPerPixel;
    // The tip of button 3 has four characters and the others two, hence the wider box.
    DG::SetWidth(Tiplbl, (Index == 3 ? 54 : 28) * sx);
    Tiplbl->setText(kOwnTips[Index]);
    DG::SetLeft(Tiplbl, DG::Left(PicLocal[0]) + iconRight);
    DG::SetTop(Tiplbl, DG::Top(PicLocal[0]) + 10 * sy);
    Tiplbl->show();
    BringToFront(Tiplbl);
}

// The arguments are not used: lit buttons go out on all the boxes, whichever panel the pointer is
// over.
void MainForm::PicLocal_MouseMove(int, int, int, float, float)
{
    VideoBoxes::UnlightButtons(client_);
}

// Splits the number into box and role: 9 is box 2, role 1, and toggles that seat's window. Role 3
// acts for the own box alone, so 7, 11 and 15 do nothing.
void MainForm::ImCmd_Click(int Index)
{
    Client &c = client_;
    VideoState &v = c.video;
    if (Index < 0 || Index > 15)
        return;
    const int k = Index / 4;
    const auto i = std::size_t(k);
    switch (Index % 4) {
    case 0:
        if (k == 0) {
            const QString dir = VideoBoxes::PhotoDir(c);
            // Made first, since before the first photo there may be no folder to open.
            QDir().mkpath(dir);
            c.app.OpenInBrowser(QUrl::fromLocalFile(dir));
            return;
        }
        // Closing remote box k.
        if (v.boxClosed[i])
            return;
        v.boxClosed[i] = true;
        PicLocal[i]->hide();
        if (Shows(vshow[k])) {
            vshow[k]->hide();
            ImgKuang[k]->hide();
            VideoBoxes::TellPlugin(c, true, k);
        } else {
            vshow[k]->show();
            ImgKuang[k]->hide();
        }
        VideoBoxes::HideSeatWindow(c, k);
        ImgShow[i]->show();
        return;
    case 1: VideoBoxes::ToggleSeatWindow(c, k); return;
    case 2: VideoBoxes::TakePhoto(c, k, QDateTime::currentDateTime()); return;
    case 3:
        if (k != 0 || !v.cameraOn || !Shows(vcap1))
            return;
        // The own video off; the camera stays ready to be opened again.
        vcap1->StopCapture();
        VideoBoxes::OwnVideoOff(c);
        ImgShow[0]->show();
        // The portrait is raised after ImgShow[0] so that it lies above it. cameraOn stays true,
        // which lets ImgShow_Click start the capture again.
        BringToFront(ImgShow[0]);
        BringToFront(Tou[0]);
        return;
    }
}

void MainForm::ImgShow_Click(int Index)
{
    Client &c = client_;
    if (Index == 0) {
        if (!c.video.cameraOn)
            return;
        vcap1->StartCapture();
        vcap1->show();
        PicLocal[0]->show();
        BringToFront(vcap1);
        ImgShow[0]->hide();
        BringToFront(PicLocal[0]);
        Tou[0]->hide();
        Tou[0]->setEnabled(false);
        VideoBoxes::TellPlugin(c, false, 0);
        return;
    }
    if (Index < 1 || Index > 3)
        return;
    // While this is set, ImCmd_Click ignores the box's close button, so a reopened box could not
    // be closed again.
    c.video.boxClosed[std::size_t(Index)] = false;
    VideoBoxes::TellPlugin(c, false, Index);
    ImgKuang[Index]->show();
    PicLocal[std::size_t(Index)]->show();
    vshow[Index]->show();
    BringToFront(vshow[Index]);
    VideoBoxes::ArmBoxRepaint(c, Index);
}

void MainForm::Timer_Zoom_Timer()
{
    Client &c = client_;
    // Stopping at the first timeout gives one repaint for an arming. The window may have been
    // unloaded meanwhile, so it is looked up by seat and tested.
    Timer_Zoom->stop();
    const int k = c.video.zoomSeat;
    if (k < 0 || k > 3)
        return;
    if (SeatVideoWindow *w = VideoBoxes::LoadedSeatWindow(c, k))
        w->vshow->ShowFrame(c.video.lastVideoFrame[std::size_t(k)]);
}

// Call it once for a form, after its widgets exist. A second call would double the connections,
// and one click on an enlarge button would open the seat window and close it again.
void MainForm::ConnectVideoBoxes()
{
    connect(Timer_Zoom, &QTimer::timeout, this, &MainForm::Timer_Zoom_Timer);
    for (std::size_t i = 0; i < ImCmd.size(); ++i) {
        const int index = int(i);
        // Without tracking, Qt reports moves only while a mouse button is held, and plain hovering
        // would light nothing.
        ImCmd[i]->setMouseTracking(true);
        ImCmd[i]->installEventFilter(new PanelHover(*this, ImCmd[i], PanelHover::Button, index / 4));
        connect(ImCmd[i], &PictureImage::clicked, this, [this, index] { ImCmd_Click(index); });
        connect(ImCmd[i], &PictureImage::mouseMove, this, [this, index](Qt::MouseButtons b, QPointF at) {
            ImCmd_MouseMove(index, int(b), 0, float(at.x()), float(at.y()));
        });
    }
    for (std::size_t i = 0; i < ImgShow.size(); ++i) {
        const int index = int(i);
        connect(ImgShow[i], &PictureImage::clicked, this, [this, index] { ImgShow_Click(index); });
    }
    for (std::size_t i = 0; i < PicLocal.size(); ++i) {
        PicLocal[i]->setMouseTracking(true);
        PicLocal[i]->installEventFilter(new PanelHover(*this, PicLocal[i], PanelHover::Panel, int(i)));
    }
}
