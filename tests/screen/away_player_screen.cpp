// A player who walks away from his table, in a real window against the
// stand-in server, on a display with a window manager and on one without.
// Nobody touches the client: its turns run out until the table hides
// itself (where a window manager can take it away), and the game must go on
// for the three others hand after hand: each hand's ready goes out when the
// sheet's countdown ends, whether or not anyone saw the sheet. Under the
// window manager:
//
// - while the table is away, no sheet over the desktop and the table off
//   the screen, as the X server shows it;
// - the player who comes back between hands finds the sheet he did not see
//   on the screen, with what is left of its countdown, and its one ready
//   goes when that ends;
// - the player who comes back once the next hand runs finds that hand, and
//   the last sheet behind 战绩.
//
// The run follows the game, not a clock: a check fails when the table waits
// for a ready that the client will never send (the server waiting, the
// sheet made, no countdown running, no ready sent). Screenshots go into the
// folder named on the command line.
#include "held_clock.h"
#include "played_table.h"
#include "screen_checks.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "window/main_form.h"

#include <QTest>
#include <QTimer>


namespace {

using ScreenCheck::Check;
using ScreenCheck::ShownAsDrawn;
using ScreenCheck::OnScreen;
using ScreenCheck::WaitFor;

// Only a hang is stopped by this: every wait below ends on what the game
// does, or on the stall it watches for.
constexpr int kHangMs = 20 * 60 * 1000;

// The screen once it shows `w` as drawn (a loaded machine paints a window
// that comes back when it can), saved under `path`.
QImage GrabShowing(QWidget *w, const QString &path)
{
    const QImage shot = ScreenCheck::GrabOutsideUntil([w](const QImage &s) { return ShownAsDrawn(s, w) > 0.9; });
    ScreenCheck::Check(shot.save(path), QStringLiteral("screenshot saved to %1").arg(path));
    return shot;
}

// What the run has seen of the game.
struct Watch {
    GameServer &server;
    Client &client;
    int readies = 0;           // the client's readies the server heard
    int readyHand = -1;        // the last hand whose ready it heard
    bool sheetOverHidden = false;
    bool stalled = false;

    bool SheetUp() const { return Forms::ScoreLoaded(client) && Forms::ScoreForm(client).isVisible(); }

    // Between hands, the sheet made, and nothing left that would send the
    // ready: the server would wait for ever.
    bool Stalled() const
    {
        const LinkState &l = client.link;
        return server.WaitingForReady() && !client.table.inHand && client.results.settlementRuns >= server.HandsFinished() &&
               readyHand < server.HandsFinished() && !l.readyTimer.on && !l.readyDeclared &&
               !client.results.horseNoticeUp && !client.results.sheetInMaking;
    }

    void Look()
    {
        if (client.link.bossHidden && SheetUp())
            sheetOverHidden = true;
        if (Stalled())
            stalled = true;
    }
};

// The player brings the table back through the window manager.
void ComeBack(MainForm &f, const LinkState &l)
{
    const QString why = ScreenCheck::BringBack(f, [&l] { return !l.bossHidden; });
    Check(why.isEmpty(), QStringLiteral("the player is back [%1]").arg(why));
}

} // namespace

int main(int argc, char **argv)
{
    const ScreenCheck::Run run(argc, argv);
    if (run.exitCode)
        return run.exitCode;
    const bool wm = ScreenCheck::UnderWindowManager();

    GameServer::Options o = ScreenCheck::LeftAloneTable(13);
    o.offerSeconds = 2;  // the turns run out soon
    o.nextHandDelayMs = 500;
    o.readyPatienceMs = 0;  // the table waits for the client's ready for ever
    HeldClock clock;
    ScreenCheck::PlayedTable played(run, o, clock);
    GameServer &server = played.server;
    Client &client = played.client;
    MainForm &f = played.form;
    LinkState &l = client.link;

    Watch watch{server, client};
    QObject::connect(&server, &GameServer::FrameReceived, [&](const QString &frame) {
        if (frame.startsWith(QStringLiteral("CMD_CONTINUE")) && frame.contains(QStringLiteral(" v=0,0,0,1"))) {
            ++watch.readies;
            watch.readyHand = server.HandsFinished();
        }
    });
    QTimer looker;
    looker.setInterval(0);
    QObject::connect(&looker, &QTimer::timeout, [&] { watch.Look(); });
    looker.start();

    if (!played.Open())
        return 1;

    // 1. Left alone for three hands: the table hides itself where it can,
    // and the game goes on.
    const auto handsOr = [&](int hands) {
        return WaitFor([&] { return (server.HandsFinished() >= hands && watch.readyHand >= hands) || watch.stalled ||
                                    played.app.Ended(); },
                       kHangMs);
    };
    handsOr(3);
    Check(!watch.stalled && watch.readyHand >= 3,
          QStringLiteral("the player away, the table played on: %1 hands, %2 readies (the table %3 waiting for a ready "
                         "that never comes)")
              .arg(server.HandsFinished())
              .arg(watch.readies)
              .arg(watch.stalled ? QStringLiteral("was") : QStringLiteral("was never")));
    Check(watch.readies == server.HandsFinished(),
          QStringLiteral("one ready per hand (%1 for %2)").arg(watch.readies).arg(server.HandsFinished()));
    if (wm) {
        Check(l.bossHidden, QStringLiteral("the time-outs hid the table"));
        Check(!watch.sheetOverHidden, QStringLiteral("no sheet showed over the hidden table"));
    }

    // 2. Hidden, a hand's end: nothing of it on the screen.
    if (wm) {
        const int hand = server.HandsFinished() + 1;
        // Some of the sheet's countdown has gone (a countdown started afresh
        // on the return would show), and some is left to come back to: the
        // clock stands from there until the player is back and has looked,
        // which takes a loaded machine longer than a player (the grabs, the
        // window manager), and goes on once he has.
        WaitFor([&] { return (server.HandsFinished() >= hand && client.results.settlementRuns >= hand && l.readyTimer.on &&
                              l.countdown >= 2 && l.countdown <= 13) ||
                             watch.stalled; },
                kHangMs);
        clock.Hold();
        const int leftAtHold = l.countdown;
        // The screen read again until the table is off it: the window
        // manager unmaps it when a loaded machine lets it.
        ScreenCheck::WaitManagerCaughtUp(kHangMs);
        QImage shot = ScreenCheck::GrabOutsideSavedUntil(run.DisplayPath(QStringLiteral("away-between-hands")),
                                                         [&f](const QImage &s) { return ShownAsDrawn(s, &f) < 0.5; });
        const double tableLeft = ShownAsDrawn(shot, &f);
        Check(l.bossHidden && client.results.sheetUnseen && !watch.SheetUp() && tableLeft < 0.5,
              QStringLiteral("between hands the hidden table and its sheet stay off the screen (%1% of the table)")
                  .arg(int(tableLeft * 100)));

        // 3. Back between hands: the sheet, with what is left of its
        // countdown, and its ready once that ends.
        const int readiesBefore = watch.readies;
        ComeBack(f, l);
        const bool between = !client.table.inHand && l.readyTimer.on;
        QWidget *sheet = &Forms::ScoreForm(client);
        shot = GrabShowing(between ? sheet : &f, run.DisplayPath(QStringLiteral("back-between-hands")));
        if (between) {
            const double shown = ShownAsDrawn(shot, sheet);
            Check(watch.SheetUp() && shown > 0.9,
                  QStringLiteral("the sheet he did not see is on the screen (%1%)").arg(int(shown * 100)));
            Check(!f.Number->isHidden() && f.Number->text() == QString::number(l.countdown) && l.countdown == leftAtHold,
                  QStringLiteral("with what is left of its countdown (%1 s of the %2 left when he came back, showing \"%3\")")
                      .arg(l.countdown)
                      .arg(leftAtHold)
                      .arg(f.Number->text()));
            clock.Release();
            WaitFor([&] { return watch.readies > readiesBefore || watch.stalled; }, kHangMs);
            Check(watch.readies == readiesBefore + 1 && watch.readyHand == hand,
                  QStringLiteral("its one ready went when the countdown ended (%1)").arg(watch.readies - readiesBefore));
        } else {
            Check(false, QStringLiteral("the return came between hands (the ready went before the return)"));
        }
        clock.Release();

        // 4. Away again (the time-outs hide the table once more) until a
        // hand ends and the next one runs; back in it.
        const int next = hand + 1;
        WaitFor([&] { return (l.bossHidden && server.HandsFinished() >= next && watch.readyHand >= next &&
                              client.table.inHand) ||
                             watch.stalled; },
                kHangMs);
        Check(l.bossHidden && client.table.inHand && !watch.stalled,
              QStringLiteral("hidden again, the table played hand %1 through and started the next").arg(next));
        ComeBack(f, l);
        shot = GrabShowing(&f, run.DisplayPath(QStringLiteral("back-in-next-hand")));
        const double tableShown = ShownAsDrawn(shot, &f);
        Check(!watch.SheetUp() && tableShown > 0.9,
              QStringLiteral("back in the next hand: the table, no sheet over it (%1%)").arg(int(tableShown * 100)));
        QTest::mouseClick(f.AnNiu[5], Qt::LeftButton, Qt::NoModifier, f.AnNiu[5]->rect().center());  // 战绩
        ScreenCheck::WaitManagerCaughtUp(kHangMs);
        shot = GrabShowing(sheet, run.DisplayPath(QStringLiteral("sheet-behind-score-button")));
        const double sheetShown = ShownAsDrawn(shot, sheet);
        Check(watch.SheetUp() && sheetShown > 0.9,
              QStringLiteral("战绩 shows the sheet of the hand played while away (%1%)").arg(int(sheetShown * 100)));
    }
    Check(!watch.stalled, QStringLiteral("the table never waited for a ready that would not come"));
    Check(!played.app.Ended(), QStringLiteral("the client ran on"));

    return ScreenCheck::Verdict();
}
