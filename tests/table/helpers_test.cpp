// Seat, tile and text helpers, and the two kinds of wait.
#include "table/seat.h"
#include "table/text_helpers.h"
#include "table/tiles.h"
#include "table/waits.h"
#include "link/hall_link.h"
#include "test_client.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <cmath>
#include <limits>

namespace {

// IndexToMask undoes MaskToIndex just for masks with one bit: 4 gives 2 and 2 gives 4 again.
TEST(Seats, MasksAndIndexes)
{
    // The highest set bit decides, so 3 gives 1 and 15 gives 3. An empty mask gives 0, the same
    // answer as mask 1, so a caller that must tell them apart has to test the mask itself.
    for (auto [mask, index] : {std::pair{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {8, 3}, {15, 3}, {16, 4}})
        EXPECT_EQ(General::MaskToIndex(mask), index) << mask;
    // Index 7 still gives a bit, 128. Outside 0 to 7 the answer is 0, not a shift by a negative or
    // oversized count.
    for (auto [index, mask] : {std::pair{0, 1}, {1, 2}, {2, 4}, {3, 8}, {7, 128}, {8, 0}, {-1, 0}, {40, 0}})
        EXPECT_EQ(General::IndexToMask(index), mask) << index;
}

TEST(Seats, ScreenPositionsForEveryOwnSeat)
{
    // Position 1 holds the own mask halved, 2 the mask times four, 3 the
    // mask doubled, all cyclic over the four bits.
    struct Case {
        int own;
        int left, top, right;
    };
    // For own mask 8, times four is 32, which wraps to 2 at the top, and doubled is 16, which
    // wraps to 1 on the right. For own mask 1, halving wraps round to 8 on the left.
    for (const Case &k : {Case{8, 4, 2, 1}, Case{4, 2, 1, 8}, Case{2, 1, 8, 4}, Case{1, 8, 4, 2}}) {
        SCOPED_TRACE(k.own);
        EXPECT_EQ(General::ScreenPosition(k.own, k.own), POS_SELF);
        EXPECT_EQ(General::ScreenPosition(k.own, k.left), POS_LEFT);
        EXPECT_EQ(General::ScreenPosition(k.own, k.top), POS_TOP);
        EXPECT_EQ(General::ScreenPosition(k.own, k.right), POS_RIGHT);
    }
}

TEST(Tiles, NumbersNamesAndWireValues)
{
    struct Case {
        int code;
        int number;
        const char *name;
    };
    // The high digit of a code picks the suit, the low digit the rank. The numbers run in blocks
    // of nine: 0x43 is 18 + 3 - 1 = 20, and 0x85 is 27 + 5 - 1 = 31.
    for (const Case &k : {Case{0x11, 0, "东风"}, Case{0x15, 4, "红中"}, Case{0x17, 6, "白板"},
                          Case{0x21, 9, "1条"}, Case{0x29, 17, "9条"}, Case{0x43, 20, "3万"},
                          Case{0x85, 31, "5筒"}, Case{0x89, 35, "9筒"}}) {
        SCOPED_TRACE(k.code);
        EXPECT_EQ(General::TileNumber(k.code), k.number);
        EXPECT_EQ(General::TileName(General::Rank(k.code), General::SuitMask(k.code)), QString::fromUtf8(k.name));
    }
    EXPECT_EQ(General::TileName(8, SUIT_HONOR), QString());
    EXPECT_EQ(General::TileName(0, SUIT_HONOR), QString());
    EXPECT_EQ(General::TileName(3, 3), QString()) << "not a suit";
    // The tile code stays in the low byte. A discard adds 0x4000; a claim gives up the 0x1000 it
    // came with and carries 0x2000 instead.
    EXPECT_EQ(General::DiscardWireValue(0x15), 0x4015);
    EXPECT_EQ(General::ClaimWireValue(0x1089), 0x2089);
}

TEST(Text, Padding)
{
    EXPECT_EQ(General::PadLeft(QStringLiteral("7"), 3), QStringLiteral("  7"));
    EXPECT_EQ(General::PadLeft(QStringLiteral("12345"), 3), QStringLiteral("12345"));
    EXPECT_EQ(General::PadLeft(QStringLiteral("7"), -2), QStringLiteral("7"));
    // The width counts characters, not columns: the two Chinese characters get two blanks although
    // they already fill four columns.
    EXPECT_EQ(General::PadRight(QStringLiteral("金币"), 4), QStringLiteral("金币  "));
    EXPECT_EQ(General::PadRight(QStringLiteral("12345"), 3), QStringLiteral("12345"));
}

TEST(Text, SingleByteCharacters)
{
    EXPECT_TRUE(General::IsSingleByteChar(QStringLiteral("a")));
    EXPECT_TRUE(General::IsSingleByteChar(QString()));
    EXPECT_FALSE(General::IsSingleByteChar(QStringLiteral("中a")));
    EXPECT_FALSE(General::IsSingleByteChar(QStringLiteral("，")));
    EXPECT_TRUE(General::IsSingleByteChar(QString::fromUcs4(U"\U0001F600"))) << "travels as '?'";
}

TEST(Text, WrappingCountsDoubleByteCharactersAsTwoColumns)
{
    struct Case {
        const char *name;
        QString text;
        int width;
        QStringList lines;
    };
    // A line is closed once its columns reach the width, which is checked after a character is
    // added. At width 2, "a" makes one column and "中" three, hence the overrun by one; at width 0
    // the same order still lets one character through. The blank in front is not counted.
    const std::vector<Case> cases{
        {"ASCII", QStringLiteral("abc"), 2, {QStringLiteral(" ab"), QStringLiteral(" c")}},
        {"exact fit", QStringLiteral("abcd"), 2, {QStringLiteral(" ab"), QStringLiteral(" cd")}},
        {"Chinese", QStringLiteral("中文a"), 4, {QStringLiteral(" 中文"), QStringLiteral(" a")}},
        {"a double-byte character may overrun by one", QStringLiteral("a中b"), 2,
         {QStringLiteral(" a中"), QStringLiteral(" b")}},
        {"blanks are kept", QStringLiteral(" a b "), 3, {QStringLiteral("  a "), QStringLiteral(" b ")}},
        {"NUL inside ends the text", QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"), 10,
         {QStringLiteral(" ab")}},
        {"NUL first: nothing", QChar(0) + QStringLiteral("ab"), 10, {}},
        {"empty", QString(), 46, {}},
        {"zero width: one character a line", QStringLiteral("ab"), 0, {QStringLiteral(" a"), QStringLiteral(" b")}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(General::WrapLines(k.text, k.width), k.lines);
    }
}

TEST(Hand, FindHandSlotStaysInsideTheSlots)
{
    SeatRecord own;
    for (int s = 0; s < SeatRecord::kSlots; ++s)
        own.Slot[std::size_t(s)].ImgIndex = std::int16_t(50 + s);
    struct Case {
        const char *name;
        int start, count, image;
        int want;
    };
    // Slot s holds image 50 + s, so image 60 is slot 10, within the hand's slots 3 to 13. The
    // answer is the slot number, not the place in the hand.
    for (const Case &k : {Case{"found", 3, 11, 60, 10}, Case{"in a meld before the hand", 3, 11, 51, -1},
                          Case{"empty hand", 3, 0, 53, -1}, Case{"range past the last slot", 10, 30, 67, 17},
                          Case{"negative start", -5, 8, 50, 0}, Case{"image of no slot", 0, 18, 7, -1}}) {
        SCOPED_TRACE(k.name);
        own.HandStart = std::int16_t(k.start);
        own.HandCount = std::int16_t(k.count);
        EXPECT_EQ(General::FindHandSlot(own, k.image), k.want);
    }
}

TEST(Numbers, MinPositive)
{
    EXPECT_EQ(General::MinPositive({0, 2, 3, 0}), 2);
    EXPECT_EQ(General::MinPositive({-1, 0, 0, 0}), 0);
    EXPECT_EQ(General::MinPositive({5, 0, 0, 3}), 3);
    EXPECT_EQ(General::MaxInt(2, 5), 5);
}

TEST(Waits, SleepBlocksForRoundedMilliseconds)
{
    TestClient t;
    for (float s : {0.6f, 1.0f, 0.0004f, -1.0f, std::numeric_limits<float>::quiet_NaN()})
        General::SleepSeconds(t.c(), s);
    // Five calls leave three sleeps: 0.4 ms rounds to 0 and is still passed on, while the negative
    // time and the NaN reach no sleep.
    EXPECT_EQ(t.clock.slept, (std::vector<int>{600, 1000, 0}));
}

TEST(Waits, WaitKeepsTheEventLoopRunning)
{
    struct Case {
        const char *name;
        double start;
    };
    // The clock counts seconds of the day. From 86399.8 half a second runs past 86400, so a plain
    // "now minus start" would turn negative and the wait would not end in time.
    for (const Case &k : {Case{"by day", 36000.0}, Case{"across midnight", 86399.8}}) {
        SCOPED_TRACE(k.name);
        TestClient t;
        t.clock.now = k.start;
        t.clock.stepPerRead = 0.02;
        int fired = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] { ++fired; });
        // The test clock lets no real time pass between its readings: a
        // timer that is due at once shows the loop runs.
        timer.start(0);
        EXPECT_TRUE(General::WaitSeconds(t.c(), 0.5f)) << "the table stayed";
        EXPECT_GT(fired, 0) << "timers run while waiting";
        // Adding a day before the remainder keeps the difference positive: from 86399.8 to 0.32 it
        // is 0.52.
        const double moved = std::fmod(t.clock.now - k.start + 86400.0, 86400.0);
        EXPECT_GT(moved, 0.5);
        EXPECT_LT(moved, 0.6);
    }
}

// Leaving the table during a wait (the hall's idle request here) ends the
// wait at once, and the waiting handling hears of it.
TEST(Waits, AWaitEndsAtOnceWhenTheTableIsLeft)
{
    TestClient t;
    t.clock.stepPerRead = 0.001;
    const General::TableWatch watch(t.c());
    // The shot is queued and fires once the wait runs the event loop, so the table is left during
    // the wait and not before it.
    QTimer::singleShot(0, [&t] { Api::WndProc(t.c(), WM_HALL_IDLE); });
    EXPECT_FALSE(General::WaitSeconds(t.c(), 100.0f));
    EXPECT_LT(t.clock.now - 36000.0, 1.0) << "not the hundred seconds";
    EXPECT_TRUE(watch.Left());
    EXPECT_FALSE(General::TableWatch(t.c()).Left()) << "a watch taken afterwards sees the table as it is";
}

} // namespace
