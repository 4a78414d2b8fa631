// The stand-in server's rows through the client's settlement run: the
// sheet's explanatory lines (自摸, 点炮, the kongs, in points, ten to a unit)
// with the doublings it shows (硬胡, 出争, 杠赖子, 四赖杠) add up to the money
// it prints before the horses, seat by seat; and the dice factor it shows
// (骰子加倍) is the one the hand's 总分 and 最终分 carry.
#include "../table/hand_fixture.h"
#include "hand_engine.h"
#include "list_items.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "window/main_form.h"
#include "window/table_controls.h"

#include <QListWidget>

#include <gtest/gtest.h>

#include <optional>

namespace {

using engine::MeldKind;
using engine::ScoreInput;

constexpr std::int16_t kStake = 50;

// What one column of the sheet says, read back from its lines.
struct Column {
    bool won = false, hard = false;
    std::int64_t factor = 1;     // 出争, 杠赖子 and 四赖杠 multiplied
    std::int64_t winPoints = 0;  // 自摸 / -20 / 点炮
    std::int64_t kongPoints = 0;
    int kongLines = 0;
    std::optional<std::int64_t> beforeHorses;
};

// The number after the last full-width colon of a kong line.
std::int64_t PointsAfterColon(const QString &line)
{
    bool ok = false;
    const std::int64_t v = line.mid(line.lastIndexOf(u'：') + 1).toLongLong(&ok);
    EXPECT_TRUE(ok) << line.toStdString();
    return v;
}

Column Read(const QStringList &lines)
{
    Column c;
    const QString wild = QStringLiteral("杠赖子："), before = QStringLiteral("买马之前得分: ");
    for (const QString &line : lines) {
        if (line == QStringLiteral("出争　×2") || line == QStringLiteral("四赖杠×2")) {
            c.factor *= 2;
        } else if (line == QStringLiteral("硬胡　×2") || line == QStringLiteral("软胡")) {
            c.won = true;
            c.hard = line != QStringLiteral("软胡");
        } else if (line.startsWith(wild) && line.endsWith(QStringLiteral("×2"))) {
            const int n = line.mid(wild.size(), line.size() - wild.size() - 2).toInt();
            c.factor <<= n;
        } else if (line == QStringLiteral("自摸   60")) {
            c.winPoints += 60;
        } else if (line == QStringLiteral("     -20")) {
            c.winPoints -= 20;
        } else if (line == QStringLiteral("点炮  -10")) {
            c.winPoints -= 10;
        } else if (line.contains(QStringLiteral("杠：")) && !line.startsWith(wild)) {
            c.kongPoints += PointsAfterColon(line);
            ++c.kongLines;
        } else if (line.startsWith(before) && line.endsWith(QStringLiteral("金币"))) {
            c.beforeHorses = line.mid(before.size(), line.size() - before.size() - 2).toLongLong();
        }
    }
    return c;
}

struct HandCase {
    const char *name;
    ScoreInput in;
    // Lines the sheet must show somewhere, so that every rule is in play.
    std::vector<QString> shown;
};

ScoreInput Won(int dealer, int winner, bool selfDrawn, int discarder)
{
    ScoreInput in;
    in.dealer = dealer;
    in.winner = winner;
    in.selfDrawn = selfDrawn;
    in.discarder = discarder;
    in.stake = kStake;
    in.titlesUtf8 = {"雀圣", "雀侠", "雀士", "雀友"};
    return in;
}

std::vector<HandCase> Hands()
{
    std::vector<HandCase> hands;
    {
        HandCase h{"self-drawn, hard, 出争 on both sides, a wild tile, every kind of kong", Won(0, 2, true, -1), {}};
        h.in.hardWin = true;
        h.in.declared = {true, false, true, false};
        h.in.wildKongs = {0, 1, 0, 0};
        h.in.melds[0] = {{MeldKind::ConcealedKong, 0x25, false, -1}};
        h.in.melds[1] = {{MeldKind::AddedKong, 0x43, false, 3}};
        h.in.melds[2] = {{MeldKind::DiscardKong, 0x29, false, 1}};
        h.in.melds[3] = {{MeldKind::FlippedConcealed, 0x87, false, -1}};
        h.in.horses = {0x21, 0x46};
        h.shown = {QStringLiteral("自摸   60"), QStringLiteral("硬胡　×2"), QStringLiteral("出争　×2"),
                   QStringLiteral("杠赖子：1×2"), QStringLiteral("5条暗杠：60"), QStringLiteral("3万回头杠：30"),
                   QStringLiteral("9条明杠：10"), QStringLiteral("9条明杠：-10"), QStringLiteral("7筒暗杠：-20")};
        hands.push_back(h);
    }
    {
        HandCase h{"on a discard after a kong, the discarder with four wild tiles and 出争", Won(1, 1, false, 3), {}};
        h.in.hardWin = true;
        h.in.afterKong = true;
        h.in.declared = {false, true, false, true};
        h.in.wildKongs = {0, 0, 0, 4};
        h.in.melds[0] = {{MeldKind::FlippedKong, 0x87, false, 2}};
        h.in.melds[1] = {{MeldKind::ConcealedKong, 0x81, false, -1}};
        h.in.melds[2] = {{MeldKind::DiscardKong, 0x44, false, 0}, {MeldKind::AddedKong, 0x23, false, 1}};
        h.shown = {QStringLiteral("点炮  -10"), QStringLiteral("杠上炮"), QStringLiteral("杠赖子：4×2"),
                   QStringLiteral("四赖杠×2"), QStringLiteral("7筒明杠：-10"), QStringLiteral("4万明杠：-10")};
        hands.push_back(h);
    }
    {
        HandCase h{"soft self-draw by the dealer, 出争 of a loser alone", Won(3, 3, true, -1), {}};
        h.in.declared = {false, true, false, false};
        h.in.melds[0] = {{MeldKind::DiscardKong, 0x26, false, 3}};
        h.shown = {QStringLiteral("软胡"), QStringLiteral("     -20"), QStringLiteral("6条明杠：-10")};
        hands.push_back(h);
    }
    {
        HandCase h{"an empty wall: the kongs alone", Won(2, -1, false, -1), {}};
        h.in.wildKongs = {2, 0, 0, 0};
        h.in.melds[1] = {{MeldKind::ConcealedKong, 0x45, false, -1}, {MeldKind::DiscardKong, 0x28, false, 3}};
        h.shown = {QStringLiteral("5万暗杠：60"), QStringLiteral("8条明杠：10"), QStringLiteral("流局")};
        hands.push_back(h);
    }
    {
        HandCase h{"an empty wall without a kong", Won(1, -1, false, -1), {}};
        h.shown = {QStringLiteral(" 黄庄 ")};
        hands.push_back(h);
    }
    return hands;
}

// The stand-in scores the hand, and its four hand scores and four rows
// reach the client; the scores by server seat.
std::array<engine::SeatScore, 4> EndHand(TestClient &t, const ScoreInput &in)
{
    const auto scores = engine::ScoreHand(in);
    const auto rows = engine::SettlementRows(in, scores);
    // The horse notice's five seconds pass in a few readings of the clock.
    t.clock.stepPerRead = 1.0;
    for (int s = 0; s < 4; ++s)
        Dispatch(t, {engine::HandScoreFrame(1 << s, scores[std::size_t(s)].final, scores[std::size_t(s)].subtotal,
                                            engine::HandNote(in))
                         .Bytes()});
    for (int s = 0; s < 4; ++s)
        Dispatch(t, {engine::SettlementFrame(1 << s, kStake, rows[std::size_t(s)]).Bytes()});
    return scores;
}

TEST(ServerRowsSheet, EachSeatsMoneyBeforeTheHorsesIsWhatItsLinesSay)
{
    for (const HandCase &h : Hands()) {
        SCOPED_TRACE(h.name);
        auto t = PlayingClient(0, 1 << h.in.dealer);
        Client &c = t->c();
        const auto scores = EndHand(*t, h.in);
        ASSERT_EQ(c.results.settlementRuns, 1);

        const Score &form = Forms::ScoreForm(c);
        std::array<Column, 4> seat{};  // by server seat
        QStringList all;
        for (int v = 0; v < 4; ++v) {
            const QStringList lines = ListItems(form.State[std::size_t(v)]);
            all << lines;
            const int mask = c.table.custom[std::size_t(v)].Seat;
            const int s = mask == 8 ? 3 : mask / 2;
            ASSERT_EQ(1 << s, mask);
            seat[std::size_t(s)] = Read(lines);
        }
        for (const QString &line : h.shown)
            EXPECT_TRUE(all.contains(line)) << line.toStdString();

        // A win line's points go from the payer to the winner, times 硬胡 and
        // both seats' factors; kong points are each seat's own.
        std::array<std::int64_t, 4> money{};
        int winners = 0;
        for (std::size_t w = 0; w < 4; ++w) {
            if (!seat[w].won)
                continue;
            ++winners;
            std::int64_t lostPoints = 0;
            for (std::size_t p = 0; p < 4; ++p) {
                if (p == w)
                    continue;
                EXPECT_LE(seat[p].winPoints, 0);
                const std::int64_t m =
                    seat[p].winPoints * kStake / 10 * (seat[w].hard ? 2 : 1) * seat[w].factor * seat[p].factor;
                money[p] += m;
                money[w] -= m;
                lostPoints += seat[p].winPoints;
            }
            EXPECT_TRUE(seat[w].winPoints == 0 || seat[w].winPoints == -lostPoints)
                << "自摸 60 is what the others lose";
        }
        EXPECT_EQ(winners, h.in.winner >= 0 ? 1 : 0);
        std::int64_t kongs = 0;
        for (std::size_t s = 0; s < 4; ++s) {
            SCOPED_TRACE(s);
            money[s] += seat[s].kongPoints * kStake / 10;
            kongs += seat[s].kongPoints;
            ASSERT_TRUE(seat[s].beforeHorses.has_value());
            EXPECT_EQ(*seat[s].beforeHorses, money[s]) << "the sheet's lines and its money";
            EXPECT_EQ(*seat[s].beforeHorses, scores[s].baseUnits * kStake);
        }
        EXPECT_EQ(kongs, 0) << "every kong line's gain is the others' loss";

        // Under each name stays the player's level, whatever the hand did
        // for the seat: the next hand starts with it.
        for (int v = 0; v < 4; ++v) {
            const int mask = c.table.custom[std::size_t(v)].Seat;
            const int s = mask == 8 ? 3 : mask / 2;
            EXPECT_EQ(c.form->Level[std::size_t(v)]->text(), QString::fromStdString(h.in.titlesUtf8[std::size_t(s)]))
                << "position " << v;
        }
    }
}

// The number a line carries after its label, up to a unit text.
std::optional<std::int64_t> AmountAfter(const QStringList &lines, const QString &label)
{
    for (const QString &line : lines)
        if (line.startsWith(label)) {
            QString n = line.mid(label.size());
            n.remove(QStringLiteral("金币"));
            bool ok = false;
            const std::int64_t v = n.toLongLong(&ok);
            if (ok)
                return v;
        }
    return std::nullopt;
}

// A pair of dice multiplies the hand: the table says 骰子加倍 × the dice's
// sum, its 小计 is the hand's money before it (the lines' money, not a
// running total), and the server's 总分 and 最终分 are that times it.
TEST(ServerRowsSheet, TheDiceFactorOnTheSheetIsTheOneItsTotalsCarry)
{
    struct Dice {
        int d0, d1;
        const char *shown;  // the factor's line, or none
    };
    for (const Dice &d : {Dice{6, 6, "骰子加倍 ×12"}, Dice{3, 3, "骰子加倍 ×6"}, Dice{2, 5, nullptr}}) {
        SCOPED_TRACE(d.d0 * 10 + d.d1);
        ScoreInput in = Won(0, 2, true, -1);
        in.melds[1] = {{MeldKind::ConcealedKong, 0x25, false, -1}};
        in.horses = {0x21, 0x43};
        const std::array<int, 2> dice{d.d0, d.d1};
        in.diceFactor = engine::DiceFactor(dice);
        auto t = PlayingClient(0, 1);
        Client &c = t->c();
        // The hand's start as the stand-in sends it.
        Dispatch(*t, HandStartFrame(1, d.d0, d.d1, engine::DiceDoubled(dice) ? 1 : 0));
        EndHand(*t, in);
        ASSERT_EQ(c.results.settlementRuns, 1);

        const Score &form = Forms::ScoreForm(c);
        for (int v = 0; v < 4; ++v) {
            SCOPED_TRACE(v);
            const QStringList lines = ListItems(form.State[std::size_t(v)]);
            std::int64_t factor = 1;
            if (d.shown) {
                ASSERT_TRUE(lines.contains(QString::fromUtf8(d.shown)));
                factor = *AmountAfter(lines, QStringLiteral("骰子加倍 ×"));
            } else {
                EXPECT_FALSE(AmountAfter(lines, QStringLiteral("骰子加倍 ×")).has_value());
            }
            const auto before = AmountAfter(lines, QStringLiteral("买马之前得分: "));
            const auto horse1 = AmountAfter(lines, QStringLiteral("第一匹马:"));
            const auto horse2 = AmountAfter(lines, QStringLiteral("第二匹马:"));
            ASSERT_TRUE(before && horse1 && horse2);
            const std::int64_t subtotal = *before + *horse1 + *horse2;
            const std::int64_t money = subtotal * factor;
            EXPECT_NE(money, 0) << "every seat pays or takes in this hand";
            if (d.shown)
                EXPECT_EQ(AmountAfter(lines, QStringLiteral("小计:")), subtotal);
            else
                EXPECT_FALSE(AmountAfter(lines, QStringLiteral("小计:")).has_value()) << "no multiplier, no 小计";
            EXPECT_EQ(AmountAfter(lines, QStringLiteral("总分：")), money);
            EXPECT_EQ(AmountAfter(lines, QStringLiteral("最终分：")), money);
            EXPECT_EQ(ListItems(form.State[std::size_t(v) + 4]), QStringList{QStringLiteral("最终分：%1金币").arg(money)});
        }
    }
}

} // namespace
