// The player card during a hand: the table hiding itself after repeated
// turn time-outs takes the card with it.
#include "../table/hand_fixture.h"
#include "platform/props_plugin.h"
#include "send_click.h"
#include "window/design_geometry.h"
#include "window/main_form.h"
#include "window/player_card.h"

#include <QApplication>
#include <QMouseEvent>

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

namespace DG = DesignGeometry;

namespace {

// The countdown's box and the card's on the screen, in pixels.
QRect ClockOnScreen(const MainForm &f)
{
    return QRect(f.Time_Img->mapToGlobal(QPoint(0, 0)), f.Time_Img->size());
}

// From the second hand the countdown stands at the left edge, where the own
// card opens. The card that the props plug-in opened closes when the turn
// comes; the card the player asked for stays, clear of the clock.
TEST(PlayerCardInHand, TheCardNeverHidesTheTurnCountdown)
{
    constexpr int kOwn = 1;
    for (const QSize screen : {kLargeScreen, QSize(800, 600)}) {
        SCOPED_TRACE(screen.width());
        PluginRecorder plugin;  // outlives the client, which holds it
        auto t = PlayingClient(0, kOwn, screen);
        Client &c = t->c();
        MainForm &f = *c.form;
        c.results.Prop_Dll = &plugin;
        c.results.Prop_GameDllState = PROP_RUNNING;
        c.results.Prop_PumpOn = true;
        DealHand(*t, {0x41, 0x41, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83, 0x25, 0x25, 0x27, 0x28, 0x29, 0x45}, kOwn, kOwn,
                 0x87, 0x86);
        TakeSent(*t);
        c.link.users[0].NickName = QStringLiteral("自己");
        // Where the next hand's arranging puts the countdown.
        DG::Move(f.Time_Img, DG::Left(f.Imgwealth), DG::Top(f.Imgwealth) + 200 * c.window.sy);

        PluginRecorder::Message card;
        card.kind = platform::PropsPlugin::PROPMSG_CARD;
        card.text = QStringLiteral("0");
        plugin.outbox.push_back(card);
        t->Tick();
        ASSERT_TRUE(PlayerCard::Shown(c)) << "the plug-in opened the own card";
        Dispatch(*t, OfferFrame(kOwn, OP_PASS, 8));
        EXPECT_FALSE(PlayerCard::Shown(c)) << "the plug-in's card closes for the turn";
        EXPECT_FALSE(f.Number->isHidden());
        TakeSent(*t);

        // The player points at the own portrait while the clock runs.
        SendMove(f.Tou[0]);
        ASSERT_TRUE(PlayerCard::Shown(c));
        const QRect cardRect = c.form->information->frameGeometry();
        EXPECT_FALSE(cardRect.intersects(ClockOnScreen(f))) << "the card moved off the clock";
        const QRect table(f.Pic1->mapToGlobal(QPoint(0, 0)), f.Pic1->size());
        EXPECT_TRUE(table.adjusted(-1, -1, 1, 1).contains(cardRect)) << "and stays over the table";

        // The next turn keeps the card the player asked for, still clear.
        Dispatch(*t, OfferFrame(kOwn, OP_PASS, 8));
        EXPECT_TRUE(PlayerCard::Shown(c));
        EXPECT_FALSE(c.form->information->frameGeometry().intersects(ClockOnScreen(f)));
    }
}

} // namespace
