// A watched table on the display's screen: the onlooker sees the left
// player pung a discard of the top player, the right player kong a discard
// of the watched one, the top player lay a concealed kong and the left one
// a red-dragon kong. The table is photographed into the folder named on the
// command line and checked: the window on the screen as drawn, the tiles
// in front of each meld and kong in sight as they are drawn, and the
// claimed discards gone from their rivers.
#include "../onlooker/claim_fixture.h"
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

    onlooker_test::WatchedTable w(run.size);
    Client &c = w.c();
    MainForm &f = *c.form;
    Check(ScreenCheck::WaitExposed(&f), QStringLiteral("the window is exposed"));

    w.DealAll(13);
    // The top player discards 0x24 and the left one pungs it.
    w.Deal(2, {0x24});
    w.Discard(2, 0x24);
    const int punged = c.table.lastDiscardImage;
    w.Pung(1, 0x24);
    w.Discard(1, 0x41);
    // The watched player discards 0x26 and the right one kongs it.
    w.Deal(0, {0x26});
    w.Discard(0, 0x26);
    const int konged = c.table.lastDiscardImage;
    w.Claim(3, OP_GANG, 0x26, 0x26, 0x26, 2);
    // The top player's concealed kong after its replacement tile.
    w.Deal(2, {0x27});
    w.Claim(2, OP_ANGANG, 0x27, 0x27, 0x27, 3);
    const int hidden = c.table.lastDiscardImage;
    // The left player lays a red dragon.
    w.Deal(1, {TILE_HONGZHONG});
    w.Claim(1, OP_SINGLE_GANG, 0, 0, TILE_HONGZHONG, 4);
    Settle(800);

    const QImage shot = Grab();
    const QString file = run.SizePath(QStringLiteral("watched-claims"));
    Check(shot.save(file), QStringLiteral("screenshot saved to %1").arg(file));
    const double same = ScreenCheck::ShownAsDrawn(shot, &f);
    Check(same > 0.97, QStringLiteral("%1% of the window on the screen as drawn").arg(int(same * 100)));

    const TableState &tb = c.table;
    ScreenCheck::CheckTileDrawn(shot, f, punged, QStringLiteral("the left pung's discard"));
    ScreenCheck::CheckTileDrawn(shot, f, konged, QStringLiteral("the right kong's discard, raised"));
    ScreenCheck::CheckTileDrawn(shot, f, hidden, QStringLiteral("the top concealed kong's fourth tile, raised"));
    ScreenCheck::CheckTileDrawn(shot, f, tb.meldImages[1][0], QStringLiteral("the left red-dragon kong"));
    Check(tb.riverCount[2] == 0 && tb.riverCount[0] == 0, QStringLiteral("the claimed discards left their rivers"));
    Check(tb.custom[1].MeldEnd == 7 && tb.custom[2].MeldEnd == 7 && tb.custom[3].MeldEnd == 7,
          QStringLiteral("one meld each at the left, the top and the right"));

    std::printf("%d failures\n", ScreenCheck::Failures());
    return ScreenCheck::Failures() == 0 ? 0 : 1;
}
