// The player's input on the table: claim offers and their buttons, the kong
// candidates and their choice pictures, the pass by right-click, and tile
// presses that discard, from the server's frames through the dispatcher.
#include "../table/hand_fixture.h"
#include "player_click.h"
#include "link/countdowns.h"
#include "table/claims.h"
#include "window/chat_log.h"
#include "window/design_geometry.h"
#include "window/main_form.h"

#include <gtest/gtest.h>

#include <QTest>

#include <functional>

namespace {

namespace DG = DesignGeometry;

constexpr int kOwn = 1, kRight = 2, kTop = 4, kLeft = 8;
constexpr int kWild = 0x87, kFlipped = 0x86;
int PicId(const QWidget *w) { return w->property("picId").toInt(); }
int ButtonPic(int button, int state) { return 141 + 3 * button + state; }

// Own seat mask 1, dealing, 14 tiles: in the own turn after the deal.
const std::vector<int> kHand = {0x41, 0x41, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83, 0x25, 0x25, 0x27, 0x28, 0x29, 0x45};

std::unique_ptr<TestClient> InOwnTurn(const std::vector<int> &hand = kHand, int wild = kWild, int flipped = kFlipped)
{
    auto t = PlayingClient(0, kOwn);
    DealHand(*t, hand, kOwn, kOwn, wild, flipped);
    TakeSent(*t);
    return t;
}

int ImageOf(const Client &c, int tile)
{
    const SeatRecord &s = c.table.custom[0];
    for (int k = s.HandStart; k < s.HandStart + s.HandCount; ++k)
        if (s.Slot[std::size_t(k)].Tile == tile)
            return s.Slot[std::size_t(k)].ImgIndex;
    return -1;
}

TEST(ClaimOffer, MasksLightTheirButtons)
{
    struct Case {
        int mask;
        std::array<int, 5> state;  // operationState per button
        bool kongMask;             // offerMask takes the whole value
    } cases[] = {
        {OP_HU | OP_PASS, {0, 0, 0, 2, 2}, false},
        {OP_CHI | OP_PENG | OP_PASS, {2, 2, 0, 0, 2}, false},
        {OP_GANG | OP_ANGANG | OP_SINGLE_GANG, {0, 0, 2, 0, 0}, true},
        {OP_ANGANG | OP_HU | OP_PASS, {0, 0, 2, 2, 2}, true},
        {2, {0, 0, 0, 0, 0}, false},  // a bit with no button
    };
    for (const Case &k : cases) {
        auto t = InOwnTurn();
        Client &c = t->c();
        c.table.offerMask = 0x40;
        Dispatch(*t, OfferFrame(kOwn, k.mask, 5));
        MainForm &f = *c.form;
        EXPECT_TRUE(f.Operation[0]->isHidden()) << "the chow is never shown";
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(c.table.operationState[std::size_t(i)], k.state[std::size_t(i)]) << k.mask << " " << i;
            if (i > 0) {
                EXPECT_FALSE(f.Operation[std::size_t(i)]->isHidden()) << "shown, offered or not";
            }
            if (k.state[std::size_t(i)] == 2) {
                EXPECT_TRUE(f.Operation[std::size_t(i)]->isEnabled());
                EXPECT_EQ(PicId(f.Operation[std::size_t(i)]), ButtonPic(i, 1));
            }
        }
        EXPECT_EQ(c.table.offerMask, k.kongMask ? k.mask : 0x40);
        EXPECT_TRUE(c.table.offerPending) << "14 tiles: the own turn";
        EXPECT_EQ(c.link.countdown, 5);
        EXPECT_TRUE(c.link.turnTimer.on);
        EXPECT_EQ(f.Number->text(), QStringLiteral("5"));
        EXPECT_FALSE(f.Number->isHidden());
    }
}

TEST(ClaimOffer, SecondsAnAddresseeAndTheOwnTurn)
{
    struct Case {
        int seat, seconds;
        bool boss;
        int countdown;  // -1: the offer is not for us
    } cases[] = {{kOwn, 0, false, 8}, {kOwn, 1, false, 8}, {kOwn, 2, false, 2}, {kOwn, 9, true, 1}, {kTop, 9, false, -1}};
    for (const Case &k : cases) {
        auto t = InOwnTurn();
        Client &c = t->c();
        c.link.bossHidden = k.boss;
        c.link.countdown = 99;
        Dispatch(*t, OfferFrame(k.seat, OP_PASS, k.seconds));
        EXPECT_EQ(c.link.countdown, k.countdown < 0 ? 99 : k.countdown) << k.seconds;
        EXPECT_EQ(c.link.turnTimer.on, k.countdown >= 0);
    }
    // On another seat's discard (13 tiles) the offer leaves a tile press alone.
    auto t = InOwnTurn();
    Client &c = t->c();
    Dispatch(*t, OfferFrame(kOwn, OP_PASS));
    c.form->MJ_Image_MouseDown(ImageOf(c, 0x45), 1, 0, 0, 0);
    Dispatch(*t, DiscardFrame(kOwn, 0x45));
    Dispatch(*t, DrawFrame(kRight));
    Dispatch(*t, DiscardFrame(kRight, 0x25));
    TakeSent(*t);
    Dispatch(*t, OfferFrame(kOwn, OP_PENG | OP_PASS));
    EXPECT_FALSE(c.table.offerPending);
}

// Kong candidates in hands with and without the wild tile, and what the
// kong button sends for them.
TEST(KongChoices, CandidatesFoundInTheHand)
{
    struct Case {
        const char *name;
        std::vector<int> hand;  // the own 14
        int mask;
        int discard;                // the last discard, for kongs on it
        std::vector<int> choices;   // candidate tiles, in the order shown
        std::vector<Sent> sent;     // when exactly one candidate
    } cases[] = {
        {"four equal, concealed only",
         {0x41, 0x41, 0x41, 0x41, 0x43, 0x81, 0x82, 0x83, 0x25, 0x26, 0x27, 0x28, 0x29, 0x45},
         OP_ANGANG, 0, {0x41}, {{CMD_CLAIM, kOwn, {OP_ANGANG, 0x2041, 0x2041, 0x2041}}}},
        {"four equal and three flipped: the flipped first",
         {0x41, 0x41, 0x41, 0x41, 0x86, 0x86, 0x86, 0x83, 0x25, 0x26, 0x27, 0x28, 0x29, 0x45},
         OP_ANGANG, 0, {0x86, 0x41}, {}},
        {"the wild tile alone: one-tile kong",
         {0x87, 0x87, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83, 0x25, 0x26, 0x27, 0x28, 0x29, 0x45},
         OP_SINGLE_GANG, 0, {0x87}, {{CMD_CLAIM, kOwn, {OP_SINGLE_GANG, 0, 0, 0x2087}}}},
        {"a red dragon: laid alone as a one-tile kong",
         {0x15, 0x41, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83, 0x25, 0x26, 0x27, 0x28, 0x29, 0x45},
         OP_SINGLE_GANG, 0, {0x15}, {{CMD_CLAIM, kOwn, {OP_SINGLE_GANG, 0, 0, 0x2015}}}},
        {"two red dragons: one at a time",
         {0x15, 0x15, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83, 0x25, 0x26, 0x27, 0x28, 0x29, 0x45},
         OP_SINGLE_GANG, 0, {0x15}, {{CMD_CLAIM, kOwn, {OP_SINGLE_GANG, 0, 0, 0x2015}}}},
        {"the wild tile and a red dragon: the wild tile first",
         {0x87, 0x15, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83, 0x25, 0x26, 0x27, 0x28, 0x29, 0x45},
         OP_SINGLE_GANG, 0, {0x87, 0x15}, {}},
        {"one candidate under several kong bits sends one request",
         {0x41, 0x41, 0x41, 0x41, 0x43, 0x81, 0x82, 0x83, 0x25, 0x26, 0x27, 0x28, 0x29, 0x45},
         OP_GANG | OP_ANGANG | OP_SINGLE_GANG, 0, {0x41}, {{CMD_CLAIM, kOwn, {OP_ANGANG, 0x2041, 0x2041, 0x2041}}}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        auto t = InOwnTurn(k.hand);
        Client &c = t->c();
        c.link.thinkTime = 15;
        Dispatch(*t, OfferFrame(kOwn, k.mask | OP_PASS));
        c.form->Operation_Click(2);
        const std::vector<Sent> sent = TakeSent(*t);
        MainForm &f = *c.form;
        ASSERT_EQ(c.table.kongChoiceCount, int(k.choices.size()));
        for (std::size_t i = 0; i < k.choices.size(); ++i)
            EXPECT_EQ(c.table.custom[0].Slot[std::size_t(c.table.kongChoices[i])].Tile, k.choices[i]);
        if (k.choices.size() == 1) {
            EXPECT_EQ(sent, k.sent);
            EXPECT_TRUE(f.Operation[2]->isHidden());
            EXPECT_TRUE(f.Gang[0]->isHidden());
        } else {
            EXPECT_TRUE(sent.empty());
            for (std::size_t i = 0; i < 5; ++i)
                EXPECT_EQ(f.Gang[i]->isHidden(), i >= k.choices.size());
            EXPECT_EQ(c.link.countdown, 7) << "half the think time";
            EXPECT_TRUE(c.link.turnTimer.on);
        }
    }
}

TEST(KongChoices, TheChosenCandidateIsSentAndLaidFromItsSlots)
{
    auto t = InOwnTurn({0x41, 0x41, 0x41, 0x41, 0x25, 0x25, 0x25, 0x25, 0x81, 0x82, 0x83, 0x28, 0x29, 0x45});
    Client &c = t->c();
    Dispatch(*t, OfferFrame(kOwn, OP_ANGANG | OP_PASS));
    c.form->Operation_Click(2);
    ASSERT_EQ(c.table.kongChoiceCount, 2);
    c.form->Gang_Click(1);
    const int second = c.table.custom[0].Slot[std::size_t(c.table.kongChoices[0])].Tile;
    EXPECT_EQ(TakeSent(*t), (std::vector<Sent>{{CMD_CLAIM, kOwn, {OP_ANGANG, 0x2000 | second, 0x2000 | second, 0x2000 | second}}}));
    for (QWidget *choice : c.form->Gang)
        EXPECT_TRUE(choice->isHidden());
    Dispatch(*t, ClaimFrame(kOwn, OP_ANGANG, second, second, second, 4));
    const std::vector<int> hand = OwnHand(c);
    EXPECT_EQ(std::count(hand.begin(), hand.end(), second), 0);
    EXPECT_EQ(c.table.custom[0].HandCount, 10);
    EXPECT_FALSE(c.table.drawFromHead) << "the replacement comes next";
    EXPECT_EQ(CountTiles(c), 108);
}

// The player's left click on a claim button or a kong choice, as the mouse
// gives it: only on what is shown and enabled.
::testing::AssertionResult Click(QWidget *w) { return ClickShown(w); }

// The player holds a red dragon beside the wild tile: 杠 shows both, he
// clicks the red dragon, and the table lays it on his red-dragon stack.
TEST(KongChoices, ARedDragonIsChosenAndLaidOnItsOwnStack)
{
    auto t = InOwnTurn({0x87, 0x15, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83, 0x25, 0x26, 0x27, 0x28, 0x29, 0x45});
    Client &c = t->c();
    Dispatch(*t, OfferFrame(kOwn, OP_SINGLE_GANG | OP_PASS));
    ASSERT_TRUE(Click(c.form->Operation[2]));
    ASSERT_EQ(c.table.kongChoiceCount, 2);
    ASSERT_TRUE(Click(c.form->Gang[1]));
    EXPECT_EQ(TakeSent(*t), (std::vector<Sent>{{CMD_CLAIM, kOwn, {OP_SINGLE_GANG, 0, 0, 0x2015}}}));
    Dispatch(*t, ClaimFrame(kOwn, OP_SINGLE_GANG, 0, 0, 0x15, 2));
    const std::vector<int> hand = OwnHand(c);
    EXPECT_EQ(std::count(hand.begin(), hand.end(), 0x15), 0);
    EXPECT_EQ(std::count(hand.begin(), hand.end(), 0x87), 1) << "the wild tile stays";
    EXPECT_EQ(c.table.custom[0].HongZhongGangs, 1);
    EXPECT_EQ(c.table.custom[0].HandCount, 13);
    EXPECT_FALSE(c.table.drawFromHead) << "the replacement comes next";
    EXPECT_EQ(CountTiles(c), 108);
}

// The own turn with the red dragon and the wild tile in the hand, the
// one-tile kong offered: 杠 finds two kongs.
const std::vector<int> kRedAndWild = {0x87, 0x15, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83, 0x25, 0x26, 0x27, 0x28, 0x29, 0x45};
const Sent kLayRedDragon{CMD_CLAIM, kOwn, {OP_SINGLE_GANG, 0, 0, 0x2015}};

// A hurried player double-clicks what he means to click once. The second
// click never undoes the first: the kong choices that 杠 opened stay up
// (and their countdown runs), a double-clicked choice or tile answers
// once, and a double-clicked 过 passes once.
TEST(DoubleClick, TheSecondClickNeverUndoesTheFirst)
{
    struct Case {
        const char *name;
        std::function<QWidget *(MainForm &)> target;
        std::vector<Sent> sent;
        bool choicesUp;
    };
    const std::vector<Case> cases = {
        {"杠 with two kongs", [](MainForm &f) -> QWidget * { return f.Operation[2]; }, {}, true},
        {"过", [](MainForm &f) -> QWidget * { return f.Operation[4]; }, {Pass(kOwn)}, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        auto t = InOwnTurn(kRedAndWild);
        Client &c = t->c();
        MainForm &f = *c.form;
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        Dispatch(*t, OfferFrame(kOwn, OP_SINGLE_GANG | OP_PASS));
        ASSERT_TRUE(PlayerDoubleClick(k.target(f)));
        EXPECT_EQ(TakeSent(*t), k.sent);
        EXPECT_EQ(f.Gang[0]->isVisible() && f.Gang[1]->isVisible(), k.choicesUp);
        if (!k.choicesUp)
            continue;
        EXPECT_TRUE(f.Gang[0]->isEnabled() && f.Gang[1]->isEnabled());
        EXPECT_TRUE(c.link.turnTimer.on) << "the choices' countdown runs";
        EXPECT_TRUE(f.Number->isVisible());
        // The choice itself, double-clicked too: one kong.
        ASSERT_TRUE(PlayerDoubleClick(f.Gang[1]));
        EXPECT_EQ(TakeSent(*t), std::vector<Sent>{kLayRedDragon});
        EXPECT_FALSE(f.Gang[0]->isVisible() || f.Gang[1]->isVisible());
    }
}

// The 聊天 label opens the chat log and, clicked again, closes it: double-
// clicked, the log opens and stays open.
TEST(DoubleClick, TheChatLabelOpensTheChatLogOnce)
{
    auto t = InOwnTurn();
    Client &c = t->c();
    MainForm &f = *c.form;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    ASSERT_TRUE(PlayerDoubleClick(f.Lbchat));
    ASSERT_TRUE(Forms::ChatLogLoaded(c));
    EXPECT_TRUE(Forms::ChatLog(c).isVisible());
}

// A double-clicked tile of the own hand is one discard: the second click
// lands on the tile that closed up under the pointer and sends nothing.
TEST(DoubleClick, ADoubleClickedTileIsOneDiscard)
{
    auto t = InOwnTurn();
    Client &c = t->c();
    MainForm &f = *c.form;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    Dispatch(*t, OfferFrame(kOwn, OP_PASS));
    TakeSent(*t);
    QWidget *tile = f.MJ_Image[std::size_t(ImageOf(c, 0x82))];
    ASSERT_TRUE(PlayerDoubleClick(tile));
    EXPECT_EQ(TakeSent(*t), (std::vector<Sent>{Pass(kOwn), Discard(kOwn, 0x82)}));
    EXPECT_EQ(c.table.custom[0].HandCount, 13);
}

// The kong choices run out: the automatic play does what the rules make
// of the turn. A red dragon is laid, never thrown away, whether or not the
// player had opened the choices; without one the tile drawn last goes.
TEST(KongChoices, RunningOutLaysTheRedDragonRatherThanDiscardingIt)
{
    struct Case {
        const char *name;
        std::vector<int> hand;
        int mask;
        bool openChoices;
        bool laid;
    };
    const std::vector<Case> cases = {
        {"choices opened", kRedAndWild, OP_SINGLE_GANG | OP_PASS, true, true},
        {"kong offered, choices never opened", kRedAndWild, OP_SINGLE_GANG | OP_PASS, false, true},
        {"no red dragon: the last tile goes",
         {0x87, 0x41, 0x41, 0x41, 0x41, 0x81, 0x82, 0x83, 0x25, 0x26, 0x27, 0x28, 0x29, 0x45},
         OP_SINGLE_GANG | OP_ANGANG | OP_PASS, true, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        auto t = InOwnTurn(k.hand);
        Client &c = t->c();
        MainForm &f = *c.form;
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        Dispatch(*t, OfferFrame(kOwn, k.mask));
        if (k.openChoices) {
            ASSERT_TRUE(PlayerClick(f.Operation[2]));
            ASSERT_TRUE(TakeSent(*t).empty());
            ASSERT_TRUE(f.Gang[1]->isVisible()) << "two kongs to choose from";
        }
        for (int i = 0; i < 200 && c.link.turnTimer.on; ++i)
            General::TurnCountdownStep(c);
        ASSERT_EQ(c.table.turnState, TURN_TIMED_OUT);
        const std::vector<Sent> sent = TakeSent(*t);
        for (QWidget *choice : f.Gang)
            EXPECT_FALSE(choice->isVisible());
        if (!k.laid) {
            ASSERT_EQ(sent.size(), 2u);
            EXPECT_EQ(sent[0], Pass(kOwn));
            EXPECT_EQ(sent[1].cmd, CMD_DISCARD);
            EXPECT_EQ(c.table.custom[0].HandCount, 13);
            continue;
        }
        EXPECT_EQ(sent, std::vector<Sent>{kLayRedDragon}) << "no pass, no discard";
        Dispatch(*t, ClaimFrame(kOwn, OP_SINGLE_GANG, 0, 0, 0x15, 2));
        const std::vector<int> hand = OwnHand(c);
        EXPECT_EQ(std::count(hand.begin(), hand.end(), 0x15), 0);
        EXPECT_EQ(c.table.custom[0].HongZhongGangs, 1);
        EXPECT_EQ(c.table.custom[0].HandCount, 13);
        EXPECT_EQ(CountTiles(c), 108);
    }
}

// After the own discard of 0x45, the right-hand player discards `tile` and
// the table offers the own seat `mask`: 13 tiles, not the own turn.
std::unique_ptr<TestClient> OfferedOnDiscard(int tile, int mask)
{
    auto t = InOwnTurn();
    Client &c = t->c();
    Dispatch(*t, OfferFrame(kOwn, OP_PASS));
    c.form->MJ_Image_MouseDown(ImageOf(c, 0x45), 1, 0, 0, 0);
    Dispatch(*t, DiscardFrame(kOwn, 0x45));
    Dispatch(*t, DrawFrame(kRight));
    Dispatch(*t, DiscardFrame(kRight, tile));
    TakeSent(*t);
    Dispatch(*t, OfferFrame(kOwn, mask));
    return t;
}

// A click on a claim that the hand cannot make (a pong offered without a
// pair, a kong offered with no kong in the hand, a kong choice whose tiles
// no longer make one) builds no request. The offer must stay open: the
// other buttons usable, the countdown running and shown, and then the
// player's pass or, at zero, the automatic play answers it once.
TEST(ClaimWithoutRequest, TheOfferStaysOpenUntilItIsAnswered)
{
    enum class Claim { PongWithoutPair, KongWithoutKong, StaleKongChoice };
    enum class Answer { PassButton, Countdown };
    for (const Claim claim : {Claim::PongWithoutPair, Claim::KongWithoutKong, Claim::StaleKongChoice}) {
        for (const Answer answer : {Answer::PassButton, Answer::Countdown}) {
            SCOPED_TRACE(::testing::Message() << "claim " << int(claim) << " answer " << int(answer));
            std::unique_ptr<TestClient> t;
            if (claim == Claim::PongWithoutPair)
                t = OfferedOnDiscard(0x28, OP_PENG | OP_PASS);  // a single 0x28 in the hand
            else if (claim == Claim::KongWithoutKong)
                t = InOwnTurn({0x41, 0x42, 0x43, 0x44, 0x45, 0x81, 0x82, 0x83, 0x25, 0x26, 0x27, 0x28, 0x29, 0x49});
            else
                t = InOwnTurn({0x41, 0x41, 0x41, 0x41, 0x25, 0x25, 0x25, 0x25, 0x81, 0x82, 0x83, 0x28, 0x29, 0x45});
            Client &c = t->c();
            MainForm &f = *c.form;
            f.show();
            if (claim != Claim::PongWithoutPair)
                Dispatch(*t, OfferFrame(kOwn, OP_ANGANG | OP_PASS | (claim == Claim::KongWithoutKong ? OP_SINGLE_GANG : 0)));
            const bool ownTurn = claim != Claim::PongWithoutPair;

            QWidget *refused = nullptr;
            if (claim == Claim::StaleKongChoice) {
                ASSERT_TRUE(Click(f.Operation[2]));
                ASSERT_EQ(c.table.kongChoiceCount, 2);
                ASSERT_TRUE(TakeSent(*t).empty());
                // The second choice's slot now holds a lone tile.
                SeatRecord &own = c.table.custom[0];
                for (int k = own.HandStart; k < own.HandStart + own.HandCount; ++k)
                    if (own.Slot[std::size_t(k)].Tile == 0x81)
                        c.table.kongChoices[1] = std::int16_t(k);
                refused = f.Gang[1];
            } else {
                refused = f.Operation[claim == Claim::PongWithoutPair ? 1 : 2];
            }
            const int secondsBefore = c.link.countdown;
            ASSERT_TRUE(Click(refused));
            EXPECT_TRUE(TakeSent(*t).empty()) << "nothing to send";
            EXPECT_FALSE(c.table.claimAnswered);
            EXPECT_TRUE(c.link.turnTimer.on) << "the countdown runs on";
            EXPECT_TRUE(f.Number->isVisible());
            EXPECT_EQ(c.link.countdown, secondsBefore);
            EXPECT_FALSE(refused->isVisible() && refused->isEnabled()) << "the click that cannot work is spent";
            if (claim == Claim::StaleKongChoice) {
                EXPECT_TRUE(f.Gang[0]->isVisible() && f.Gang[0]->isEnabled()) << "the other choice stays";
                ASSERT_TRUE(Click(f.Gang[0]));
                const std::vector<Sent> sent = TakeSent(*t);
                ASSERT_EQ(sent.size(), 1u);
                EXPECT_EQ(sent[0].v[0], OP_ANGANG);
                EXPECT_FALSE(c.link.turnTimer.on);
                continue;
            }
            EXPECT_EQ(c.table.turnState, TURN_WAITING);
            EXPECT_TRUE(f.Operation[4]->isVisible() && f.Operation[4]->isEnabled()) << "过 stays usable";

            if (answer == Answer::PassButton) {
                ASSERT_TRUE(Click(f.Operation[4]));
            } else {
                for (int i = 0; i < 200 && c.link.turnTimer.on; ++i)
                    General::TurnCountdownStep(c);
                EXPECT_EQ(c.table.turnState, TURN_TIMED_OUT);
            }
            std::vector<Sent> sent = TakeSent(*t);
            ASSERT_FALSE(sent.empty());
            EXPECT_EQ(sent.front(), Pass(kOwn));
            EXPECT_EQ(std::count(sent.begin(), sent.end(), Pass(kOwn)), 1);
            if (ownTurn && answer == Answer::Countdown) {
                EXPECT_EQ(sent.size(), 2u) << "the automatic play discards too";
            }
            EXPECT_TRUE(f.Operation[4]->isHidden());
        }
    }
}

// The pass: by the 过 button, by the right button on the table or on a tile
// that is not an own concealed one; one pass per offer whatever the way.
TEST(Pass, RightClickAndButtonPassOncePerOffer)
{
    enum How { Button, RightOnTable, RightOnTile };
    for (How how : {Button, RightOnTable, RightOnTile}) {
        auto t = InOwnTurn();
        Client &c = t->c();
        Dispatch(*t, OfferFrame(kOwn, OP_PASS));
        c.form->MJ_Image_MouseDown(ImageOf(c, 0x45), 1, 0, 0, 0);
        Dispatch(*t, DiscardFrame(kOwn, 0x45));
        Dispatch(*t, DrawFrame(kRight));
        Dispatch(*t, DiscardFrame(kRight, 0x25));
        TakeSent(*t);
        Dispatch(*t, OfferFrame(kOwn, OP_PENG | OP_PASS));
        auto pass = [&] {
            if (how == Button)
                c.form->Operation_Click(4);
            else if (how == RightOnTable)
                c.form->Pic1_MouseUp(2, 0, 10, 10);
            else
                c.form->MJ_Image_MouseDown(c.table.lastDiscardImage, 2, 0, 0, 0);
        };
        pass();
        pass();
        c.form->Pic1_MouseUp(2, 0, 10, 10);
        EXPECT_EQ(TakeSent(*t), std::vector<Sent>{Pass(kOwn)}) << how;
        EXPECT_TRUE(c.form->Operation[4]->isHidden());
        EXPECT_FALSE(c.link.turnTimer.on) << "13 tiles: the countdown stops";
        EXPECT_TRUE(c.form->Number->isHidden());
    }
}

TEST(Pass, InTheOwnTurnThePassLeavesTheDiscardToDo)
{
    auto t = InOwnTurn();
    Client &c = t->c();
    Dispatch(*t, OfferFrame(kOwn, OP_ANGANG | OP_PASS));
    c.form->Operation_Click(4);
    EXPECT_TRUE(c.link.turnTimer.on) << "the countdown runs on";
    c.form->MJ_Image_MouseDown(ImageOf(c, 0x45), 1, 0, 0, 0);
    EXPECT_EQ(TakeSent(*t), (std::vector<Sent>{Pass(kOwn), Discard(kOwn, 0x45)}));
}

// Tile presses: what discards and what does nothing.
TEST(TilePress, DiscardsOnlyInTheOwnTurnAndOnlyOnce)
{
    struct Case {
        const char *name;
        bool offer;      // an offer came in the own turn
        int presses;
        int button;
        std::vector<Sent> sent;
    } cases[] = {
        {"out of turn: nothing", false, 1, 1, {}},
        {"own turn", true, 1, 1, {Pass(kOwn), Discard(kOwn, 0x45)}},
        {"twice quickly", true, 2, 1, {Pass(kOwn), Discard(kOwn, 0x45)}},
        {"the right button discards too", true, 1, 2, {Pass(kOwn), Discard(kOwn, 0x45)}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        auto t = InOwnTurn();
        Client &c = t->c();
        if (k.offer)
            Dispatch(*t, OfferFrame(kOwn, OP_PASS));
        const int image = ImageOf(c, 0x45);
        for (int i = 0; i < k.presses; ++i)
            c.form->MJ_Image_MouseDown(image, k.button, 0, 0, 0);
        EXPECT_EQ(TakeSent(*t), k.sent);
        EXPECT_EQ(c.table.custom[0].HandCount, k.sent.empty() ? 14 : 13);
    }
}

TEST(TilePress, TheTileGoesToTheCentreAndTheHandClosesUpSorted)
{
    auto t = InOwnTurn();
    Client &c = t->c();
    Dispatch(*t, OfferFrame(kOwn, OP_PASS));
    const int image = ImageOf(c, 0x42);
    c.form->MJ_Image_MouseDown(image, 1, 0, 0, 0);
    const QWidget *tile = c.form->MJ_Image[std::size_t(image)];
    EXPECT_EQ(DG::Get(tile), QRectF(488, 345, 36, 50));
    EXPECT_EQ(c.table.lastDiscardImage, image);
    EXPECT_EQ(OwnHand(c), (std::vector<int>{0x81, 0x82, 0x83, 0x41, 0x41, 0x41, 0x43, 0x45, 0x25, 0x25, 0x27, 0x28, 0x29}));
    const SeatRecord &own = c.table.custom[0];
    for (int k = own.HandStart; k < own.HandStart + own.HandCount; ++k)
        EXPECT_EQ(DG::Left(c.form->MJ_Image[std::size_t(own.Slot[std::size_t(k)].ImgIndex)]), own.HandX + 48 * k);
    EXPECT_EQ(c.table.turnState, TURN_HANDLING);
}

TEST(TilePress, NothingWhileTheAutomaticPlayerAnswersOrBeforeLogin)
{
    for (bool loggedIn : {true, false}) {
        auto t = InOwnTurn();
        Client &c = t->c();
        Dispatch(*t, OfferFrame(kOwn, OP_PASS));
        c.link.loggedIn = loggedIn;
        if (loggedIn)
            c.table.turnState = TURN_TIMED_OUT;
        c.form->MJ_Image_MouseDown(ImageOf(c, 0x45), 1, 0, 0, 0);
        EXPECT_TRUE(TakeSent(*t).empty());
    }
}

TEST(Hover, AnOwnTileRisesAndTheNeighbourFallsBack)
{
    auto t = InOwnTurn();
    Client &c = t->c();
    MainForm &f = *c.form;
    const SeatRecord &own = c.table.custom[0];
    const int a = own.Slot[std::size_t(own.HandStart)].ImgIndex;
    const int b = own.Slot[std::size_t(own.HandStart + 1)].ImgIndex;
    f.MJ_Image_MouseMove(a, 0, 0, 1, 1);
    EXPECT_EQ(DG::Top(f.MJ_Image[std::size_t(a)]), own.HandY - 10);
    f.MJ_Image_MouseMove(b, 0, 0, 1, 1);
    EXPECT_EQ(DG::Top(f.MJ_Image[std::size_t(a)]), own.HandY);
    EXPECT_EQ(DG::Top(f.MJ_Image[std::size_t(b)]), own.HandY - 10);
    // The strip the raised tile uncovered keeps it up; further down it falls.
    const double left = DG::Left(f.MJ_Image[std::size_t(b)]) + 5;
    f.Pic1_MouseMove(0, 0, float(left), float(own.HandY + 78 - 10 + 5));
    EXPECT_EQ(DG::Top(f.MJ_Image[std::size_t(b)]), own.HandY - 10);
    f.Pic1_MouseMove(0, 0, float(left), float(own.HandY + 78 + 20));
    EXPECT_EQ(DG::Top(f.MJ_Image[std::size_t(b)]), own.HandY);
    // Not an own tile, or before the start button: nothing rises.
    c.window.buttonPressed[2] = false;
    f.MJ_Image_MouseMove(a, 0, 0, 1, 1);
    EXPECT_EQ(DG::Top(f.MJ_Image[std::size_t(a)]), own.HandY);
}

} // namespace
