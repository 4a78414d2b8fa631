/*
 * Turns the four result rows and the facts kept of the hand into the sheet's text, colours and
 * final amounts. BuildSheet works in two stages: it first adds lines across all four lists at
 * once, so that one row means the same thing in each column, then finishes each list by itself
 * with the totals and the plug-in's lines. The horse helpers and the kong lines feed the first
 * stage, the colour parser the second. Nothing here touches a window or a running total: the input
 * is only read, and the caller applies what the returned Sheet says.
 */
#include "results/settlement_sheet.h"

#include "table/text_helpers.h"
#include "table/tiles.h"


namespace Total {

namespace {

const QString kSeparator(20, u'=');
const QString kBlank(QStringLiteral(" "));

enum : int { KONG_HUITOU = 1, KONG_AN = 2, KONG_MING = 3 };

// The gain is what the three others pay together: 30 is 3 × 10 and 60 is 3 × 20, while the 10 of a
// 明杠 comes from its supplier alone. A change to one number needs the other changed with it.
struct KongLook {
    const char16_t *text;
    int gain;
    int loss;
};

std::optional<KongLook> LookOf(int kind)
{
    switch (kind) {
    case KONG_HUITOU: return KongLook{u"回头杠：", 30, 10};
    case KONG_AN: return KongLook{u"暗杠：", 60, 20};
    case KONG_MING: return KongLook{u"明杠：", 10, 10};
    default: return std::nullopt;  // no kind of the game: no line
    }
}

// One line for all four lists.
using Line = std::array<QString, 4>;

// Lines go in for four positions at a time, an empty text where a position has nothing to say.
// Skipping one position would shift its later lines against the other columns, which the window
// scrolls by line number.
struct Lists {
    std::array<QStringList, 4> upper;
    void Add(const Line &line)
    {
        for (std::size_t v = 0; v < 4; ++v)
            upper[v] << line[v];
    }
    // The line of each list from its position.
    template <class F>
    void AddEach(F textOf)
    {
        for (int v = 0; v < 4; ++v)
            upper[std::size_t(v)] << textOf(v);
    }
};

QString Num(std::int64_t v) { return QString::number(v); }

// One line for each kong of a known kind, owner by owner: the owner's column shows the gain, the
// payers' columns the loss.
void AddKongLines(const SheetInput &in, Lists &out)
{
    for (int z = 0; z < 4; ++z) {
        const ResultRow &row = in.rows[std::size_t(z)];
        // No more than four entries are read, whatever count the row carries; a count of zero or
        // less gives no line.
        const int kongs = row.GangCount < 4 ? row.GangCount : 4;
        for (int k = 0; k < kongs; ++k) {
            const KongEntry &kong = row.Gangs[std::size_t(k)];
            const auto look = LookOf(kong.Kind);
            if (!look)
                continue;
            // The low four bits of the tile go in first, the next four second: 0x25 is passed as 5
            // and 2.
            const QString label = General::TileName(kong.Tile & 0x0F, kong.Tile >> 4 & 0x0F) +
                                  QString::fromUtf16(look->text);
            Line line;
            for (int w = 0; w < 4; ++w) {
                QString &text = line[std::size_t(w)];
                if (w == z)
                    text = label + Num(look->gain);
                else if (kong.Kind != KONG_MING || in.seatMask[std::size_t(w)] == kong.Supplier)
                    text = label + u'-' + Num(look->loss);
                else
                    text = kBlank;
            }
            out.Add(line);
        }
    }
}

// The plug-in's parts: each part's last eight characters may name the
// list's colour; what stands before them is a line.
void AddPluginLines(const QString &lines, QStringList &list, std::int32_t &colour)
{
    for (const QString &part : lines.split(u'|')) {
        // The last part that names a colour wins. A part that names none leaves the colour as it
        // was.
        if (const auto named = PartColour(part))
            colour = *named;
        // The last eight characters are cut even when they name no colour. A part of exactly eight
        // adds an empty line, a shorter one adds none.
        if (part.size() > 7)
            list << part.left(part.size() - 8);
    }
}

} // namespace

// Only the low byte of the flag decides; any value but 1 there means 金条.
bool InCoins(const ResultRow &row) { return (row.UnitFlag & 0xFF) == 1; }

QString UnitText(const ResultRow &row) { return InCoins(row) ? QStringLiteral("金币") : QStringLiteral("金条"); }

// The highest position whose cell is 1, so with cells 0, 1, 0, 1 the answer is 3. Position 0 also
// stands for "none found", so the caller has to look at the cell again.
int HorsePosition(const SheetInput &in, bool second)
{
    for (int v = 3; v >= 0; --v) {
        const ResultRow &row = in.rows[std::size_t(v)];
        if ((second ? row.Horse2Cell : row.Horse1Cell) == 1)
            return v;
    }
    return 0;
}

QString HorseText(const SheetInput &in, bool second)
{
    const int v = HorsePosition(in, second);
    const ResultRow &row = in.rows[std::size_t(v)];
    const int cell = second ? row.Horse2Cell : row.Horse1Cell;
    // With no cell of 1 the position is 0, and its own cell, when below 1, gives the text for no
    // horse.
    return QStringLiteral(" ：") + (cell >= 1 ? in.names[std::size_t(v)] : QStringLiteral("没有马可买"));
}

// Reads a colour from the last eight characters, hexadecimal after "&h" in either case, otherwise
// decimal: "&h0000FF" gives 255. Text that is no number, or a value outside 0 to 0xFFFFFF, gives
// nothing.
std::optional<std::int32_t> PartColour(const QString &part)
{
    const QString tail = part.right(8).trimmed();
    bool ok = false;
    qlonglong value = 0;
    if (tail.startsWith(QLatin1String("&h"), Qt::CaseInsensitive))
        value = tail.mid(2).toLongLong(&ok, 16);
    else
        value = tail.toLongLong(&ok, 10);
    if (!ok || value < 0 || value > 0xFFFFFF)
        return std::nullopt;
    return std::int32_t(value);
}

Sheet BuildSheet(const SheetInput &in)
{
    Lists out;
    const auto &rows = in.rows;
    const auto each = [&](auto textOf) { out.AddEach(textOf); };
    const auto row = [&](int v) -> const ResultRow & { return rows[std::size_t(v)]; };

    each([&](int v) { return QStringLiteral("初始：") + in.cashText[std::size_t(v)]; });
    each([&](int v) { return QStringLiteral("房间底金:  ") + Num(row(v).Stake & 0xFF); });
    each([&](int v) { return row(v).IsDealer ? QStringLiteral("庄家") : kBlank; });
    each([&](int v) { return row(v).ChuZheng ? QStringLiteral("出争　×2") : QString(); });
    // A win on the discard after a kong is a win too.
    const auto won = [&](int v) { return row(v).GangShangPao || row(v).Won; };
    bool anyWin = false;
    for (int v = 0; v < 4; ++v)
        anyWin = anyWin || won(v);
    each([&](int v) {
        if (!won(v))
            return QString();
        return row(v).HardWin ? QStringLiteral("硬胡　×2") : QStringLiteral("软胡");
    });
    // The 黄庄 line needs both: four scores of zero and no winner. A drawn hand in which kongs moved
    // points does not get it.
    bool allZero = true;
    for (std::int64_t s : in.handScore)
        allZero = allZero && s == 0;
    if (allZero && !anyWin)
        out.Add({QStringLiteral(" 黄庄 "), QStringLiteral(" 黄庄 "), QStringLiteral(" 黄庄 "), QStringLiteral(" 黄庄 ")});
    each([&](int v) { return row(v).GangShangPao ? QStringLiteral("杠上炮") : QString(); });
    each([&](int v) {
        switch (row(v).Discarder) {
        case 1: return QStringLiteral("点炮  -10");
        case 2: return QStringLiteral("一炮两响    -10 * 2");
        case 3: return QStringLiteral("一炮三响    -10 * 3");
        default: return QString();
        }
    });
    // The winner's 60 is the 20 of each of the three others.
    for (int z = 0; z < 4; ++z)
        if (row(z).ZiMo)
            each([&](int v) { return v == z ? QStringLiteral("自摸   60") : QStringLiteral("     -20"); });

    // These flags are gathered over all four positions first, because a line is either in every
    // column or in none.
    bool anyLaiZiGang = false, anyFourLaiZi = false, anyQiangGang = false;
    for (int v = 0; v < 4; ++v) {
        anyLaiZiGang = anyLaiZiGang || row(v).LaiZiGangCount > 0;
        anyFourLaiZi = anyFourLaiZi || row(v).FourLaiZiWin;
        anyQiangGang = anyQiangGang || row(v).QiangGang;
    }
    if (anyLaiZiGang) {
        each([&](int v) {
            return row(v).LaiZiGangCount > 0 ? QStringLiteral("杠赖子：") + Num(row(v).LaiZiGangCount) + u'×' + u'2'
                                             : QString();
        });
        each([&](int v) { return row(v).LaiZiGangCount == 4 ? QStringLiteral("四赖杠×2") : QString(); });
    }
    if (anyFourLaiZi)
        each([&](int v) { return row(v).FourLaiZiWin ? QStringLiteral("四赖胡牌×2") : QString(); });
    each([&](int v) { return row(v).QiangGang ? QStringLiteral("抢杠　10") : QString(); });
    // A robbed kong counts only when some position says it robbed one.
    each([&](int v) { return row(v).GangRobbed && anyQiangGang ? QStringLiteral("被抢杠　－10") : QString(); });
    each([&](int v) { return row(v).GangRobbed && anyQiangGang ? QStringLiteral("杠转移") : QString(); });
    AddKongLines(in, out);

    // Units times the stake, multiplied as doubles: a stake of 5 and 12 units make 60.
    const auto times = [&](int v, std::int64_t units) { return General::AmountText(double(row(v).Stake) * double(units)); };
    each([&](int v) { return QStringLiteral("买马之前得分: ") + times(v, row(v).Base) + QStringLiteral("金币"); });
    each([&](int) { return kSeparator; });
    each([&](int v) { return QStringLiteral("第一匹马:") + times(v, row(v).Horse1Units) + QStringLiteral("金币"); });
    const QString horse1 = HorseText(in, false), horse2 = HorseText(in, true);
    out.Add({horse1, horse1, horse1, horse1});
    each([&](int v) { return QStringLiteral("第二匹马:") + times(v, row(v).Horse2Units) + QStringLiteral("金币"); });
    out.Add({horse2, horse2, horse2, horse2});
    if (in.diceDouble != 0 || in.wealth != 0)
        each([&](int v) { return QStringLiteral("小计:") + Num(in.subTotals[std::size_t(v)]) + QStringLiteral("金币"); });

    Sheet sheet;
    std::array<int, 4> counts{};
    int largest = 0;
    for (std::size_t v = 0; v < 4; ++v) {
        const int vi = int(v);
        QStringList &list = out.upper[v];
        const ResultRow &r = row(vi);
        const double amount = in.amount[v];
        const std::int64_t score = in.handScore[v];
        list << kSeparator;
        // The count includes the separator just added, so counts[v] - 1 is its index, which the
        // insertion at the end relies on. From here on the lists may differ in length, as some
        // lines are for coins only.
        counts[v] = int(list.size());
        largest = std::max(largest, counts[v]);
        if (InCoins(r) && in.diceDouble != 0)
            list << QStringLiteral("骰子加倍 ×") + in.difenText;
        if (InCoins(r) && in.wealth != 0)
            list << QStringLiteral("财富加倍 ×") + in.wealthText;
        list << QStringLiteral("总分：") + Num(score) + UnitText(r);
        // 封顶 marks a loss whose amount differs from the score: score -500 with amount -300 shows
        // it, 500 with 300 does not. The blank keeps the line in place for the other rows in
        // coins.
        if (InCoins(r))
            list << (double(score) != amount && score < 0 && amount < 0 ? QStringLiteral("封顶") : kBlank);
    }
    // The server's note on how the hand ended. After a win it tells how
    // the hand was won: it stands under the winners, whatever their money
    // came to, and not under a seat that only the horses or the kongs
    // brought coins. A drawn hand has no winner: its note (流局) stands
    // under the seats that ended in coins, the kongs' owners, so that a
    // sheet without the 黄庄 line still says the hand was drawn.
    const auto noted = [&](int v) { return anyWin ? won(v) : in.amount[std::size_t(v)] > 0; };
    for (std::size_t v = 0; v < 4; ++v)
        out.upper[v] << (noted(int(v)) ? in.winnerNote : kBlank);
    for (std::size_t v = 0; v < 4; ++v) {
        QStringList &list = out.upper[v];
        const ResultRow &r = rows[v];
        double amount = in.amount[v];
        // This line shows the amount before the plug-in's gold, the lower box the amount after it:
        // 120 with 30 of gold reads 120 here and 150 below.
        list << QStringLiteral("最终分：") + General::AmountText(amount) + UnitText(r);
        std::int32_t colour = 0;
        // Without plug-in lines the gold is left out too, and propApplied stays false, so the
        // caller adds nothing to the totals.
        if (!in.propLines[v].isEmpty()) {
            AddPluginLines(in.propLines[v], list, colour);
            amount += in.propGold[v];
            sheet.propApplied[v] = true;
        }
        sheet.foreColor[v] = colour;
        sheet.amount[v] = amount;
        // The first stage gave the lists equal counts, so the loop below runs once for each: with
        // 24 lines, one empty line goes in at index 23 and the separator moves to 24. It must run
        // after the appends above or before them alike, but always with the count taken at the
        // separator.
        sheet.lower[v] = QStringLiteral("最终分：") + General::AmountText(amount) + UnitText(r);
        // The closing separator moves down so the four columns end level.
        for (int k = 0; k < largest - counts[v] + 1; ++k)
            list.insert(counts[v] - 1, QString());
        sheet.upper[v] = list;
    }
    return sheet;
}

} // namespace Total
