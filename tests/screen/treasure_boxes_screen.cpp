// The treasure boxes in a real window, as the X server shows them (read by
// a separate program): the table opens without a connection, the stand-in
// plug-in's layout for the screen's size is in place, and the hand's end
// offers the own player five boxes while the left and right players have
// boxes too, the robots' tiles spread as far as a hand takes them (melds,
// one-tile kongs, rivers), the 倍数 plaque and three 出争 marks up and two
// seats' video windows open over the table. The robots' ready marks come
// first: nothing at their seats may change under them. Photographed with the boxes and the prompt
// on their dark panel; then a box is clicked and the phase runs on the
// event loop until every prize rests at its own seat under the final
// amounts, on nothing that was there (tiles, names, avatars, marks, the
// plaque); then the horse notice, which must
// not have the tally over it, with the video windows back and showing the
// frames that came meanwhile. A second hand gives only
// the others boxes, and the prompt counts down a second of the clock at a
// time, each second looked for on the screen. The PNGs go to the folder
// named on the command line.
#include "../table/hand_fixture.h"
#include "../video/jpeg_frame.h"
#include "results/props_bridge.h"
#include "results/result_windows.h"
#include "results/hero_board.h"
#include "results/horse_notice.h"
#include "results/score_window.h"
#include "results/treasure_boxes.h"
#include "screen_checks.h"
#include "table/tile_images.h"
#include "video/seat_video_window.h"
#include "video/video_boxes.h"
#include "window/design_geometry.h"
#include "seat_things.h"
#include "send_click.h"
#include "standin_props.h"
#include "table_texts.h"
#include "test_client.h"
#include "window/main_form.h"
#include "video/settings_dialog.h"
#include "window/chat_log.h"
#include "window/form_slots.h"
#include "window/quick_phrases.h"
#include "window/quit_dialog.h"
#include "window/popups.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QImage>
#include <QListWidget>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <array>
#include <cstdio>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

namespace DG = DesignGeometry;
using ScreenCheck::Check;
using ScreenCheck::EventProbe;
using ScreenCheck::OnScreen;
using ScreenCheck::Settle;
using ScreenCheck::Share;

bool Red(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }
bool Yellow(QRgb p) { return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 60; }
bool Dark(QRgb p) { return qRed(p) < 70 && qGreen(p) < 70 && qBlue(p) < 70; }
// The panel's own black: nothing of the table under it shows through.
bool PanelBlack(QRgb p) { return qRed(p) <= 4 && qGreen(p) <= 4 && qBlue(p) <= 4; }
// The tally's yellow with its soft edges on the panel.
bool Yellowish(QRgb p) { return qRed(p) > qBlue(p) + 40 && qGreen(p) > qBlue(p) + 40; }
// The stand-in's chest (browns) and coin (golds).
bool Chest(QRgb p) { return qRed(p) > 120 && qRed(p) > qGreen(p) + 40 && qBlue(p) < 90; }
bool Gold(QRgb p) { return qRed(p) > 200 && qGreen(p) > 150 && qBlue(p) < 110; }

// The tiles of the table that `r` (on the screen) lies on.
QStringList TilesUnder(const MainForm &f, const QRect &r)
{
    QStringList under;
    for (std::size_t i = 0; i < f.MJ_Image.size(); ++i)
        if (f.MJ_Image[i]->isVisible() && OnScreen(f.MJ_Image[i]).intersects(r))
            under << QStringLiteral("tile %1 at %2").arg(i).arg(ScreenCheck::Describe(OnScreen(f.MJ_Image[i])));
    return under;
}

QRect TableRect(const MainForm &f, int left, int top, int width, int height)
{
    return QRect(f.Pic1->mapToGlobal(QPoint(left, top)), QSize(width, height));
}


// The table's pop-ups the player opens by their buttons, with the boxes up.
struct Opener {
    QString name;
    QWidget *button;
    std::function<QWidget *()> window;
};

// Every window over the table but the table itself that is up now.
std::vector<QWidget *> WindowsUp(const MainForm &f)
{
    std::vector<QWidget *> up;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != &f && w->isVisible())
            up.push_back(w);
    return up;
}

QString Named(const QWidget *w)
{
    return QStringLiteral("%1 %2 at %3")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->windowTitle(), ScreenCheck::Describe(w->frameGeometry()));
}

// The windows that lie over `r` on the screen.
QStringList Over(const MainForm &f, const QRect &r)
{
    QStringList over;
    for (const QWidget *w : WindowsUp(f))
        if (w->frameGeometry().intersects(r))
            over << Named(w);
    return over;
}

// The player's windows while the boxes wait for a pick (`own`: five boxes
// of his own; else only the others'), opened by the pointer of the X
// server: `before` opened as the hand is still played, `during` once the
// boxes are up. None lies on a box, the panel with the prompt, the tally,
// the clock's place or the wild tile; a click on a box opens that box; the
// windows that stood aside come back where they were, at their sizes, and
// none lies on the sheet's countdown.
void WindowsDuringBoxes(const ScreenCheck::Run &run, TestClient &t, bool own, const std::vector<Opener> &before,
                        const std::vector<Opener> &during)
{
    Client &c = t.c();
    MainForm &f = *c.form;
    ResultsState &r = c.results;
    const QString tag = own ? QStringLiteral("own") : QStringLiteral("others");
    const QString when = own ? QStringLiteral("with his own boxes") : QStringLiteral("with the others' boxes");
    for (QWidget *w : WindowsUp(f))
        w->hide();
    // The others are not ready yet: the next hand's reset does not take
    // the windows away with the sheet.
    for (PictureImage *mark : f.OK)
        mark->hide();
    Mod_Prop::ResetPropShow(c);
    r.Prop_ShowReset = 0;
    if (own) {
        r.Prop_BaoInfo[0] = {QStringLiteral("玩家一"), QString(), QString(), QStringLiteral("玩家四")};
        r.Prop_BaoInfo[1] = {QStringLiteral("获得宝石一颗|获得金币五十"), QString(), QString(), QString()};
        r.Prop_ScoreGold = {50, 0, 0, 20};
    } else {
        r.Prop_BaoInfo[0] = {QString(), QStringLiteral("玩家二"), QStringLiteral("玩家三"), QStringLiteral("玩家四")};
        r.Prop_BaoInfo[1] = {QString(), QStringLiteral("获得宝石一颗"), QString(), QString()};
        r.Prop_ScoreGold = {0, 30, 40, 50};
    }
    r.Prop_ScoreState = 1;
    r.Prop_BoxChosen = false;
    // The countdown stands still while the windows open: the test gives
    // the main tick's steps.
    t.clock.stepPerRead = 0;

    // In the hand.
    c.table.inHand = true;
    f.Time_Img->show();
    f.Number->show();
    struct Kept {
        QString name;
        QWidget *w;
        QRect at;
    };
    std::vector<Kept> kept;
    for (const Opener &o : before) {
        ScreenCheck::ClickFromOutside(o.button);
        QWidget *w = o.window();
        Check(w && ScreenCheck::WaitFor([&] { return w->isVisible(); }) && ScreenCheck::WaitPlaced(w),
              QStringLiteral("%1 opens in the hand").arg(o.name));
        if (!w)
            continue;
        kept.push_back({o.name, w, w->frameGeometry()});
    }
    // The hand's end: its clock goes, the boxes come.
    c.table.inHand = false;
    f.Time_Img->hide();
    f.Number->hide();
    Mod_Prop::PlayBaoXiang(c);
    const int boxes = own ? 5 : 10;
    QRect panel = r.boxBackdrop ? OnScreen(r.boxBackdrop) : QRect();
    const QRect clock = OnScreen(f.Time_Img) | OnScreen(f.Number);
    const QRect wild = OnScreen(f.LaiZi);
    const auto boxesShown = [&](const QImage &s) {
        for (int i = 0; i < boxes; ++i)
            if (Share(s, OnScreen(f.ImgProp[std::size_t(i)]), Chest) <= 0.3)
                return false;
        return true;
    };
    ScreenCheck::WaitManagerCaughtUp();
    const QImage reference = ScreenCheck::GrabOutsideUntil(boxesShown);
    const auto guarded = [&](const QString &after, const QString &file) {
        ScreenCheck::WaitManagerCaughtUp();
        const QImage shot = ScreenCheck::GrabOutsideSavedUntil(
            run.out.filePath(file), [&](const QImage &s) { return ScreenCheck::Match(s, panel, reference.copy(panel)) > 0.99; });
        const QStringList onPanel = Over(f, panel), onClock = Over(f, clock), onWild = Over(f, wild);
        Check(onPanel.isEmpty(), QStringLiteral("%1 %2: no window on the boxes' panel %3 [%4]")
                                     .arg(after, when, ScreenCheck::Describe(panel), onPanel.join(QStringLiteral("; "))));
        Check(onClock.isEmpty() && onWild.isEmpty(),
              QStringLiteral("%1 %2: no window on the clock's place or the wild tile [%3]")
                  .arg(after, when, (onClock + onWild).join(QStringLiteral("; "))));
        const double same = ScreenCheck::Match(shot, panel, reference.copy(panel));
        Check(same > 0.99, QStringLiteral("%1 %2: the boxes and the prompt in sight as before: %3%")
                               .arg(after, when)
                               .arg(same * 100, 0, 'f', 1));
        const double plaque = ScreenCheck::Match(shot, wild, reference.copy(wild));
        Check(plaque > 0.99, QStringLiteral("%1 %2: the wild tile in sight as before: %3%")
                                 .arg(after, when)
                                 .arg(plaque * 100, 0, 'f', 1));
        for (int i = 0; i < boxes; ++i) {
            const double chest = Share(shot, OnScreen(f.ImgProp[std::size_t(i)]), Chest);
            Check(chest > 0.3, QStringLiteral("%1 %2: box %3 in sight: %4% chest").arg(after, when).arg(i).arg(int(chest * 100)));
        }
    };
    guarded(QStringLiteral("the boxes came"), QStringLiteral("treasure-%1-windows-aside.png").arg(tag));
    // A window with no room beside the boxes comes once they have gone.
    std::vector<const Opener *> waiting;
    int clicks = 0;
    for (const Opener &o : during) {
        bool handled = false;
        EventProbe release(QEvent::MouseButtonRelease, [&] { handled = true; });
        o.button->installEventFilter(&release);
        ScreenCheck::ClickFromOutside(o.button);
        Check(ScreenCheck::WaitFor([&] { return handled; }), QStringLiteral("the table took the click on %1").arg(o.name));
        o.button->removeEventFilter(&release);
        Settle(200);
        QWidget *w = o.window();
        if (w && w->isVisible()) {
            Check(ScreenCheck::WaitPlaced(w), QStringLiteral("%1 opens during the boxes %2 at %3")
                                                  .arg(o.name, when, ScreenCheck::Describe(w->frameGeometry())));
        } else {
            std::printf("%s waits for the boxes to go\n", qPrintable(o.name));
            waiting.push_back(&o);
        }
        guarded(QStringLiteral("%1 opened").arg(o.name), QStringLiteral("treasure-%1-%2.png").arg(tag).arg(++clicks));
    }
    // The player's pick is his: the box he clicks opens.
    if (own) {
        ScreenCheck::ClickFromOutside(f.ImgProp[3]);
        Check(ScreenCheck::WaitFor([&] { return r.Prop_BoxChosen; }, 20000) && r.Prop_BaoChs[0] == 3,
              QStringLiteral("the click on box 3 %1 opened box 3 (chosen %2)").arg(when).arg(r.Prop_BaoChs[0]));
    } else {
        for (int second = 0; second < 3 && r.Prop_BoxCountdown; ++second) {
            t.clock.now += 1.01;
            Mod_Prop::BoxCountdownTick(c);
        }
        Check(!r.Prop_BoxCountdown, QStringLiteral("the others' picks opened"));
    }
    t.clock.stepPerRead = 0.01;
    // The tally, held at a step with amounts on it while it is looked at.
    const int runs = r.settlementRuns;
    bool tallySeen = false;
    ScreenCheck::WaitFor([&] {
        if (tallySeen || !r.Prop_TallyOn || r.Prop_TallyStep < 3 || f.LbProp->text().isEmpty())
            return tallySeen || r.settlementRuns > runs;
        tallySeen = true;
        f.TimerProp->stop();
        panel = OnScreen(r.boxBackdrop);
        ScreenCheck::WaitManagerCaughtUp();
        const QImage shot = ScreenCheck::GrabOutsideSavedUntil(
            run.out.filePath(QStringLiteral("treasure-%1-tally.png").arg(tag)),
            [&](const QImage &s) { return Share(s, OnScreen(f.LbProp), Yellow) > 0.02; });
        const QStringList onTally = Over(f, panel);
        Check(onTally.isEmpty(), QStringLiteral("no window on the tally %1 [%2]").arg(when, onTally.join(QStringLiteral("; "))));
        const double yellow = Share(shot, OnScreen(f.LbProp), Yellow);
        const double ground = Share(shot, OnScreen(f.LbProp), [](QRgb p) { return Yellowish(p) || PanelBlack(p); });
        Check(yellow > 0.02 && ground > 0.97,
              QStringLiteral("the tally %1 paints its amounts on its panel: %2% yellow, %3% its own")
                  .arg(when)
                  .arg(yellow * 100, 0, 'f', 1)
                  .arg(ground * 100, 0, 'f', 1));
        f.TimerProp->start();
        return true;
    });
    Check(tallySeen, QStringLiteral("the tally %1 was looked at").arg(when));
    Check(ScreenCheck::WaitFor([&] { return r.settlementRuns > runs; }), QStringLiteral("the sheet followed the boxes %1").arg(when));
    // Back as they were; the sheet's countdown and the wild tile in sight.
    for (const Kept &k : kept) {
        Check(ScreenCheck::WaitFor([&] { return k.w->isVisible(); }) && ScreenCheck::WaitPlaced(k.w) &&
                  k.w->frameGeometry() == k.at,
              QStringLiteral("%1 is back after the boxes %2 where and as it was: %3, before %4")
                  .arg(k.name, when, ScreenCheck::Describe(k.w->frameGeometry()), ScreenCheck::Describe(k.at)));
    }
    for (const Opener *o : waiting) {
        QWidget *w = o->window();
        const bool shown = w && ScreenCheck::WaitFor([&] { return w->isVisible(); });
        Check(shown && ScreenCheck::WaitPlaced(w),
              QStringLiteral("%1, asked for during the boxes %2, came once they went (%3 at %4, on the screen %5)")
                  .arg(o->name, when, shown ? QStringLiteral("shown") : QStringLiteral("not shown"),
                       w ? ScreenCheck::Describe(w->frameGeometry()) : QString(),
                       w ? ScreenCheck::Describe(ScreenCheck::OnServer(w)) : QString()));
    }
    ScreenCheck::WaitManagerCaughtUp();
    Settle(300);
    ScreenCheck::GrabOutsideSaved(run.out.filePath(QStringLiteral("treasure-%1-sheet.png").arg(tag)));
    const QStringList onCountdown = Over(f, OnScreen(f.Time_Img) | OnScreen(f.Number)), onWild = Over(f, wild);
    Check(f.Number->isVisible() && onCountdown.isEmpty() && onWild.isEmpty(),
          QStringLiteral("no window on the sheet's countdown or the wild tile after the boxes %1 [%2]")
              .arg(when, (onCountdown + onWild).join(QStringLiteral("; "))));
    for (QWidget *w : WindowsUp(f))
        w->hide();
}

} // namespace

int main(int argc, char **argv)
{
    const ScreenCheck::Run run(argc, argv);
    if (run.exitCode)
        return run.exitCode;

    StandinProps plugin;
    TestClient t;
    t.app.screen = run.size;
    t.clock.stepPerRead = 0.01;
    Client &c = t.c();
    MainForm &f = *c.form;
    if (!ScreenCheck::OpenTable(f, QStringLiteral("player1$secret$127.0.0.1$1$一号桌$9$$$$$0$$$0$0$")))
        return 1;

    // The hand that just ended lies on the table: every seat's tiles, the
    // walls and the wild tile, as the deal left them.
    {
        constexpr int kOwn = 1;
        const std::vector<int> hand{0x41, 0x41, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83, 0x25, 0x25, 0x27, 0x28, 0x29, 0x45};
        SeatTable(t, 0, "player1");
        RawFrame settled;
        settled.Cmd(CMD_CONTINUE).Set(6, {kOwn}).Set(15, {2});
        Dispatch(t, settled);
        // The dice doubled the stakes: the 倍数 plaque shows the factor.
        Dispatch(t, HandStartFrame(kOwn, 3, 4, 1));
        DealHand(t, hand, kOwn, kOwn, 0x87, 0x86);
        // The robots play on to the end, each with its melds and one-tile
        // kongs; the three of them declared 出争: each seat's mark stays to
        // the end.
        SpreadHandToItsEnd(t, 0x87);
    }
    ResultsState &r = c.results;
    {
        QString user, password;
        int layout = c.window.sy == 1.0 ? 1 : 2, arg = StandinProps::WithBoxes;
        plugin.Initdll(user, password, QStringLiteral("DLL"), &f, QStringLiteral("orbelq"), &plugin, layout, arg);
    }
    r.Prop_Dll = &plugin;
    r.Prop_GameDllState = plugin.GetBaoInfo(r.boxLayout) ? PROP_BOXES : PROP_RUNNING;
    r.Prop_PumpOn = true;
    const TreasureBoxLayout &l = r.boxLayout;
    r.Prop_BaoInfo[0] = {QStringLiteral("玩家一"), QStringLiteral("玩家二"), {}, QStringLiteral("玩家四")};
    r.Prop_BaoInfo[1] = {QStringLiteral("获得宝石一颗"), {}, {}, {}};
    r.Prop_ScoreGold = {120, 30, 0, 50};
    r.Prop_ScoreState = 1;

    // What the table shows at each seat before the ready marks come.
    const std::vector<SeatThing> things = TableThings(f);
    std::vector<SeatThing> shownThings;
    for (const SeatThing &k : things)
        if (k.w->isVisible())
            shownThings.push_back(k);
    Settle();
    const QImage withoutMarks = ScreenCheck::GrabOutsideSavedUntil(
        run.out.filePath(QStringLiteral("treasure-before-marks.png")), [&](const QImage &s) {
            return std::all_of(f.Words_ChuZheng.begin(), f.Words_ChuZheng.end(),
                               [&](PictureImage *w) { return ScreenCheck::ShownAsDrawn(s, w) > 0.5; });
        });
    // What of `shownThings` shows on `shot` otherwise than on `reference`,
    // leaving out `leaveOut` and what may change meanwhile: the message
    // lines, whose text moves on, and what a window or a seat's video lies
    // over.
    const auto changedThings = [&](const QImage &shot, const QImage &reference, const QRect &leaveOut,
                                   const std::vector<QRect> &near = {}) {
        QStringList changed;
        std::vector<QRect> over;
        for (const QWidget *w : QApplication::topLevelWidgets())
            if (w != &f && w->isVisible())
                over.push_back(w->frameGeometry());
        for (int k = 1; k <= 3; ++k)
            if (f.vshow[k]->isVisible())
                over.push_back(OnScreen(f.vshow[k]));
        for (const SeatThing &k : shownThings) {
            if (std::find(f.Sysmsg.begin(), f.Sysmsg.end(), k.w) != f.Sysmsg.end())
                continue;
            QRect at = OnScreen(k.w);
            // Only the part of it near one of `near`, where those are given.
            if (!near.empty()) {
                QRect part;
                for (const QRect &n : near)
                    part |= at & n;
                at = part;
            }
            if (at.isEmpty() || leaveOut.contains(at) ||
                std::any_of(over.begin(), over.end(), [&](const QRect &o) { return o.intersects(at); }))
                continue;
            const double same = ScreenCheck::Match(shot, at, reference.copy(at), leaveOut);
            if (same < 0.995)
                changed << QStringLiteral("%1 at %2 (%3% as it was)")
                               .arg(k.name, ScreenCheck::Describe(at))
                               .arg(same * 100, 0, 'f', 1);
        }
        return changed;
    };

    // Every player is ready for the next hand: the marks keep their size
    // on the small table, and nothing of the phase may lie on them, nor on
    // the 倍数 plaque or a seat's 出争 mark, which stay to the next hand too.
    for (PictureImage *mark : f.OK) {
        mark->show();
        mark->raise();
    }
    // The phase's own panel may pass over the plaque and the marks for its
    // seconds; the prizes, which stay, may not.
    struct KeptInSight {
        QWidget *w;
        QString name;
        bool underPanel;
    };
    std::vector<KeptInSight> keptInSight;
    for (std::size_t v = 0; v < f.OK.size(); ++v)
        keptInSight.push_back({f.OK[v], QStringLiteral("the ready mark of position %1").arg(v), false});
    keptInSight.push_back({f.imgBeishu, QStringLiteral("the 倍数 plaque"), true});
    for (std::size_t k = 0; k < f.Words_ChuZheng.size(); ++k) {
        keptInSight.push_back({f.Speak[k], QStringLiteral("the 出争 bubble of position %1").arg(k + 1), true});
        keptInSight.push_back({f.Words_ChuZheng[k], QStringLiteral("the 出争 mark of position %1").arg(k + 1), true});
    }
    Check(std::all_of(keptInSight.begin(), keptInSight.end(), [](const KeptInSight &k) { return k.w->isVisible(); }),
          QStringLiteral("the ready marks, the 倍数 plaque and the three 出争 marks are up"));
    // As the table shows them before the phase, over the tiles.
    Settle();
    const QImage beforePhase = ScreenCheck::GrabOutsideUntil([&](const QImage &s) {
        return std::all_of(keptInSight.begin(), keptInSight.end(),
                           [&](const KeptInSight &k) { return ScreenCheck::ShownAsDrawn(s, k.w) > 0.5; });
    });
    {
        // The robots' marks come while the hand's tiles still lie there:
        // they cover nothing at their seats, neither a tile nor a 出争 mark.
        // (The own mark comes only once the own ready cleared the table.)
        std::vector<SeatThing> kept;
        for (const SeatThing &k : shownThings)
            if (!OnScreen(f.OK[0]).intersects(OnScreen(k.w)))
                kept.push_back(k);
        std::swap(kept, shownThings);
        const QStringList covered = changedThings(beforePhase, withoutMarks, QRect());
        std::swap(kept, shownThings);
        Check(covered.isEmpty(), QStringLiteral("the ready marks cover nothing at their seats [%1]")
                                     .arg(covered.join(QStringLiteral("; "))));
    }
    const auto marksInSight = [&](const QImage &shot, const QString &when) {
        const QRect panel = r.boxBackdrop && r.boxBackdrop->isVisible() ? OnScreen(r.boxBackdrop) : QRect();
        for (const KeptInSight &k : keptInSight) {
            const QRect at = OnScreen(k.w);
            const double drawn = ScreenCheck::Match(shot, at, beforePhase.copy(at), k.underPanel ? panel : QRect());
            Check(drawn > 0.9,
                  QStringLiteral("%1 in sight %2: %3% as before the phase").arg(k.name, when).arg(drawn * 100, 0, 'f', 1));
        }
    };
    // The left and top players' videos run, and the player has opened their
    // windows by the boxes' buttons, made the left one big and dragged both
    // over the middle of the table: they give way to the boxes, and come
    // back where they stood, at their sizes, showing the frames that came
    // meanwhile (looked at while the horse notice is up, before the sheet
    // comes over them).
    struct SeatVideo {
        int seat;
        QColor before, during;
        QPointF at;  // on the table, where the player drags it
        QRect placed;
        SeatVideoWindow::Size size = SeatVideoWindow::NoSize;
    };
    std::vector<SeatVideo> seatVideos{
        {2, QColor(50, 90, 230), QColor(60, 220, 230), QPointF(l.Prop_BoxPos[0][0], l.Prop_BoxPos[0][1]), {}},
        {1, QColor(40, 200, 80), QColor(200, 60, 220), QPointF(l.Prop_BoxPos[2][0], l.Prop_BoxPos[2][1]), {}},
    };
    for (SeatVideo &v : seatVideos) {
        c.video.lastVideoFrame[std::size_t(v.seat)] = JpegFrame(v.before);
        VideoBoxes::RevealBox(c, v.seat);
        SendClick(f.ImCmd[std::size_t(4 * v.seat + 1)]);
        SeatVideoWindow *w = VideoBoxes::LoadedSeatWindow(c, v.seat);
        Check(w && ScreenCheck::WaitExposed(w), QStringLiteral("seat %1's video window opens").arg(v.seat));
        if (!w)
            continue;
        if (v.seat == 1)
            SendClick(w->ImgCmd[1]);
        const QPoint to = f.Pic1->mapToGlobal(v.at.toPoint());
        w->MoveTw(to.x() * DG::kTwipsPerPixel, to.y() * DG::kTwipsPerPixel);
        ScreenCheck::WaitPlaced(w);
        v.placed = w->frameGeometry();
        v.size = w->CurrentSize();
    }
    Check(std::all_of(seatVideos.begin(), seatVideos.end(),
                      [&](const SeatVideo &v) {
                          const SeatVideoWindow *w = VideoBoxes::LoadedSeatWindow(c, v.seat);
                          return w && w->isVisible();
                      }) &&
              seatVideos[1].size == SeatVideoWindow::Big && seatVideos[0].size == SeatVideoWindow::Medium,
          QStringLiteral("the top seat's window medium and the left seat's big over the table"));
    Mod_Prop::PlayBaoXiang(c);
    for (const SeatVideo &v : seatVideos) {
        Check(r.boxBackdrop && v.placed.intersects(OnScreen(r.boxBackdrop)),
              QStringLiteral("seat %1's video window stood on the box panel (%2)").arg(v.seat).arg(ScreenCheck::Describe(v.placed)));
        // Its frames keep coming while the boxes are up.
        const QByteArray frame = JpegFrame(v.during);
        c.video.lastVideoFrame[std::size_t(v.seat)] = frame;
        VideoBoxes::ShowInSeatWindow(c, v.seat, frame);
    }
    Settle();
    const QImage boxes = ScreenCheck::GrabOutsideSaved(run.out.filePath(QStringLiteral("treasure-boxes.png")));
    // The prompt and its seconds read, ten pixels of ink or more.
    ScreenCheck::CheckKindsRead(boxes, c, {QStringLiteral("props prompt")},
                                {QStringLiteral("props prompt line 0"), QStringLiteral("props prompt line 1")},
                                QStringLiteral("boxes offered"));
    marksInSight(boxes, QStringLiteral("beside the boxes and the prompt"));
    // The panel is painted only with something on it: an empty one would
    // stand over the table's tiles for a step.
    bool emptyPanel = false, measuring = false;
    EventProbe probe(QEvent::Paint, [&] { emptyPanel = emptyPanel || (!measuring && f.LbProp->text().isEmpty()); });
    if (r.boxBackdrop)
        r.boxBackdrop->installEventFilter(&probe);
    for (int i = 0; i < 5; ++i) {
        const double chest = Share(boxes, OnScreen(f.ImgProp[std::size_t(i)]), Chest);
        Check(chest > 0.3, QStringLiteral("box %1 in sight: %2% chest").arg(i).arg(int(chest * 100)));
    }
    const double red = Share(boxes, OnScreen(f.LbProp), Red);
    Check(red > 0.02, QStringLiteral("the prompt's red text in sight: %1% of its label").arg(red * 100, 0, 'f', 1));
    if (r.boxBackdrop) {
        // The panel's margin left of the first box: dark, not the tiles.
        const QRect panel = OnScreen(r.boxBackdrop);
        const QRect margin(panel.left() + 2, OnScreen(f.ImgProp[0]).top(), 4, OnScreen(f.ImgProp[0]).height());
        const double dark = Share(boxes, margin, PanelBlack);
        Check(dark > 0.9, QStringLiteral("the boxes stand on a dark panel, the table unseen through it: %1%")
                              .arg(int(dark * 100)));
    } else {
        Check(false, QStringLiteral("the boxes stand on a dark panel"));
    }

    // The player clicks the middle box. Every seat with a box gets its prize.
    SendClick(f.ImgProp[2]);
    Check(r.Prop_BaoChs[0] == 2, QStringLiteral("the click opened box 2"));
    // The notice's five seconds are the test clock's, which moves on each
    // read: a fast build would show and hide it between two looks. The
    // clock stands still from the notice's showing until it was looked at.
    bool noticeSeen = false, tallyOverNotice = false;
    QImage noticeShot;
    EventProbe noticeShown(QEvent::Show, [&] {
        if (noticeSeen)
            return;
        noticeSeen = true;
        tallyOverNotice = !f.LbProp->isHidden();
        t.clock.stepPerRead = 0;
    });
    Forms::HorseNotice(c).installEventFilter(&noticeShown);
    // The seat windows are back once the panel has gone: where they
    // stood, at their sizes, and what of their views no other window
    // covers shows the frames that came while they were away.
    const auto seatVideosBack = [&] {
        for (const SeatVideo &v : seatVideos) {
            SeatVideoWindow *w = VideoBoxes::LoadedSeatWindow(c, v.seat);
            const bool back = w && w->isVisible() && ScreenCheck::WaitExposed(w) && ScreenCheck::WaitPlaced(w);
            Check(back, QStringLiteral("seat %1's video window is back after the boxes").arg(v.seat));
            if (back)
                Check(w->frameGeometry() == v.placed && w->CurrentSize() == v.size,
                      QStringLiteral("seat %1's video window where it stood, at its size (%2, before %3)")
                          .arg(v.seat)
                          .arg(ScreenCheck::Describe(w->frameGeometry()), ScreenCheck::Describe(v.placed)));
        }
        // The largest part of a window's view that no other shown window
        // (the notice) lies over.
        const auto uncovered = [&](const SeatVideoWindow *w) {
            QRegion open(OnScreen(w->vshow));
            for (const QWidget *other : QApplication::topLevelWidgets())
                if (other != w && other != &f && other->isVisible())
                    open -= other->frameGeometry();
            QRect largest;
            for (const QRect &part : open)
                if (part.width() * part.height() > largest.width() * largest.height())
                    largest = part;
            return largest;
        };
        const auto latestShown = [&](const QImage &shot, const SeatVideo &v) {
            const SeatVideoWindow *w = VideoBoxes::LoadedSeatWindow(c, v.seat);
            if (!w || !w->isVisible())
                return 0.0;
            const QRect part = uncovered(w);
            if (part.width() < 20 || part.height() < 20)
                return 0.0;
            return Share(shot, part, [&](QRgb p) { return ScreenCheck::ChannelDistance(p, v.during.rgb()) < 40; });
        };
        const QImage videoBack = ScreenCheck::GrabOutsideSavedUntil(
            run.out.filePath(QStringLiteral("treasure-video-back.png")), [&](const QImage &shot) {
                return std::all_of(seatVideos.begin(), seatVideos.end(),
                                   [&](const SeatVideo &v) { return latestShown(shot, v) > 0.9; });
            });
        for (const SeatVideo &v : seatVideos) {
            const double shown = latestShown(videoBack, v);
            Check(shown > 0.9, QStringLiteral("seat %1's video window shows the frame that came while the boxes were "
                                              "up: %2% of its view in sight")
                                   .arg(v.seat)
                                   .arg(shown * 100, 0, 'f', 1));
        }
    };
    QTimer noticeWatch;
    QObject::connect(&noticeWatch, &QTimer::timeout, [&] {
        if (!noticeSeen || !noticeShot.isNull() || !Forms::HorseNotice(c).isVisible())
            return;
        Settle(300);
        noticeShot = ScreenCheck::GrabOutsideSaved(run.out.filePath(QStringLiteral("treasure-notice.png")));
        ScreenCheck::CheckKindsRead(noticeShot, c, {QStringLiteral("horse notice")},
                                    {QStringLiteral("horse notice caption 1"), QStringLiteral("horse notice caption 2"),
                                     QStringLiteral("horse notice name 1"), QStringLiteral("horse notice name 2")},
                                    QStringLiteral("horse notice"));
        seatVideosBack();
        t.clock.stepPerRead = 0.01;
    });
    noticeWatch.start(50);

    // The phase goes on as long as what it shows moves (the tally's
    // amounts, the boxes and prizes sliding), however slowly a loaded
    // machine runs its timers.
    QString lastLook;
    qint64 steps = 0;
    const auto phaseSteps = [&] {
        QString look = f.LbProp->text() + QString::number(r.settlementRuns);
        for (const auto *box : f.ImgProp)
            look += QStringLiteral(" %1,%2,%3").arg(box->x()).arg(box->y()).arg(box->isVisible());
        if (look != lastLook) {
            lastLook = look;
            ++steps;
        }
        return steps;
    };
    Check(ScreenCheck::WaitWhileMoving(
              [&] { return !r.Prop_TallyOn && r.boxMotionTimer && r.boxMotionTimer->interval() == 1000; }, phaseSteps),
          QStringLiteral("the tally ended and the prizes slid to the seats"));
    Settle(200);
    const QImage prize = ScreenCheck::GrabOutsideSaved(run.out.filePath(QStringLiteral("treasure-prize.png")));
    // The tally's lines and the seats' 出争 marks read.
    {
        // The side seats' marks (the top one may lie under the tally's
        // panel while it stands).
        const QStringList marks{QStringLiteral("出争 mark of position 1"), QStringLiteral("出争 mark of position 3")};
        const QStringList wanted =
            marks + QStringList{QStringLiteral("props prompt line 0"), QStringLiteral("props prompt line 2")};
        // The measure draws the panel without the tally a moment, off the
        // screen.
        measuring = true;
        ScreenCheck::CheckKindsRead(prize, c, marks + QStringList{QStringLiteral("props prompt")}, wanted,
                                    QStringLiteral("prizes tallied"));
        measuring = false;
    }
    for (int v : {0, 1, 3}) {
        const auto &target = l.Prop_SeatTarget[std::size_t(v)];
        const QRect at = TableRect(f, target[0], target[1], l.Prop_PrizeSize[0], l.Prop_PrizeSize[1]);
        const double gold = Share(prize, at, Gold);
        Check(gold > 0.3, QStringLiteral("the prize of position %1 at its seat %2,%3: %4% gold")
                              .arg(v)
                              .arg(target[0])
                              .arg(target[1])
                              .arg(int(gold * 100)));
    }
    for (int v : {0, 1, 3}) {
        const auto &target = l.Prop_SeatTarget[std::size_t(v)];
        const QRect at = TableRect(f, target[0], target[1], l.Prop_PrizeSize[0], l.Prop_PrizeSize[1]);
        const QStringList under = TilesUnder(f, at);
        Check(under.isEmpty(), QStringLiteral("the prize of position %1 at %2 lies on no tile [%3]")
                                   .arg(v)
                                   .arg(ScreenCheck::Describe(at))
                                   .arg(under.join(QStringLiteral("; "))));
        const QStringList onThings = ThingsUnder(f, things, QRect(f.mapFromGlobal(at.topLeft()), at.size()));
        Check(onThings.isEmpty(), QStringLiteral("the prize of position %1 at %2 lies on nothing of the table [%3]")
                                      .arg(v)
                                      .arg(ScreenCheck::Describe(at))
                                      .arg(onThings.join(QStringLiteral("; "))));
    }
    {
        // On the screen: around each prize, everything shows as before the
        // phase (the tally's panel aside, which goes; a label's text may
        // have changed meanwhile away from the prizes).
        const QRect panel = r.boxBackdrop && r.boxBackdrop->isVisible() ? OnScreen(r.boxBackdrop) : QRect();
        std::vector<QRect> prizes;
        for (int v : {0, 1, 3}) {
            const auto &target = l.Prop_SeatTarget[std::size_t(v)];
            prizes.push_back(TableRect(f, target[0], target[1], l.Prop_PrizeSize[0], l.Prop_PrizeSize[1])
                                 .adjusted(-4, -4, 4, 4));
        }
        const QStringList covered = changedThings(prize, beforePhase, panel, prizes);
        Check(covered.isEmpty(), QStringLiteral("the prizes at the seats cover nothing that was there [%1]")
                                     .arg(covered.join(QStringLiteral("; "))));
    }
    {
        // The tally's panel: its yellow amounts on its own black, nothing of
        // the table through it.
        const double ground = Share(prize, OnScreen(f.LbProp), [](QRgb p) { return Yellowish(p) || PanelBlack(p); });
        Check(ground > 0.97, QStringLiteral("the tally reads on its own black, the table unseen through it: %1%")
                                 .arg(ground * 100, 0, 'f', 1));
    }
    marksInSight(prize, QStringLiteral("beside the prizes at the seats"));
    Check(!emptyPanel, QStringLiteral("the tally's panel came with its amounts, never empty"));
    Check(l.Prop_SeatTarget[1][0] < l.Prop_Centre[0] && l.Prop_SeatTarget[3][0] > l.Prop_Centre[0],
          QStringLiteral("the left player's prize lies left, the right player's right"));
    const double yellow = Share(prize, OnScreen(f.LbProp), Yellow);
    Check(yellow > 0.02,
          QStringLiteral("the tally's yellow amounts in sight: %1% of its label").arg(yellow * 100, 0, 'f', 1));
    Check(f.LbProp->text().startsWith(QStringLiteral("玩家一：120金币")),
          QStringLiteral("name and amount apart: ") + QString(f.LbProp->text()).replace(u'\n', u'/'));

    Check(ScreenCheck::WaitWhileMoving([&] { return r.settlementRuns == 1; }, phaseSteps),
          QStringLiteral("the sheet followed"));
    noticeWatch.stop();
    Check(noticeSeen && !noticeShot.isNull(), QStringLiteral("the horse notice came and was looked at"));
    Check(!tallyOverNotice, QStringLiteral("the horse notice came without the tally over it"));
    {
        // The hand's end beside the sheet: the call to press 继续, the
        // seconds the next hand waits and the ready countdown read. The
        // countdown stands still while it is read.
        t.clock.stepPerRead = 0;
        Settle(300);
        const QImage ended = ScreenCheck::GrabOutsideSavedUntil(
            run.out.filePath(QStringLiteral("treasure-hand-end.png")),
            [&](const QImage &s) {
                return ScreenCheck::ShownAsDrawn(s, f.Number) > 0.97 &&
                       ScreenCheck::ShownAsDrawn(s, f.Sysmsg[1]->viewport()) > 0.97;
            });
        ScreenCheck::CheckKindsRead(ended, c, {QStringLiteral("message line"), QStringLiteral("clock")},
                                    {QStringLiteral("message line 0"), QStringLiteral("message line 1"),
                                     QStringLiteral("clock")},
                                    QStringLiteral("hand ended"));
        t.clock.stepPerRead = 0.01;
    }

    // The next hand: only the left and right players have boxes. The prompt
    // counts down, second by second, until their picks open.
    Forms::ScoreForm(c).hide();
    Mod_Prop::ResetPropShow(c);
    r.Prop_ShowReset = 0;
    r.Prop_BaoInfo[0] = {QString(), QStringLiteral("玩家二"), QString(), QStringLiteral("玩家四")};
    r.Prop_BaoInfo[1] = {};
    r.Prop_ScoreGold = {0, 30, 0, 50};
    r.Prop_ScoreState = 1;
    r.Prop_BoxChosen = false;  // as the score hand-off leaves it
    t.clock.stepPerRead = 0;
    // The hand's tiles lie where the prompt comes, as the top player's
    // river does at a hand's end.
    const int tileWidth = f.MJ_Image[0]->width(), tileHeight = f.MJ_Image[0]->height();
    for (int k = 0; k < 8; ++k) {
        General::SetTileImage(c, 20 + k, k);
        f.MJ_Image[std::size_t(20 + k)]->move(l.Prop_LabelPos[0] - 4 * tileWidth + k * tileWidth,
                                             l.Prop_LabelPos[1] + 4);
    }
    // The player has the last sheet (战绩) and the past hands (历史) up as
    // the hand ends: the boxes come over the table all the same, not under them
    // beside a bare black band.
    SendClick(f.AnNiu[5]);
    Check(ScreenCheck::WaitFor([&] { return Forms::ScoreForm(c).isVisible(); }) &&
              ScreenCheck::WaitPlaced(&Forms::ScoreForm(c)),
          QStringLiteral("战绩 shows the last sheet over the table"));
    SendClick(f.AnNiu[6]);
    Check(ScreenCheck::WaitFor([&] { return Forms::HeroForm(c).isVisible(); }) &&
              ScreenCheck::WaitPlaced(&Forms::HeroForm(c)),
          QStringLiteral("历史 shows the past hands over the table"));
    Mod_Prop::PlayBaoXiang(c);
    const QRect prompt = OnScreen(f.LbProp);
    // Where the others' boxes stand while the prompt counts (the picks,
    // once open, slide away).
    std::array<QRect, 10> waitingBoxes;
    for (std::size_t i = 0; i < waitingBoxes.size(); ++i)
        waitingBoxes[i] = OnScreen(f.ImgProp[i]);
    // The screen as the X server shows it once the prompt there is no longer
    // `before`'s (the new digits get there when a loaded machine lets them):
    // read again a few times before the prompt counts as unmoved.
    const auto shownAfter = [&](const QImage &before) {
        Settle(100);
        return ScreenCheck::GrabOutsideUntil(
            [&](const QImage &shot) { return before.isNull() || shot.copy(prompt) != before.copy(prompt); }, 20);
    };
    // The main tick's box step comes twenty times a second (the table has
    // no link here: the test gives the ticks). The prompt's seconds are the
    // clock's: a second's ticks leave the digit, and the first tick after
    // the clock moved on a second shows the next one.
    std::vector<QImage> frames{shownAfter({})};
    QStringList digits{f.LbProp->text().section(u'\n', -1)};
    int changes = 0, heldWithinASecond = 0, seconds = 0;
    while (r.Prop_BoxCountdown && seconds++ < 8) {
        const int before = r.Prop_BoxSeconds;
        for (int tick = 0; tick < 19; ++tick)
            Mod_Prop::BoxCountdownTick(c);
        heldWithinASecond += r.Prop_BoxSeconds == before;
        t.clock.now += 1.01;
        Mod_Prop::BoxCountdownTick(c);
        if (!r.Prop_BoxCountdown)
            break;
        digits << f.LbProp->text().section(u'\n', -1);
        frames.push_back(shownAfter(frames.back()));
        changes += frames.back().copy(prompt) != frames[frames.size() - 2].copy(prompt);
    }
    Check(!r.Prop_BoxCountdown && r.Prop_BoxSeconds == 2,
          QStringLiteral("the others' picks opened at 2, after %1 seconds").arg(seconds));
    Check(heldWithinASecond == seconds,
          QStringLiteral("a second's ticks left the seconds as they were (%1 of %2 seconds)")
              .arg(heldWithinASecond)
              .arg(seconds));
    frames.front().save(run.out.filePath(QStringLiteral("treasure-wait-first.png")));
    frames.back().save(run.out.filePath(QStringLiteral("treasure-wait-last.png")));
    {
        // The prompt reads red on the dark panel, not on the tiles.
        const QImage &waiting = frames.front();
        const double text = Share(waiting, prompt, Red);
        // The text's soft edges are reds of every darkness.
        const auto reddish = [](QRgb p) { return qRed(p) > qGreen(p) + 60 && qRed(p) > qBlue(p) + 60; };
        const double ground = Share(waiting, prompt, [&](QRgb p) { return reddish(p) || Dark(p); });
        Check(text > 0.02 && ground > 0.9, QStringLiteral("the waiting prompt reads red on the dark panel over the tiles "
                                                          "(%1% red, %2% red or dark, tiles %3x%4)")
                                               .arg(text * 100, 0, 'f', 1)
                                               .arg(ground * 100, 0, 'f', 1)
                                               .arg(tileWidth)
                                               .arg(tileHeight));
    }
    {
        // Every box of the others' groups, and the whole panel, as the table
        // draws them: nothing over them.
        const QImage &waiting = frames.front();
        for (int i = 0; i < 10; ++i) {
            const QRect at = waitingBoxes[std::size_t(i)];
            const double chest = Share(waiting, at, Chest);
            Check(chest > 0.3, QStringLiteral("box %1 in sight beside the sheet at %3: %2% chest")
                                   .arg(i)
                                   .arg(int(chest * 100))
                                   .arg(ScreenCheck::Describe(at)));
        }
        QStringList over;
        if (r.boxBackdrop)
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w != &f && w->isVisible() && w->frameGeometry().intersects(OnScreen(r.boxBackdrop)))
                    over << QStringLiteral("%1 at %2").arg(w->windowTitle(), ScreenCheck::Describe(w->frameGeometry()));
        Check(r.boxBackdrop && over.isEmpty(),
              QStringLiteral("no window lies over the box panel [%1]").arg(over.join(QStringLiteral("; "))));
    }
    std::printf("the prompt at %d,%d %dx%d\n", prompt.x(), prompt.y(), prompt.width(), prompt.height());
    // Once the phase is over 历史 is back, and the sheet comes with the new
    // hand.
    t.clock.stepPerRead = 0.01;
    Check(ScreenCheck::WaitWhileMoving([&] { return r.settlementRuns == 2; }, phaseSteps),
          QStringLiteral("the second hand's sheet followed its boxes"));
    Check(Forms::HeroForm(c).isVisible(), QStringLiteral("历史 is back after the boxes"));
    for (const SeatVideo &v : seatVideos) {
        const SeatVideoWindow *w = VideoBoxes::LoadedSeatWindow(c, v.seat);
        Check(w && w->isVisible() && ScreenCheck::WaitPlaced(w) && w->frameGeometry() == v.placed,
              QStringLiteral("seat %1's video window is back where it stood after the second hand's boxes").arg(v.seat));
    }
    // 5, then the waiting prompt with 4 and 3 (at 2 the picks open).
    Check(changes == 2 && digits == QStringList({QStringLiteral("5"), QStringLiteral("4"), QStringLiteral("3")}),
          QStringLiteral("the prompt's seconds moved on the screen %1 times, a second at a time (%2)")
              .arg(changes)
              .arg(digits.join(QStringLiteral(", "))));


    // The windows the player opens around the boxes, by their buttons.
    const auto opener = [&](const QString &name, QWidget *button, std::function<QWidget *()> window) {
        return Opener{name, button, std::move(window)};
    };
    const Opener sheet = opener(QStringLiteral("战绩"), f.AnNiu[5], [&] { return &Forms::ScoreForm(c); });
    const Opener hero = opener(QStringLiteral("历史"), f.AnNiu[6], [&] { return &Forms::HeroForm(c); });
    const Opener chat = opener(QStringLiteral("聊天"), f.AnNiu[1], [&] { return &Forms::ChatLog(c); });
    const Opener phrases1 = opener(QStringLiteral("常用语一"), f.imgword1, [&] { return &Forms::PhraseWindow(c); });
    const Opener phrases2 = opener(QStringLiteral("常用语二"), f.imgword2, [&] { return &Forms::PhraseWindow(c); });
    const Opener settings = opener(QStringLiteral("设置"), f.AnNiu[3], [&] { return Forms::LoadedSettings(c); });
    const Opener quit = opener(QStringLiteral("退出"), f.AnNiu[8], [&] { return &Forms::QuitDialog(c); });
    WindowsDuringBoxes(run, t, true, {sheet}, {hero, phrases1, chat, settings, quit});
    WindowsDuringBoxes(run, t, false, {hero}, {sheet, phrases2, chat, settings, quit});

    std::printf("%d failures\n", ScreenCheck::Failures());
    return ScreenCheck::Failures() == 0 ? 0 : 1;
}
