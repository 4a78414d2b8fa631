// An onlooker's table in the middle of a hand, on the display's screen:
// the watched hand at the bottom face down, the other three hands, and a
// river for every seat, photographed into the folder named on the command
// line and checked (the window on the screen as drawn, the watched hand
// and the rivers of the bottom and top seats in sight as their tiles are
// drawn, every hand tile shown).
#include "../onlooker/watch_fixture.h"
#include "screen_checks.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QWindow>

#include <cstdio>

namespace {

using ScreenCheck::AloneOnTable;
using ScreenCheck::Check;
using ScreenCheck::Grab;
using ScreenCheck::Match;
using ScreenCheck::OnScreen;
using ScreenCheck::Settle;
using ScreenCheck::WaitFor;

} // namespace

int main(int argc, char **argv)
{
    const ScreenCheck::Run run(argc, argv);
    if (run.exitCode)
        return run.exitCode;

    // The watched seat is 4; seat 1 deals.
    auto t = WatchingClient(2, 1, run.size);
    MainForm &f = *t->c().form;
    Check(ScreenCheck::WaitExposed(&f), QStringLiteral("the window is exposed"));
    Dispatch(*t, DealFrame({0x21, 0x22, 0x23, 0x24, 0x41, 0x42, 0x43, 0x44, 0x81, 0x82, 0x83, 0x29}));
    for (int seat : {1, 2, 4, 8})
        Dispatch(*t, DrawFrame(seat, seat == 4 ? 0x25 : 0));
    Dispatch(*t, DrawFrame(1));
    Dispatch(*t, LaiZiFrame(0x87, 0x86));
    // Eleven turns round the table from the dealer: every seat has a river
    // of two or three tiles, the watched seat's discard the last.
    const int order[4] = {1, 2, 4, 8};
    for (int n = 0; n < 11; ++n) {
        const int seat = order[n % 4];
        if (n > 0)
            Dispatch(*t, DrawFrame(seat, seat == 4 ? 0x26 + n % 3 : 0));
        Dispatch(*t, DiscardFrame(seat, 0x41 + n % 9));
    }
    Settle(800);

    const TableState &tb = t->c().table;
    const QImage shot = Grab();
    const QString file = run.SizePath(QStringLiteral("onlooker"));
    Check(shot.save(file), QStringLiteral("screenshot saved to %1").arg(file));
    const double same = ScreenCheck::ShownAsDrawn(shot, &f);
    Check(same > 0.97, QStringLiteral("%1% of the window on the screen as drawn").arg(int(same * 100)));

    const SeatRecord &own = tb.custom[0];
    Check(own.HandCount == 13, QStringLiteral("the watched hand holds 13 tiles"));
    for (int k = own.HandStart; k < own.HandStart + own.HandCount; ++k)
        ScreenCheck::CheckTileDrawn(shot, f, own.Slot[std::size_t(k)].ImgIndex, QStringLiteral("watched hand slot %1").arg(k));
    for (int p = 1; p < 4; ++p) {
        const SeatRecord &s = tb.custom[std::size_t(p)];
        for (int k = s.HandStart; k < s.HandStart + s.HandCount; ++k)
            Check(f.MJ_Image[std::size_t(s.Slot[std::size_t(k)].ImgIndex)]->isVisible(),
                  QStringLiteral("position %1 slot %2 is shown").arg(p).arg(k));
    }
    for (int p : {0, 2})
        for (int k = 0; k < tb.riverCount[std::size_t(p)]; ++k)
            ScreenCheck::CheckTileDrawn(shot, f, tb.riverImages[std::size_t(p)][std::size_t(k)],
                       QStringLiteral("river of position %1, tile %2").arg(p).arg(k));
    Check(tb.riverCount == (std::array<int, 4>{3, 3, 3, 2}), QStringLiteral("every seat has a river"));

    std::printf("%d failures\n", ScreenCheck::Failures());
    return ScreenCheck::Failures() == 0 ? 0 : 1;
}
