#include "client.h"
#include "link/command_handlers.h"
#include "results/result_row.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "table/gbk.h"
#include "table/seat.h"
#include "table/tiles.h"
#include "video/local_video.h"
#include "window/quit_dialog.h"

#include <QListWidget>

#include <array>

namespace General {

namespace {

constexpr int kHandResultAt = 16;
constexpr int kSubTotalSignAt = 25;
constexpr int kSubTotalAt = 26;
constexpr int kNoteAt = 36;
constexpr int kNoteLength = 20;

std::span<const std::uint8_t, 8> Eight(const wire::Frame &msg, int at)
{
    return std::span<const std::uint8_t, 8>(msg.data() + at, 8);
}

} // namespace

// One seat's result of the hand. From the first of the four frames on the
// plug-in's frames of the end of a hand and the players' departures wait
// for the next hand.
void OnHandScore(Client &c)
{
    LinkState &l = c.link;
    TableState &t = c.table;
    // The hand's end sent again to a client back from a lost link: the
    // sheet has its scores, and the plug-in frames parked since stay.
    if (c.results.handSettled)
        return;
    c.results.handScored = true;
    Forms::FollowQuitWarning(c);
    l.holdFrameA = true;
    l.holdFrameB = true;
    l.heldFrameA.fill(0);
    l.heldFrameB.fill(0);
    l.holdLeaveMsgs = true;

    const int p = ScreenPosition(t.custom[POS_SELF].Seat, l.info.Seat & 15);
    l.info.Seat = std::uint8_t(p);
    Score &score = Forms::ScoreForm(c);
    score.State[std::size_t(p)]->clear();
    score.State[std::size_t(p + 4)]->clear();

    std::int64_t result = Total::TwosComplement(Eight(l.Msg, kHandResultAt));
    if (l.info.value[1] == 0)
        result = Total::Negate(result);
    t.custom[std::size_t(p)].HandScore = result;

    std::int64_t sub = Total::TwosComplement(Eight(l.Msg, kSubTotalAt));
    if (l.Msg[kSubTotalSignAt] == 0)
        sub = Total::Negate(sub);
    t.subTotals[std::size_t(p)] = sub;

    // Four seats make the hand; a seat sent twice only replaces its result.
    t.scoreSeats = std::uint8_t(t.scoreSeats | 1 << p);
    t.resultFrameCount = 0;
    for (int q = 0; q < 4; ++q)
        t.resultFrameCount += t.scoreSeats >> q & 1;
    if (t.resultFrameCount == 4) {
        t.resultFrameCount = 0;
        t.scoreSeats = 0;
        std::array<std::uint8_t, kNoteLength> note{};
        for (int k = 0; k < kNoteLength; ++k) {
            const std::uint8_t b = l.Msg[std::size_t(kNoteAt + k)];
            note[std::size_t(k)] = b == 0 ? ' ' : b;
        }
        c.results.winnerNote = Gbk::Decode(note).trimmed();
    }
    Operate::CloseAllVideo(c);
}

} // namespace General
