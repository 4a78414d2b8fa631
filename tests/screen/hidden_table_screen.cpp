// A table hidden by the player's time-outs and by F1, in a real window on a
// display with a window manager and on one without, against the stand-in
// server; checked on the screen as the X server shows it:
//
// - the player lets the turns run out: after the third time-out the strip
//   says what came of it. Where the window manager can take the table off
//   the screen it does, and the strip says the table is hidden; without
//   one the table stays in sight and in play (its turns keep their
//   seconds), and the strip does not claim it hidden;
// - under the window manager the player comes back through it (the window
//   activated): the table is on the screen again, the turns get their
//   seconds again;
// - F1 hides it under the window manager, and changes nothing on a bare
//   display; where the window manager does not carry the hiding out, the
//   table on the screen is soon not treated as hidden;
// - the hand's sheet shows on the screen once the hand ends; 隐藏 pressed
//   on it takes it away with the table under the window manager and brings
//   it back with the table, with what is left of its ready countdown; on a
//   bare display the sheet stays.
//
// Screenshots of each step go into the folder named on the command line.
#include "played_table.h"
#include "screen_checks.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "window/main_form.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <functional>

namespace {

using ScreenCheck::Check;
using ScreenCheck::ShownAsDrawn;
using ScreenCheck::Settle;
using ScreenCheck::WaitFor;

// The player brings the hidden table back through the window manager.
void ComeBack(MainForm &f)
{
    ScreenCheck::ActivateFromOutside(&f);
}

// F1 goes where the player's keys go: to the control with the focus,
// once the window is the active one.
void PressBossKey(MainForm &f)
{
    WaitFor([&f] { return f.isActiveWindow() && QApplication::focusWidget(); });
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : f.Pic1, Qt::Key_F1);
}

} // namespace

int main(int argc, char **argv)
{
    const ScreenCheck::Run run(argc, argv);
    if (run.exitCode)
        return run.exitCode;
    const bool wm = ScreenCheck::UnderWindowManager();

    // The player's turns run out at once.
    GameServer::Options o = ScreenCheck::LeftAloneTable(11);
    o.hands = 2;  // the sheet is not covered by the game's end
    platform::SystemClock clock;
    ScreenCheck::PlayedTable played(run, o, clock);
    GameServer &server = played.server;
    Client &client = played.client;
    MainForm &f = played.form;
    LinkState &l = client.link;

    if (!played.Open())
        return 1;
    // The window manager maps, unmaps and the client paints when a loaded
    // machine lets them: each look reads the screen again until it shows
    // what the step should leave there, or counts it unseen after ten.
    const auto look = [&run](const QString &name, const std::function<bool(const QImage &)> &shows) {
        return ScreenCheck::GrabOutsideSavedUntil(run.DisplayPath(name), shows);
    };
    const auto tableOff = [&f](const QImage &s) { return ShownAsDrawn(s, &f) < 0.5; };
    const auto tableOn = [&f](const QImage &s) { return ShownAsDrawn(s, &f) > 0.9; };

    // 1. The turns run out until the table hides itself, where it can.
    // The strip's two lines, as one text: a long line goes on in the second.
    const auto stripSays = [&f] {
        QString text;
        for (const QListWidget *line : f.Sysmsg)
            for (int i = 0; i < line->count(); ++i)
                text += line->item(i)->text();
        return text;
    };
    Check(WaitFor([&] { return stripSays().contains(QStringLiteral("超时")); }, 120000),
          QStringLiteral("three time-outs are told on the strip"));
    Settle(800);
    QImage shot = look(QStringLiteral("hidden-by-timeouts"), wm ? std::function<bool(const QImage &)>(tableOff) : tableOn);
    const QString why = stripSays();
    if (wm) {
        Check(l.bossHidden && why.contains(QStringLiteral("隐藏")),
              QStringLiteral("the table hides, and the strip says why: \"%1\"").arg(why));
        const double left = ShownAsDrawn(shot, &f);
        Check(left < 0.5,
              QStringLiteral("the window manager took the table off the screen (%1% left)").arg(int(left * 100)));
    } else {
        const double shown = ShownAsDrawn(shot, &f);
        Check(!l.bossHidden && l.thinkTime > 0 && !why.contains(QStringLiteral("隐藏")),
              QStringLiteral("with nothing to take it away the table is not treated as hidden (hidden %1, think time "
                             "%2): \"%3\"")
                  .arg(l.bossHidden)
                  .arg(l.thinkTime)
                  .arg(why));
        Check(shown > 0.9, QStringLiteral("the table stays in sight (%1%)").arg(int(shown * 100)));
    }

    // 2. The player comes back, under the window manager.
    if (wm) {
        ComeBack(f);
        Check(WaitFor([&] { return !l.bossHidden; }), QStringLiteral("coming back restores the table"));
        Settle(800);
        shot = look(QStringLiteral("back-after-timeouts"), tableOn);
        const double back = ShownAsDrawn(shot, &f);
        Check(back > 0.9, QStringLiteral("the table is on the screen again (%1%)").arg(int(back * 100)));
        Check(l.thinkTime == 8 && client.window.timeoutnum == 0,
              QStringLiteral("the turns get their seconds again (think time %1, time-outs %2)")
                  .arg(l.thinkTime)
                  .arg(client.window.timeoutnum));
    }

    // 3. F1: the table hides under the window manager; on a bare display
    // nothing changes.
    const int thinkBefore = l.thinkTime;
    PressBossKey(f);
    Settle(800);
    shot = look(QStringLiteral("hidden-by-f1"), wm ? std::function<bool(const QImage &)>(tableOff) : tableOn);
    if (wm) {
        Check(l.bossHidden && l.thinkTime == 0,
              QStringLiteral("F1 hides the table; the turns answer at once (hidden %1, think time %2)")
                  .arg(l.bossHidden)
                  .arg(l.thinkTime));
        Check(ShownAsDrawn(shot, &f) < 0.5, QStringLiteral("F1 took the table off the screen"));
        ComeBack(f);
        Check(WaitFor([&] { return !l.bossHidden; }), QStringLiteral("coming back after F1 restores the table"));
        Settle(800);
        shot = look(QStringLiteral("back-after-f1"), tableOn);
        const double back = ShownAsDrawn(shot, &f);
        Check(back > 0.9, QStringLiteral("the table is on the screen after F1 (%1%)").arg(int(back * 100)));
    } else {
        const double inSight = ShownAsDrawn(shot, &f);
        Check(!l.bossHidden && l.thinkTime == thinkBefore && inSight > 0.9,
              QStringLiteral("F1 leaves the table in sight and in play (hidden %1, think time %2 before %3, %4% on "
                             "the screen)")
                  .arg(l.bossHidden)
                  .arg(l.thinkTime)
                  .arg(thinkBefore)
                  .arg(int(inSight * 100)));
    }

    // 3b. A window manager that does not carry out the hiding (held still
    // here, as a busy one, or one that gave the window straight back before
    // the client read either change): the table stays on the screen, so
    // after a moment it is not treated as hidden; its turns get their
    // seconds again. Once the manager goes on, the player comes back as
    // before.
    if (wm) {
        const QString manager = qEnvironmentVariable("MJ_WINDOW_MANAGER_PID");
        QProcess::execute(QStringLiteral("kill"), {QStringLiteral("-STOP"), manager});
        PressBossKey(f);
        const bool hid = l.bossHidden;
        const bool back = WaitFor([&] { return !l.bossHidden; });
        Check(back,
              QStringLiteral("a table the window manager left on the screen is not hidden (F1 hid it %1, hidden now %2, "
                             "think time %3)")
                  .arg(hid)
                  .arg(l.bossHidden)
                  .arg(l.thinkTime));
        shot = look(QStringLiteral("hiding-not-carried-out"), tableOn);
        const double meanwhile = ShownAsDrawn(shot, &f);
        Check(meanwhile > 0.9, QStringLiteral("the table is on the screen meanwhile (%1%)").arg(int(meanwhile * 100)));
        QProcess::execute(QStringLiteral("kill"), {QStringLiteral("-CONT"), manager});
        Settle(800);
        ComeBack(f);
        WaitFor([&f] { return !f.isMinimized(); });
        Settle(800);
        shot = look(QStringLiteral("back-after-late-hiding"), tableOn);
        const double inPlay = ShownAsDrawn(shot, &f);
        Check(!l.bossHidden && inPlay > 0.9,
              QStringLiteral("the table is in play on the screen once the manager went on (%1%)")
                  .arg(int(inPlay * 100)));
    }

    // 4. The hand's sheet comes to the table that is back.
    // The turns still run out by themselves, so the table may hide again:
    // the player looks in whenever it does.
    int returns = 0;
    Check(WaitFor([&] {
              if (l.bossHidden && returns < 20) {
                  ++returns;
                  ComeBack(f);
              }
              return server.HandsFinished() >= 1 && client.results.settlementRuns >= 1;
          }, 240000),
          QStringLiteral("the hand was played and settled (the player came back %1 more times)").arg(returns));
    QWidget *sheet = &Forms::ScoreForm(client);
    // A sheet that came while the table was hidden shows once the player is
    // back.
    Check(WaitFor([&] {
              if (l.bossHidden)
                  ComeBack(f);
              return sheet->isVisible();
          }),
          QStringLiteral("the sheet is shown"));
    if (sheet->isVisible()) {
        Settle(600);
        const auto sheetOn = [sheet](const QImage &s) { return ShownAsDrawn(s, sheet) > 0.9; };
        shot = look(QStringLiteral("sheet"), sheetOn);
        const double same = ShownAsDrawn(shot, sheet);
        Check(same > 0.9, QStringLiteral("the sheet is on the screen as drawn (%1%)").arg(int(same * 100)));

        // 5. 隐藏 on the sheet, pressed with the mouse: the sheet goes with
        // the table and comes back with it, its ready countdown running on;
        // on a bare display nothing goes.
        const int readiesBefore = server.Received().value(QStringLiteral("CMD_CONTINUE"));
        QTest::mouseClick(f.AnNiu[4], Qt::LeftButton, Qt::NoModifier, f.AnNiu[4]->rect().center());
        Settle(800);
        shot = look(QStringLiteral("sheet-hidden"), wm ? std::function<bool(const QImage &)>(tableOff) : sheetOn);
        if (wm) {
            Check(l.bossHidden && !sheet->isVisible() && ShownAsDrawn(shot, &f) < 0.5,
                  QStringLiteral("隐藏 takes the table and its sheet off the screen"));
            ComeBack(f);
            Check(WaitFor([&] { return !l.bossHidden && sheet->isVisible(); }),
                  QStringLiteral("the sheet comes back with the table"));
            Settle(800);
            shot = look(QStringLiteral("sheet-back"), sheetOn);
            const double back = ShownAsDrawn(shot, sheet);
            Check(back > 0.9, QStringLiteral("the sheet is on the screen again (%1%)").arg(int(back * 100)));
            const int readies = server.Received().value(QStringLiteral("CMD_CONTINUE")) - readiesBefore;
            Check((l.readyTimer.on && !f.Number->isHidden() && f.Number->text() == QString::number(l.countdown) &&
                   readies == 0) ||
                      (!l.readyTimer.on && readies == 1),
                  QStringLiteral("its ready counted down on while it was away: %1 s left on show, %2 readies sent")
                      .arg(l.readyTimer.on ? l.countdown : 0)
                      .arg(readies));
        } else {
            const double still = ShownAsDrawn(shot, sheet);
            Check(!l.bossHidden && sheet->isVisible() && still > 0.9,
                  QStringLiteral("隐藏 leaves the table and its sheet in sight (%1%)").arg(int(still * 100)));
        }
    }
    Check(!played.app.Ended(), QStringLiteral("the client ran on"));

    return ScreenCheck::Verdict();
}
