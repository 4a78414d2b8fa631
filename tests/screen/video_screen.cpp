// The video boxes and the settings dialog in a real window: three remote
// boxes revealed with frames of known colours, the own box's tip under the
// pointer, a seat video window beside the table, then the settings dialog
// opened over the table. Each state is photographed into the folder named
// on the command line and checked on the screen.
#include "../video/jpeg_frame.h"
#include "screen_checks.h"
#include "send_click.h"
#include "table_popups.h"
#include "test_client.h"
#include "video/seat_video_window.h"
#include "video/settings_dialog.h"
#include "table/resource_pictures.h"
#include "table/wall.h"
#include "video/video_boxes.h"
#include "results/score_window.h"
#include "window/chat_log.h"
#include "window/main_form.h"
#include "window/popups.h"
#include "window/table_controls.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <vector>

#include <cstdio>

namespace {

using ScreenCheck::Check;
using ScreenCheck::ChannelDistance;
using ScreenCheck::Describe;
using ScreenCheck::GrabOutside;
using ScreenCheck::OnScreen;
using ScreenCheck::Settle;
using ScreenCheck::WaitFor;

// A click as the player makes it, on the widget.
// The rows and columns of `shot` in which more than `least` pixels are
// near `colour`: the box of a large patch of that colour, whatever smaller
// spots of it lie elsewhere.
QRect PatchOf(const QImage &shot, const QColor &colour, int least = 60)
{
    std::vector<int> rows(std::size_t(shot.height())), cols(std::size_t(shot.width()));
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (ChannelDistance(shot.pixel(x, y), colour.rgb()) < 30) {
                ++rows[std::size_t(y)];
                ++cols[std::size_t(x)];
            }
    const auto first = [least](const std::vector<int> &v) {
        return int(std::find_if(v.begin(), v.end(), [least](int n) { return n > least; }) - v.begin());
    };
    const auto last = [least](const std::vector<int> &v) {
        return int(v.rend() - std::find_if(v.rbegin(), v.rend(), [least](int n) { return n > least; })) - 1;
    };
    const int top = first(rows), bottom = last(rows), left = first(cols), right = last(cols);
    return bottom < top || right < left ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QRgb CentreOf(const QImage &shot, const QRect &r)
{
    return shot.pixel(r.center());
}

} // namespace

int main(int argc, char **argv)
{
    const ScreenCheck::Run run(argc, argv);
    if (run.exitCode)
        return run.exitCode;

    TestClient t;
    t.app.screen = run.size;
    Client &c = t.c();
    MainForm &f = *c.form;
    if (!ScreenCheck::OpenTable(f, QStringLiteral("alice$secret$127.0.0.1$1$一号桌$9$$$$$0$$$0$0$")))
        return 1;

    const QString names[4] = {QStringLiteral("alice"), QStringLiteral("bob"), QStringLiteral("carol"),
                              QStringLiteral("dave")};
    const QColor colours[4] = {QColor(230, 60, 40), QColor(40, 200, 80), QColor(50, 90, 230), QColor(240, 200, 30)};
    for (int k = 0; k < 4; ++k) {
        c.table.custom[std::size_t(k)].UserName = names[k];
        c.video.lastVideoFrame[std::size_t(k)] = JpegFrame(colours[k]);
    }
    for (int k = 1; k <= 3; ++k)
        VideoBoxes::RevealBox(c, k);
    // Each box's frame reaches the screen when a loaded machine lets it.
    QImage shot = ScreenCheck::GrabOutsideUntil([&](const QImage &s) {
        for (int k = 1; k <= 3; ++k)
            if (ChannelDistance(CentreOf(s, OnScreen(f.vshow[k])), colours[k].rgb()) >= 40)
                return false;
        return true;
    });
    Check(shot.save(run.SizePath(QStringLiteral("video-boxes"))), QStringLiteral("boxes photographed"));
    for (int k = 1; k <= 3; ++k) {
        const QRect box = OnScreen(f.vshow[k]);
        Check(box.width() > 40 && QRect(QPoint(), run.size).contains(box),
              QStringLiteral("box %1 on the screen at %2,%3").arg(k).arg(box.x()).arg(box.y()));
        Check(ChannelDistance(CentreOf(shot, box), colours[k].rgb()) < 40,
              QStringLiteral("box %1 shows its player's frame").arg(k));
        const QRect panel = OnScreen(f.PicLocal[std::size_t(k)]);
        Check(!f.PicLocal[std::size_t(k)]->isHidden() && panel.height() > 8 && !panel.intersects(box),
              QStringLiteral("box %1's buttons beside its picture").arg(k));
    }

    // A seat window beside the table with the top player's video.
    SendClick(f.ImCmd[9]);
    SeatVideoWindow *seat = VideoBoxes::LoadedSeatWindow(c, 2);
    Check(seat && ScreenCheck::WaitExposed(seat), QStringLiteral("the top seat's video window is shown"));
    shot = ScreenCheck::GrabOutsideUntil([&](const QImage &s) {
        return seat && ChannelDistance(CentreOf(s, OnScreen(seat->vshow)), colours[2].rgb()) < 40;
    });
    Check(shot.save(run.SizePath(QStringLiteral("video-seat"))), QStringLiteral("seat window photographed"));
    if (seat) {
        const QRect view = OnScreen(seat->vshow);
        Check(ChannelDistance(CentreOf(shot, view), colours[2].rgb()) < 40,
              QStringLiteral("the seat window shows the frame"));
        const QRect close = OnScreen(seat->ImgCmd[0]);
        Check(QRect(QPoint(), run.size).contains(close) && !close.intersects(view),
              QStringLiteral("its close button on the screen, off the view"));
    }
    // A pop-up opened where a seat window stands lies over it: the window,
    // dragged to where the pop-up opens, goes under the pop-up the player
    // opens there: every pop-up the player opens from the table.
    if (seat) {
        for (const TablePopUp &p : TablePopUps(c)) {
            const QString &name = p.name;
            SendClick(p.button);
            QWidget *w = p.window();
            // Where it opens once the window manager has done the moves
            // and sizes asked: until then the window shows places it only
            // passes through.
            Check(w && ScreenCheck::WaitExposed(w) && ScreenCheck::WaitPlaced(w), name + QStringLiteral(" opens"));
            if (!w)
                continue;
            const QRect place = w->frameGeometry();
            SendClick(p.button);
            Check(WaitFor([w] { return !w->isVisible(); }), name + QStringLiteral(" closes"));
            seat->move(place.center() - QPoint(seat->frameGeometry().width(), seat->frameGeometry().height()) / 2);
            ScreenCheck::WaitPlaced(seat);
            SendClick(p.button);
            Check(ScreenCheck::WaitExposed(w) && ScreenCheck::WaitPlaced(w) &&
                      w->frameGeometry().intersects(seat->frameGeometry()),
                  name + QStringLiteral(" opens where the seat window stands (%1, the seat window %2)")
                             .arg(Describe(w->frameGeometry()), Describe(seat->frameGeometry())));
            const QRect over = OnScreen(w) & seat->frameGeometry();
            const QImage drawn = ScreenCheck::Drawn(w);
            const QImage drawnOver = drawn.copy(over.translated(-OnScreen(w).topLeft()));
            shot = ScreenCheck::GrabOutsideUntil(
                [&](const QImage &s) { return ScreenCheck::Match(s, over, drawnOver) > 0.9; });
            shot.save(run.SizePath(QStringLiteral("video-seat-under-%1").arg(name)));
            const double match = ScreenCheck::Match(shot, over, drawnOver);
            Check(!over.isEmpty() && match > 0.9, QStringLiteral("%1 shows over the seat window as it draws itself (%2%)")
                                                      .arg(name)
                                                      .arg(int(match * 100)));
            SendClick(p.button);
            Settle(300);
        }
    }
    SendClick(seat->ImgCmd[0]);

    // The own seat window, opened by its button while the 出争 buttons and
    // the claim buttons stand over the own hand: it covers none of them.
    for (PictureImage *b : f.imgChuZheng)
        b->show();
    for (PictureImage *b : f.Operation)
        b->show();
    f.PicLocal[0]->show();
    SendClick(f.ImCmd[1]);
    SeatVideoWindow *own = VideoBoxes::LoadedSeatWindow(c, 0);
    Check(own && ScreenCheck::WaitExposed(own), QStringLiteral("the own video window is shown"));
    // Opened, then enlarged twice and shrunk twice by its own buttons: at
    // every size it stays clear of them.
    const auto ownClear = [&](const QString &name) {
        // Until the screen shows the frames at the size the window now has
        // (a resize reaches the screen when a loaded machine lets it).
        shot = ScreenCheck::GrabOutsideUntil([&](const QImage &s) {
            const QRect patch = PatchOf(s, colours[0]);
            const QRect view = own ? OnScreen(own->vshow) : patch;
            return patch.width() > 40 && std::abs(patch.width() - view.width()) <= 4 &&
                   std::abs(patch.height() - view.height()) <= 4;
        });
        Check(shot.save(run.SizePath(name)), name + QStringLiteral(" photographed"));
        const QRect ownOnScreen = PatchOf(shot, colours[0]);
        Check(ownOnScreen.width() > 40, QStringLiteral("%1: the own video shows on the screen at %2,%3 %4x%5")
                                             .arg(name)
                                             .arg(ownOnScreen.x()).arg(ownOnScreen.y())
                                             .arg(ownOnScreen.width()).arg(ownOnScreen.height()));
        for (const PictureImage *b : f.imgChuZheng)
            Check(!OnScreen(b).intersects(ownOnScreen), name + QStringLiteral(": the own video leaves a 出争 button uncovered"));
        for (const PictureImage *b : f.Operation)
            Check(!OnScreen(b).intersects(ownOnScreen), name + QStringLiteral(": the own video leaves a claim button uncovered"));
        const int handTop = f.MJ_Image[0]->parentWidget()->mapToGlobal(
            QPoint(0, int(NewGame::OwnHandTop(c)))).y();
        Check(ownOnScreen.bottom() < handTop, QStringLiteral("%1: the own video ends above the own hand (%2 < %3)")
                                                  .arg(name).arg(ownOnScreen.bottom()).arg(handTop));
    };
    ownClear(QStringLiteral("video-own"));
    if (own) {
        const struct {
            int button;
            const char *name;
        } steps[] = {{1, "video-own-big"}, {2, "video-own-medium"}, {2, "video-own-small"}};
        for (const auto &step : steps) {
            SendClick(own->ImgCmd[std::size_t(step.button)]);
            ownClear(QString::fromLatin1(step.name));
        }
    }
    SendClick(f.ImCmd[1]);
    for (PictureImage *b : f.imgChuZheng)
        b->hide();
    for (PictureImage *b : f.Operation)
        b->hide();

    // The own video opened, its window too, and switched off again by its
    // box's buttons: the own portrait is back in its colours, not greyed,
    // and no window is left on the screen holding the last own frame.
    Image_Resource::LoadResPicture(Image_Resource::PicId(c.pics.avatarPicIds, 3), "GIF", f.Tou[0]);
    c.video.cameraOn = true;  // the camera the deal started
    SendClick(f.ImgShow[0]);
    Settle(300);
    if (!f.vcap1->isHidden()) {
        SendClick(f.ImCmd[1]);
        own = VideoBoxes::LoadedSeatWindow(c, 0);
        Check(own && ScreenCheck::WaitExposed(own), QStringLiteral("the own video window is open again"));
        Settle(800);
        // The frames reach the screen when a loaded machine lets them: the
        // screen is read again before a thing counts as unseen.
        Check(PatchOf(ScreenCheck::GrabOutsideUntil([&](const QImage &s) { return PatchOf(s, colours[0]).width() > 40; }),
                      colours[0])
                      .width() > 40,
              QStringLiteral("the own video shows in its window"));
        SendClick(f.ImCmd[3]);
        Settle(800);
        shot = ScreenCheck::GrabOutsideUntil([&](const QImage &s) {
            return PatchOf(s, colours[0]).width() <= 40 &&
                   ScreenCheck::Match(s, OnScreen(f.Tou[0]), ScreenCheck::AloneOnTable(f, f.Tou[0])) > 0.9;
        });
        Check(shot.save(run.SizePath(QStringLiteral("video-own-off"))), QStringLiteral("own video off photographed"));
        const QRect left = PatchOf(shot, colours[0]);
        Check(!VideoBoxes::SeatWindowShown(c, 0) && left.width() <= 40,
              QStringLiteral("no own video left on the screen once it is off (%1x%2 of its colour)")
                  .arg(left.width())
                  .arg(left.height()));
        const double drawn = ScreenCheck::Match(shot, OnScreen(f.Tou[0]), ScreenCheck::AloneOnTable(f, f.Tou[0]));
        Check(!f.Tou[0]->isHidden() && drawn > 0.9,
              QStringLiteral("the own portrait as drawn once the own video is off: %1%").arg(drawn * 100, 0, 'f', 1));
    } else {
        Check(false, QStringLiteral("the own camera view is shown"));
    }

    // The settings dialog over the table.
    Operate::ToggleSettings(c);
    VosSet *dlg = Forms::LoadedSettings(c);
    Check(dlg && ScreenCheck::WaitExposed(dlg), QStringLiteral("the settings dialog is shown"));
    Settle(800);
    shot = GrabOutside();
    Check(shot.save(run.SizePath(QStringLiteral("video-settings"))), QStringLiteral("settings photographed"));
    if (dlg) {
        const QRect r = OnScreen(dlg);
        Check(QRect(QPoint(), run.size).contains(r), QStringLiteral("the dialog lies on the screen"));
        for (QWidget *b : {static_cast<QWidget *>(dlg->Command2[0]), static_cast<QWidget *>(dlg->Command2[4]),
                           static_cast<QWidget *>(dlg->Command1[0])}) {
            const QRect br = OnScreen(b);
            Check(r.contains(br) && br.width() > 40, QStringLiteral("a button inside the dialog"));
        }
        // The buttons' white captions (关闭, 开启, 普通话, 确定, 取消) stand
        // ten pixels tall or more: the rows holding the strokes' white
        // itself, not their smoothed edges nor the gloss above them.
        QStringList inked;
        bool tall = true;
        std::vector<PictureImage *> buttons(dlg->Command2.begin(), dlg->Command2.end());
        buttons.insert(buttons.end(), dlg->Command1.begin(), dlg->Command1.end());
        for (PictureImage *b : buttons) {
            const int rows = ScreenCheck::InkRows(shot, OnScreen(b).adjusted(2, 2, -2, -2),
                                                  [](QRgb p) { return ChannelDistance(p, qRgb(255, 255, 255)) <= 16; });
            tall = tall && rows >= 10;
            inked << QStringLiteral("picture %1: %2 px").arg(b->property("picId").toInt()).arg(rows);
        }
        Check(tall, QStringLiteral("the settings' buttons' captions stand ten pixels tall or more [%1]")
                        .arg(inked.join(QStringLiteral("; "))));
    }
    return ScreenCheck::Failures() == 0 ? 0 : 1;
}
