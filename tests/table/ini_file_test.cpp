/*
 * Checks the reading and writing of INI files on two levels. The IniDocument tests parse bytes in
 * memory, look up or change entries and compare the serialized bytes, so that a stray change to
 * another line shows up. The IniFileTest tests drive classIniFile on real files in a temporary
 * folder, where QString text on the caller's side meets GBK bytes on disk. Simple paths serve as
 * the measure for the fast ones: Lookup for the two indexes, single writes for batches, and reads
 * of the file for the snapshot.
 */
#include "table/ini_file.h"

#include "table/gbk.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <string>
#include <vector>

#include <sys/resource.h>

// The class's private helpers, reached for their tests only.
struct IniFileTestPeer {
    // Being private, the two helpers can be reached here just because the class lets this struct
    // in. It therefore stands outside the unnamed namespace, where its name would mean a different
    // type.
    static QString JoinPath(const QString &dir, const QString &file) { return classIniFile::JoinPath(dir, file); }
    static void SetIniFile(classIniFile &ini, const QString &dir, const QString &file) { ini.SetIniFile(dir, file); }
};

namespace {

// Looks at the caller's bytes without copying them. The length comes from the view, so zero bytes
// inside a text are passed on.
std::span<const std::uint8_t> Bytes(std::string_view s)
{
    return {reinterpret_cast<const std::uint8_t *>(s.data()), s.size()};
}

// Some tests hand in a temporary string and use the document after that string is gone, so the
// document has to hold its own copy of the text.
Ini::IniDocument Doc(std::string_view text)
{
    return Ini::Parse(Bytes(text));
}

std::string Gb(const QString &text)
{
    return Gbk::Encode(text);
}

// A folder of its own per test, and files in it as raw bytes.
class IniFileTest : public ::testing::Test {
protected:
    QString PathOf(const QString &name) const { return dir.filePath(name); }

    // Opens without text mode, so CR LF and LF reach the disk as given. An existing file is
    // emptied first, which lets a test put the same name again. The QFile closes on return, so the
    // bytes are written out before the caller opens the path.
    QString Put(const QString &name, std::string_view bytes) const
    {
        QFile f(PathOf(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), qint64(bytes.size()));
        return PathOf(name);
    }

    // A file that cannot be opened reads as a marker text, so a comparison with expected bytes
    // fails visibly instead of passing for an empty file.
    static std::string Read(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return "<missing>";
        return f.readAll().toStdString();
    }

    // Sets the path and touches no file, so the path may name something that does not exist yet.
    // Reading through a new object shows what reached the disk, not what an earlier object may
    // remember.
    classIniFile Open(const QString &path) const
    {
        classIniFile ini;
        ini.INIFileName(path);
        return ini;
    }

    // The folder and what is in it are deleted with the fixture, and GoogleTest builds a new
    // fixture for each test, so files cannot leak from one test into another.
    QTemporaryDir dir;
};

// --- the byte level -------------------------------------------------------

TEST(IniDocument, SerializeGivesBackTheBytesParsed)
{
    // The odd texts guard the round trip: a lone CR is no line end, the extra CR in "\r\r\n" must
    // survive, the zero byte needs an explicit length, and the final 0xFF is no whole GBK
    // character. Parsing therefore has to keep raw bytes and not decode them.
    const std::string_view texts[] = {
        "", "\n", "\r\n", "a", "[s]\r\nk=v\r\n", "[s]\nk=v", "k=v\r\r\n", "\r", "x\n\n\r\n\n",
        "; c\r\n  [ s ]  \r\n k = v ;x\n", std::string_view("a\0b\n", 4), "\xB1\xB1\xBE\xA9=\xD6\xD0\r\n\xFF"};
    for (std::string_view text : texts) {
        const std::string back = Ini::Serialize(Doc(text));
        EXPECT_EQ(back, text);
    }
}

TEST(IniDocument, LineEndsAreKeptPerLine)
{
    // The last line has an empty line end, which lets Serialize give the file back without adding
    // a newline.
    const auto doc = Doc("a\r\nb\nc");
    ASSERT_EQ(doc.lines.size(), 3u);
    EXPECT_EQ(doc.lines[0].eol, "\r\n");
    EXPECT_EQ(doc.lines[1].eol, "\n");
    EXPECT_EQ(doc.lines[2].eol, "");
    EXPECT_EQ(doc.lines[2].text, "c");
}

TEST(IniDocument, HowALineReads)
{
    using K = Ini::LineKind;
    struct Case {
        std::string_view line;
        K kind;
        std::string_view name, value;
    };
    // Blanks around the line, the name and the value go first; then one matching pair of quotes is
    // taken off, so blanks inside quotes survive. A lone quote is both first and last character
    // but no pair, and stays. A section needs its closing bracket, else the line is tried as a
    // key: "[open=1" has the key "[open". The first equals sign splits, and a semicolon counts as
    // a comment just at the start of a line.
    for (const Case &c : {
             Case{"", K::Blank, "", ""},
             Case{" \t ", K::Blank, "", ""},
             Case{"; k=v", K::Comment, "", ""},
             Case{"   ;[s]", K::Comment, "", ""},
             Case{"[s]", K::Section, "s", ""},
             Case{"  [ My Sec ]  ", K::Section, "My Sec", ""},
             Case{"[]", K::Section, "", ""},
             Case{"[a]b]", K::Section, "a]b", ""},
             Case{"[open", K::Other, "", ""},
             Case{"[open=1", K::Key, "[open", "1"},
             Case{"no equals", K::Other, "", ""},
             Case{"k=v", K::Key, "k", "v"},
             Case{"  k  =  v  w  ", K::Key, "k", "v  w"},
             Case{"k=", K::Key, "k", ""},
             Case{"=v", K::Key, "", "v"},
             Case{"k=a=b", K::Key, "k", "a=b"},
             Case{"k=\"  q  \"", K::Key, "k", "  q  "},
             Case{"k='x'", K::Key, "k", "x"},
             Case{"k=\"x'", K::Key, "k", "\"x'"},
             Case{"k=\"", K::Key, "k", "\""},
             Case{"k=v ; not a comment", K::Key, "k", "v ; not a comment"},
             Case{"k=v\r", K::Key, "k", "v"},
         }) {
        const Ini::LineView v = Ini::Classify(c.line);
        EXPECT_EQ(v.kind, c.kind) << c.line;
        EXPECT_EQ(v.name, c.name) << c.line;
        EXPECT_EQ(v.value, c.value) << c.line;
    }
}

// A file as people leave them: odd spacing, comments, duplicates, keys before
// any section, LF and CR LF mixed, no final newline.
constexpr std::string_view kHandWritten =
    "top=outside\r\n"
    "; settings\r\n"
    "[Video]\n"
    "  Value   =   1   \r\n"
    "value=2\r\n"
    "  ; Gone=3\r\n"
    "plain line\r\n"
    "Quoted = \"  spaced  \"\r\n"
    "[ video ]\r\n"
    "value=4\r\n"
    "other=5\r\n"
    "[Phrase1]\r\n"
    "num=3\r\n"
    "1=first\r\n"
    "3=third\r\n"
    "[]\r\n"
    "k=empty section\r\n"
    "[Last]\r\n"
    "end=no newline";

TEST(IniDocument, LookupInAHandWrittenFile)
{
    // Three lines compete for "value" here: 1 and 2 in the first video section and 4 in the
    // second. The first line of the first section wins, so the answer is 1, and "other" in the
    // second section cannot be seen.
    const auto doc = Doc(kHandWritten);
    const Ini::KeyIndex index(doc);
    struct Case {
        std::string_view section, key;
        std::optional<std::string_view> want;
    };
    for (const Case &c : {
             Case{"Video", "Value", "1"},
             Case{"VIDEO", "vAlUe", "1"},        // names ignore ASCII case
             Case{"  video ", "  value  ", "1"}, // and blanks around them
             Case{"video", "other", std::nullopt}, // first section only
             Case{"video", "Gone", std::nullopt},  // commented out
             Case{"video", "plain line", std::nullopt},
             Case{"video", "quoted", "  spaced  "},
             Case{"Phrase1", "num", "3"},
             Case{"Phrase1", "2", std::nullopt},
             Case{"Phrase1", "3", "third"},
             Case{"", "k", "empty section"},
             Case{"", "top", std::nullopt}, // lines before any section are in none
             Case{"Last", "end", "no newline"},
             Case{"Missing", "num", std::nullopt},
             Case{"Phrase1", "", std::nullopt},
             Case{"Phrase1", std::string_view("num\0x", 5), "3"}, // a name ends at a zero byte
         }) {
        const auto got = Ini::Lookup(doc, c.section, c.key);
        const auto want = c.want ? std::optional<std::string>(*c.want) : std::nullopt;
        EXPECT_EQ(got, want) << c.section << "/" << c.key;
        // The index of every section and the index of the one section
        // answer as the walk does.
        EXPECT_EQ(index.Lookup(c.section, c.key), want) << c.section << "/" << c.key;
        // Built anew per case for one section. A section that does not exist gives an index that
        // finds nothing, not an error.
        EXPECT_EQ(Ini::SectionIndex(doc, c.section).Find(c.key), c.want) << c.section << "/" << c.key;
    }
}

// The indexes find names by hash: names that differ only where hashing
// might blur them (case, blanks, a zero byte, double-byte characters, one
// byte more) are still told apart, and of two lines of a name the first one
// counts however many others share its hash bucket.
TEST(IniDocument, IndexesTellNamesApartAsTheWalkDoes)
{
    using namespace std::string_view_literals;
    std::string file = "[s]\r\n";
    std::vector<std::string> names;
    // Three hundred names that differ in a few digits make shared hash buckets likely, so an index
    // that compared hashes and not names would give wrong values.
    for (int i = 0; i < 300; ++i) {
        names.push_back("count( 0 )( " + std::to_string(i) + " )");
        file += names.back() + "=v" + std::to_string(i) + "\r\n";
    }
    // The first two lines repeat a name already in the file with another case or a blank before
    // the equals sign. They must lose to the earlier "v7" even though they enter the index later.
    for (const std::string_view line : {"COUNT( 0 )( 7 )=shadowed"sv, "count( 0 )( 7 ) =shadowed too"sv, "ab=1"sv,
                                        "aB=2"sv, "a=3"sv, "abc=4"sv, "\xB0\x41=5"sv, "\xB0\x61=6"sv, "\xB0=7"sv,
                                        "x\0y=8"sv, "x=9"sv})
        file += std::string(line) + "\r\n";
    // Some of these names are absent on purpose: 300 is one past the last number, "07" is not "7",
    // and "count(0)(7)" lacks the inner blanks, which belong to a name, unlike those around it.
    names.insert(names.end(), {"ab", "AB", "a", "abc", "abcd", "\xB0\x41", "\xB0\x61", "\xB0", "x", "count( 0 )( 300 )",
                               "count( 0 )( 07 )", "count(0)(7)"});
    const auto doc = Doc(file);
    const Ini::KeyIndex index(doc);
    const Ini::SectionIndex section(doc, "S");
    for (const std::string &name : names) {
        const auto want = Ini::Lookup(doc, "s", name);
        EXPECT_EQ(index.Lookup("s", name), want) << name;
        const auto got = section.Find(name);
        EXPECT_EQ(got ? std::optional<std::string>(*got) : std::nullopt, want) << name;
    }
    // Fixed answers next to the comparison with Lookup, so that an error shared by the walk and
    // the indexes would still be noticed.
    EXPECT_EQ(section.Find("Count( 0 )( 7 )"), "v7");
    EXPECT_EQ(section.Find("x"), "9") << "the line whose name holds a zero byte is no x";
}

TEST(IniDocument, DoubleByteNamesAreNotCaseFolded)
{
    // 0xB0 0x41 and 0xB0 0x61 are two different characters whose trail bytes
    // happen to be 'A' and 'a'.
    const auto doc = Doc("[s]\r\n\xB0\x41=upper\r\n\xB0\x61=lower\r\n");
    EXPECT_EQ(Ini::Lookup(doc, "s", "\xB0\x61"), "lower");
    EXPECT_EQ(Ini::Lookup(doc, "S", "\xB0\x41"), "upper");
}

TEST(IniDocument, ReadsAreCutToTheBufferWithoutSplittingACharacter)
{
    const std::string ascii(2000, 'x');
    const std::string wide = "a" + std::string(600, '\xD6') ; // lead bytes only: pairs of 0xD6
    struct Case {
        std::string value;
        std::size_t size;
        std::size_t wantBytes;
    };
    // The size includes a closing zero byte, so 1024 leaves 1023 bytes. With size 3 two bytes fit:
    // the "a" and half of a pair; the half is dropped and one byte remains. Size 4 has room for
    // the "a" and one whole pair. Size 0 gives an empty text and must not wrap round to a huge
    // length.
    for (const Case &c : {
             Case{ascii, 1024, 1023},
             Case{ascii.substr(0, 1023), 1024, 1023},
             Case{"abc", 1024, 3},
             Case{"abc", 1, 0},
             Case{"abc", 0, 0},
             Case{wide, 1024, 601},       // a, then 300 whole characters
             Case{wide, 4, 3},            // a and one character
             Case{wide, 3, 1},            // the second character would be cut: dropped
             Case{"\xD6\xD0" "b", 2, 0}, // nothing but half a character fits
         }) {
        const auto doc = Doc("[s]\r\nk=" + c.value + "\r\n");
        const std::string got = Ini::GetProfileString(doc, "s", "k", "", c.size);
        EXPECT_EQ(got, c.value.substr(0, c.wantBytes)) << c.value.size() << " in " << c.size;
    }
    EXPECT_EQ(Ini::GetProfileString(Doc(""), "s", "k", "dflt", 1024), "dflt");
    // The default is cut by the same rule as a stored value: size 3 leaves two bytes.
    EXPECT_EQ(Ini::GetProfileString(Doc(""), "s", "k", "dflt", 3), "df");
}

TEST(IniDocument, WritesChangeOnlyTheirLine)
{
    const std::string before(kHandWritten);
    struct Case {
        std::string_view section, key, value;
        std::string_view oldLine, newLine; // "" old: an added line
    };
    // The name keeps its spelling and the blanks up to the value, while the blanks behind the old
    // value go with it. Asking for "VALUE" changes the first "Value" line and leaves "value=2"
    // below it alone. An empty value leaves "3=" in place and does not delete the key.
    for (const Case &c : {
             Case{"video", "VALUE", "9", "  Value   =   1   \r\n", "  Value   =   9\r\n"},
             Case{"Phrase1", "3", "", "3=third\r\n", "3=\r\n"},
             Case{"", "k", "new", "k=empty section\r\n", "k=new\r\n"},
         }) {
        auto doc = Doc(before);
        ASSERT_TRUE(Ini::WriteProfileString(doc, c.section, c.key, c.value));
        std::string want = before;
        // Replaces the first match in the text, which is the line the write has to hit as well;
        // the rest of the expected bytes is the untouched original.
        want.replace(want.find(c.oldLine), c.oldLine.size(), c.newLine);
        EXPECT_EQ(Ini::Serialize(doc), want) << c.key;
        EXPECT_EQ(Ini::Lookup(doc, c.section, c.key), std::string(c.value));
    }
}

TEST(IniDocument, NewKeysGoAfterTheSectionsLastEntry)
{
    struct Case {
        std::string_view before, section, key, after;
    };
    // The new line goes behind the last entry and not at the end of the section, so the blank line
    // and the comment above the next section stay with that section. A last line without a newline
    // is closed with CR LF first, or the new key would be glued to it. A missing section is added
    // at the end of the file.
    for (const Case &c : {
             Case{"[a]\r\nx=1\r\n\r\n; about b\r\n[b]\r\n", "A", "y",
                  "[a]\r\nx=1\r\ny=v\r\n\r\n; about b\r\n[b]\r\n"},
             Case{"[a]\r\n\r\n[b]\r\n", "a", "y", "[a]\r\ny=v\r\n\r\n[b]\r\n"},
             Case{"[a]\nx=1", "a", "y", "[a]\nx=1\r\ny=v\r\n"},
             Case{"[a]", "a", "y", "[a]\r\ny=v\r\n"},
             Case{"[a]\r\n", "b", "y", "[a]\r\n[b]\r\ny=v\r\n"},
             Case{"; only a comment", "b", "y", "; only a comment\r\n[b]\r\ny=v\r\n"},
             Case{"", "juNum:1", "count( 2 )( 0 )", "[juNum:1]\r\ncount( 2 )( 0 )=v\r\n"},
             Case{"", "  b  ", "  y  ", "[b]\r\ny=v\r\n"},
             Case{"[a]\r\n[A]\r\n", "a", "y", "[a]\r\ny=v\r\n[A]\r\n"}, // the first of duplicates
         }) {
        auto doc = Doc(c.before);
        ASSERT_TRUE(Ini::WriteProfileString(doc, c.section, c.key, std::string_view("v")));
        EXPECT_EQ(Ini::Serialize(doc), c.after) << c.before;
    }
}

TEST(IniDocument, NamesThatWouldBreakTheFileAreRefused)
{
    const std::string before = "[s]\r\nk=1\r\n";
    struct Case {
        std::string_view section, key;
    };
    // Such names could not be read back: a line break would split the line, an equals sign would
    // move the split, and a leading bracket or semicolon could make the line a section or a
    // comment. Blanks are trimmed before the check, so "  [x" is caught too and a name of blanks
    // counts as empty.
    for (const Case &c : {
             Case{"s", "a\r\nb"},
             Case{"s", "a\nb=2"},
             Case{"s\n[t]", "k"},
             Case{"s", "[t]"},
             Case{"s", "  [x"},
             Case{"s", ";k"},
             Case{"s", "a=b"},
             Case{"s", ""},
             Case{"s", "   "},
         }) {
        auto doc = Doc(before);
        EXPECT_FALSE(Ini::WriteProfileString(doc, c.section, c.key, std::string_view("v")))
            << c.section << "/" << c.key;
        EXPECT_EQ(Ini::Serialize(doc), before);
    }
}

TEST(IniDocument, ValuesWithLineBreaksStayOnTheirLine)
{
    struct Case {
        std::string_view value, stored;
    };
    // A CR LF pair turns into one blank, as does a CR or LF alone, so two pairs give two blanks.
    // Without this the third value would add a section and a key of its own to the file.
    for (const Case &c : {
             Case{"a\r\nb", "a b"},
             Case{"a\nb\rc", "a b c"},
             Case{"x\n[evil]\nk=2", "x [evil] k=2"},
             Case{"\r\n\r\n", "  "},
         }) {
        auto doc = Doc("[s]\r\n");
        ASSERT_TRUE(Ini::WriteProfileString(doc, "s", std::string_view("k"), c.value));
        EXPECT_EQ(Ini::Serialize(doc), "[s]\r\nk=" + std::string(c.stored) + "\r\n");
        EXPECT_FALSE(Ini::Lookup(doc, "evil", "k"));
    }
}

TEST(IniDocument, NamesAndValuesEndAtAZeroByte)
{
    auto doc = Doc("");
    // The value is cut at its zero byte before line breaks are replaced, so the "z=1" behind it
    // leaves no trace. The explicit lengths are needed because a view made from a plain literal
    // would stop at the zero byte by itself.
    ASSERT_TRUE(Ini::WriteProfileString(doc, std::string_view("s\0x", 3), std::string_view("k\0y", 3),
                                        std::string_view("v\0\nz=1", 6)));
    EXPECT_EQ(Ini::Serialize(doc), "[s]\r\nk=v\r\n");
    EXPECT_EQ(Ini::Lookup(Doc(std::string_view("[s]\nk=ab\0cd\n", 12)), "s", "k"), "ab");
}

TEST(IniDocument, Deletes)
{
    const std::string_view before =
        "[a]\r\nk=1\r\nK = 2\r\n; note\r\nj=3\r\n[b]\r\nk=4\r\n[A]\r\nk=5\r\n[c]\r\nk=6";
    struct Case {
        std::string_view section;
        std::optional<std::string_view> key;
        std::string_view after;
    };
    // Deleting a key takes both "k=1" and "K = 2", since the second would otherwise come to light
    // as the new value. Deleting a section takes the later "[A]" along for the same reason.
    for (const Case &c : {
             // every line of the key in the first section; the duplicate section stays hidden
             Case{"a", "k", "[a]\r\n; note\r\nj=3\r\n[b]\r\nk=4\r\n[A]\r\nk=5\r\n[c]\r\nk=6"},
             // every section of the name, comments inside it too
             Case{"A", std::nullopt, "[b]\r\nk=4\r\n[c]\r\nk=6"},
             Case{"c", std::nullopt, "[a]\r\nk=1\r\nK = 2\r\n; note\r\nj=3\r\n[b]\r\nk=4\r\n[A]\r\nk=5\r\n"},
             Case{"none", "k", before},
             Case{"a", "none", before},
             Case{"none", std::nullopt, before},
         }) {
        auto doc = Doc(before);
        // A missing value means delete, and a missing key as well means the whole section. An
        // empty text is different: it stores an empty value. Deleting what is not there counts as
        // success.
        EXPECT_TRUE(Ini::WriteProfileString(doc, c.section, c.key, std::nullopt));
        EXPECT_EQ(Ini::Serialize(doc), c.after) << c.section;
    }
}

// A batch must leave the document exactly as the same writes one by one.
TEST(IniDocument, ABatchWritesAsTheSameSingleWrites)
{
    const std::string_view files[] = {
        "", kHandWritten, "[a]\nx=1", "[a]\r\n\r\n; about b\r\n[b]\r\nk=1\r\n",
        "[juNum:1]\r\ncount( 0 )=2\r\ncount( 0 )( 0 )=old\r\n[juNum:2]\r\ncount( 0 )=0\r\n",
    };
    // The batches hold the cases in which order matters: "X" comes after "x" and must overwrite
    // the value just added, and a key may be present already, new, padded with blanks or given a
    // value with a line break.
    const std::vector<Ini::KeyValue> batches[] = {
        {{"k", "1"}},
        {{"count( 0 )", "1"}, {"count( 0 )( 0 )", "new"}, {"count( 0 )( 1 )", ""}, {"count( 1 )", "0"}},
        {{"x", "first"}, {"y", "two\r\nlines"}, {"X", "again"}, {"  z  ", "  padded  "}},
        {{"Value", "9"}, {"num", "4"}, {"new", "n"}},
    };
    for (std::string_view file : files) {
        for (const std::string_view section : {"a", "juNum:1", "video", "Phrase1", "fresh", "  A  "}) {
            for (const auto &batch : batches) {
                // Both documents start from the same bytes, and this one is the measure. Comparing
                // the serialized text covers the place of new lines and their line ends, not just
                // the values.
                auto one = Doc(file);
                for (const Ini::KeyValue &e : batch)
                    ASSERT_TRUE(Ini::WriteProfileString(one, section, e.key, e.value));
                auto all = Doc(file);
                ASSERT_TRUE(Ini::WriteProfileStrings(all, section, batch));
                EXPECT_EQ(Ini::Serialize(all), Ini::Serialize(one)) << file << " / " << section;
            }
        }
    }
}

TEST(IniDocument, ARefusedNameRefusesTheWholeBatch)
{
    const std::string before = "[s]\r\nk=1\r\n";
    struct Case {
        std::string_view section;
        std::vector<Ini::KeyValue> batch;
    };
    // In the first case the bad name comes last, after two good entries. The names must therefore
    // be checked before the first change, or "k=2" would already be in the document when the batch
    // is refused.
    for (const Case &c : {
             Case{"s", {{"k", "2"}, {"j", "3"}, {"a=b", "4"}}},
             Case{"t", {{"k", "2"}, {"[u]", "3"}}},
             Case{"s", {{"", "1"}, {"k", "2"}}},
             Case{"s\r\n[t]", {{"k", "2"}}},
         }) {
        auto doc = Doc(before);
        EXPECT_FALSE(Ini::WriteProfileStrings(doc, c.section, c.batch)) << c.section;
        EXPECT_EQ(Ini::Serialize(doc), before) << c.section;
    }
    auto doc = Doc(before);
    // Success with nothing done: the section is created by its first entry, not by being named.
    EXPECT_TRUE(Ini::WriteProfileStrings(doc, "new", {}));
    EXPECT_EQ(Ini::Serialize(doc), before) << "an empty batch adds no section";
}

TEST(IniDocument, JoinPathLeavesOneSeparator)
{
    struct Case {
        const char *dir, *file, *want;
    };
    // Slashes and backslashes are stripped from the end of the folder and the start of the file
    // name, then one slash is put between them; a backslash inside the folder stays. An empty
    // folder gives "/x", a path from the root and not a relative one.
    for (const Case &c : {Case{"C:\\game\\\\", "\\info.qv", "C:\\game/info.qv"},
                          Case{"/opt/mj//", "/chat.ini", "/opt/mj/chat.ini"},
                          Case{"/opt/mj", "chat.ini", "/opt/mj/chat.ini"},
                          Case{"/opt/mj/\\", "\\/x", "/opt/mj/x"},
                          Case{"", "x", "/x"},
                          Case{"d", "", "d/"}}) {
        EXPECT_EQ(IniFileTestPeer::JoinPath(QString::fromUtf8(c.dir), QString::fromUtf8(c.file)),
                  QString::fromUtf8(c.want))
            << c.dir << " + " << c.file;
    }
}

// --- the class on real files ----------------------------------------------

TEST_F(IniFileTest, RoundTrips)
{
    const QString long2000(2000, u'x');
    struct Case {
        QString section, key, value, readBack;
    };
    // A value passes through GBK, the trimming of the line and a 1024-byte read. The quoted one
    // loses its quotes and then its leading blanks, so "q  " remains. The emoji has no GBK form
    // and comes back as a single question mark, although it takes two QString units. The long one
    // is cut to 1023 characters.
    for (const Case &c : {
             Case{"vidiosetting", "vidiovalue", "1", "1"},
             Case{"s", "k", "", ""},
             Case{"s", "lead", "   lead", "lead"},
             Case{"s", "trail", "trail   ", "trail"},
             Case{"s", "quoted", "\"  q  \"", "q  "}, // the buffer trim takes the front only
             Case{"s", "only blanks", "     ", ""},
             Case{"s", "tabs", "\tt\t", "t"},
             Case{"s", "long", long2000, long2000.left(1023)},
             Case{"s", "wrapped", "one\r\ntwo", "one two"},
             Case{"中文节", "名字", "中文值", "中文值"},
             Case{"s", "outside", "a😀b", "a?b"},
             Case{"juNum:1", "count( 2 )( 0 )", " 自摸 +8", "自摸 +8"},
             Case{"", "k", "in the nameless section", "in the nameless section"},
         }) {
        const QString path = PathOf("round.ini");
        // Each case starts without a file, so a value left by the case before cannot answer for
        // it.
        QFile::remove(path);
        classIniFile ini = Open(path);
        EXPECT_TRUE(ini.WriteIniKey(c.section, c.key, c.value)) << c.key.toStdString();
        EXPECT_EQ(ini.GetIniKey(c.section, c.key), c.readBack) << c.key.toStdString();
        EXPECT_EQ(Open(path).GetIniKey(c.section.toUpper(), c.key.toUpper()), c.readBack)
            << "a fresh object, other case: " << c.key.toStdString();
    }
}

TEST_F(IniFileTest, MissingThingsReadEmpty)
{
    const QString path = Put("v.ini", "[vidiosetting]\r\nvidiovalue=1\r\n");
    struct Case {
        QString path, section, key;
    };
    // A missing key, section, file or folder, a folder in place of a file and an empty path give
    // the same empty text. A caller cannot tell them from a key whose value is empty.
    for (const Case &c : {Case{path, "vidiosetting", "none"}, Case{path, "none", "vidiovalue"},
                          Case{PathOf("none.ini"), "vidiosetting", "vidiovalue"},
                          Case{PathOf("no/such/folder/v.ini"), "vidiosetting", "vidiovalue"},
                          Case{dir.path(), "vidiosetting", "vidiovalue"}, // a folder
                          Case{QString(), "vidiosetting", "vidiovalue"}}) {
        EXPECT_EQ(Open(c.path).GetIniKey(c.section, c.key), QString())
            << c.path.toStdString() << " " << c.section.toStdString() << "/" << c.key.toStdString();
    }
    // Shows that the file itself can be read, so the empty answers above come from the names and
    // paths asked for.
    EXPECT_EQ(Open(path).GetIniKey("vidiosetting", "vidiovalue"), "1");
}

TEST_F(IniFileTest, AHandWrittenGbkFile)
{
    // LF and CR LF are mixed, blanks surround some values and the last line has no newline. The
    // Chinese section and key are asked for as QString, so names too must be matched in GBK and
    // not just values decoded.
    const std::string bytes = "; " + Gb("快捷短语") + "\r\n[Phrase1]\nnum = 3\n1=" + Gb("快点吧，等得花儿都谢了") +
                              "\n3=  " + Gb("再见") + "  \n[" + Gb("中文") + "]\r\n" + Gb("键") + "=" + Gb("值");
    const QString path = Put("chat.ini", bytes);
    classIniFile ini = Open(path);
    struct Case {
        QString section, key, want;
    };
    for (const Case &c : {Case{"phrase1", "NUM", "3"}, Case{"Phrase1", "1", "快点吧，等得花儿都谢了"},
                          Case{"Phrase1", "2", ""}, Case{"Phrase1", "3", "再见"}, Case{"中文", "键", "值"}}) {
        EXPECT_EQ(ini.GetIniKey(c.section, c.key), c.want) << c.key.toStdString();
    }
}

TEST_F(IniFileTest, AWriteLeavesEveryOtherByteAsItWas)
{
    const std::string before = "; made by hand\r\n"
                               "[Phrase1]\n"
                               "  num   =  2 \n"
                               "1=" + Gb("你好") + "\r\n"
                               "\r\n"
                               "   ; " + Gb("注释") + "\r\n"
                               "[vidiosetting]\r\n"
                               "vidiovalue = 1 \r\n"
                               "[vidiosetting]\r\n"
                               "vidiovalue=7\r\n";
    const QString path = Put("v.ini", before);
    classIniFile ini = Open(path);

    // The name is given in another case, yet the section line keeps its own spelling. The second
    // section of the same name keeps its 7, as the write goes to the first.
    EXPECT_TRUE(ini.WriteIniKey("VidioSetting", "vidiovalue", "0"));
    std::string want = before;
    // The old line is 17 bytes long: ten for the name, five for " = 1 " and two for the line end.
    want.replace(want.find("vidiovalue = 1 \r\n"), 17, "vidiovalue = 0\r\n");
    EXPECT_EQ(Read(path), want);
    EXPECT_EQ(ini.GetIniKey("vidiosetting", "vidiovalue"), "0");

    // Writing what is there already leaves the file as it is.
    EXPECT_TRUE(ini.WriteIniKey("vidiosetting", "vidiovalue", "0"));
    EXPECT_EQ(Read(path), want);

    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"v.ini"});
}

TEST_F(IniFileTest, WritingCreatesTheFileButNotItsFolder)
{
    const QString path = PathOf("vidiosetting.ini");
    classIniFile ini = Open(path);
    EXPECT_TRUE(ini.WriteIniKey("vidiosetting", "vidiovalue", "1"));
    // A new file gets CR LF line ends on this platform as well.
    EXPECT_EQ(Read(path), "[vidiosetting]\r\nvidiovalue=1\r\n");

    EXPECT_TRUE(ini.WriteIniKey("vidiosetting", "other", "x"));
    EXPECT_TRUE(ini.WriteIniKey("second", "k", "y"));
    EXPECT_EQ(Read(path), "[vidiosetting]\r\nvidiovalue=1\r\nother=x\r\n[second]\r\nk=y\r\n");

    const QString lost = PathOf("no-such-folder/v.ini");
    // The missing folder is reported as a failed write and not created, so a caller has to make
    // the folder first.
    EXPECT_FALSE(Open(lost).WriteIniKey("s", "k", "v"));
    EXPECT_FALSE(QFile::exists(lost));
}

TEST_F(IniFileTest, RefusedWritesLoseNothing)
{
    const std::string before = "[s]\r\nk=1\r\n";
    const QString path = Put("r.ini", before);
    struct Case {
        QString section, key;
    };
    // After each refusal the bytes on disk are compared as well as the result, because a file
    // emptied before the name is checked would be lost even though the call returned false.
    for (const Case &c : {Case{"s", "a\nb"}, Case{"s", "[t]"}, Case{"s", "a=b"}, Case{"s\r\nt", "k"},
                          Case{"s", ""}}) {
        EXPECT_FALSE(Open(path).WriteIniKey(c.section, c.key, "v")) << c.key.toStdString();
        EXPECT_EQ(Read(path), before);
    }

    // No path: nothing is written anywhere.
    EXPECT_FALSE(classIniFile().WriteIniKey("s", "k", "v"));

    // A path that names a folder cannot be read, so it is not replaced.
    EXPECT_FALSE(Open(dir.path()).WriteIniKey("s", "k", "v"));
    EXPECT_TRUE(QFileInfo(dir.path()).isDir());
}

TEST_F(IniFileTest, AnUnreadableFileIsNotReplaced)
{
    const std::string before = "[s]\r\nk=1\r\n";
    const QString path = Put("locked.ini", before);
    // The file can now be written but not read. A write that took the failed read for an empty
    // file would put its one new key in place of the old content.
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    QFile probe(path);
    // Root may read the file in spite of its permissions, which would make the test meaningless,
    // so it is skipped there.
    if (probe.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "this user reads files whatever their permissions";

    EXPECT_FALSE(Open(path).WriteIniKey("s", "j", "2"));
    Open(path).DelIniSec("s");
    // Read needs the permission back, otherwise it would return its marker text and not the bytes.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(Read(path), before);
}

TEST_F(IniFileTest, DeleteKeyAndSection)
{
    const QString path = Put("d.ini", "[a]\r\nk=1\r\nj=2\r\n[b]\r\nk=3\r\n");
    classIniFile ini = Open(path);

    // Both names are given in another case and still match. The "k" in the other section has to
    // survive, as the next reads show.
    ini.DelIniKey("A", "K");
    EXPECT_EQ(ini.GetIniKey("a", "k"), "");
    EXPECT_EQ(ini.GetIniKey("a", "j"), "2");
    EXPECT_EQ(ini.GetIniKey("b", "k"), "3");

    ini.DelIniSec("b");
    EXPECT_EQ(ini.GetIniKey("b", "k"), "");
    // The section line of "b" is gone too, while "[a]" keeps its line and its remaining key.
    EXPECT_EQ(Read(path), "[a]\r\nj=2\r\n");

    const QString none = PathOf("none.ini");
    Open(none).DelIniKey("a", "k");
    Open(none).DelIniSec("a");
    EXPECT_FALSE(QFile::exists(none)) << "deleting from a missing file creates nothing";
}

TEST_F(IniFileTest, PathIsSetUncheckedAndJoined)
{
    classIniFile ini;
    EXPECT_EQ(ini.INIFileName(), QString());
    // The path is kept as text: the backslash is not turned round, the relative path is not made
    // absolute, and no file has to exist.
    ini.INIFileName("relative\\odd name.ini");
    EXPECT_EQ(ini.INIFileName(), "relative\\odd name.ini");

    // Both sides bring their own separators, and the joined path must still hold a single slash.
    // The fresh object below opens the plain path and finds the value, so both name the same file.
    IniFileTestPeer::SetIniFile(ini, dir.path() + "//", "\\info.qv");
    EXPECT_EQ(ini.INIFileName(), dir.path() + "/info.qv");
    EXPECT_TRUE(ini.WriteIniKey("juNum:1", "name( 0 )", "东风"));
    EXPECT_EQ(Open(PathOf("info.qv")).GetIniKey("juNum:1", "name( 0 )"), "东风");
}

TEST_F(IniFileTest, WriteIniKeysIsTheSingleWritesInOneGo)
{
    // "Name( 0 )" repeats the first key in another case, so its value has to replace the first
    // one. The other entries bring blanks around a value, a line break inside one and a key that
    // exists in one of the sections.
    const QList<QPair<QString, QString>> batch = {
        {"name( 0 )", "东风"}, {"count( 0 )", "2"}, {"count( 0 )( 0 )", " 自摸 "}, {"Name( 0 )", "南风"},
        {"count( 0 )( 1 )", "a\r\nb"}, {"vidiovalue", "0"}};
    const std::string start = "; kept\r\n[vidiosetting]\nvidiovalue = 1 \n[juNum:1]\r\ncount( 0 )=9\r\n";
    // The three targets are a section at the end of the file, one in front with LF line ends, and
    // one that does not exist yet.
    for (const QString section : {"juNum:1", "vidiosetting", "juNum:2"}) {
        const QString single = Put("single.ini", start);
        // A new object per write makes every single write start from the file as the one before
        // left it.
        for (const auto &[key, value] : batch)
            ASSERT_TRUE(Open(single).WriteIniKey(section, key, value));
        const QString together = Put("together.ini", start);
        ASSERT_TRUE(Open(together).WriteIniKeys(section, batch));
        EXPECT_EQ(Read(together), Read(single)) << section.toStdString();
    }

    // A missing file is created by a batch, not by an empty one.
    EXPECT_TRUE(Open(PathOf("empty.ini")).WriteIniKeys("s", {}));
    EXPECT_FALSE(QFile::exists(PathOf("empty.ini")));
    EXPECT_TRUE(Open(PathOf("new.ini")).WriteIniKeys("s", {{"a", "1"}, {"b", "2"}}));
    EXPECT_EQ(Read(PathOf("new.ini")), "[s]\r\na=1\r\nb=2\r\n");
}

TEST_F(IniFileTest, ARefusedBatchTouchesNothing)
{
    const std::string before = "[s]\r\nk=1\r\n";
    const QString path = Put("r.ini", before);
    EXPECT_FALSE(Open(path).WriteIniKeys("s", {{"k", "2"}, {"new", "3"}, {"bad\nkey", "4"}}));
    EXPECT_EQ(Read(path), before);
    // Refusing the batch must come before the file is created, or a bad name would leave an empty
    // or half-filled file behind.
    EXPECT_FALSE(Open(PathOf("none.ini")).WriteIniKeys("s", {{"k", "2"}, {"=", "3"}}));
    EXPECT_FALSE(QFile::exists(PathOf("none.ini")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"r.ini"});
}

// A full disk, as a limit on the size of files this process writes (root is
// held to it too): the write fails and the file keeps its old bytes.
TEST_F(IniFileTest, AFullDiskLeavesTheFileAsItWas)
{
    const std::string before = "[s]\r\nk=1\r\n";
    const QString path = Put("full.ini", before);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the size limit raises SIGXFSZ, whose default action ends the process. Ignored, it
    // lets the write fail with an error that the class can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit full = saved;
    // The limit is the size of the old file, 10 bytes. Adding "j=2" and its line end needs 15, so
    // even the small write goes over it.
    full.rlim_cur = rlim_t(before.size());
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    // So little data may sit in a buffer, and the error then shows when it is flushed. A writer
    // that checks just its write calls would take this for success and replace the good file.
    const bool small = Open(path).WriteIniKey("s", "j", "2");
    const bool large = Open(path).WriteIniKeys("s", {{"j", std::string(100000, 'x').c_str()}});
    // The limit holds for the whole process, so it is lifted before the checks, whose output might
    // go to a file. That is why the results are kept in variables first.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(small) << "a write that only fills the buffer";
    EXPECT_FALSE(large) << "a write past the buffer";
    EXPECT_EQ(Read(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"full.ini"});
}

TEST_F(IniFileTest, ASnapshotAnswersAsTheFileDidWhenRead)
{
    const std::string bytes = "[Phrase1]\nnum = 3\n1=" + Gb("快点吧") + "\n2=\"  q  \"\n3=  " + Gb("再见") +
                              "  \n[" + Gb("中文") + "]\r\n" + Gb("键") + "=" + Gb("值") + "\r\n[phrase1]\r\n4=hidden\r\n";
    const QString path = Put("chat.ini", bytes);
    classIniFile ini = Open(path);
    // Taken before the changes below. The snapshot has to hold the content itself and not the
    // path, or the later checks would see the new value or no file.
    const IniSnapshot snapshot = ini.Snapshot();
    // The probes include a key that exists just in the second "phrase1" section, a missing section
    // and an empty key, so the snapshot must hide and miss the same things as a direct read.
    const QString probes[][2] = {{"phrase1", "NUM"}, {"Phrase1", "1"}, {"Phrase1", "2"}, {"Phrase1", "3"},
                                 {"Phrase1", "4"},   {"中文", "键"},   {"none", "1"},    {"Phrase1", ""}};
    for (const auto &[section, key] : probes)
        EXPECT_EQ(snapshot.GetIniKey(section, key), ini.GetIniKey(section, key)) << key.toStdString();
    // Quotes come off first and leading blanks after that, as in a direct read, so the blanks
    // behind the "q" stay.
    EXPECT_EQ(snapshot.GetIniKey("Phrase1", "2"), "q  ");

    // It was read once: later changes and even the file's removal do not
    // reach it.
    ASSERT_TRUE(ini.WriteIniKey("Phrase1", "num", "4"));
    EXPECT_EQ(ini.GetIniKey("Phrase1", "num"), "4");
    EXPECT_EQ(snapshot.GetIniKey("Phrase1", "num"), "3");
    QFile::remove(path);
    EXPECT_EQ(snapshot.GetIniKey("Phrase1", "1"), "快点吧");

    // The file is gone by now. A snapshot of a missing file, a default one and one of a folder are
    // all usable and answer with empty text.
    EXPECT_EQ(ini.Snapshot().GetIniKey("Phrase1", "1"), "");
    EXPECT_EQ(IniSnapshot().GetIniKey("Phrase1", "1"), "");
    EXPECT_EQ(Open(dir.path()).Snapshot().GetIniKey("Phrase1", "1"), "") << "a folder";
}

} // namespace
