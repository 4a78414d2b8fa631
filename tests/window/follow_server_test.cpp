// The table follows every move the server makes for the own seat, also the
// moves it makes for a player who let his time pass: the old offer or
// question closes with its clock, the tiles go where the server put them,
// nothing is sent for the turn that is gone, and the next click counts.
// A question's clock starts whole when the table shows the question,
// however long its frame waited behind the table's animations.
#include "../table/hand_fixture.h"
#include "open_question.h"
#include "player_click.h"
#include "link/frame_io.h"
#include "table/claims.h"
#include "window/main_form.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

constexpr int kOwn = 1, kRight = 2, kTop = 4;
constexpr int kWild = 0x87, kFlipped = 0x86;

// Own seat mask 1, dealing, 14 tiles: in the own turn after the deal.
const std::vector<int> kHand = {0x41, 0x41, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83, 0x25, 0x25, 0x27, 0x28, 0x29, 0x45};

std::unique_ptr<TestClient> InOwnTurn(const std::vector<int> &hand = kHand)
{
    auto t = PlayingClient(0, kOwn);
    DealHand(*t, hand, kOwn, kOwn, kWild, kFlipped);
    TakeSent(*t);
    t->c().form->show();
    return t;
}

PictureImage *TileOf(Client &c, int tile)
{
    const SeatRecord &s = c.table.custom[0];
    for (int k = s.HandStart; k < s.HandStart + s.HandCount; ++k)
        if (s.Slot[std::size_t(k)].Tile == tile)
            return c.form->MJ_Image[std::size_t(s.Slot[std::size_t(k)].ImgIndex)];
    return nullptr;
}

// A left click as the mouse gives it, only on what is shown and enabled.
::testing::AssertionResult Click(QWidget *w) { return ClickShown(w); }

// Seconds of the table clock, each with the ticks that count them down.
void LetSecondsPass(TestClient &t, int seconds)
{
    for (int s = 0; s < seconds; ++s) {
        t.clock.now += 1.0;
        t.Tick(20);
    }
}

RawFrame ChuZhengQuestion(int seconds)
{
    RawFrame f;
    f.Cmd(CMD_CHUZHENG).Set(6, {kOwn}).Set(11, {1}).Set(100, {seconds});
    return f;
}

RawFrame HandScore(int seat)
{
    RawFrame f;
    f.Cmd(CMD_HAND_SCORE).Set(6, {seat}).Set(10, {0, 1});
    return f;
}

bool AnyShown(const auto &widgets)
{
    return std::any_of(widgets.begin(), widgets.end(), [](const QWidget *w) { return !w->isHidden(); });
}

std::string LeftOpen(const Client &c) { return QuestionLeftOpen(c); }

TEST(FollowTheServer, WhatTheServerPlayedForTheSlowPlayerIsWhatTheTableShows)
{
    enum class Before { Nothing, PassClicked, KongChoices, LateDiscard };
    struct Case {
        const char *name;
        Before before;
        std::vector<int> hand;
        int offer;      // the own turn's offer
        int serverTile; // the tile the server let go for the player
        std::vector<Sent> sent;  // what the player's clicks sent
    } cases[] = {
        {"nothing clicked", Before::Nothing, kHand, OP_PASS, 0x45, {}},
        {"过 clicked, no tile", Before::PassClicked, kHand, OP_ANGANG | OP_PASS, 0x45, {Pass(kOwn)}},
        {"two kongs on show",
         Before::KongChoices,
         {0x41, 0x41, 0x41, 0x41, 0x25, 0x25, 0x25, 0x25, 0x81, 0x82, 0x83, 0x28, 0x29, 0x45},
         OP_ANGANG | OP_PASS,
         0x45,
         {}},
        {"the player's discard came too late", Before::LateDiscard, kHand, OP_PASS, 0x45,
         {Pass(kOwn), Discard(kOwn, 0x42)}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        auto t = InOwnTurn(k.hand);
        Client &c = t->c();
        MainForm &f = *c.form;
        Dispatch(*t, OfferFrame(kOwn, k.offer, 10));
        if (k.before == Before::PassClicked) {
            ASSERT_TRUE(Click(f.Operation[4]));
        }
        if (k.before == Before::KongChoices) {
            ASSERT_TRUE(Click(f.Operation[2]));
            ASSERT_TRUE(AnyShown(f.Gang));
        }
        if (k.before == Before::LateDiscard) {
            ASSERT_TRUE(Click(TileOf(c, 0x42)));
        }
        EXPECT_EQ(TakeSent(*t), k.sent);

        Dispatch(*t, DiscardFrame(kOwn, k.serverTile));
        std::vector<int> held = k.hand;
        held.erase(std::find(held.begin(), held.end(), k.serverTile));
        EXPECT_EQ(Sorted(OwnHand(c)), Sorted(held)) << "the hand lost the tile the server let go";
        EXPECT_EQ(c.table.lastDiscarder, POS_SELF);
        ASSERT_GE(c.table.lastDiscardImage, 0) << "no own discard lies in the centre";
        const QWidget *centre = f.MJ_Image[std::size_t(c.table.lastDiscardImage)];
        EXPECT_EQ(centre->property("picId").toInt(),
                  c.pics.tilePicIds[std::size_t(General::TilePicture(0, k.serverTile))])
            << "the centre shows the server's tile";
        EXPECT_EQ(LeftOpen(c), "");
        EXPECT_EQ(CountTiles(c), 108);

        // The old clock does not run out into an automatic play.
        LetSecondsPass(*t, 12);
        EXPECT_TRUE(TakeSent(*t).empty()) << "nothing goes out for a turn the server played";

        // The next offer is live: the player's click on 碰 is sent.
        Dispatch(*t, DrawFrame(kRight));
        Dispatch(*t, DiscardFrame(kRight, 0x41));
        Dispatch(*t, OfferFrame(kOwn, OP_PENG | OP_PASS, 10));
        EXPECT_FALSE(c.table.offerPending) << "13 tiles: not the own turn";
        ASSERT_TRUE(Click(f.Operation[1]));
        const std::vector<Sent> pong = TakeSent(*t);
        ASSERT_EQ(pong.size(), 1u);
        EXPECT_EQ(pong[0].v[0], OP_PENG);
    }
}

// The server's own-seat discard is followed only while the own tile lies
// in the centre: with another seat's discard there, a repeated one (the
// own tile long filed) changes neither the hand nor that discard.
TEST(FollowTheServer, AnOwnDiscardAgainLeavesAnotherSeatsDiscardAlone)
{
    auto t = InOwnTurn();
    Client &c = t->c();
    MainForm &f = *c.form;
    Dispatch(*t, OfferFrame(kOwn, OP_PASS, 10));
    ASSERT_TRUE(Click(TileOf(c, 0x42)));
    EXPECT_EQ(TakeSent(*t), (std::vector<Sent>{Pass(kOwn), Discard(kOwn, 0x42)}));
    Dispatch(*t, DiscardFrame(kOwn, 0x42));
    Dispatch(*t, DrawFrame(kRight));
    Dispatch(*t, DiscardFrame(kRight, 0x41));
    std::vector<int> held = kHand;
    held.erase(std::find(held.begin(), held.end(), 0x42));
    ASSERT_EQ(Sorted(OwnHand(c)), Sorted(held));
    const int centre = c.table.lastDiscardImage;
    ASSERT_GE(centre, 0);
    const int rightsTile = f.MJ_Image[std::size_t(centre)]->property("picId").toInt();

    Dispatch(*t, DiscardFrame(kOwn, 0x27));
    EXPECT_EQ(Sorted(OwnHand(c)), Sorted(held)) << "the hand as it was";
    EXPECT_EQ(f.MJ_Image[std::size_t(centre)]->property("picId").toInt(), rightsTile)
        << "the right seat's discard still shows its tile";
    EXPECT_EQ(CountTiles(c), 108);
}

// An offer or the 出争 question that the server settled while the player
// said nothing: the next frame of the hand closes it, and its clock sends
// nothing when it would have run out.
TEST(FollowTheServer, AQuestionTheServerAnsweredClosesWithTheNextFrame)
{
    struct Case {
        const char *name;
        RawFrame question;
        RawFrame next;
    } cases[] = {
        {"a pong offer, then the next draw", OfferFrame(kOwn, OP_PENG | OP_PASS, 10), DrawFrame(kTop)},
        {"a pong offer, then another seat's pong", OfferFrame(kOwn, OP_PENG | OP_PASS, 10),
         ClaimFrame(kTop, OP_PENG, 0x41, 0x41, 0x41)},
        // Another seat's declaration settles nothing of it (a server may
        // ask several seats at once); the hand's scores do.
        {"the 出争 question, then the hand's first score", ChuZhengQuestion(10), HandScore(kTop)},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        auto t = InOwnTurn();
        Client &c = t->c();
        Dispatch(*t, OfferFrame(kOwn, OP_PASS));
        ASSERT_TRUE(Click(TileOf(c, 0x45)));
        Dispatch(*t, DiscardFrame(kOwn, 0x45));
        Dispatch(*t, DrawFrame(kRight));
        Dispatch(*t, DiscardFrame(kRight, 0x41));
        TakeSent(*t);
        Dispatch(*t, k.question);
        ASSERT_NE(LeftOpen(c), "");
        Dispatch(*t, k.next);
        EXPECT_EQ(LeftOpen(c), "");
        LetSecondsPass(*t, 12);
        EXPECT_TRUE(TakeSent(*t).empty());
        EXPECT_EQ(c.table.custom[0].HandCount, 13);
    }
}

// The frames of a busy machine: the question came right behind the wild
// tile's 连赖 announcement or a kong's tumbling die and waited in the ring
// while it played. Its clock still starts at its full seconds when the
// question shows, and its first second lasts a whole second from there.
TEST(FollowTheServer, AQuestionsClockStartsWholeHoweverLongItsFrameWaited)
{
    const std::vector<int> kongHand = {0x41, 0x41, 0x41, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83, 0x25, 0x25, 0x27, 0x28, 0x29};
    struct Case {
        const char *name;
        std::vector<int> hand;
        bool lianLai;  // held behind the wild tile's announcement, else behind the own kong's die
        RawFrame question;
        int seconds;
    } cases[] = {
        {"an own turn behind the 连赖 announcement", kHand, true, OfferFrame(kOwn, OP_PASS, 10), 10},
        {"the 出争 question behind the 连赖 announcement", kHand, true, ChuZhengQuestion(12), 12},
        {"the replacement tile's offer behind the kong's die", kongHand, false, OfferFrame(kOwn, OP_PASS, 10), 10},
        {"an offer of 1 s (its 8) behind the kong's die", kongHand, false, OfferFrame(kOwn, OP_PASS, 1), 8},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        auto t = PlayingClient(0, kOwn);
        Client &c = t->c();
        c.form->show();
        std::vector<RawFrame> held;
        if (k.lianLai) {
            Dispatch(*t, DealFrame({k.hand.begin(), k.hand.begin() + 12}));
            for (int seat : {kOwn, kRight, kTop, 8})
                Dispatch(*t, DrawFrame(seat, seat == kOwn ? k.hand[12] : 0));
            Dispatch(*t, DrawFrame(kOwn, k.hand[13]));
            held = {LaiZiFrame(kWild, kFlipped, 1), k.question};
        } else {
            DealHand(*t, k.hand, kOwn, kOwn, kWild, kFlipped);
            Dispatch(*t, OfferFrame(kOwn, OP_ANGANG | OP_PASS, 10));
            ASSERT_TRUE(Click(c.form->Operation[2]));  // the one kong goes out at once
            held = {ClaimFrame(kOwn, OP_ANGANG, 0x41, 0x41, 0x41, 3), DrawFrame(kOwn, 0x29), k.question};
        }
        c.link.readyTimer.Stop();  // the fixture's seating leaves it on; the two share the digits
        // All of them came at once; each animation takes the clock on
        // as it reads it, as a busy machine's would.
        for (const RawFrame &f : held)
            General::StoreArrival(c, f.bytes);
        t->clock.stepPerRead = 0.05;
        const double came = t->clock.now;
        for (std::size_t i = 0; i < held.size(); ++i) {
            if (i + 1 == held.size())
                t->clock.stepPerRead = 0;  // from here the clock moves as the case says
            General::ReceiveFrame(c);
            General::DispatchCommand(c);
        }
        ASSERT_GT(t->clock.now - came, 1.0) << "the question waited behind the animation";
        EXPECT_EQ(c.link.countdown, k.seconds);
        EXPECT_EQ(c.form->Number->text().toStdString(), std::to_string(k.seconds)) << "the clock's first value";
        EXPECT_FALSE(c.form->Number->isHidden());
        // Its first second: a whole second from the question's showing,
        // in the 20 ticks of a second (the 出争 clock counts in those).
        t->clock.now += 0.95;
        t->Tick(20);
        EXPECT_EQ(c.form->Number->text().toStdString(), std::to_string(k.seconds));
        t->clock.now += 0.1;
        t->Tick(20);
        EXPECT_EQ(c.form->Number->text().toStdString(), std::to_string(k.seconds - 1));
    }
}

} // namespace
