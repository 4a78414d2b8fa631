// The player card during a hand: the table hiding itself after repeated
// turn time-outs takes the card with it.
#include "../table/hand_fixture.h"
#include "window/main_form.h"
#include "window/player_card.h"

#include <gtest/gtest.h>

namespace {

TEST(PlayerCardInHand, RepeatedTimeOutsHideTheCardWithTheTable)
{
    constexpr int kOwn = 1;
    auto t = PlayingClient(0, kOwn);
    DealHand(*t, {0x41, 0x41, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83, 0x25, 0x25, 0x27, 0x28, 0x29, 0x45}, kOwn, kOwn,
             0x87, 0x86);
    TakeSent(*t);
    Client &c = t->c();
    c.link.timeoutLimit = 1;
    c.link.users[2].NickName = QStringLiteral("顶上");
    c.form->Tou_MouseMove(2, 0, 0, 0, 0);
    ASSERT_TRUE(PlayerCard::Shown(c));
    Dispatch(*t, OfferFrame(kOwn, OP_PASS, 2));
    for (int s = 0; s < 3; ++s) {
        t->clock.now += 1.0;
        t->Tick();
    }
    ASSERT_TRUE(c.link.bossHidden);
    EXPECT_FALSE(PlayerCard::Shown(c));
}

} // namespace
