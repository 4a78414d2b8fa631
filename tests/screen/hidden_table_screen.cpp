// A table hidden by the player's time-outs and by F1, in a real window on a
// display with a window manager and on one without, against the stand-in
// server; checked on the screen as the X server shows it:
//
// - the player lets the turns run out: after the third time-out the strip
//   says why the table hides, and the table leaves the screen where the
//   window system can minimise it (it stays in sight where it cannot);
// - the player comes back as the display allows (a click on the table where
//   the window stayed, the window activated through the window manager where
//   it was minimised): the table is on the screen again, the turns get their
//   seconds again;
// - F1 hides it again; a key (bare display) or the activation (window
//   manager) brings it back;
// - the hand's sheet shows on the screen once the hand ends.
//
// Screenshots of each step go into the folder named on the command line.
#include "game_server.h"
#include "screen_checks.h"
#include "test_client.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "window/main_form.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <cstdio>

namespace {

using ScreenCheck::Check;
using ScreenCheck::Match;
using ScreenCheck::OnScreen;
using ScreenCheck::Settle;
using ScreenCheck::WaitFor;

// Share of the table window on the screen as the window draws itself.
double TableShown(MainForm &f, const QImage &shot)
{
    const QImage drawn = f.grab().toImage().convertToFormat(QImage::Format_RGB32);
    return Match(shot, OnScreen(&f), drawn);
}

// The player brings the hidden table back as this display lets him.
void ComeBack(MainForm &f, bool byKey)
{
    if (ScreenCheck::UnderWindowManager()) {
        // The window manager's own way: the window activated (a taskbar
        // click does the same), which lifts it out of its minimised state.
        const QString id = QString::number(f.windowHandle()->winId());
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), id});
    } else if (byKey) {
        // Where the player's keys go: the control with the focus, else the
        // window.
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : static_cast<QWidget *>(&f), Qt::Key_Space);
    } else {
        QTest::mouseClick(f.Pic1, Qt::LeftButton, Qt::NoModifier, QPoint(f.Pic1->width() / 2, 40));
    }
}

} // namespace

int main(int argc, char **argv)
{
    const ScreenCheck::Run run(argc, argv);
    if (run.exitCode)
        return run.exitCode;
    const bool wm = ScreenCheck::UnderWindowManager();

    GameServer::Options o;
    o.table = true;
    o.seed = 11;
    o.hands = 2;  // the sheet is not covered by the game's end
    o.paceMs = 50;
    o.thinkTime = 1;  // the player's turns run out at once
    o.offerSeconds = 1;
    o.timeoutLimit = 3;
    o.handPaceMs = 100;
    o.drawPauseMs = 100;
    o.robotThinkMs = 100;
    o.patienceMs = 600000;
    GameServer server(o);
    if (!server.Listen())
        return 1;

    platform::SystemClock clock;
    AppRecorder appRecorder;
    appRecorder.screen = run.size;
    HallRecorder hall;
    platform::RecordingSoundSystem sound;
    Client client({&clock, &appRecorder, &hall, &sound});
    client.link.hallTitle = QStringLiteral("Tolvane");
    MainForm &f = *client.form;
    LinkState &l = client.link;

    if (!ScreenCheck::OpenTable(f, QStringLiteral("ann$pw$127.0.0.1$%1$一号桌$0$$$$$0$$$0$0$").arg(server.Port())))
        return 1;

    // 1. The turns run out until the table hides itself.
    Check(WaitFor([&] { return l.bossHidden; }, 120000), QStringLiteral("three time-outs hide the table"));
    Settle(800);
    QImage shot = ScreenCheck::GrabOutsideSaved(run.DisplayPath(QStringLiteral("hidden-by-timeouts")));
    const QString why = f.Sysmsg[0]->count() ? f.Sysmsg[0]->item(0)->text() : QString();
    Check(why.contains(QStringLiteral("超时")) && why.contains(QStringLiteral("隐藏")),
          QStringLiteral("the strip says why the table hides: \"%1\"").arg(why));
    if (wm) {
        Check(TableShown(f, shot) < 0.5, QStringLiteral("the window manager took the table off the screen (%1% left)")
                                             .arg(int(TableShown(f, shot) * 100)));
    } else {
        const double strip = Match(shot, OnScreen(f.Sysmsg[0]), f.Sysmsg[0]->grab().toImage().convertToFormat(QImage::Format_RGB32));
        Check(strip > 0.95, QStringLiteral("with nothing to minimise it, the table stays in sight with the strip's word (%1%)")
                                .arg(int(strip * 100)));
    }

    // 2. The player comes back.
    ComeBack(f, false);
    Check(WaitFor([&] { return !l.bossHidden; }, 10000), QStringLiteral("coming back restores the table"));
    Settle(800);
    shot = ScreenCheck::GrabOutsideSaved(run.DisplayPath(QStringLiteral("back-after-timeouts")));
    Check(TableShown(f, shot) > 0.9, QStringLiteral("the table is on the screen again (%1%)").arg(int(TableShown(f, shot) * 100)));
    Check(l.thinkTime == 8 && client.window.timeoutnum == 0,
          QStringLiteral("the turns get their seconds again (think time %1, time-outs %2)").arg(l.thinkTime).arg(client.window.timeoutnum));

    // 3. F1 hides it; the player comes back by a key or the window manager.
    // The key goes where the player's keys go: to the control with the
    // focus, once the window is the active one.
    WaitFor([&f] { return f.isActiveWindow() && QApplication::focusWidget(); }, 5000);
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : f.Pic1, Qt::Key_F1);
    Check(l.bossHidden && l.thinkTime == 0,
          QStringLiteral("F1 hides the table; the turns answer at once (hidden %1, think time %2, key to %3 %4, active %5)")
              .arg(l.bossHidden)
              .arg(l.thinkTime)
              .arg(focus ? QString::fromLatin1(focus->metaObject()->className()) : QStringLiteral("none"))
              .arg(focus ? focus->objectName() : QString())
              .arg(f.isActiveWindow()));
    Settle(800);
    shot = ScreenCheck::GrabOutsideSaved(run.DisplayPath(QStringLiteral("hidden-by-f1")));
    if (wm) {
        Check(TableShown(f, shot) < 0.5, QStringLiteral("F1 took the table off the screen"));
    } else if (!l.bossHidden) {
        // With no window manager the window system may answer the minimise
        // by putting the window straight back: the table is then back too.
        Check(l.thinkTime == 8 && TableShown(f, shot) > 0.9,
              QStringLiteral("the window came straight back, and so did the table (think time %1)").arg(l.thinkTime));
    } else {
        Check(TableShown(f, shot) > 0.9, QStringLiteral("the hidden table stays in sight"));
    }
    ComeBack(f, true);
    Check(WaitFor([&] { return !l.bossHidden; }, 10000), QStringLiteral("coming back after F1 restores the table"));
    Settle(800);
    shot = ScreenCheck::GrabOutsideSaved(run.DisplayPath(QStringLiteral("back-after-f1")));
    Check(TableShown(f, shot) > 0.9, QStringLiteral("the table is on the screen after F1 (%1%)").arg(int(TableShown(f, shot) * 100)));

    // 4. The hand's sheet comes to the table that is back.
    // The turns still run out by themselves, so the table may hide again:
    // the player looks in whenever it does.
    int returns = 0;
    Check(WaitFor([&] {
              if (l.bossHidden && returns < 20) {
                  ++returns;
                  ComeBack(f, false);
              }
              return server.HandsFinished() >= 1 && client.results.settlementRuns >= 1;
          }, 240000),
          QStringLiteral("the hand was played and settled (the player came back %1 more times)").arg(returns));
    QWidget *sheet = &Forms::ScoreForm(client);
    // A sheet that came while the table was hidden shows once the player is
    // back.
    Check(WaitFor([&] {
              if (l.bossHidden)
                  ComeBack(f, false);
              return sheet->isVisible();
          }, 30000),
          QStringLiteral("the sheet is shown"));
    if (sheet->isVisible()) {
        Settle(600);
        shot = ScreenCheck::GrabOutsideSaved(run.DisplayPath(QStringLiteral("sheet")));
        const double same = Match(shot, OnScreen(sheet), sheet->grab().toImage().convertToFormat(QImage::Format_RGB32));
        Check(same > 0.9, QStringLiteral("the sheet is on the screen as drawn (%1%)").arg(int(same * 100)));
    }
    Check(!appRecorder.Ended(), QStringLiteral("the client ran on"));

    std::printf("%s\n", ScreenCheck::Failures() ? "FAILED" : "PASSED");
    return ScreenCheck::Failures() ? 1 : 0;
}
