// Plays two hands in a real window against the stand-in server on loopback,
// the client's turns left to its automatic play, and photographs the screen
// at four moments: the sheet just shown, the wait for the own ready after
// the robots said theirs, the seat shuffle, and the next hand under way.
// Each picture is checked: the Score window and its amounts, the ready
// countdown's digits in sight during the wait, the shuffle banner in sight,
// and neither the sheet nor the call to press 继续 left over the next hand. The PNGs go to the folder named on the command
// line.
#include "list_items.h"
#include "played_table.h"
#include "quick_table.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "table/seat.h"
#include "screen_checks.h"
#include "window/main_form.h"
#include "window/table_controls.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QListWidget>
#include <QScreen>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

using ScreenCheck::Check;
using ScreenCheck::ChannelDistance;
using ScreenCheck::Grab;
using ScreenCheck::Match;
using ScreenCheck::OnScreen;
using ScreenCheck::Settle;
using ScreenCheck::Share;
using ScreenCheck::WaitFor;

bool Green(QRgb p) { return qGreen(p) > 190 && qRed(p) < 90 && qBlue(p) < 90; }
bool Red(QRgb p) { return qRed(p) > 190 && qGreen(p) < 90 && qBlue(p) < 90; }

// Every amount of the sheet is the server's: the units of the row times the
// stake, the hand's money in the total and final lines and the lower box.
void CheckSheetAgainstServer(Client &c, const engine::HandResult &r, std::int64_t stake, int hand)
{
    const Score &score = Forms::ScoreForm(c);
    const auto money = [](std::int64_t v) { return QString::number(v); };
    for (std::size_t v = 0; v < 4; ++v) {
        const auto seat = std::size_t(General::MaskToIndex(c.table.custom[v].Seat));
        const engine::SeatScore &s = r.scores[seat];
        const QStringList upper = ListItems(score.State[v]);
        const QString where = QStringLiteral("hand %1, position %2 (server seat %3)").arg(hand).arg(v).arg(seat);
        const QStringList wanted = {
            QStringLiteral("买马之前得分: ") + money(stake * s.baseUnits) + QStringLiteral("金币"),
            QStringLiteral("第一匹马:") + money(stake * s.horseUnits[0]) + QStringLiteral("金币"),
            QStringLiteral("第二匹马:") + money(stake * s.horseUnits[1]) + QStringLiteral("金币"),
            QStringLiteral("总分：") + money(s.final) + QStringLiteral("金币"),
            QStringLiteral("最终分：") + money(s.final) + QStringLiteral("金币"),
        };
        for (const QString &line : wanted)
            Check(upper.contains(line), where + QStringLiteral(": \"%1\"").arg(line));
        Check(ListItems(score.State[v + 4]) == QStringList{wanted.last()}, where + QStringLiteral(": the lower box"));
        const bool selfDrawnWinner = r.selfDrawn && r.winner == int(seat);
        Check(upper.contains(QStringLiteral("自摸   60")) == selfDrawnWinner,
              where + QStringLiteral(": the self-draw line only in the self-drawn winner's list"));
    }
}

} // namespace

int main(int argc, char **argv)
{
    const ScreenCheck::Run run(argc, argv);
    if (run.exitCode)
        return run.exitCode;
    const auto png = [&run](const char *name) { return run.out.filePath(QString::fromLatin1(name)); };

    GameServer::Options o = QuickTable(5, 3);  // the game goes on past the pictures of the second hand
    o.shuffleEvery = 1;
    // Its automatic play answers when the turn's time is up; a run of such
    // time-outs would hide the table as the boss key does, which a player
    // at the window never lets happen.
    o.timeoutLimit = 30000;
    // Waits and countdowns pass quickly while the hands are played; the
    // clock stands still while a picture is taken.
    FakeClock clock;
    constexpr double kPlaying = 0.05;
    clock.stepPerRead = kPlaying;
    ScreenCheck::PlayedTable played(run, o, clock);
    GameServer &server = played.server;
    Client &c = played.client;
    MainForm &f = played.form;
    int sheets = 0;
    engine::HandResult lastResult;
    c.results.onSheet = [&](const QString &line) {
        ++sheets;
        clock.stepPerRead = 0;
        lastResult = server.CurrentHand()->Result();
        std::printf("%s\n", qPrintable(line));
    };
    if (!played.Open())
        return 1;

    // The waits on the game follow it: they fail only when it stops, however
    // slowly a loaded machine plays it.
    const auto frames = [&] { return ScreenCheck::Progress(server, clock); };
    for (int hand = 1; hand <= 2; ++hand) {
        if (!ScreenCheck::HandSettled(hand, sheets, frames))
            break;
        Settle();

        // The sheet, in front of the table, with the server's amounts.
        Score &score = Forms::ScoreForm(c);
        CheckSheetAgainstServer(c, lastResult, o.stake, hand);
        // What the sheet painted reaches the screen when a loaded machine
        // lets it: the screen is read again until it shows it.
        const QRect sheetRect = OnScreen(&score);
        const QImage sheetDrawn = ScreenCheck::Drawn(&score);
        const QImage sheetShot =
            ScreenCheck::GrabOutsideUntil([&](const QImage &s) { return Match(s, sheetRect, sheetDrawn) > 0.9; });
        const QString sheetPng = png(hand == 1 ? "sheet-hand1.png" : "sheet-hand2.png");
        Check(sheetShot.save(sheetPng), QStringLiteral("screenshot saved to %1").arg(sheetPng));
        const QImage sheetPicture = sheetShot.copy(sheetRect);
        Check(score.isVisible() && Match(sheetShot, sheetRect, sheetDrawn) > 0.9,
              QStringLiteral("hand %1: the Score window is on the screen as it paints itself (shown %2, table "
                             "minimised %3, at %4,%5)")
                  .arg(hand)
                  .arg(score.isVisible())
                  .arg(f.isMinimized())
                  .arg(sheetRect.x())
                  .arg(sheetRect.y()));
        Check(Share(sheetShot, OnScreen(f.Number), Green) > 0.03,
              QStringLiteral("hand %1: the countdown's green digits beside the sheet").arg(hand));

        // The robots say they are ready; the own ready is still to come from
        // the countdown, which stays in sight.
        clock.stepPerRead = 0;
        Check(ScreenCheck::WaitWhileMoving(
                  [&] { return !f.OK[1]->isHidden() && !f.OK[2]->isHidden() && !f.OK[3]->isHidden(); }, frames),
              QStringLiteral("hand %1: the robots are ready").arg(hand));
        Settle();
        const QImage waitShot = ScreenCheck::GrabSaved(png(hand == 1 ? "wait-hand1.png" : "wait-hand2.png"));
        Check(c.link.readyTimer.on && !f.Number->isHidden() && !f.Time_Img->isHidden(),
              QStringLiteral("hand %1: the ready countdown runs and is shown (%2)").arg(hand).arg(f.Number->text()));
        Check(Share(waitShot, OnScreen(f.Number), Green) > 0.03,
              QStringLiteral("hand %1: its green digits are painted during the wait").arg(hand));
        Check(Share(waitShot, OnScreen(f.Sysmsg[0]), [](QRgb p) { return qGreen(p) > 150; }) > 0.01,
              QStringLiteral("hand %1: the call to press 继续 is painted").arg(hand));

        // The last seconds turn red; then the ready goes out by itself.
        while (c.link.readyTimer.on && c.link.countdown > 3) {
            clock.now += 1.0;
            Settle(120);
        }
        Settle();
        const QImage lateShot = ScreenCheck::GrabSaved(png(hand == 1 ? "wait-late-hand1.png" : "wait-late-hand2.png"));
        Check(Share(lateShot, OnScreen(f.Number), Red) > 0.03,
              QStringLiteral("hand %1: the last seconds in red (%2)").arg(hand).arg(f.Number->text()));

        if (hand == 2)
            break;
        // The seats are shuffled before the next hand. The last sheet is
        // still up when the ready goes out; the banner that says why the
        // table waits must not lie under it.
        Check(score.isVisible(), QStringLiteral("the sheet is up until the ready goes out"));
        clock.stepPerRead = kPlaying;
        Check(ScreenCheck::WaitWhileMoving([&] { return f.ImgShuffle->isVisible(); }, frames),
              QStringLiteral("the seat shuffle starts"));
        Settle();
        const QRect banner = OnScreen(f.ImgShuffle);
        const auto drawnBanner = [&] {
            return f.grab(QRect(f.ImgShuffle->mapTo(&f, QPoint(0, 0)), f.ImgShuffle->size()))
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        };
        QImage bannerDrawn;
        const QImage shuffleShot = ScreenCheck::GrabOutsideSavedUntil(png("shuffle.png"), [&](const QImage &s) {
            bannerDrawn = drawnBanner();
            return Match(s, banner, bannerDrawn) > 0.9;
        });
        Check(!score.isVisible() && Match(shuffleShot, banner, bannerDrawn) > 0.9,
              QStringLiteral("the shuffle banner shows as the table draws it, no sheet over it (sheet shown %1, "
                             "match %2)")
                  .arg(score.isVisible())
                  .arg(Match(shuffleShot, banner, bannerDrawn)));
        Check(ScreenCheck::WaitWhileMoving([&] { return c.link.handNumber == 2 && c.table.inHand; }, frames),
              QStringLiteral("the next hand starts"));
        Settle();
        const QImage nextShot = ScreenCheck::GrabSaved(png("next-hand.png"));
        Check(!score.isVisible(), QStringLiteral("the Score window is closed in the next hand"));
        Check(Match(nextShot, sheetRect, sheetPicture) < 0.5,
              QStringLiteral("the sheet no longer covers the table"));
        Check(!ListItems(f.Sysmsg[0]).contains(QStringLiteral("请点击【继续】按钮继续游戏！")) &&
                  !ListItems(f.Sysmsg[1]).contains(QStringLiteral("请点击【继续】按钮继续游戏！")),
              QStringLiteral("the call to press 继续 is gone"));
        // The line may carry the new hand's own news (the camera that is
        // missing, a chat line); an empty line shows nothing of the old.
        Check(!ListItems(f.Sysmsg[0]).isEmpty() ||
                  Share(nextShot, OnScreen(f.Sysmsg[0]), [](QRgb p) { return qGreen(p) > 150; }) < 0.002,
              QStringLiteral("nothing painted on the empty upper message line (%1)")
                  .arg(ListItems(f.Sysmsg[0]).join(QStringLiteral(" | "))));
    }
    Check(!played.app.Ended() && played.app.boxes.empty(), QStringLiteral("the client did not end"));

    return ScreenCheck::Verdict();
}
