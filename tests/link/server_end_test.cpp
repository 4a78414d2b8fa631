// The end of a hand at the stand-in server: the score rules on their own
// (a table of cases), the score and row frames byte by byte, and whole
// hands ending with the 出争 round, the horses, the reveal, four scores
// and four rows in that order.
#include "hand_engine.h"
#include "link/commands.h"
#include "table/gbk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

using engine::Meld;
using engine::MeldKind;
using engine::ScoreInput;
using engine::Tile;

std::int64_t I64At(const wire::Frame &f, std::size_t at)
{
    std::uint64_t v = 0;
    for (std::size_t k = 0; k < 8; ++k)
        v |= std::uint64_t(f[at + k]) << (8 * k);
    return std::int64_t(v);
}

// A sign byte (0 negative) and an 8-byte magnitude.
std::int64_t SignedAt(const wire::Frame &f, std::size_t signAt)
{
    const std::int64_t m = I64At(f, signAt + 1);
    return f[signAt] == 0 ? -m : m;
}

TEST(ServerEnd, HorsesFallOnSeatsByRankFromTheDealer)
{
    // {tile, dealer, seat}
    const std::array<int, 3> cases[] = {
        {0x21, 2, 2}, {0x25, 2, 2}, {0x29, 2, 2}, {0x42, 2, 3}, {0x46, 2, 3},
        {0x83, 2, 0}, {0x87, 0, 2}, {0x44, 1, 0}, {0x48, 3, 2}, {0x22, 3, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(engine::HorseSeat(Tile(c[0]), c[1]), c[2]) << std::hex << c[0] << " dealer " << c[1];
}

struct ScoreCase {
    const char *name;
    ScoreInput in;
    std::array<std::int64_t, 4> base, horse1, horse2, final;
};

ScoreInput Won(int dealer, int winner, bool selfDrawn, int discarder)
{
    ScoreInput in;
    in.dealer = dealer;
    in.winner = winner;
    in.selfDrawn = selfDrawn;
    in.discarder = discarder;
    in.stake = 100;
    return in;
}

// Ten points of the sheet's lines are one unit: 自摸 60 / -20 each is 2 units
// from every loser, 点炮 -10 is 1 unit from the discarder alone, 暗杠 60 /
// -20, 回头杠 30 / -10, 明杠 10 / -10 from the supplier alone. A win payment
// is doubled for 硬胡 and multiplied by both seats' factors (出争 2, n wild
// tiles laid 2^n, all four 2 more); nobody doubles for dealing.
TEST(ServerEnd, ScoreRules)
{
    std::vector<ScoreCase> cases;
    const auto money = [](ScoreCase &c) {
        for (std::size_t s = 0; s < 4; ++s)
            c.final[s] = (c.base[s] + c.horse1[s] + c.horse2[s]) * c.in.stake * c.in.diceFactor;
    };
    {
        // Seat 1 wins on seat 2's discard; seat 0 deals and pays nothing.
        ScoreCase c{"点炮: the discarder alone pays 1, the dealer like anyone", Won(0, 1, false, 2), {}, {}, {}, {}};
        c.base = {0, 1, -1, 0};
        money(c);
        cases.push_back(c);
    }
    {
        ScoreCase c{"a hard win doubles; a discard after a kong pays as any discard", Won(0, 1, false, 2), {}, {}, {},
                    {}};
        c.in.hardWin = true;
        c.in.afterKong = true;
        c.base = {0, 2, -2, 0};
        money(c);
        cases.push_back(c);
    }
    {
        ScoreCase c{"self-drawn by the dealer: every loser pays 2, no dealer doubling", Won(3, 3, true, -1), {}, {},
                    {}, {}};
        c.base = {-2, -2, -2, 6};
        money(c);
        cases.push_back(c);
    }
    {
        ScoreCase c{"self-drawn and hard: every loser pays 4", Won(0, 2, true, -1), {}, {}, {}, {}};
        c.in.hardWin = true;
        c.base = {-4, -4, 12, -4};
        money(c);
        cases.push_back(c);
    }
    {
        // Seat 1 pays 2 × 2 (winner) × 2 (its own) = 8, seats 2 and 3 2 × 2.
        ScoreCase c{"出争 doubles a win payment on either side", Won(0, 0, true, -1), {}, {}, {}, {}};
        c.in.declared = {true, true, false, false};
        c.base = {8 + 4 + 4, -8, -4, -4};
        money(c);
        cases.push_back(c);
    }
    {
        // Only seat 3 pays: 1 × 2 (hard) × 2 (its 出争) = 4; seat 2's 出争
        // doubles nothing it does not pay.
        ScoreCase c{"出争 of a seat that pays nothing changes nothing", Won(1, 0, false, 3), {}, {}, {}, {}};
        c.in.hardWin = true;
        c.in.declared = {false, false, true, true};
        c.base = {4, 0, 0, -4};
        money(c);
        cases.push_back(c);
    }
    {
        // Factors: seat 0 1, seat 1 2^1, seat 2 2^4 × 2 = 32, seat 3 2^2.
        // Seat 1 takes 2 × 2 × 1, 2 × 2 × 32 and 2 × 2 × 4.
        ScoreCase c{"wild tiles laid alone: 2^n on either side, all four 2 more, no kong money", Won(0, 1, true, -1),
                    {}, {}, {}, {}};
        c.in.wildKongs = {0, 1, 4, 2};
        c.base = {-4, 4 + 128 + 16, -128, -16};
        money(c);
        cases.push_back(c);
    }
    {
        ScoreCase c{"an empty wall: kongs alone are paid", Won(0, -1, false, -1), {}, {}, {}, {}};
        c.in.melds[1] = {{MeldKind::ConcealedKong, 0x25, false, -1}, {MeldKind::Pong, 0x27, false, 0}};
        c.in.melds[3] = {{MeldKind::DiscardKong, 0x44, false, 2}};
        c.in.wildKongs[0] = 2;
        // Seat 1's 暗杠: 2 from each of three; seat 3's 明杠: 1 from seat 2
        // alone; seat 0's wild tiles: nothing.
        c.base = {-2, 6, -2 - 1, -2 + 1};
        money(c);
        cases.push_back(c);
    }
    {
        ScoreCase c{"回头杠 1 from every other seat, the flipped tiles' 暗杠 2, their 明杠 1 from the supplier",
                    Won(2, 0, false, 3), {}, {}, {}, {}};
        c.in.melds[0] = {{MeldKind::AddedKong, 0x23, false, 1}};
        c.in.melds[2] = {{MeldKind::FlippedConcealed, 0x88, false, -1}, {MeldKind::FlippedKong, 0x46, false, 0}};
        // Seat 0: +3 (回头杠) -2 (暗杠) -1 (明杠, its tile) +1 (seat 3's
        // discard, soft); seat 2: -1 +6 +1.
        c.base = {3 - 2 - 1 + 1, -1 - 2, -1 + 6 + 1, -1 - 2 - 1};
        money(c);
        cases.push_back(c);
    }
    {
        // Seat 0 deals seat 2 the winning tile: 1 × 2 (hard) × 2 (seat 2's
        // 出争) × 2 (seat 0's 出争) × 2 (seat 0's wild tile) = 16. Seat 3's
        // three wild tiles pay nothing: it is no side of the payment.
        ScoreCase c{"everything at once on a discard", Won(3, 2, false, 0), {}, {}, {}, {}};
        c.in.hardWin = true;
        c.in.declared = {true, false, true, false};
        c.in.wildKongs = {1, 0, 0, 3};
        c.in.melds[0] = {{MeldKind::DiscardKong, 0x29, false, 3}};
        c.in.melds[3] = {{MeldKind::ConcealedKong, 0x41, false, -1}};
        c.base = {-16 + 1 - 2, -2, 16 - 2, -1 + 6};
        money(c);
        cases.push_back(c);
    }
    {
        // Dealer 0; horse 0x21 falls on seat 0, the winner; horse 0x43 on seat 2.
        ScoreCase c{"horses: on the winner every loser pays, on a loser the winner pays", Won(0, 0, false, 1), {},
                    {}, {}, {}};
        c.in.horses = {0x21, 0x43};
        c.base = {1, -1, 0, 0};
        c.horse1 = {3, -1, -1, -1};
        c.horse2 = {-1, 0, 1, 0};
        money(c);
        cases.push_back(c);
    }
    {
        // Seat 1 discards and both declared: its win payment is 1 × 2 × 2.
        ScoreCase c{"出争 doubles each horse payment of its declarer", Won(0, 0, false, 1), {}, {}, {}, {}};
        c.in.horses = {0x25, 0x42};  // seat 0 (winner), seat 1
        c.in.declared = {true, true, false, false};
        c.base = {4, -4, 0, 0};
        c.horse1 = {4 + 2 + 2, -4, -2, -2};
        c.horse2 = {-4, 4, 0, 0};
        money(c);
        cases.push_back(c);
    }
    {
        // 6+6: the units stay, the money is twelve times theirs.
        ScoreCase c{"a pair of dice multiplies the money by their sum, horses too", Won(0, 0, false, 1), {}, {}, {},
                    {}};
        c.in.horses = {0x21, 0x43};  // seat 0 (winner), seat 2
        c.in.diceFactor = engine::DiceFactor({6, 6});
        ASSERT_EQ(c.in.diceFactor, 12);
        c.base = {1, -1, 0, 0};
        c.horse1 = {3, -1, -1, -1};
        c.horse2 = {-1, 0, 1, 0};
        money(c);
        EXPECT_EQ(c.final[0], 3 * 100 * 12);
        cases.push_back(c);
    }
    {
        ScoreCase c{"a large stake keeps 64-bit amounts", Won(1, 1, true, -1), {}, {}, {}, {}};
        c.in.stake = std::int64_t(3) << 40;
        c.base = {-2, 6, -2, -2};
        money(c);
        cases.push_back(c);
    }
    for (const ScoreCase &c : cases) {
        SCOPED_TRACE(c.name);
        const auto out = engine::ScoreHand(c.in);
        std::int64_t sum = 0;
        for (std::size_t s = 0; s < 4; ++s) {
            SCOPED_TRACE(s);
            EXPECT_EQ(out[s].baseUnits, c.base[s]);
            EXPECT_EQ(out[s].horseUnits[0], c.horse1[s]);
            EXPECT_EQ(out[s].horseUnits[1], c.horse2[s]);
            EXPECT_EQ(out[s].final, c.final[s]);
            sum += out[s].final;
        }
        EXPECT_EQ(sum, 0) << "what one seat wins the others lose";
    }
}

// Only a pair doubles; the factor is the pair's sum, as the table shows it.
TEST(ServerEnd, DiceFactorOfAPairIsTheirSum)
{
    struct Case {
        std::array<int, 2> dice;
        bool doubled;
        std::int64_t factor;
    };
    for (const Case &k : {Case{{6, 6}, true, 12}, Case{{3, 3}, true, 6}, Case{{1, 1}, true, 2}, Case{{6, 5}, false, 1},
                          Case{{1, 6}, false, 1}}) {
        SCOPED_TRACE(k.dice[0] * 10 + k.dice[1]);
        EXPECT_EQ(engine::DiceDoubled(k.dice), k.doubled);
        EXPECT_EQ(engine::DiceFactor(k.dice), k.factor);
    }
}

TEST(ServerEnd, HandScoreFrameCarriesTwosComplementAmountsAndTheNote)
{
    const std::int64_t cases[][2] = {{16, 16}, {-16, 300}, {-5'000'000'000'000LL, 7'000'000'000'000LL}, {0, -1}};
    for (const auto &c : cases) {
        const auto f = engine::HandScoreFrame(4, c[0], c[1], "硬胡自摸").Bytes();
        EXPECT_EQ(f[3], CMD_HAND_SCORE);
        EXPECT_EQ(f[6], 4);
        EXPECT_EQ(f[11], 1) << "value(1) = 1 keeps the amount's sign";
        EXPECT_EQ(f[25], 1) << "byte 25 = 1 keeps the subtotal's sign";
        EXPECT_EQ(I64At(f, 16), c[0]);
        EXPECT_EQ(I64At(f, 26), c[1]);
        const std::string gbk = Gbk::Encode(QStringLiteral("硬胡自摸"));
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(&f[36]), gbk.size()), gbk);
        EXPECT_EQ(f[36 + gbk.size()], 0);
    }
    const auto neg = engine::HandScoreFrame(1, -16, 0, "").Bytes();
    EXPECT_EQ(neg[16], 0xF0);
    for (std::size_t k = 17; k < 24; ++k)
        EXPECT_EQ(neg[k], 0xFF);
}

TEST(ServerEnd, SettlementRowFollowsTheByteMap)
{
    engine::RowFacts r;
    r.won = true;
    r.afterKong = true;
    r.horse2 = true;
    r.declared = true;
    r.selfDrawn = false;
    r.dealer = true;
    r.hardWin = true;
    r.titleUtf8 = "胡牌";
    r.final = -3'200'000'000'000LL;
    r.baseUnits = 7;
    r.horseUnits = {-2, 3};
    r.wildKongs = 2;
    r.kongs = {{engine::kKongConcealed, 0x25, 2}, {engine::kKongExposed, 0x47, 8}};
    const auto f = engine::SettlementFrame(2, 300, r).Bytes();
    EXPECT_EQ(f[3], CMD_SETTLEMENT);
    EXPECT_EQ(f[6], 2);
    EXPECT_EQ(f[10] << 8 | f[11], 300) << "the stake whole in value(1)";
    EXPECT_EQ(f[15], 1) << "coins";
    const std::pair<int, int> bytes[] = {{17, 1}, {18, 4}, {19, 0}, {20, 0}, {21, 1}, {24, 1}, {25, 0},
                                         {26, 0}, {27, 1}, {54, 0}, {55, 0}, {84, 1}, {85, 2}, {86, 2},
                                         {87, 2}, {88, 0x25}, {90, 2}, {94, 3}, {95, 0x47}, {97, 8}, {101, 0}};
    for (auto [at, v] : bytes)
        EXPECT_EQ(f[std::size_t(at)], v) << "byte " << at;
    const std::string title = Gbk::Encode(QStringLiteral("胡牌"));
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&f[28]), title.size()), title);
    EXPECT_EQ(f[28 + title.size()], 0);
    EXPECT_EQ(SignedAt(f, 44), r.final);
    EXPECT_EQ(SignedAt(f, 56), 7);
    EXPECT_EQ(SignedAt(f, 65), -2);
    EXPECT_EQ(SignedAt(f, 75), 3);
    for (std::size_t k = 115; k < 260; ++k)
        EXPECT_EQ(f[k], 0) << k;
}

TEST(ServerEnd, RowsNameEachKongsKindAndWhoSuppliedIt)
{
    ScoreInput in = Won(0, 1, false, 3);
    in.melds[0] = {{MeldKind::ConcealedKong, 0x25, false, -1},
                   {MeldKind::Pong, 0x27, false, 2},
                   {MeldKind::AddedKong, 0x23, false, 1},
                   {MeldKind::DiscardKong, 0x29, false, 3}};
    in.melds[2] = {{MeldKind::FlippedConcealed, 0x87, false, -1}, {MeldKind::FlippedKong, 0x46, false, 1}};
    in.wildKongs[3] = 2;
    in.titlesUtf8 = {"雀圣", "雀侠", "雀士", "雀友"};
    const auto rows = engine::SettlementRows(in, engine::ScoreHand(in));
    struct Want {
        int kind, tile, supplierMask;
        bool operator==(const engine::RowFacts::Kong &k) const
        {
            return k.kind == kind && k.tile == tile && k.supplierMask == supplierMask;
        }
    };
    // 暗杠 and 回头杠 name the owner, 明杠 the seat that dealt its tile.
    const std::vector<Want> seat0 = {
        {engine::kKongConcealed, 0x25, 1}, {engine::kKongAdded, 0x23, 1}, {engine::kKongExposed, 0x29, 8}};
    const std::vector<Want> seat2 = {{engine::kKongConcealed, 0x87, 4}, {engine::kKongExposed, 0x46, 2}};
    ASSERT_EQ(rows[0].kongs.size(), seat0.size()) << "the pong is no kong";
    for (std::size_t k = 0; k < seat0.size(); ++k)
        EXPECT_TRUE(seat0[k] == rows[0].kongs[k]) << k;
    ASSERT_EQ(rows[2].kongs.size(), seat2.size());
    for (std::size_t k = 0; k < seat2.size(); ++k)
        EXPECT_TRUE(seat2[k] == rows[2].kongs[k]) << k;
    EXPECT_TRUE(rows[1].kongs.empty());
    EXPECT_TRUE(rows[3].kongs.empty());
    EXPECT_EQ(rows[3].wildKongs, 2);
    EXPECT_EQ(rows[3].dealtIn, 1);
    // Winner, discarder or neither: each row carries its seat's level, not
    // the hand's result, for the client shows it under the name.
    for (std::size_t s = 0; s < 4; ++s)
        EXPECT_EQ(rows[s].titleUtf8, in.titlesUtf8[s]) << s;
    EXPECT_TRUE(rows[0].dealer);
}

struct Sent {
    wire::Frame f;
    int Cmd() const { return f[3]; }
    int Seat() const { return f[6]; }
    int V(int i) const { return f[9 + 2 * std::size_t(i)]; }
};

// Whole hands with the client in seat index 1: it answers offers as the
// automatic discard does and the 出争 question by the seed.
TEST(ServerEnd, WholeHandsEndWithTheRoundTheHorsesTheRevealTheScoresAndTheRows)
{
    int wins = 0, empties = 0, questions = 0, horses = 0, peeks = 0;
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        engine::HandSetup s;
        s.ownIndex = 1;
        s.dealerIndex = int(seed % 4);
        s.wallHead = int(rng() % 36) * 3;
        s.stake = 50;
        s.totalsBefore = {1000, -2000, 0, 1000};
        std::size_t n = 0;
        for (int suit : {2, 4, 8})
            for (int rank = 1; rank <= 9; ++rank)
                for (int k = 0; k < 4; ++k)
                    s.wall[n++] = Tile(suit << 4 | rank);
        std::shuffle(s.wall.begin(), s.wall.end(), rng);
        std::vector<Sent> sent;
        std::unique_ptr<engine::Hand> hand;
        hand = std::make_unique<engine::Hand>(s, seed, [&](const FrameBuilder &f, int) {
            sent.push_back({f.Bytes()});
            ASSERT_EQ(hand->TilesAccountedFor(), 108);
        });
        hand->Start();
        const bool declare = seed % 3 == 0;
        for (int guard = 0; guard < 600 && !hand->Result().over; ++guard) {
            if (hand->AskingChuZheng()) {
                ++questions;
                EXPECT_EQ(sent.back().Cmd(), CMD_CHUZHENG);
                EXPECT_EQ(sent.back().V(1), 1);
                EXPECT_EQ(sent.back().Seat(), 2) << "asked of the client alone";
                EXPECT_FALSE(hand->OnClientDiscard(hand->Seats()[1].hand.back())) << "no play during the round";
                ASSERT_TRUE(hand->OnClientChuZheng(declare ? 1 : 0));
            } else {
                hand->OnClientTimeout();
            }
        }
        ASSERT_TRUE(hand->Result().over);
        EXPECT_FALSE(hand->WaitingForClient());
        const engine::HandResult &r = hand->Result();
        (r.winner >= 0 ? wins : empties) += 1;

        // The end: from the winning claim (or the last frame of play) on.
        std::size_t at = 0;
        for (std::size_t i = 0; i < sent.size(); ++i)
            if (sent[i].Cmd() == CMD_CLAIM && sent[i].V(0) == OP_HU)
                at = i + 1;
        if (r.winner < 0)
            while (sent[at].Cmd() != CMD_REVEAL)
                ++at;
        // The 出争 round: only after a win; declarations name their seat.
        std::array<bool, 4> declared{};
        for (; at < sent.size() && sent[at].Cmd() == CMD_CHUZHENG; ++at) {
            if (sent[at].V(1) == 1)
                continue;
            EXPECT_EQ(sent[at].V(3), 1);
            declared[std::size_t(sent[at].Seat() == 8 ? 3 : sent[at].Seat() / 2)] = true;
        }
        EXPECT_EQ(declared, r.declared);
        if (r.winner >= 0) {
            EXPECT_TRUE(r.declared[std::size_t(r.winner)]) << "a winning robot stakes its horses";
            if (r.winner != 1) {
                EXPECT_EQ(r.declared[1], declare);
            }
        }
        // The horses.
        if (r.winner >= 0 && r.wallLeft >= 2) {
            ++horses;
            ASSERT_EQ(sent[at].Cmd(), CMD_BUY_HORSE);
            ASSERT_EQ(r.horses.size(), 2u);
            EXPECT_EQ(sent[at].V(1), r.horses[0]);
            EXPECT_EQ(sent[at].V(3), r.horses[1]);
            ++at;
        } else {
            EXPECT_TRUE(r.horses.empty());
        }
        // The reveal: every seat's hidden tiles, four a frame, in value(3),
        // value(2), value(1), value(0).
        std::array<std::vector<Tile>, 4> revealed{};
        bool firstReveal = true;
        for (; at < sent.size() && sent[at].Cmd() == CMD_REVEAL; ++at) {
            const int seat = sent[at].Seat() == 8 ? 3 : sent[at].Seat() / 2;
            for (int v = 3; v >= 0; --v)
                if (sent[at].V(v) != 0)
                    revealed[std::size_t(seat)].push_back(Tile(sent[at].V(v)));
            if (firstReveal && sent[at].f[16] != 0)
                ++peeks;
            for (std::size_t k = 16; k < 21 && !firstReveal; ++k) {
                EXPECT_EQ(sent[at].f[k], 0) << "wall tiles in the first frame only";
            }
            firstReveal = false;
        }
        for (std::size_t seat = 0; seat < 4; ++seat) {
            std::vector<Tile> hidden = hand->Seats()[seat].hand;
            if (int(seat) == r.winner && !r.selfDrawn)
                hidden.erase(std::find(hidden.begin(), hidden.end(), r.winningTile));
            std::sort(hidden.begin(), hidden.end());
            EXPECT_EQ(revealed[seat], hidden) << "seat " << seat;
        }
        // Four scores, then four rows, one per seat.
        std::int64_t sum = 0;
        for (int k = 0; k < 4; ++k, ++at) {
            ASSERT_LT(at, sent.size());
            ASSERT_EQ(sent[at].Cmd(), CMD_HAND_SCORE);
            const std::size_t seat = std::size_t(k);
            EXPECT_EQ(sent[at].Seat(), 1 << k);
            EXPECT_EQ(I64At(sent[at].f, 16), r.scores[seat].final);
            // The subtotal is the hand's money before the dice factor, not
            // the seat's running total.
            EXPECT_EQ(I64At(sent[at].f, 26), r.scores[seat].subtotal);
            EXPECT_EQ(r.scores[seat].subtotal * engine::DiceFactor(s.dice), r.scores[seat].final);
            EXPECT_EQ(r.totals[seat], s.totalsBefore[seat] + r.scores[seat].final);
            sum += r.scores[seat].final;
        }
        EXPECT_EQ(sum, 0);
        for (int k = 0; k < 4; ++k, ++at) {
            ASSERT_LT(at, sent.size());
            ASSERT_EQ(sent[at].Cmd(), CMD_SETTLEMENT);
            const auto &f = sent[at].f;
            const std::size_t seat = std::size_t(k);
            EXPECT_EQ(sent[at].Seat(), 1 << k);
            EXPECT_EQ(f[11], 50) << "stake";
            EXPECT_EQ(f[17], k == r.winner ? 1 : 0);
            EXPECT_EQ(f[21], r.declared[seat] ? 1 : 0);
            EXPECT_EQ(f[25], k == r.discarder ? 1 : 0);
            EXPECT_EQ(f[26], k == r.winner && r.selfDrawn ? 1 : 0);
            EXPECT_EQ(f[27], k == s.dealerIndex ? 1 : 0);
            EXPECT_EQ(f[20], r.scores[seat].horseOwner[0] ? 1 : 0);
            EXPECT_EQ(f[24], r.scores[seat].horseOwner[1] ? 1 : 0);
            EXPECT_EQ(SignedAt(f, 44), r.scores[seat].final);
            EXPECT_EQ(SignedAt(f, 56), r.scores[seat].baseUnits);
            EXPECT_EQ(SignedAt(f, 65), r.scores[seat].horseUnits[0]);
            EXPECT_EQ(SignedAt(f, 75), r.scores[seat].horseUnits[1]);
            EXPECT_EQ(SignedAt(f, 44), 50 * engine::DiceFactor(s.dice) *
                                           (SignedAt(f, 56) + SignedAt(f, 65) + SignedAt(f, 75)))
                << "final = units × stake × the dice factor";
            int kongs = 0;
            for (const Meld &m : hand->Seats()[seat].melds) {
                if (!m.IsKong() || kongs >= 4)
                    continue;
                const std::size_t at = 87 + 7 * std::size_t(kongs++);
                EXPECT_EQ(f[at], engine::KongKindOf(m));
                EXPECT_EQ(f[at + 1], m.tile);
                EXPECT_EQ(f[at + 3], 1 << (engine::KongKindOf(m) == engine::kKongExposed ? m.from : k));
            }
            EXPECT_EQ(f[86], kongs);
            EXPECT_EQ(f[85], hand->Seats()[seat].wildKongs);
        }
        EXPECT_EQ(at, sent.size()) << "nothing after the rows";
    }
    EXPECT_GT(wins, 5);
    EXPECT_GT(empties, 0);
    EXPECT_GT(questions, 5);
    EXPECT_GT(horses, 5);
    EXPECT_GT(peeks, 5);
}

} // namespace
