/*
 * Checks how a hand's result sheet is saved to and loaded from an ini file of GBK bytes. The tests
 * write it through HandHistory::Save or lay down raw bytes with Put, then compare what Load makes
 * of it, as a rule over a page already filled with stale values, so that a field the load leaves
 * alone can be told from one it clears or replaces. Damaged, foreign and cut files go through the
 * same path. KeyByKey is a second, plainer reader that gives the expected page for files too odd
 * to spell out, and the last tests cover failed writes and the overwriting of earlier hands.
 */
#include "results/hand_history.h"

#include "table/gbk.h"
#include "table/ini_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

#include <csignal>
#include <cstdint>
#include <limits>
#include <string>

#include <sys/resource.h>

namespace {

// The ends of the signed 32-bit range: a colour read or written through a narrower or unsigned
// type would not come back the same.
constexpr std::int32_t kMinColor = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMaxColor = std::numeric_limits<std::int32_t>::max();

// Bytes with zeros inside.
template <std::size_t N>
QByteArray Literal(const char (&s)[N])
{
    // N counts the closing zero the compiler adds, hence N - 1. The length is passed along because
    // a QByteArray made from the bare pointer would end at the first zero byte: "[juNum:1]\0\r\n"
    // would shrink to its first 9 bytes.
    return QByteArray(s, qsizetype(N - 1));
}

// Uses EXPECT rather than ASSERT, so one run reports every field that differs. A failure points at
// the lines in here and not at the caller, so `what` has to name the case.
void ExpectSamePage(const SheetPage &got, const SheetPage &want, const char *what)
{
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(got.names[i], want.names[i]) << what << ": name " << i;
        EXPECT_EQ(got.picIndex[i], want.picIndex[i]) << what << ": avatar " << i;
        EXPECT_EQ(got.foreColor[i], want.foreColor[i]) << what << ": colour " << i;
    }
    for (std::size_t j = 0; j < 8; ++j)
        EXPECT_EQ(got.lists[j], want.lists[j]) << what << ": list " << j;
}

// A page whose every text survives the file as it is; `seed` makes hands
// tell apart.
SheetPage PlainPage(int seed)
{
    // No text here has blanks at its ends, a line break or an empty list item, since those come
    // back changed. The empty avatar is fine: an empty value outside the lists reads back empty.
    SheetPage page;
    page.names = {QStringLiteral("东风") + QString::number(seed), QStringLiteral("player two"),
                  QStringLiteral("西家"), QStringLiteral("北 %1").arg(seed)};
    page.picIndex = {QString::number(seed % 20), QStringLiteral("0"), QStringLiteral("19"), QString()};
    // List j gets j + seed % 3 items, so the lengths differ between lists and between hands: seed
    // 1 gives 1 to 8 items, seed 3 gives 0 to 7. None has more than 9, which keeps them shorter
    // than the 12 items of a stale list.
    for (std::size_t j = 0; j < 8; ++j) {
        for (int k = 0; k < int(j) + seed % 3; ++k)
            page.lists[j].append(QStringLiteral("第%1手 自摸 +%2").arg(seed).arg(k));
    }
    // The seed must not be negative, or the sum would overflow below the smallest int.
    page.foreColor = {0x0000FF, -1, kMinColor + seed, kMaxColor};
    return page;
}

// A page that lights up a sheet shown earlier: what a load must overwrite.
SheetPage StalePage()
{
    // The 12 items outnumber those of any PlainPage list, so a load that appended, or failed to
    // shorten a list, would show. The colour is none that PlainPage uses, so a colour left alone
    // is recognisable too.
    SheetPage page;
    page.names.fill(QStringLiteral("stale"));
    page.picIndex.fill(QStringLiteral("7"));
    page.lists.fill(QStringList(12, QStringLiteral("stale item")));
    page.foreColor.fill(0x123456);
    return page;
}

// GoogleTest builds a new fixture object for each test, so every test starts with an empty folder
// and no history file.
class HandHistoryTest : public ::testing::Test {
protected:
    QString PathOf(const QString &name) const { return dir.filePath(name); }

    // The path need not exist yet: `history` is set up this way while the folder is still empty.
    classIniFile File(const QString &path) const
    {
        classIniFile file;
        file.INIFileName(path);
        return file;
    }

    // WriteOnly empties an existing file first, so the bytes replace all earlier content. The
    // QFile closes, and so flushes, at the end of the function, before a following Load opens the
    // path. A failed ASSERT leaves only this function; the calling test goes on.
    void Put(const QString &path, const QByteArray &bytes) const
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // The marker text keeps a file that cannot be opened apart from one that is empty.
    static QByteArray Read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // The page is a copy, so the caller's own stays as it was. Whatever the load does not touch
    // comes back with the value passed in, by default the stale one.
    SheetPage Load(int n, SheetPage page = StalePage()) const
    {
        HandHistory::Load(history, n, page);
        return page;
    }

    // Must stay declared before `history`, whose initialiser calls PathOf and so needs the folder.
    // Members are built in the order of declaration.
    QTemporaryDir dir;
    classIniFile history = File(PathOf("info.qv"));
};

// Pins the file format byte for byte: names and avatars alternate by seat, each count is followed
// by its own items, and the colours come last. Files already saved depend on this layout, and so
// do the hand-written ones in the tests below.
TEST_F(HandHistoryTest, TheSectionHoldsTheKeysInOrder)
{
    SheetPage page;
    page.names = {QStringLiteral("甲"), QStringLiteral("乙"), QString(), QStringLiteral("丁")};
    page.picIndex = {QStringLiteral("1"), QString(), QStringLiteral("19"), QStringLiteral("0")};
    page.lists[0] = {QStringLiteral("a"), QStringLiteral(" b ")};
    // One empty item is not the same as an empty list: it is saved as a count of 1 and a key
    // without a value.
    page.lists[4] = {QString()};
    page.foreColor = {255, -1, 0, kMinColor};
    ASSERT_TRUE(HandHistory::Save(history, 7, page));

    // The blanks around "b" are in the file; it is only on the way back that they are gone.
    // Colours exist for the first four lists only, and their keys begin with the same text as the
    // list's count.
    const std::string want = "[juNum:7]\r\n"
                             "name( 0 )=" + Gbk::Encode(QStringLiteral("甲")) + "\r\n"
                             "PicIndex( 0 )=1\r\n"
                             "name( 1 )=" + Gbk::Encode(QStringLiteral("乙")) + "\r\n"
                             "PicIndex( 1 )=\r\n"
                             "name( 2 )=\r\n"
                             "PicIndex( 2 )=19\r\n"
                             "name( 3 )=" + Gbk::Encode(QStringLiteral("丁")) + "\r\n"
                             "PicIndex( 3 )=0\r\n"
                             "count( 0 )=2\r\n"
                             "count( 0 )( 0 )=a\r\n"
                             "count( 0 )( 1 )= b \r\n"
                             "count( 1 )=0\r\n"
                             "count( 2 )=0\r\n"
                             "count( 3 )=0\r\n"
                             "count( 4 )=1\r\n"
                             "count( 4 )( 0 )=\r\n"
                             "count( 5 )=0\r\n"
                             "count( 6 )=0\r\n"
                             "count( 7 )=0\r\n"
                             "count( 0 ) ForeColor=255\r\n"
                             "count( 1 ) ForeColor=-1\r\n"
                             "count( 2 ) ForeColor=0\r\n"
                             "count( 3 ) ForeColor=-2147483648\r\n";
    EXPECT_EQ(Read(PathOf("info.qv")).toStdString(), want);
}

TEST_F(HandHistoryTest, HandsComeBackAsSaved)
{
    for (int n = 1; n <= 5; ++n)
        ASSERT_TRUE(HandHistory::Save(history, n, PlainPage(n)));
    // Loading runs backwards from the order of saving, so the hand asked for is not simply the
    // last one written. The second load, into an empty sheet, shows that the result does not lean
    // on what the page held before.
    for (int n = 5; n >= 1; --n) {
        const std::string what = "hand " + std::to_string(n);
        ExpectSamePage(Load(n), PlainPage(n), what.c_str());
        ExpectSamePage(Load(n, SheetPage{}), PlainPage(n), (what + " into an empty sheet").c_str());
    }
}

TEST_F(HandHistoryTest, WhatTheFileDoesNotKeep)
{
    SheetPage page = PlainPage(1);
    page.names[1] = QStringLiteral("  padded name  ");
    // A line end inside a value would split the line of an ini file, so the CR LF pair comes back
    // as a single blank. Tabs at the ends are trimmed like blanks.
    page.lists[0] = {QString(), QStringLiteral("   "), QStringLiteral("  两头空格  "), QStringLiteral("one\r\ntwo"),
                     QStringLiteral("\t胡\t")};
    ASSERT_TRUE(HandHistory::Save(history, 3, page));

    SheetPage want = page;
    want.names[1] = QStringLiteral("padded name");
    want.lists[0] = {QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("两头空格"), QStringLiteral("one two"),
                     QStringLiteral("胡")};
    ExpectSamePage(Load(3), want, "blanks trimmed, empty items a blank");
}

TEST_F(HandHistoryTest, ListsTakeTheSavedCount)
{
    SheetPage page = PlainPage(2);
    // Against the 12 stale items these are a shorter, an empty and a longer list, so the load has
    // to shrink, clear and grow.
    page.lists[0] = QStringList(5, QStringLiteral("五"));
    page.lists[1].clear();
    page.lists[6] = QStringList(30, QStringLiteral("长"));
    ASSERT_TRUE(HandHistory::Save(history, 1, page));

    const SheetPage got = Load(1); // every list held 12 items
    EXPECT_EQ(got.lists[0], QStringList(5, QStringLiteral("五")));
    EXPECT_TRUE(got.lists[1].isEmpty());
    EXPECT_EQ(got.lists[6], QStringList(30, QStringLiteral("长")));
}

TEST_F(HandHistoryTest, HandZeroAndMissingHands)
{
    ASSERT_TRUE(HandHistory::Save(history, 1, PlainPage(1)));

    // Hand 0 is a case of its own: the load returns with the page untouched, while any other hand
    // not found still clears names and avatars.
    ExpectSamePage(Load(0), StalePage(), "hand 0 changes nothing");

    // A hand never saved: names empty, no avatar, the load stops at the
    // first list, the colours stay.
    SheetPage want = StalePage();
    want.names.fill(QString());
    want.picIndex.fill(QString());
    ExpectSamePage(Load(2), want, "a missing section");
    // A negative number gets no special treatment; it is looked up and not found like any other
    // hand.
    ExpectSamePage(Load(-1), want, "a negative hand");

    SheetPage fromNoFile = StalePage();
    HandHistory::Load(File(PathOf("none.qv")), 1, fromNoFile);
    ExpectSamePage(fromNoFile, want, "a missing file");
}

TEST_F(HandHistoryTest, ALoadStopsAtTheFirstListWithoutACount)
{
    // List 1 lacks its item 0, list 2 has no count at all, and a list and a colour follow that
    // gap.
    Put(PathOf("info.qv"), "[juNum:1]\r\n"
                           "name( 0 )=a\r\n"
                           "count( 0 )=1\r\n"
                           "count( 0 )( 0 )=x\r\n"
                           "count( 1 )=2\r\n"
                           "count( 1 )( 1 )=y\r\n"
                           "count( 3 )=1\r\n"
                           "count( 3 )( 0 )=not reached\r\n"
                           "count( 0 ) ForeColor=1\r\n");
    SheetPage want = StalePage();
    want.names = {QStringLiteral("a"), QString(), QString(), QString()};
    want.picIndex.fill(QString());
    want.lists[0] = {QStringLiteral("x")};
    // The count decides the length, so the missing item 0 holds its place as a blank and "y" stays
    // at index 1. Lists 2 to 7 and all colours keep their stale values, even though the file has a
    // list 3 and a colour 0.
    want.lists[1] = {QStringLiteral(" "), QStringLiteral("y")};
    ExpectSamePage(Load(1), want, "stopped at list 2");
}

// Counts and colours that no sheet would write.
TEST_F(HandHistoryTest, DamagedNumbers)
{
    // `count` and `color` are the raw texts put in the file for list 0; `items` and `wantColor`
    // are what the load must make of them. The stale colour 0x123456 means the text was refused.
    struct Case {
        const char *count;
        int items;   // -1: the load stops at this list
        const char *color;
        std::int32_t wantColor;
    };
    // Fractions round down (2.9 gives 2) and large counts stop at 1024. Negative counts are
    // refused before any rounding, so -0.5 ends the load instead of becoming 0. A colour must be a
    // whole number within 32 bits: 2147483648 is one too many.
    for (const Case &c : {
             Case{"3", 3, "-16777216", -16777216},
             Case{"2.9", 2, "red", 0x123456},
             Case{" 4 ", 4, "99999999999", 0x123456},
             Case{"0", 0, "", 0x123456},
             Case{"1e9", 1024, "1.5", 0x123456},
             Case{"99999999999999999999999", 1024, "2147483648", 0x123456},
             Case{"-1", -1, "5", 0x123456},
             Case{"-0.5", -1, "5", 0x123456},
             Case{"abc", -1, "5", 0x123456},
             Case{"3 items", -1, "5", 0x123456},
             Case{"nan", -1, "5", 0x123456},
             Case{"inf", -1, "5", 0x123456},
         }) {
        // Only item 1 is written, so every other item counted must come back as a blank. The zero
        // counts of lists 1 to 7 let the load run on to the colours, which it reaches only when
        // every list has a valid count.
        QByteArray file = "[juNum:4]\r\ncount( 0 )=" + QByteArray(c.count) + "\r\ncount( 0 )( 1 )=second\r\n";
        for (int j = 1; j < 8; ++j)
            file += "count( " + QByteArray::number(j) + " )=0\r\n";
        file += "count( 0 ) ForeColor=" + QByteArray(c.color) + "\r\n";
        Put(PathOf("info.qv"), file);

        const SheetPage got = Load(4);
        if (c.items < 0) {
            EXPECT_EQ(got.lists[0].size(), 12) << c.count << ": the load stops, the list stays";
            EXPECT_EQ(got.lists[1].size(), 12) << c.count;
            EXPECT_EQ(got.foreColor[0], 0x123456) << c.count;
            continue;
        }
        // An ASSERT, as the lines after it index into the list and would read past its end if the
        // size were wrong.
        ASSERT_EQ(got.lists[0].size(), c.items) << c.count;
        if (c.items > 1) {
            EXPECT_EQ(got.lists[0][1], QStringLiteral("second")) << c.count;
        }
        // With exactly 2 items the last one is "second" itself, so the blank can only be expected
        // from 3 items on.
        if (c.items > 2) {
            EXPECT_EQ(got.lists[0].back(), QStringLiteral(" ")) << c.count;
        }
        EXPECT_TRUE(got.lists[7].isEmpty()) << c.count;
        EXPECT_EQ(got.foreColor[0], c.wantColor) << c.color;
        EXPECT_EQ(got.foreColor[1], 0x123456) << "a missing colour stays";
    }
}

TEST_F(HandHistoryTest, ATruncatedFileKeepsTheHandsBeforeTheCut)
{
    for (int n = 1; n <= 4; ++n)
        ASSERT_TRUE(HandHistory::Save(history, n, PlainPage(n)));
    const QByteArray whole = Read(PathOf("info.qv"));
    // Gives -1 if the section is missing and 0 if it came first; the check after it rules out
    // both, so there are hands before the cut to compare.
    const qsizetype lastStart = whole.indexOf("[juNum:4]");
    ASSERT_GT(lastStart, 0);

    // Cuts all through the last section: in a name, in a key, in a value,
    // right after a line end.
    for (qsizetype cut = lastStart; cut < whole.size(); cut += 37) {
        Put(PathOf("info.qv"), whole.left(cut));
        for (int n = 1; n <= 3; ++n)
            ExpectSamePage(Load(n), PlainPage(n), ("hand " + std::to_string(n) + " before a cut").c_str());
        // A list of the cut hand is either still the stale one with 12 items or has at most the 8
        // that seed 4 gives (7 + 4 % 3), so both stay within the bound.
        const SheetPage last = Load(4);
        for (const QStringList &list : last.lists)
            EXPECT_LE(list.size(), 12 + 8) << "cut at " << cut;
    }
}

TEST_F(HandHistoryTest, ForeignFilesAreReadSafely)
{
    // The fixed seed makes the same noise on every run, so a failure can be repeated.
    QRandomGenerator random(20240611);
    QByteArray noise(8192, '\0');
    for (char &b : noise)
        b = char(random.bounded(256));
    QByteArray seeded = noise;
    // The leading line end closes whatever noise line comes before, so the section header starts a
    // line of its own. The final 0xB0 is the first half of a double-byte character and runs
    // straight into the noise after it.
    seeded.insert(100, Literal("\r\n[juNum:1]\r\ncount( 0 )=1e300\r\ncount( 1 )=7\r\n\0\0count( 1 )( 3 )=\xB0"));
    // Here the section name is in capitals and the lines end in LF alone. The count is one above
    // the largest int, and item 1023 is the last that the limit of 1024 lets in.
    seeded.insert(4000, Literal("\n[JUNUM:2]\ncount( 0 )=2147483648\ncount( 0 )( 1023 )=last\n"));

    // The order matters: the checks after the loop pick the program settings file by its index, 2.
    const QByteArray files[] = {
        noise,
        seeded,
        "[Settings]\r\nname( 0 )=someone else\r\nwidth=800\r\n",
        Literal("[juNum:1]\0\r\nname( 0 )=hidden\r\n"),
        "[juNum:1\r\nname( 0 )=no closing bracket\r\n",
        Literal("\xFF\xFE[\0j\0u\0"),
        "[juNum:1]\r\ncount( 0 )=",
        QByteArray(),
    };
    for (const QByteArray &bytes : files) {
        Put(PathOf("info.qv"), bytes);
        // Besides small numbers this asks for hands far outside the usual range, down to one above
        // the smallest int. The stale lists hold 12 items, so a list beyond 1024 could only come
        // from the file.
        for (int n : {1, 2, 3, 100000, -2147483647}) {
            const SheetPage got = Load(n);
            for (const QStringList &list : got.lists)
                EXPECT_LE(list.size(), 1024);
        }
    }

    Put(PathOf("info.qv"), seeded);
    const SheetPage second = Load(2);
    ASSERT_EQ(second.lists[0].size(), 1024) << "a huge count is read up to the bound";
    EXPECT_EQ(second.lists[0].back(), QStringLiteral("last"));

    Put(PathOf("info.qv"), files[2]);
    // The file does have a "name( 0 )" key, but under [Settings], so it must not leak into the
    // hand. The page ends up as for a hand never saved.
    SheetPage want = StalePage();
    want.names.fill(QString());
    want.picIndex.fill(QString());
    ExpectSamePage(Load(1), want, "another program's file has no hands");
}

// The loader finds a hand's keys by the form of their names in one pass over
// its section. Here each key is asked for by name as the file answers it,
// the way the Score window's fields are named, over files that try the
// matching: case, blanks, numbers written otherwise, duplicates, zero bytes,
// double-byte names, the bounds of the indices.
SheetPage KeyByKey(const classIniFile &file, int n, SheetPage page)
{
    if (n == 0)
        return page;
    // All keys are answered from this one snapshot, so the whole page reflects a single state of
    // the file.
    const IniSnapshot ini = file.Snapshot();
    const QString section = QStringLiteral("juNum:%1").arg(n);
    const auto get = [&](const QString &key) { return ini.GetIniKey(section, key); };
    const auto indexed = [](const QString &name, int i) { return name + QStringLiteral("( %1 )").arg(i); };
    for (std::size_t i = 0; i < 4; ++i) {
        page.names[i] = get(indexed(QStringLiteral("name"), int(i)));
        page.picIndex[i] = get(indexed(QStringLiteral("PicIndex"), int(i)));
    }
    for (std::size_t j = 0; j < 8; ++j) {
        const QString list = indexed(QStringLiteral("count"), int(j));
        bool ok = false;
        const double count = get(list).toDouble(&ok);
        if (!ok || !std::isfinite(count) || count < 0)
            return page;
        QStringList items;
        // The limit is applied while the count is still a double: casting 1e300 straight to int
        // would be undefined.
        for (int k = 0; k < int(std::min(std::floor(count), 1024.0)); ++k) {
            const QString item = get(indexed(list, k));
            items.append(item.isEmpty() ? QStringLiteral(" ") : item);
        }
        page.lists[j] = items;
    }
    for (std::size_t k = 0; k < 4; ++k) {
        bool ok = false;
        const int color = get(indexed(QStringLiteral("count"), int(k)) + QStringLiteral(" ForeColor")).toInt(&ok);
        if (ok)
            page.foreColor[k] = color;
    }
    return page;
}

TEST_F(HandHistoryTest, ALoadReadsAsKeyByKeyLookUps)
{
    // Gives all eight lists a count of 2, so that a file built on it is read through to the
    // colours instead of stopping at a list without a count.
    const QByteArray full = [] {
        QByteArray lists;
        for (int j = 0; j < 8; ++j)
            lists += "count( " + QByteArray::number(j) + " )=2\r\n";
        return lists;
    }();
    // Three of these are picked by index again after the loop, so a new case belongs at the end.
    // Where a hex escape is followed by a letter that is itself a hex digit, as in 0xB0 before
    // "count", the literal is split; otherwise the "c" would be taken into the escape.
    const QByteArray files[] = {
        // Names in other cases, blanks around names and values, quotes.
        "[JUNUM:1]\r\nNAME( 0 )=upper\r\n  name( 1 )  =   spaced   \r\nName( 2 )=\"  quoted  \"\r\n"
        "picindex( 0 )=7\r\nPICINDEX( 3 )= 19\r\n" + full +
            "COUNT( 0 )( 0 )=a\r\ncount( 0 )( 1 )=\r\nCount( 1 )( 1 )=b\r\n"
            "count( 0 ) forecolor=255\r\nCOUNT( 1 ) FORECOLOR=-1\r\ncount( 3 ) ForeColor=12\r\n",
        // Numbers not written as a save writes them: never asked for.
        "[juNum:1]\r\n" + full +
            "count( 0 )( 01 )=lead zero\r\ncount( 0 )( +1 )=sign\r\ncount( 0 )(1)=tight\r\n"
            "count( 0 )( 1)=half\r\ncount( 00 )( 0 )=list zero\r\ncount( 0 )  ( 0 )=gap\r\n"
            "count( 0 )( 0 ) =after blank\r\ncount( 2 )  ForeColor=1\r\ncount( 4 ) ForeColor=9\r\n"
            "count( 8 )=1\r\nname( 4 )=fifth\r\nname( -1 )=minus\r\nnames( 0 )=plural\r\n",
        // Duplicates: the first line of a name, the first section of a hand;
        // keys before any section belong to none.
        "count( 0 )=9\r\nname( 0 )=outside\r\n[juNum:1]\r\ncount( 0 )=3\r\ncount( 0 )=1\r\n"
        "count( 0 )( 2 )=first\r\nCOUNT( 0 )( 2 )=second\r\nname( 0 )=one\r\n[ juNum:1 ]\r\nname( 1 )=hidden\r\n",
        // Zero bytes and double-byte characters in names and values; a name
        // whose lead byte is followed by an ASCII-looking trail byte.
        Literal("[juNum:1]\r\ncount( 0 )=3\r\ncount( 0 )( 0 )=a\0b\r\ncount( 0 )( 1 \0)=zero name\r\n"
                "\xA3\xE3ount( 0 )=9\r\n\xB0""count( 0 )( 2 )=lead\r\ncount( 0 )( 2 )=\xB6\xAB\xB7\xE7\r\n"
                "name( 0 )=\xB0\r\n"),
        // The bounds: a count past the list's limit, the last item and the
        // one beyond it, a count not a number, a list without a count.
        "[juNum:1]\r\ncount( 0 )=1e9\r\ncount( 0 )( 0 )=zero\r\ncount( 0 )( 1023 )=last\r\n"
        "count( 0 )( 1024 )=beyond\r\ncount( 0 )( 99999 )=far\r\ncount( 0 )( 100000 )=farther\r\n"
        "count( 1 )=2.9\r\ncount( 1 )( 1 )=one\r\ncount( 1 )( 2 )=two\r\ncount( 2 )=nan\r\ncount( 3 )=4\r\n"
        "count( 0 ) ForeColor=7\r\n",
        "[juNum:1]\r\ncount( 0 )=1\r\ncount( 2 )=1\r\ncount( 0 ) ForeColor=7\r\n",
        // Other hands and no hands.
        "[juNum:-1]\r\nname( 0 )=minus one\r\ncount( 0 )=0\r\n[juNum:100]\r\ncount( 0 )=1\r\ncount( 0 )( 0 )=x\r\n",
        QByteArray(),
    };
    // Counts from 1 for the messages, so "file 5" in a failure is files[4].
    int file = 0;
    for (const QByteArray &bytes : files) {
        ++file;
        Put(PathOf("info.qv"), bytes);
        // Hands 1, -1 and 100 each have a section in some of the files; 0 is the hand that changes
        // nothing, and 2 is in none of them.
        for (const int n : {1, -1, 100, 0, 2}) {
            const std::string what = "file " + std::to_string(file) + ", hand " + std::to_string(n);
            ExpectSamePage(Load(n), KeyByKey(history, n, StalePage()), what.c_str());
        }
    }

    // What the cases above must have read, so that neither side passes by
    // reading nothing.
    Put(PathOf("info.qv"), files[0]);
    const SheetPage first = Load(1);
    EXPECT_EQ(first.names[0], QStringLiteral("upper"));
    EXPECT_EQ(first.names[1], QStringLiteral("spaced"));
    // The quotes are dropped along with the blanks after the opening one, while those before the
    // closing one stay.
    EXPECT_EQ(first.names[2], QStringLiteral("quoted  "));
    EXPECT_EQ(first.lists[0], QStringList({QStringLiteral("a"), QStringLiteral(" ")}));
    EXPECT_EQ(first.lists[1][1], QStringLiteral("b"));
    EXPECT_EQ(first.foreColor[0], 255);
    EXPECT_EQ(first.foreColor[1], -1);
    Put(PathOf("info.qv"), files[4]);
    const SheetPage bounds = Load(1);
    ASSERT_EQ(bounds.lists[0].size(), 1024);
    EXPECT_EQ(bounds.lists[0].front(), QStringLiteral("zero"));
    // Index 1023 is the last one kept; the items numbered 1024 and above are in the file but are
    // not read.
    EXPECT_EQ(bounds.lists[0].back(), QStringLiteral("last"));
    // A count of 2.9 gives two items: item 0 is missing and turns into a blank, and "two" at index
    // 2 falls outside.
    EXPECT_EQ(bounds.lists[1], QStringList({QStringLiteral(" "), QStringLiteral("one")}));
    EXPECT_EQ(bounds.lists[2], StalePage().lists[2]) << "the load stops at a count that is no number";
    Put(PathOf("info.qv"), files[2]);
    const SheetPage duplicates = Load(1);
    EXPECT_EQ(duplicates.names[0], QStringLiteral("one"));
    // The length 3 comes from the first count line, not from the later 1 or the 9 ahead of the
    // section.
    EXPECT_EQ(duplicates.lists[0], QStringList({QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("first")}));
}

TEST_F(HandHistoryTest, AFailedWriteKeepsTheEarlierHands)
{
    for (int n = 1; n <= 2; ++n)
        ASSERT_TRUE(HandHistory::Save(history, n, PlainPage(n)));
    const QByteArray before = Read(PathOf("info.qv"));

    // A full disk: the file may not grow past its present size. Root is
    // held to this limit too.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write fail with an error that Save can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit full = saved;
    // Anything longer than the present file fails, and both saves need more room: hand 3 adds a
    // section, and the sheet of seed 5 has one more item in each list than that of seed 1 (5 % 3
    // against 1 % 3).
    full.rlim_cur = rlim_t(before.size());
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    const bool saved3 = HandHistory::Save(history, 3, PlainPage(3));
    const bool rewrote1 = HandHistory::Save(history, 1, PlainPage(5)); // a longer sheet
    // The limit holds for every file the process writes, a redirected test log included, so it is
    // lifted before the checks below can print anything.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved3);
    EXPECT_FALSE(rewrote1);
    EXPECT_EQ(Read(PathOf("info.qv")), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"info.qv"}) << "no temporary file left";
    for (int n = 1; n <= 2; ++n)
        ExpectSamePage(Load(n), PlainPage(n), ("hand " + std::to_string(n)).c_str());
    SheetPage unsaved = Load(3);
    EXPECT_EQ(unsaved.lists[0].size(), 12) << "hand 3 is not there at all";

    // Paths that cannot be written: nothing is created, false comes back.
    const QString notAFolder = PathOf("info.qv") + "/info.qv";
    // A folder that does not exist, a path that runs through a plain file, and a path that is
    // itself a folder.
    for (const QString &path : {PathOf("no-such-folder/info.qv"), notAFolder, dir.path()}) {
        classIniFile file = File(path);
        EXPECT_FALSE(HandHistory::Save(file, 1, PlainPage(1))) << path.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(PathOf("no-such-folder")));
    EXPECT_EQ(Read(PathOf("info.qv")), before);
}

TEST_F(HandHistoryTest, ALaterSessionWritesOverItsOwnHandNumbers)
{
    // Nine items in every list make the old sheets at least as long as the new ones, so the new
    // sections replace text that is as long or longer.
    SheetPage old = PlainPage(1);
    old.lists.fill(QStringList(9, QStringLiteral("old")));
    for (int n = 1; n <= 5; ++n)
        ASSERT_TRUE(HandHistory::Save(history, n, old));

    // Seeds 11 and 12 give texts that differ from the old sheets, so a hand that was not replaced
    // would be noticed.
    for (int n = 1; n <= 2; ++n)
        ASSERT_TRUE(HandHistory::Save(history, n, PlainPage(10 + n)));

    for (int n = 1; n <= 2; ++n)
        ExpectSamePage(Load(n), PlainPage(10 + n), ("new hand " + std::to_string(n)).c_str());
    for (int n = 3; n <= 5; ++n)
        ExpectSamePage(Load(n), old, ("old hand " + std::to_string(n)).c_str());
    // Loading alone could not show a leftover second section, because the first one of a name
    // wins; hence the count in the raw bytes.
    EXPECT_EQ(Read(PathOf("info.qv")).count("[juNum:1]"), 1) << "one section per hand";
}

} // namespace
