// The own turn left to run out with a red dragon in the hand: the automatic
// play does what the server does for a silent player (it lays the red
// dragon while the wall has a replacement, never throws it away), and the
// turn counts as one time-out however many countdowns it took.
#include "player_click.h"
#include "../table/hand_fixture.h"
#include "link/countdowns.h"
#include "table/claims.h"
#include "window/main_form.h"

#include <gtest/gtest.h>

namespace {

constexpr int kOwn = 1;
constexpr int kRed = TILE_HONGZHONG;
const Sent kLayRed{CMD_CLAIM, kOwn, {OP_SINGLE_GANG, 0, 0, 0x2000 | kRed}};

// The turn's countdown runs out, as the main tick runs it.
void RunOut(Client &c)
{
    for (int i = 0; i < 200 && c.link.turnTimer.on; ++i)
        General::TurnCountdownStep(c);
    ASSERT_EQ(c.table.turnState, TURN_TIMED_OUT);
}

TEST(RedDragonTimeOut, TheTurnLaysItAsTheServerWouldAndCountsOnce)
{
    struct Case {
        const char *name;
        std::vector<int> hand;  // the own 14, the last drawn last
        int wild, flipped;
        int mask;   // the turn's offer
        int stale;  // an offer before it in the same turn (0: none)
        bool pass;  // the player presses 过 first
        bool laid;
        bool hidden = false;  // the table hidden after earlier time-outs: it answers at once
    };
    const std::vector<int> redLast = {0x87, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83, 0x25, 0x26, 0x27, 0x28, 0x29, 0x45, kRed};
    const std::vector<int> redFirst = {kRed, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83, 0x25, 0x26, 0x27, 0x28, 0x29, 0x45, 0x49};
    const std::vector<int> wildRed = {kRed, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83, 0x25, 0x26, 0x27, 0x28, 0x29, 0x45, 0x49};
    const std::vector<Case> cases = {
        {"过, then the red dragon drawn last runs out", redLast, 0x87, 0x86, OP_SINGLE_GANG | OP_PASS, 0, true, true},
        {"过, then a red dragon in the hand runs out", redFirst, 0x87, 0x86, OP_SINGLE_GANG | OP_PASS, 0, true, true},
        {"left alone", redFirst, 0x87, 0x86, OP_SINGLE_GANG | OP_PASS, 0, false, true},
        {"the wild tile is the red dragon", wildRed, kRed, 0x14, OP_SINGLE_GANG | OP_PASS, 0, false, true},
        {"the wild tile is the red dragon, 过 first", wildRed, kRed, 0x14, OP_SINGLE_GANG | OP_PASS, 0, true, true},
        {"the table hidden", redFirst, 0x87, 0x86, OP_SINGLE_GANG | OP_PASS, 0, false, true, true},
        // The wall is spent: the server offers no kong and throws the tile
        // drawn last, whatever it is; an earlier offer's kong is no offer
        // of this one.
        {"no one-tile kong offered", redLast, 0x87, 0x86, OP_PASS, 0, false, false},
        {"the kong offered before, not now", redLast, 0x87, 0x86, OP_PASS, OP_SINGLE_GANG | OP_PASS, false, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        auto t = PlayingClient(0, kOwn);
        DealHand(*t, k.hand, kOwn, kOwn, k.wild, k.flipped);
        Client &c = t->c();
        MainForm &f = *c.form;
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        c.link.timeoutLimit = 2;
        c.window.timeoutnum = 0;
        c.link.bossHidden = k.hidden;
        if (k.stale)
            Dispatch(*t, OfferFrame(kOwn, k.stale));
        Dispatch(*t, OfferFrame(kOwn, k.mask));
        TakeSent(*t);
        std::vector<Sent> want;
        if (k.pass) {
            ASSERT_TRUE(PlayerClick(f.Operation[4]));
            want.push_back(Pass(kOwn));
        }

        RunOut(c);
        if (!k.laid) {
            want.push_back(Pass(kOwn));
            want.push_back(Discard(kOwn, k.hand.back()));
            EXPECT_EQ(TakeSent(*t), want);
            EXPECT_EQ(c.window.timeoutnum, 1);
            continue;
        }
        want.push_back(kLayRed);
        EXPECT_EQ(TakeSent(*t), want) << "the red dragon is laid, nothing thrown";
        EXPECT_EQ(c.window.timeoutnum, 0) << "the turn goes on";

        // The table lays it and hands the replacement over with the turn's
        // next question; that too runs out: the replacement is thrown.
        Dispatch(*t, ClaimFrame(kOwn, OP_SINGLE_GANG, 0, 0, kRed, 2));
        const std::vector<int> hand = OwnHand(c);
        EXPECT_EQ(std::count(hand.begin(), hand.end(), kRed), 0);
        Dispatch(*t, DrawFrame(kOwn, 0x24));
        Dispatch(*t, OfferFrame(kOwn, OP_PASS));
        RunOut(c);
        EXPECT_EQ(TakeSent(*t), (std::vector<Sent>{Pass(kOwn), Discard(kOwn, 0x24)}));
        EXPECT_EQ(c.table.custom[0].HandCount, 13);
        EXPECT_EQ(CountTiles(c), 108);
        EXPECT_EQ(c.window.timeoutnum, 1) << "one turn let run out";
        EXPECT_EQ(c.link.bossHidden, k.hidden) << "a limit of two hides the table only after two turns";
    }
}

} // namespace
