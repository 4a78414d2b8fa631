// The settlement sheet built from result rows, against sheets worked out
// by hand from the game's rules for the sheet.
#include "link/user_info.h"
#include "results/player_records.h"
#include "results/settlement_sheet.h"
#include "table/text_helpers.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

using Total::ResultRow;
using Total::SheetInput;

// Lists are compared line by line as whole strings, so this has to be exactly the rule of 20 signs
// that BuildSheet puts above and below the horse lines.
const QString kSep(20, u'=');

// Four coin rows at stake 100 for the players 甲 乙 丙 丁, nobody dealer.
SheetInput Table()
{
    // With nothing more set, these rows hold no win and no score, which BuildSheet prints as a
    // drawn hand (黄庄). A test of any other hand has to add at least a win or some money.
    SheetInput in;
    const char16_t *names[] = {u"甲", u"乙", u"丙", u"丁"};
    for (std::size_t v = 0; v < 4; ++v) {
        in.rows[v].Stake = 100;
        // The flag picks the unit on the totals: 1 prints 金币, 2 prints 金条.
        in.rows[v].UnitFlag = 1;
        in.names[v] = QString::fromUtf16(names[v]);
        in.cashText[v] = QStringLiteral("%1金币").arg(1000 * (v + 1));
    }
    // One bit for each position, by which a kong names the seat that supplied its tile: 8 is
    // position 3. The bits do not run in position order (position 0 has 4), so a bit must be
    // looked up here and not taken for an index.
    in.seatMask = {4, 2, 1, 8};
    return in;
}

// Base and horses are counted in units of the stake, while final is the finished amount. The
// caller keeps the two in step, as nothing here checks it: at stake 100, base 6 and horse1 3 go
// with final 900. The call also sets handScore to final, so a test of a capped loss has to change
// handScore after it.
void SetMoney(SheetInput &in, std::size_t v, std::int64_t final, std::int64_t base, std::int64_t horse1 = 0,
              std::int64_t horse2 = 0)
{
    in.rows[v].Final = final;
    in.amount[v] = double(final);
    in.handScore[v] = final;
    in.rows[v].Base = base;
    in.rows[v].Horse1Units = horse1;
    in.rows[v].Horse2Units = horse2;
}

TEST(SettlementSheet, SelfDrawnWinWithAHorseMatchesTheSheetWorkedByHand)
{
    // Each loser pays 2 units for the hand and 1 for the horse. The winner therefore has 3 x 2 = 6
    // units, 600 coins before the horses, and 3 x 1 = 3 more, 300 coins, which makes 900. A loser
    // has -200 - 100 = -300.
    SheetInput in = Table();
    in.rows[0].IsDealer = true;
    in.rows[1].Won = in.rows[1].ZiMo = in.rows[1].HardWin = true;
    // A cell of 1 marks the position that holds the first horse, and its name, 乙, is printed in
    // the losers' lists too. The second horse's cells all stay 0, which gives 没有马可买.
    in.rows[1].Horse1Cell = 1;
    SetMoney(in, 0, -300, -2, -1);
    SetMoney(in, 1, 900, 6, 3);
    SetMoney(in, 2, -300, -2, -1);
    SetMoney(in, 3, -300, -2, -1);
    in.winnerNote = QStringLiteral("硬胡 自摸");

    const Total::Sheet s = Total::BuildSheet(in);
    // A line of one space and an empty line are different strings to the comparison, so each kind
    // has to stay where it is. Index 2 is a space here and 庄家 in the dealer's list; index 4 is 硬胡
    // here and empty there.
    const QStringList winner = {
        QStringLiteral("初始：2000金币"), QStringLiteral("房间底金:  100"), QStringLiteral(" "), QString(),
        QStringLiteral("硬胡　×2"), QString(), QString(), QStringLiteral("自摸   60"), QString(), QString(),
        QString(), QStringLiteral("买马之前得分: 600金币"), kSep, QStringLiteral("第一匹马:300金币"),
        QStringLiteral(" ：乙"), QStringLiteral("第二匹马:0金币"), QStringLiteral(" ：没有马可买"), QString(), kSep,
        QStringLiteral("总分：900金币"), QStringLiteral(" "), QStringLiteral("硬胡 自摸"),
        QStringLiteral("最终分：900金币")};
    EXPECT_EQ(s.upper[1], winner);
    const QStringList dealer = {
        QStringLiteral("初始：1000金币"), QStringLiteral("房间底金:  100"), QStringLiteral("庄家"), QString(),
        QString(), QString(), QString(), QStringLiteral("     -20"), QString(), QString(), QString(),
        QStringLiteral("买马之前得分: -200金币"), kSep, QStringLiteral("第一匹马:-100金币"),
        QStringLiteral(" ：乙"), QStringLiteral("第二匹马:0金币"), QStringLiteral(" ：没有马可买"), QString(), kSep,
        QStringLiteral("总分：-300金币"), QStringLiteral(" "), QStringLiteral(" "),
        QStringLiteral("最终分：-300金币")};
    EXPECT_EQ(s.upper[0], dealer);
    EXPECT_EQ(s.lower[1], QStringLiteral("最终分：900金币"));
    EXPECT_EQ(s.lower[3], QStringLiteral("最终分：-300金币"));
    for (std::size_t v = 0; v < 4; ++v) {
        EXPECT_EQ(s.upper[v].size(), winner.size()) << "the columns stay level";
        // Only plug-in lines bring a colour, and this hand has none.
        EXPECT_EQ(s.foreColor[v], 0);
    }
}

TEST(SettlementSheet, WinOnADiscardWithKongsCappedLossAndGoldBars)
{
    SheetInput in = Table();
    in.rows[2].Won = true;  // a soft win on position 0's discard
    in.rows[0].Discarder = 1;
    in.rows[0].GangCount = 1;
    in.rows[0].Gangs[0] = {2, 0x89, 0};  // 暗杠 of 9筒
    in.rows[1].GangCount = 1;
    in.rows[1].Gangs[0] = {3, 0x45, 8};  // 明杠 of 5万 from the seat of position 3
    in.rows[3].UnitFlag = 2;             // this row counts in gold bars
    SetMoney(in, 0, -300, -3);
    // Has to follow SetMoney, which would put -300 back. 总分 prints this score and the closing line
    // prints the amount; because -500 and -300 differ, 封顶 stands between them.
    in.handScore[0] = -500;              // the loss was capped
    SetMoney(in, 1, 100, 1);
    SetMoney(in, 2, 300, 3);
    SetMoney(in, 3, -100, -1);
    in.winnerNote = QStringLiteral("软胡 点炮");

    const Total::Sheet s = Total::BuildSheet(in);
    // Gives the line's index in the list of position v, or -1 when no line equals it whole, so a
    // result of 0 or more means that the line is there.
    const auto at = [&](std::size_t v, const QString &line) { return s.upper[v].indexOf(line); };
    EXPECT_GE(at(2, QStringLiteral("软胡")), 0);
    EXPECT_GE(at(0, QStringLiteral("点炮  -10")), 0);
    // Each kong is one line in every list, position 0's first.
    const int first = at(0, QStringLiteral("9筒暗杠：60"));
    // The index is used below to reach the neighbouring lines, so the test has to stop here if the
    // line was not found.
    ASSERT_GE(first, 0);
    for (std::size_t v : {1u, 2u, 3u})
        EXPECT_EQ(s.upper[v][first], QStringLiteral("9筒暗杠：-20"));
    // The kong's third value, 8, is the mask of position 3, so that seat alone pays the 10. The
    // two seats that have no part in it get a space, which keeps the later lines level.
    EXPECT_EQ(s.upper[1][first + 1], QStringLiteral("5万明杠：10"));
    EXPECT_EQ(s.upper[3][first + 1], QStringLiteral("5万明杠：-10")) << "only the supplier pays an exposed kong";
    EXPECT_EQ(s.upper[0][first + 1], QStringLiteral(" "));
    EXPECT_EQ(s.upper[2][first + 1], QStringLiteral(" "));
    // The amount before the horses follows straight after the two kong lines: one line for each
    // kong and no filler. It is -3 units x 100.
    EXPECT_EQ(s.upper[0][first + 2], QStringLiteral("买马之前得分: -300金币"));

    // In a coin column the line after 总分 is 封顶 or a space. The gold bar column below has no such
    // line at all, which is why its tail is three lines long and not four.
    EXPECT_EQ(s.upper[0].mid(s.upper[0].size() - 4),
              (QStringList{QStringLiteral("总分：-500金币"), QStringLiteral("封顶"), QStringLiteral(" "),
                           QStringLiteral("最终分：-300金币")}));
    // Gold bars: no capped line, the unit on the totals; the stake lines
    // still say coins.
    EXPECT_EQ(s.upper[3].mid(s.upper[3].size() - 3),
              (QStringList{QStringLiteral("总分：-100金条"), QStringLiteral(" "), QStringLiteral("最终分：-100金条")}));
    EXPECT_GE(at(3, QStringLiteral("买马之前得分: -100金币")), 0);
    EXPECT_EQ(s.lower[3], QStringLiteral("最终分：-100金条"));
}

TEST(SettlementSheet, DrawnHandAndSpecialLinesAppearOnlyWhereTheRowsSaySo)
{
    // One change to a fresh Table() and one line to look for. The line has to match whole, with
    // its spaces and full-width signs, so a wrong character in a case that expects the line
    // nowhere would let that case pass unnoticed.
    struct Case {
        const char *what;
        std::function<void(SheetInput &)> set;
        QString line;
        std::array<bool, 4> in;  // which lists hold the line
    };
    // The two stake cases belong together: the 房间底金 line prints only the low byte of the stake,
    // 300 - 256 = 44, while the amounts are worked out with all of it, 2 x 300 = 600. A robbed
    // kong likewise needs two rows, GangRobbed on the one and QiangGang on another.
    const std::vector<Case> cases = {
        {"drawn hand", [](SheetInput &) {}, QStringLiteral(" 黄庄 "), {true, true, true, true}},
        {"a win with all scores 0 is no drawn hand", [](SheetInput &in) { in.rows[1].Won = true; },
         QStringLiteral(" 黄庄 "), {false, false, false, false}},
        {"kong-then-discard win without Won", [](SheetInput &in) { in.rows[2].GangShangPao = true; },
         QStringLiteral("杠上炮"), {false, false, true, false}},
        {"kong-then-discard is a win", [](SheetInput &in) { in.rows[2].GangShangPao = true; },
         QStringLiteral("软胡"), {false, false, true, false}},
        {"four wild kongs", [](SheetInput &in) { in.rows[3].LaiZiGangCount = 4; }, QStringLiteral("四赖杠×2"),
         {false, false, false, true}},
        {"wild kong count", [](SheetInput &in) { in.rows[3].LaiZiGangCount = 4; }, QStringLiteral("杠赖子：4×2"),
         {false, false, false, true}},
        {"robbed kong without a robber", [](SheetInput &in) { in.rows[1].GangRobbed = true; },
         QStringLiteral("被抢杠　－10"), {false, false, false, false}},
        {"robbed kong", [](SheetInput &in) { in.rows[1].GangRobbed = true; in.rows[2].QiangGang = true; },
         QStringLiteral("杠转移"), {false, true, false, false}},
        {"two winners", [](SheetInput &in) { in.rows[0].Discarder = 2; }, QStringLiteral("一炮两响    -10 * 2"),
         {true, false, false, false}},
        {"出争", [](SheetInput &in) { in.rows[3].ChuZheng = true; }, QStringLiteral("出争　×2"),
         {false, false, false, true}},
        {"subtotal with the dice doubled", [](SheetInput &in) { in.diceDouble = 1; in.subTotals[2] = -70; },
         QStringLiteral("小计:-70金币"), {false, false, true, false}},
        {"dice doubled", [](SheetInput &in) { in.diceDouble = 1; in.difenText = QStringLiteral("2"); },
         QStringLiteral("骰子加倍 ×2"), {true, true, true, true}},
        {"wealth doubled", [](SheetInput &in) { in.wealth = 3; in.wealthText = QStringLiteral("3"); },
         QStringLiteral("财富加倍 ×3"), {true, true, true, true}},
        {"stake's low byte", [](SheetInput &in) { in.rows[1].Stake = 300; }, QStringLiteral("房间底金:  44"),
         {false, true, false, false}},
        {"the stake whole in the amounts", [](SheetInput &in) { in.rows[1].Stake = 300; in.rows[1].Base = 2; },
         QStringLiteral("买马之前得分: 600金币"), {false, true, false, false}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        SheetInput in = Table();
        k.set(in);
        const Total::Sheet s = Total::BuildSheet(in);
        for (std::size_t v = 0; v < 4; ++v)
            EXPECT_EQ(s.upper[v].contains(k.line), k.in[v]) << "position " << v;
        // Whichever column has the special line, the others must be filled up to the same length,
        // or the rows of the four lists would no longer stand side by side.
        for (std::size_t v = 1; v < 4; ++v)
            EXPECT_EQ(s.upper[v].size(), s.upper[0].size());
    }
}

TEST(SettlementSheet, TwoSelfDrawsAndTheWildTileBlockKeepTheColumnsLevel)
{
    SheetInput in = Table();
    // Each self-draw makes a line of its own across all four lists: 60 for its owner and -20 for
    // the rest, the other self-drawer among them. Position 2 therefore has -20 at z and its own 60
    // at z + 1.
    in.rows[0].ZiMo = in.rows[2].ZiMo = true;
    in.rows[1].LaiZiGangCount = 4;
    const Total::Sheet s = Total::BuildSheet(in);
    const int z = int(s.upper[0].indexOf(QStringLiteral("自摸   60")));
    ASSERT_GE(z, 0);
    EXPECT_EQ(s.upper[1][z], QStringLiteral("     -20"));
    EXPECT_EQ(s.upper[2][z], QStringLiteral("     -20"));
    EXPECT_EQ(s.upper[2][z + 1], QStringLiteral("自摸   60")) << "position 0's pair first";
    EXPECT_EQ(s.upper[0][z + 1], QStringLiteral("     -20"));
    EXPECT_EQ(s.upper[0][z + 2], QString()) << "the wild-tile block gives the others empty lines";
    EXPECT_EQ(s.upper[0][z + 3], QString());
    EXPECT_EQ(s.upper[1][z + 2], QStringLiteral("杠赖子：4×2"));
}

TEST(SettlementSheet, HorseLinesAndAmountsPrintAsTheRowsSay)
{
    SheetInput in = Table();
    in.rows[1].Horse1Cell = 1;
    in.rows[3].Horse1Cell = 1;  // the highest position wins
    in.rows[0].Horse2Cell = 2;  // no position holds 1: position 0, named from 1 on
    in.rows[2].Final = 0;
    // The minus sign must not reach the text, or the line would read -0金币.
    in.amount[2] = -0.0;        // a magnitude of 0 with the negative sign
    const Total::Sheet s = Total::BuildSheet(in);
    EXPECT_TRUE(s.upper[0].contains(QStringLiteral(" ：丁")));
    EXPECT_TRUE(s.upper[0].contains(QStringLiteral(" ：甲")));
    EXPECT_EQ(s.lower[2], QStringLiteral("最终分：0金币"));
    EXPECT_EQ(General::AmountText(-1234567890123.0), QStringLiteral("-1234567890123"));
    // 1e20 is beyond the range of a 64-bit integer (about 9.2e18) and must still come out in full
    // digits, without an exponent.
    EXPECT_EQ(General::AmountText(1e20), QStringLiteral("100000000000000000000"));
}

// The note of how the hand was won stands in the winners' columns only:
// not under a seat that the horses (or a kong) brought coins, and under a
// winner whose horses took his winnings away. A drawn hand's note stands
// under the seats its kongs paid, so that the sheet says it was drawn.
TEST(SettlementSheet, TheNoteStandsUnderTheWinnersOrADrawnHandsGainers)
{
    // The money in a case need not balance between the seats, since BuildSheet takes each row as
    // it is given. What counts is who won and, in a drawn hand, who ended with a gain.
    struct Case {
        const char *what;
        std::function<void(SheetInput &)> set;
        std::array<bool, 4> noted;
    };
    const std::vector<Case> cases = {
        {"the horses paid another seat, the winner ended at nothing",
         [](SheetInput &in) {
             in.rows[2].Won = true;
             in.rows[0].Discarder = 1;
             in.rows[3].Horse1Cell = in.rows[3].Horse2Cell = 1;
             SetMoney(in, 0, -300, -1, -1, -1);
             // The winner's 1 unit is taken away again by the horse, 100 - 100 = 0, while position
             // 3 gains (1 + 2) x 100 = 300 without having won.
             SetMoney(in, 1, 0, 0);
             SetMoney(in, 2, 0, 1, -1);
             SetMoney(in, 3, 300, 0, 1, 2);
         },
         {false, false, true, false}},
        {"a kong's coins are no win",
         [](SheetInput &in) {
             in.rows[1].Won = true;
             in.rows[3].GangCount = 1;
             in.rows[3].Gangs[0] = {2, 0x89, 0};
             SetMoney(in, 1, 400, 4);
             SetMoney(in, 3, 200, 2);
         },
         {false, true, false, false}},
        {"a win on the discard after a kong", [](SheetInput &in) { in.rows[0].GangShangPao = true; },
         {true, false, false, false}},
        {"a drawn hand whose kong paid notes the kong's owner",
         [](SheetInput &in) {
             in.winnerNote = QStringLiteral("流局");
             in.rows[1].GangCount = 1;
             in.rows[1].Gangs[0] = {2, 0x89, 0};
             SetMoney(in, 0, -200, -2);
             SetMoney(in, 1, 600, 6);
             SetMoney(in, 2, -200, -2);
             SetMoney(in, 3, -200, -2);
         },
         {false, true, false, false}},
        {"a drawn hand with two kongs notes both owners",
         [](SheetInput &in) {
             in.winnerNote = QStringLiteral("流局");
             // No Gangs entries are filled in here: the gains of 400 alone bring the note to
             // positions 0 and 2.
             SetMoney(in, 0, 400, 4);
             SetMoney(in, 1, -400, -4);
             SetMoney(in, 2, 400, 4);
             SetMoney(in, 3, -400, -4);
         },
         {true, false, true, false}},
        {"a drawn hand that paid nobody notes nobody: its 黄庄 line says it",
         [](SheetInput &in) { in.winnerNote = QStringLiteral("流局"); },
         {false, false, false, false}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        SheetInput in = Table();
        // Set before the case runs, so that a drawn hand can put 流局 in its place. That text is
        // also what the check at the end of the loop goes by.
        in.winnerNote = QStringLiteral("硬胡点炮");
        k.set(in);
        const Total::Sheet s = Total::BuildSheet(in);
        for (std::size_t v = 0; v < 4; ++v) {
            // The note's line is the one before the closing amount.
            const QStringList &list = s.upper[v];
            // The expression has to match a whole line, hence the .* for the amount.
            const int last = int(list.indexOf(QRegularExpression(QStringLiteral("最终分：.*"))));
            ASSERT_GT(last, 0);
            EXPECT_EQ(list[last - 1], k.noted[v] ? in.winnerNote : QStringLiteral(" ")) << "position " << v;
            // The line before the closing amount was checked above; the count makes sure that the
            // note does not stand anywhere else in the list as well.
            EXPECT_EQ(list.count(in.winnerNote), k.noted[v] ? 1 : 0) << "position " << v;
        }
        if (in.winnerNote == QStringLiteral("流局")) {
            bool saysDrawn = false;
            for (const QStringList &list : s.upper)
                saysDrawn = saysDrawn || list.contains(QStringLiteral("流局")) || list.contains(QStringLiteral(" 黄庄 "));
            EXPECT_TRUE(saysDrawn) << "a drawn hand's sheet says so";
        }
    }
}

TEST(SettlementSheet, PluginLinesColourTheListAndAddPropGold)
{
    SheetInput in = Table();
    SetMoney(in, 1, 200, 2);
    // Parts are split at the bars, and the last eight characters of a part are its colour field.
    // The first part leaves 道具加分 with colour 255; exactly8 leaves an empty text and no colour; 短
    // is too short to give a line; the last part leaves an empty text and sets 0x00FF00 over the
    // 255.
    in.propLines[1] = QStringLiteral("道具加分00000255|exactly8|短|&h00FF00");
    in.propGold[1] = 50;
    in.propGold[2] = 70;  // no lines: the gold is not applied
    const Total::Sheet s = Total::BuildSheet(in);
    const QStringList tail = s.upper[1].mid(s.upper[1].size() - 3);
    EXPECT_EQ(tail, (QStringList{QStringLiteral("道具加分"), QString(), QString()}))
        << "a part of eight characters adds an empty line, a shorter one none";
    EXPECT_EQ(s.foreColor[1], 0x00FF00) << "the last part with a colour wins";
    EXPECT_TRUE(s.propApplied[1]);
    // The gold goes on after the column's own closing line is written: 200 + 50 = 250 is in the
    // amount and the lower list, while the upper list keeps 200.
    EXPECT_EQ(s.amount[1], 250);
    EXPECT_EQ(s.lower[1], QStringLiteral("最终分：250金币"));
    EXPECT_TRUE(s.upper[1].contains(QStringLiteral("最终分：200金币"))) << "the sheet's own line is before the gold";
    EXPECT_FALSE(s.propApplied[2]);
    EXPECT_EQ(s.amount[2], 0);

    // Only the last eight characters are read, so the leading x drops out. 16777215 is 0xFFFFFF,
    // the largest colour accepted; one more gives no colour.
    EXPECT_EQ(Total::PartColour(QStringLiteral("x16777215")), 16777215);
    EXPECT_EQ(Total::PartColour(QStringLiteral("16777216")), std::nullopt);
    EXPECT_EQ(Total::PartColour(QStringLiteral("&HFF")), 255);
    EXPECT_EQ(Total::PartColour(QString()), std::nullopt);
    EXPECT_EQ(Total::PartColour(QStringLiteral("no color")), std::nullopt);
}

TEST(PlayerRecords, CoinsPointsWinsAndLossesAfterAHand)
{
    struct Case {
        double gold, points, amount;
        std::int64_t score;
        double goldAfter, pointsAfter;
        int wins, losses;
    };
    // Gold stops at 0 and points at 1, and the points are lifted to 1 even when no money moved
    // (-50 becomes 1). The sign of the amount decides between win and loss, and the score is asked
    // only when the amount is 0.
    const Case cases[] = {
        {100, 10, -300, -300, 0, 1, 0, 1},     // coins stop at 0, points at 1
        {100, 500, 200, 200, 300, 700, 1, 0},
        {100, 500, 0, 20, 100, 500, 1, 0},     // no money: the score decides
        {100, 500, 0, 0, 100, 500, 0, 1},      // a drawn hand is a loss
        {100, -50, 0, 0, 100, 1, 0, 1},
    };
    for (const Case &k : cases) {
        UserRecord u;
        u.Gold = k.gold;
        u.Points = k.points;
        Total::SettleRecord(u, k.amount, k.score);
        EXPECT_EQ(u.Gold, k.goldAfter);
        EXPECT_EQ(u.Points, k.pointsAfter);
        EXPECT_EQ(u.Wins, k.wins);
        EXPECT_EQ(u.Losses, k.losses);
    }
    // The last position with a score above 0 is taken, not the highest score: 10 at position 3
    // goes before 30 at position 1. With no positive score the answer is -1.
    EXPECT_EQ(Total::WinnerByScores({0, 30, 0, 10}), 3);
    EXPECT_EQ(Total::WinnerByScores({0, 0, 0, 0}), -1);
    EXPECT_EQ(Total::WinnerByScores({0, -5, 0, 0}), -1);
}

TEST(PlayerRecords, LevelTitleReadsGbkPairsUpToTheFirstZeroLead)
{
    ResultRow row;
    EXPECT_EQ(Total::LevelTitleOf(row), QString());
    // The 0x41 behind the zero lead byte must not be read as a character. The bytes after it are
    // still 0 from the fresh row.
    const std::uint8_t title[] = {0xC8, 0xB8, 0xCA, 0xA5, 0x00, 0x41};  // 雀圣, then the end
    std::copy(std::begin(title), std::end(title), row.Title.begin());
    EXPECT_EQ(Total::LevelTitleOf(row), QStringLiteral("雀圣"));
    // No zero byte ends this title, so the reading has to stop at the end of the array.
    row.Title.fill(0xB0);  // eight full pairs: 鞍 eight times, and no more
    EXPECT_EQ(Total::LevelTitleOf(row), QString(8, QChar(0x978D)));
    row.Title = {};
    row.Title[0] = 'V';  // a single-byte pair with a zero trail byte does not end the title
    row.Title[2] = 0xC8;
    row.Title[3] = 0xB8;
    EXPECT_EQ(Total::LevelTitleOf(row), QStringLiteral("V雀"));
}

} // namespace
