#include "client.h"
#include "link/reconnect.h"
#include "link/command_handlers.h"
#include "results/props_bridge.h"
#include "results/result_row.h"
#include "results/result_windows.h"
#include "results/settlement.h"
#include "table/seat.h"
#include "table/tiles.h"
#include "window/main_form.h"
#include "window/seat_shuffle.h"

namespace General {

namespace {
// Frame byte of column j of a row.
constexpr int kByteOfColumn = 14;
// A row of a hand whose sheet has run, sent again to a client back from a
// lost link. The server sends a hand's end again only while it waits for
// the own ready: a ready declared before the loss never reached it (or was
// queued under the lost session's key and dropped), so once all four rows
// are in again it is declared again. Nothing else of the hand is taken
// twice.
void RowSentAgain(Client &c, int p)
{
    ResultsState &r = c.results;
    r.rowSeats = std::uint8_t(r.rowSeats | 1 << p);
    if (r.rowSeats != 0xF)
        return;
    r.rowSeats = 0;
    General::ClearReconnectNotice(c);
    if (c.link.readyDeclared)
        Operate::DeclareReady(c);
}

} // namespace

// One seat's settlement row, filed under its screen position. The sheet
// follows once every position has its row.
void OnSettlement(Client &c)
{
    LinkState &l = c.link;
    ResultsState &r = c.results;
    const int p = ScreenPosition(c.table.custom[POS_SELF].Seat, l.info.Seat & 15);
    if (r.handSettled) {
        RowSentAgain(c, p);
        return;
    }
    c.form->imgMa->hide();
    Forms::HorseNotice(c);

    l.info.Seat = std::uint8_t(p);
    r.resultRows[std::size_t(p)] = l.info.value[1];
    r.resultRows[std::size_t(p + 4)] = l.info.value[3];
    for (int j = 2; j < Total::kRowColumns; ++j)
        r.resultRows[std::size_t(p + 4 * j)] = l.Msg[std::size_t(j + kByteOfColumn)];

    // A seat's second row replaces its first and does not count again, so
    // the sheet never runs with a row of another hand.
    r.rowSeats = std::uint8_t(r.rowSeats | 1 << p);
    int &count = c.table.Fen_Num;
    count = 0;
    for (int q = 0; q < 4; ++q)
        count += r.rowSeats >> q & 1;
    if (count < 4)
        return;
    count = 0;
    r.rowSeats = 0;
    r.handSettled = true;
    Operate::KeepHandEnd(c);
    r.Prop_ScoreWait = true;
    if (r.Prop_GameDllState > 0) {
        r.Prop_ScoreState = 1;
        Mod_Prop::InitShowEnd(c);
    } else {
        Operate::ShowSettlement(c);
    }
}

} // namespace General
