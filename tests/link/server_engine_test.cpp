// The stand-in server's game engine on its own: the winning-hand test with
// the wild tile, whole hands played by robots and a client that answers
// like the automatic discard, and the table's answers to claims.
#include "hand_engine.h"
#include "link/commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace {

using engine::Tile;

// Takes plain ints so that the case tables can list hex codes without a cast on each tile. The
// high digit of a code is the suit (2, 4 or 8) and the low digit the rank, 1 to 9.
std::vector<Tile> T(std::initializer_list<int> codes)
{
    std::vector<Tile> v;
    for (int c : codes)
        v.push_back(Tile(c));
    return v;
}

// One row of the winning-hand table. Rows that test the plain shape name 0x11 as the wild tile:
// none of their hands holds that code, so no tile in them can stand in for another.
struct WinCase {
    const char *name;
    std::vector<Tile> tiles;
    Tile wild;
    bool wins;
};

TEST(ServerEngine, WinningHands)
{
    // A full hand here is 14 tiles, four sets of three and a pair; shorter hands stand for what is
    // left once melds are laid. In the pong row the two 0x83 join the lone 0x29 as three 0x29,
    // beside the runs 0x24-0x26, 0x41-0x43 and 0x87-0x89 and the pair of 0x45.
    const WinCase cases[] = {
        {"four runs and a pair", T({0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x41, 0x42, 0x43, 0x87, 0x88, 0x89, 0x45, 0x45}),
         0x11, true},
        {"pongs and a pair", T({0x21, 0x21, 0x21, 0x45, 0x45, 0x45, 0x89, 0x89, 0x89, 0x43, 0x43, 0x43, 0x27, 0x27}),
         0x11, true},
        {"a code outside the set", T({0x21, 0x21, 0x21, 0x45, 0x45, 0x45, 0x89, 0x89, 0x89, 0x33, 0x33, 0x33, 0x27, 0x27}),
         0x11, false},
        {"one tile short of a run", T({0x21, 0x22, 0x24, 0x25, 0x26, 0x27, 0x41, 0x42, 0x43, 0x87, 0x88, 0x89, 0x45, 0x45}),
         0x11, false},
        {"two wild tiles make a pong", T({0x83, 0x83, 0x29, 0x24, 0x25, 0x26, 0x41, 0x42, 0x43, 0x87, 0x88, 0x89, 0x45, 0x45}),
         0x83, true},
        {"the wild tile fills the gap", T({0x21, 0x22, 0x83, 0x24, 0x25, 0x26, 0x41, 0x42, 0x43, 0x87, 0x88, 0x89, 0x45, 0x45}),
         0x83, true},
        {"the wild tile pairs a lone tile", T({0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x41, 0x42, 0x43, 0x87, 0x88, 0x89, 0x45, 0x83}),
         0x83, true},
        {"two tiles: a pair", T({0x47, 0x47}), 0x11, true},
        {"two tiles: no pair", T({0x47, 0x48}), 0x11, false},
        {"a wrong count", T({0x47, 0x47, 0x47}), 0x11, false},
        {"a nine does not run into the next suit", T({0x28, 0x29, 0x41, 0x55, 0x55}), 0x11, false},
        {"seven pairs are no win here", T({0x21, 0x21, 0x23, 0x23, 0x25, 0x25, 0x27, 0x27, 0x29, 0x29, 0x42, 0x42, 0x44, 0x44}),
         0x11, false},
    };
    for (const WinCase &c : cases) {
        // Names the row in a failure message, since all rows share one expectation.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::IsWinningHand(c.tiles, c.wild), c.wins);
    }
}

TEST(ServerEngine, TheWildTileIsTheNextRankOfTheFlippedTile)
{
    // The rank wraps inside the suit: after 0x89 comes 0x81, for 0x8A would be no tile. The last
    // two rows check this in two suits.
    const std::pair<int, int> cases[] = {{0x21, 0x22}, {0x45, 0x46}, {0x89, 0x81}, {0x29, 0x21}};
    for (auto [flipped, wild] : cases)
        EXPECT_EQ(engine::NextInSuit(Tile(flipped)), wild) << flipped;
}

// The few bytes of a frame that these tests read. The seat is a bit mask, 1 << index, so the
// client at index 1 appears as 2. The four values are bytes 9, 11, 13 and 15; byte 16 is the die
// in a kong's claim frame.
struct Sent {
    int cmd, seat;
    std::array<int, 4> v;
    int byte16, byte100;
};

// A hand with a seeded wall; the client's side answers as the automatic
// discard would (a pass, then the tile drawn last) or with a chosen claim.
struct Table {
    // The seed fixes the wall, its head and the hand's own random choices, so a failing seed can
    // be run again by itself. The wall holds four copies of each of 27 tiles, 108 in all.
    explicit Table(std::uint32_t seed, int own = 1, int dealer = 2, bool redDragons = false)
    {
        std::mt19937 rng(seed);
        engine::HandSetup s;
        s.ownIndex = own;
        s.dealerIndex = dealer;
        s.wallHead = int(rng() % 36) * 3;
        std::size_t n = 0;
        for (int suit : {2, 4, 8})
            for (int rank = 1; rank <= 9; ++rank)
                for (int k = 0; k < 4; ++k)
                    s.wall[n++] = Tile(suit << 4 | rank);
        // The standard leaves the exact algorithm of std::shuffle open, so a seed may give a
        // different wall with another standard library. Expectations must not rest on what one
        // seed happens to deal.
        std::shuffle(s.wall.begin(), s.wall.end(), rng);
        // Four hands of 13 and the dealer's extra tile make 53, so the index passed is the place
        // just after the deal, wrapped round the end of the set. The dragons replace other tiles:
        // the count checked after each frame stays 108.
        if (redDragons)
            engine::PutRedDragons(s.wall, (s.wallHead + 4 * 13 + 1) % engine::kSetSize, rng);
        // The callback uses hand, which is set only after make_unique returns, so no frame may be
        // sent before Start. It also captures this, so a Table must stay where it was built.
        hand = std::make_unique<engine::Hand>(s, seed, [this](const FrameBuilder &f, int) {
            const auto &b = f.Bytes();
            Sent x{b[3], b[6], {}, b[16], b[100]};
            for (int k = 0; k < 4; ++k)
                x.v[std::size_t(k)] = b[9 + 2 * std::size_t(k)];
            sent.push_back(x);
            // Checked after the push, so the number printed counts from 1. A failed ASSERT leaves
            // only this callback, and the hand plays on.
            ASSERT_EQ(hand->TilesAccountedFor(), 108) << "after frame " << sent.size();
        });
    }
    // Index 1 is fixed here, so this fits only tables built with the default own seat.
    const engine::SeatState &Own() const { return hand->Seats()[1]; }

    std::unique_ptr<engine::Hand> hand;
    // Every frame in sending order. A push may move the elements, so a reference to one is good
    // only until the next call that makes the hand send.
    std::vector<Sent> sent;
};

TEST(ServerEngine, WholeHandsKeepEveryTileAndEndByAWinOrAnEmptyWall)
{
    int wins = 0, empties = 0, claims = 0;
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        Table t(seed);
        t.hand->Start();
        // The deal: one deal frame with the own twelve, five draws, the
        // wild tile.
        ASSERT_GE(t.sent.size(), 7u);
        EXPECT_EQ(t.sent[0].cmd, CMD_DEAL);
        EXPECT_EQ(t.sent[0].v[1], 12);
        // With the dealer at index 2 the masks run 4, 8, 1, 2, 4. Each seat gets its thirteenth
        // tile and the dealer, drawing first and last, its fourteenth.
        for (std::size_t k = 1; k <= 5; ++k) {
            EXPECT_EQ(t.sent[k].cmd, CMD_DRAW);
            EXPECT_EQ(t.sent[k].seat, 1 << ((2 + int(k) - 1) % 4)) << "from the dealer round";
        }
        EXPECT_EQ(t.sent[6].cmd, CMD_LAIZI);
        EXPECT_EQ(t.sent[6].v[2], t.hand->Wild());
        EXPECT_EQ(t.sent[6].v[3], t.hand->Flipped());
        // The guard stops a hand that never ends from hanging the test; the check after the loop
        // then reports it.
        for (int guard = 0; guard < 500 && !t.hand->Result().over; ++guard) {
            ASSERT_TRUE(t.hand->WaitingForClient());
            // This question also counts as waiting for the client, but its frame is no claim
            // offer, so it must be answered before the offer checks below. Even seeds declare and
            // odd ones decline.
            if (t.hand->AskingChuZheng()) {
                ASSERT_EQ(t.sent.back().cmd, CMD_CHUZHENG);
                ASSERT_TRUE(t.hand->OnClientChuZheng(seed % 2 == 0 ? 1 : 0));
                continue;
            }
            const Sent &offer = t.sent.back();
            ASSERT_EQ(offer.cmd, CMD_CLAIM_OFFER);
            EXPECT_EQ(offer.seat, 2) << "offers go to the client's seat";
            EXPECT_TRUE(offer.v[0] & OP_PASS);
            // Clearing the lowest set bit leaves zero only if at most one bit was set: 4 & 3 is 0,
            // while 6 & 5 is 4.
            const int kongBits = offer.v[0] & (OP_GANG | OP_ANGANG | OP_SINGLE_GANG);
            EXPECT_TRUE(kongBits == 0 || (kongBits & (kongBits - 1)) == 0) << "one kong kind per offer";
            // The client takes every claim it is offered, else passes and
            // lets its drawn tile go.
            if (offer.v[0] & OP_HU) {
                ASSERT_TRUE(t.hand->OnClientClaim(OP_HU, 0));
            } else if (offer.v[0] & (OP_GANG | OP_PENG)) {
                // Only claims on a discard are counted here. A turn that offers just a concealed
                // or one-tile kong goes to the timeout branch.
                ++claims;
                ASSERT_TRUE(t.hand->OnClientClaim(offer.v[0] & OP_GANG ? OP_GANG : OP_PENG, 0));
            } else {
                t.hand->OnClientTimeout();
            }
        }
        ASSERT_TRUE(t.hand->Result().over);
        (t.hand->Result().winner >= 0 ? wins : empties) += 1;
        EXPECT_EQ(t.hand->TilesAccountedFor(), 108);
        // Every concealed hand is 3n + 1 tiles but the winner's (3n + 2).
        for (int s = 0; s < 4; ++s) {
            const auto &seat = t.hand->Seats()[std::size_t(s)];
            // A pong costs the hand two tiles and a discard, a concealed kong four less one
            // replacement, so each takes three away and the remainder stays. The winner's hand
            // also holds the winning tile, even when it came from a discard.
            EXPECT_EQ(int(seat.hand.size()) % 3, s == t.hand->Result().winner ? 2 : 1) << s;
        }
    }
    // These totals keep the test from passing without having met a win, an empty wall and a claim.
    EXPECT_GT(wins, 5);
    EXPECT_GT(empties, 0);
    EXPECT_GT(claims, 0);
}

TEST(ServerEngine, ClaimsNotOfferedOrOutOfTurnAreRefused)
{
    Table t(3);
    t.hand->Start();
    ASSERT_TRUE(t.hand->WaitingForClient());
    // A copy, not a reference, because it is read again between calls to the hand.
    const Sent offer = t.sent.back();
    const std::size_t before = t.sent.size();
    // The seed may deal an offer that includes this claim, so a refusal is expected only when the
    // bit is absent.
    if (!(offer.v[0] & OP_HU)) {
        EXPECT_FALSE(t.hand->OnClientClaim(OP_HU, 0));
    }
    if (!(offer.v[0] & OP_PENG)) {
        EXPECT_FALSE(t.hand->OnClientClaim(OP_PENG, 0));
    }
    EXPECT_FALSE(t.hand->OnClientDiscard(0x11)) << "a tile the client does not hold";
    // A refused answer sends nothing and leaves the client's turn open, so a valid answer can
    // still follow.
    EXPECT_EQ(t.sent.size(), before);
    EXPECT_TRUE(t.hand->WaitingForClient());
}

// A set with the four red dragons: each is laid alone as a one-tile kong
// with a replacement draw, by the robots at once and by the client when its
// turn offers the kong (or by the table for an away client); none is discarded while the wall lasts, claimed on
// a discard or turned up as the flipped tile, and no tile goes missing.
TEST(ServerEngine, RedDragonsAreLaidAloneAndOfferedToTheClient)
{
    int ownLaid = 0, robotLaid = 0;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        Table t(seed, 1, 2, true);
        t.hand->Start();
        EXPECT_NE(t.hand->Flipped(), engine::kRedDragon);
        for (int guard = 0; guard < 500 && !t.hand->Result().over; ++guard) {
            ASSERT_TRUE(t.hand->WaitingForClient());
            if (t.hand->AskingChuZheng()) {
                ASSERT_TRUE(t.hand->OnClientChuZheng(0));
                continue;
            }
            const Sent &offer = t.sent.back();
            const auto &own = t.Own().hand;
            const bool holds = std::count(own.begin(), own.end(), engine::kRedDragon) > 0;
            // Claims on a discard are handled before looking for a dragon: the client may already
            // hold one while another seat's tile is on offer, and it can lay it only in its own
            // turn.
            if (t.hand->OfferingClaim()) {
                // Searching from the back finds the latest discard, the one the offer is about.
                const auto discard = std::find_if(t.sent.rbegin(), t.sent.rend(),
                                                  [](const Sent &f) { return f.cmd == CMD_DISCARD; });
                ASSERT_NE(discard, t.sent.rend());
                EXPECT_NE(discard->v[3], engine::kRedDragon) << "a red dragon is never claimed";
                t.hand->OnClientTimeout();
                continue;
            }
            // Laying a dragon needs a replacement tile, so the offer is expected only while the
            // wall has one.
            if (holds && t.hand->WallLeft() > 0) {
                EXPECT_TRUE(offer.v[0] & OP_SINGLE_GANG) << "the client's red dragon is offered";
                // Odd seeds: the client is away, and the table plays its
                // turn as its own automatic play would: the dragon laid.
                if (seed % 2 == 1) {
                    // The size before the call is the index of the first frame the call sends, so
                    // later robot play cannot blur the check.
                    const std::size_t before = t.sent.size();
                    t.hand->OnClientTimeout();
                    ASSERT_GT(t.sent.size(), before);
                    EXPECT_EQ(t.sent[before].cmd, CMD_CLAIM) << "the away client's red dragon is laid, not discarded";
                    EXPECT_EQ(t.sent[before].v[3], engine::kRedDragon);
                } else {
                    ASSERT_TRUE(t.hand->OnClientClaim(OP_SINGLE_GANG, engine::kRedDragon));
                }
                // The turn is still the client's after the replacement draw, and another dragon
                // may be offered on the next pass.
                continue;
            }
            t.hand->OnClientTimeout();
        }
        ASSERT_TRUE(t.hand->Result().over);
        EXPECT_EQ(t.hand->TilesAccountedFor(), 108);
        for (std::size_t i = 0; i < t.sent.size(); ++i) {
            const Sent &f = t.sent[i];
            if (f.cmd == CMD_CLAIM && f.v[3] == engine::kRedDragon) {
                EXPECT_EQ(f.v[0], OP_SINGLE_GANG);
                EXPECT_EQ(f.v[1], 0);
                ASSERT_LT(i + 1, t.sent.size());
                EXPECT_EQ(t.sent[i + 1].cmd, CMD_DRAW) << "the replacement";
                (f.seat == 2 ? ownLaid : robotLaid) += 1;
            }
            if (f.cmd == CMD_DISCARD && f.v[3] == engine::kRedDragon) {
                EXPECT_EQ(t.hand->WallLeft(), 0) << "a red dragon discarded only once the wall is gone";
            }
        }
        for (const engine::SeatState &seat : t.hand->Seats())
            EXPECT_LE(seat.redKongs, 4);
    }
    EXPECT_GT(ownLaid, 0);
    EXPECT_GT(robotLaid, 0);
}

// The frames of a claim carry the claimer, the code, the tiles in laying
// order and, for a kong with a replacement, the die; the replacement draw
// follows at once.
TEST(ServerEngine, ClaimFramesAndReplacementDraws)
{
    int kongs = 0, flippedKongs = 0, pongs = 0;
    for (std::uint32_t seed = 1; seed <= 80; ++seed) {
        Table t(seed);
        t.hand->Start();
        for (int guard = 0; guard < 500 && !t.hand->Result().over; ++guard) {
            const Sent &offer = t.sent.back();
            if (offer.v[0] & (OP_GANG | OP_PENG))
                t.hand->OnClientClaim(offer.v[0] & OP_GANG ? OP_GANG : OP_PENG, 0);
            else
                t.hand->OnClientTimeout();
        }
        // Stops one short of the end because each claim is judged together with the frame after
        // it.
        for (std::size_t i = 0; i + 1 < t.sent.size(); ++i) {
            const Sent &c = t.sent[i];
            if (c.cmd != CMD_CLAIM)
                continue;
            // One copy of the flipped tile lies face up, so only three are left to make its kong.
            // It takes as many tiles as a pong, and a replacement would leave the hand one too
            // many.
            const bool flipped = c.v[3] == t.hand->Flipped();
            switch (c.v[0]) {
            case OP_PENG:
                ++pongs;
                EXPECT_EQ(c.byte16, 0);
                EXPECT_NE(t.sent[i + 1].cmd, CMD_DRAW) << "a pong is followed by the claimer's discard";
                break;
            case OP_GANG:
            case OP_ANGANG:
                EXPECT_EQ(c.v[1], c.v[3]);
                EXPECT_EQ(c.v[2], c.v[3]);
                if (flipped) {
                    ++flippedKongs;
                    EXPECT_EQ(c.byte16, 0) << "no die and no replacement for the flipped tile";
                    EXPECT_NE(t.sent[i + 1].cmd, CMD_DRAW);
                } else {
                    ++kongs;
                    EXPECT_GE(c.byte16, 1);
                    EXPECT_LE(c.byte16, 6);
                    EXPECT_EQ(t.sent[i + 1].cmd, CMD_DRAW);
                    EXPECT_EQ(t.sent[i + 1].seat, c.seat) << "the claimer draws the replacement";
                }
                break;
            // One tile leaves the hand and one is drawn, so its size is unchanged; the two middle
            // values stay zero because only one tile is laid.
            case OP_SINGLE_GANG:
                ++kongs;
                EXPECT_EQ(c.v[1], 0);
                EXPECT_EQ(c.v[2], 0);
                EXPECT_EQ(t.sent[i + 1].cmd, CMD_DRAW);
                EXPECT_EQ(t.sent[i + 1].seat, c.seat);
                break;
            default:
                break;
            }
        }
    }
    EXPECT_GT(kongs, 0);
    EXPECT_GT(pongs, 0);
    EXPECT_GT(flippedKongs, 0);
}

// The arranged hand of --arrange-claims, whatever the seed (the kong's die
// picks the replacement tile) and wherever the client sits: the client's
// offers come in their planned order, and each planned answer is taken.
TEST(ServerEngine, TheArrangedHandOffersAKongAPongAndAWinInTurn)
{
    namespace k = engine::claims_hand;
    std::set<int> dice;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        // The client takes each seat index in ten of the 40 seeds. It also deals, so the first
        // turn is its own.
        const int own = int(seed % 4);
        std::mt19937 rng(seed);
        engine::HandSetup s;
        s.ownIndex = own;
        s.dealerIndex = own;
        s.wallHead = int(rng() % 108);
        // The head must be chosen first, as the arranged wall is built around it; any of the 108
        // places may be the head, so the arrangement has to hold across the wrap too.
        s.wall = engine::ClaimsWall(s.wallHead, rng);
        std::vector<Sent> sent;
        // The callback holds sent by reference, so sent is declared before the hand and outlives
        // it.
        engine::Hand hand(s, seed, [&](const FrameBuilder &f, int) {
            const auto &b = f.Bytes();
            Sent x{b[3], b[6], {}, b[16], b[100]};
            for (std::size_t j = 0; j < 4; ++j)
                x.v[j] = b[9 + 2 * j];
            sent.push_back(x);
        });
        const int mask = 1 << own;
        // Gives the offered bits, or -1 when the last frame is not an offer to the client. It uses
        // EXPECT because ASSERT cannot be used in a function that returns a value. OP_PASS alone
        // means a turn with nothing to claim, only a discard to make.
        const auto offer = [&] {
            EXPECT_TRUE(hand.WaitingForClient());
            return sent.empty() || sent.back().cmd != CMD_CLAIM_OFFER || sent.back().seat != mask ? -1 : sent.back().v[0];
        };
        hand.Start();
        EXPECT_EQ(hand.Flipped(), k::kFlipped);
        ASSERT_EQ(offer(), OP_PASS | OP_ANGANG);
        ASSERT_TRUE(hand.OnClientClaim(OP_ANGANG, k::kKong));
        ASSERT_EQ(offer(), OP_PASS) << "after the replacement draw";
        // The last three frames are the kong's claim, its replacement draw and the new offer, so
        // the die is in the third from the end.
        dice.insert(sent[sent.size() - 3].byte16);
        ASSERT_TRUE(hand.OnClientDiscard(hand.Seats()[std::size_t(own)].hand.back()));
        ASSERT_EQ(offer(), OP_PASS | OP_PENG);
        // The discard on offer is the frame just before the offer itself.
        EXPECT_EQ(sent[sent.size() - 2].cmd, CMD_DISCARD);
        EXPECT_EQ(sent[sent.size() - 2].v[3], k::kPong);
        ASSERT_TRUE(hand.OnClientClaim(OP_PENG, k::kPong));
        ASSERT_EQ(offer(), OP_PASS);
        // The pong brought no draw, so the client must let a tile go; with this one gone, the hand
        // waits for the planned winning tile.
        ASSERT_TRUE(hand.OnClientDiscard(k::kLone));
        ASSERT_EQ(offer(), OP_PASS | OP_HU);
        EXPECT_EQ(sent[sent.size() - 2].v[3], k::kWin);
        ASSERT_TRUE(hand.OnClientClaim(OP_HU, 0));
        ASSERT_TRUE(hand.AskingChuZheng());
        ASSERT_TRUE(hand.OnClientChuZheng(1));
        const engine::HandResult &r = hand.Result();
        ASSERT_TRUE(r.over);
        EXPECT_EQ(r.winner, own);
        // The seat after the client supplies the winning tile; for a client at index 3 that is
        // index 0.
        EXPECT_EQ(r.discarder, (own + 1) % 4);
        // Only the client's answer of 1 sets a flag; the robots do not declare in this hand.
        EXPECT_EQ(r.declared, (std::array<bool, 4>{own == 0, own == 1, own == 2, own == 3}));
        const auto &melds = hand.Seats()[std::size_t(own)].melds;
        ASSERT_EQ(melds.size(), 2u);
        EXPECT_EQ(melds[0].kind, engine::MeldKind::ConcealedKong);
        EXPECT_EQ(melds[0].tile, k::kKong);
        EXPECT_EQ(melds[1].kind, engine::MeldKind::Pong);
        EXPECT_EQ(melds[1].tile, k::kPong);
        EXPECT_EQ(hand.TilesAccountedFor(), 108);
    }
    // All six faces must have come up over the 40 seeds, so cutting the seed count can make this
    // fail.
    EXPECT_EQ(dice.size(), 6u) << "every replacement place was tried";
}

} // namespace
