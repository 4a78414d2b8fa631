// The end of a watched hand on the display's screen, read from the X
// server by a separate program: the watched player's four pungs lie along
// the bottom inside the table, each in sight as drawn; the sheet comes
// with the settlement and is still on the screen after the watched
// table's next hand has begun, without a call to press 继续. Screenshots go
// to the folder named on the command line.
#include "../onlooker/claim_fixture.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "screen_checks.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QScreen>
#include <QWindow>

#include <cstdio>

namespace {

using ScreenCheck::Check;
using ScreenCheck::Match;
using ScreenCheck::OnScreen;
using ScreenCheck::Settle;
using ScreenCheck::WaitFor;

RawFrame Row(int seat)
{
    RawFrame f;
    f.Cmd(CMD_SETTLEMENT).Set(6, {seat}).Set(10, {0, 10}).Set(14, {0, 1});
    return f;
}

bool AsksForContinue(const MainForm &f)
{
    for (const QListWidget *line : f.Sysmsg)
        for (int i = 0; i < line->count(); ++i)
            if (line->item(i)->text().contains(QStringLiteral("继续")))
                return true;
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    const ScreenCheck::Run run(argc, argv);
    if (run.exitCode)
        return run.exitCode;

    onlooker_test::WatchedTable w(run.size);
    Client &c = w.c();
    MainForm &f = *c.form;
    Check(ScreenCheck::WaitExposed(&f), QStringLiteral("the window is exposed"));

    // The watched player holds four pairs and pungs each of them from the
    // top player's discards, discarding after each; then draws.
    const int pairs[4] = {0x21, 0x23, 0x25, 0x27};
    w.Deal(0, {0x21, 0x21, 0x23, 0x23, 0x25, 0x25, 0x27, 0x27, 0x41, 0x42, 0x43, 0x44, 0x45});
    for (int p = 1; p < 4; ++p)
        w.Deal(p, std::vector<int>(13, 0x29));
    for (int tile : pairs) {
        w.Deal(2, {tile});
        w.Discard(2, tile);
        w.Pung(0, tile);
        w.Discard(0, 0x45);
    }
    w.Deal(0, {0x46});
    Settle(800);

    // Read again, once the window manager has caught up, until the screen
    // shows the table as drawn: a loaded machine paints it when it can.
    ScreenCheck::WaitManagerCaughtUp();
    const QImage melds = ScreenCheck::GrabOutsideSavedUntil(
        run.SizePath(QStringLiteral("watched-melds")), [&f](const QImage &s) { return ScreenCheck::ShownAsDrawn(s, &f) > 0.97; });
    const SeatRecord &own = c.table.custom[0];
    Check(own.MeldEnd == 15 && own.HandCount == 2, QStringLiteral("four melds and two tiles in the watched hand"));
    const QRect table = OnScreen(f.Pic1);
    for (int s = 1; s < own.MeldEnd - 2; ++s) {
        const int image = own.Slot[std::size_t(s)].ImgIndex;
        const QWidget *tile = TileMoves::Image(c, image);
        Check(tile && table.contains(OnScreen(tile)), QStringLiteral("meld slot %1 lies inside the table").arg(s));
        ScreenCheck::CheckTileDrawn(melds, f, image, QStringLiteral("meld slot %1").arg(s));
        Check(onlooker_test::PicId(tile) == onlooker_test::Face(0, pairs[(s - 1) / 3]),
              QStringLiteral("meld slot %1 shows its tile").arg(s));
    }
    for (int k = own.HandStart; k < own.HandStart + own.HandCount; ++k) {
        const QWidget *tile = TileMoves::Image(c, own.Slot[std::size_t(k)].ImgIndex);
        Check(tile && table.contains(OnScreen(tile)), QStringLiteral("hand slot %1 lies inside the table").arg(k));
    }

    // The hand ends: the sheet.
    for (int seat : {1, 2, 4, 8})
        Dispatch(*w.t, Row(seat));
    Settle(800);
    Score &score = Forms::ScoreForm(c);
    // The window manager maps the sheet when a loaded machine lets it: the
    // screen is read again until it shows the sheet as drawn.
    const auto sheetShown = [&score](const QImage &s) { return ScreenCheck::ShownAsDrawn(s, &score) > 0.9; };
    const QImage sheet = ScreenCheck::GrabOutsideSavedUntil(run.SizePath(QStringLiteral("watched-sheet")), sheetShown);
    Check(score.isVisible() && sheetShown(sheet), QStringLiteral("the sheet is on the screen"));
    Check(!AsksForContinue(f), QStringLiteral("the strip asks the onlooker for nothing"));

    // The watched table's next hand begins a moment later.
    RawFrame settled;
    settled.Cmd(CMD_CONTINUE).Set(6, {1}).Set(15, {2});
    Dispatch(*w.t, settled);
    Dispatch(*w.t, HandStartFrame(1, 2, 5));
    Settle(1500);
    const QImage next = ScreenCheck::GrabOutsideSavedUntil(run.SizePath(QStringLiteral("watched-next-hand")), sheetShown);
    Check(score.isVisible() && sheetShown(next),
          QStringLiteral("the sheet is still on the screen after the next hand began"));

    std::printf("%d failures\n", ScreenCheck::Failures());
    return ScreenCheck::Failures() == 0 ? 0 : 1;
}
