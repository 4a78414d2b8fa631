// The sheets of two hands and the game's end, in a real window, read from
// the screen as the X server shows it:
//
// - a hand won by the left seat shows that player's name in red on the
//   sheet; the next hand ends on an empty wall, and its sheet marks nobody:
//   no name is red;
// - the server ends the game: the strip no longer asks for 继续 nor
//   announces the next hand, and the ready clock is gone from the table.
//
// Screenshots go into the folder named on the command line.
#include "../results/settlement_frames.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "screen_checks.h"
#include "table/gbk.h"
#include "window/main_form.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cstdio>

namespace {

using namespace SettlementFrames;
using ScreenCheck::Check;
using ScreenCheck::Match;
using ScreenCheck::OnScreen;
using ScreenCheck::Settle;
using ScreenCheck::WaitFor;

bool Red(QRgb p)
{
    return qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90;
}

// Pixels of the names on the sheet, as the screen shows them, in red.
int RedNamePixels(const QImage &shot, const Score &score)
{
    int red = 0;
    for (const auto *name : score.ID)
        red += int(ScreenCheck::Share(shot, OnScreen(name), Red) * OnScreen(name).width() * OnScreen(name).height());
    return red;
}

QStringList StripLines(const MainForm &f)
{
    QStringList lines;
    for (const QListWidget *line : f.Sysmsg)
        for (int i = 0; i < line->count(); ++i)
            lines << line->item(i)->text();
    return lines;
}

// A hand's end with no winner: every score and every amount 0.
void EmptyWall(TestClient &t)
{
    const double step = t.clock.stepPerRead;
    t.clock.stepPerRead = 1.0;  // the horse notice's seconds pass at once
    for (int s : {kOwn, kRight, kTop, kLeft})
        Dispatch(t, Score8(s, 0, 0));
    for (int s : {kOwn, kRight, kTop, kLeft})
        Dispatch(t, Row(s, 0, 0));
    t.clock.stepPerRead = step;
}

} // namespace

int main(int argc, char **argv)
{
    const ScreenCheck::Run run(argc, argv);
    if (run.exitCode)
        return run.exitCode;

    auto t = PlayingClient(0, kOwn, run.size);
    Client &c = t->c();
    MainForm &f = *c.form;
    Check(ScreenCheck::WaitExposed(&f), QStringLiteral("the window is exposed"));
    c.results.playerFaces = {{{QStringLiteral("甲"), QStringLiteral("3")}, {QStringLiteral("乙"), QStringLiteral("12")},
                              {QStringLiteral("丙"), QStringLiteral("0")}, {QStringLiteral("丁"), QStringLiteral("19")}}};
    Score &score = Forms::ScoreForm(c);

    // Hand 1: the left seat wins; its name is red on the sheet.
    c.link.handNumber = 1;
    Dispatch(*t, ClaimFrame(kLeft, OP_HU, 0, 0, 0x45));
    EndHand(*t, -10);
    Settle(800);
    // Each look reads the screen again until it shows what it judges: the
    // window manager maps the sheet and the client paints when a loaded
    // machine lets them.
    QImage shot = ScreenCheck::GrabOutsideSavedUntil(run.DisplayPath(QStringLiteral("sheet-won")),
                                                     [&score](const QImage &s) { return RedNamePixels(s, score) > 10; });
    Check(score.isVisible(), QStringLiteral("the first hand's sheet is shown"));
    const int redWon = RedNamePixels(shot, score);
    Check(redWon > 10, QStringLiteral("the winner's name shows in red (%1 red pixels)").arg(redWon));

    // The player is ready (继续); hand 2 ends on an empty wall: nobody is
    // marked.
    QTest::mouseClick(f.AnNiu[2], Qt::LeftButton);
    Check(c.table.winnerSeat < 0, QStringLiteral("继续 readies the table for the next hand"));
    Dispatch(*t, HandStartFrame(kOwn, 3, 4));
    c.link.handNumber = 2;
    EmptyWall(*t);
    Settle(800);
    const auto sheetShown = [&score](const QImage &s) { return ScreenCheck::ShownAsDrawn(s, &score); };
    shot = ScreenCheck::GrabOutsideSavedUntil(run.DisplayPath(QStringLiteral("sheet-empty-wall")),
                                              [&](const QImage &s) { return sheetShown(s) > 0.9; });
    Check(score.isVisible(), QStringLiteral("the empty wall's sheet is shown"));
    const double same = sheetShown(shot);
    Check(same > 0.9, QStringLiteral("the sheet is on the screen as drawn (%1%)").arg(int(same * 100)));
    const int redEmpty = RedNamePixels(shot, score);
    Check(redEmpty == 0, QStringLiteral("after the empty wall no name is red (%1 red pixels)").arg(redEmpty));
    Check(StripLines(f).join(QString()).contains(QStringLiteral("继续")),
          QStringLiteral("between hands the strip asks for 继续"));
    Check(f.Number->isVisible(), QStringLiteral("between hands the ready clock stands"));

    // The server ends the game.
    RawFrame exit;
    exit.Cmd(CMD_FORCE_EXIT);
    PutText(exit, 16, Gbk::Encode(QStringLiteral("本桌2局已经打完，牌局结束，感谢参与！")));
    Dispatch(*t, exit);
    // The player puts the sheet away (its close mark) to look at the table.
    QTest::mouseClick(score.Image1[1], Qt::LeftButton);
    Settle(800);
    const QImage table = f.Pic1->Picture().copy(f.Time_Img->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    shot = ScreenCheck::GrabOutsideSavedUntil(run.DisplayPath(QStringLiteral("game-over")), [&](const QImage &s) {
        return Match(s, OnScreen(f.Time_Img), table) > 0.9 &&
               std::all_of(f.Sysmsg.begin(), f.Sysmsg.end(),
                           [&](QListWidget *line) { return ScreenCheck::ShownAsDrawn(s, line) > 0.95; });
    });
    const QStringList strip = StripLines(f);
    Check(!strip.join(QString()).contains(QStringLiteral("继续")) && !strip.join(QString()).contains(QStringLiteral("秒内开始")),
          QStringLiteral("after the game's end the strip asks for no next hand: [%1]").arg(strip.join(QStringLiteral(" | "))));
    for (QListWidget *line : f.Sysmsg) {
        const double shown = ScreenCheck::ShownAsDrawn(shot, line);
        Check(shown > 0.95, QStringLiteral("the strip on the screen is as it reads (%1%)").arg(int(shown * 100)));
    }
    Check(!f.Number->isVisible() && !f.Time_Img->isVisible(), QStringLiteral("the ready clock is taken off the table"));
    const double bare = Match(shot, OnScreen(f.Time_Img), table);
    Check(bare > 0.9, QStringLiteral("where the ready clock stood the screen shows the bare table (%1%)").arg(int(bare * 100)));

    std::printf("%s\n", ScreenCheck::Failures() ? "FAILED" : "PASSED");
    return ScreenCheck::Failures() ? 1 : 0;
}
