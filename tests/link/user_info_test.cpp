// Player profiles decoded from the bytes of a player-information frame.
#include "link/user_info.h"
#include "test_client.h"

#include <gtest/gtest.h>

namespace {

// Each field is written at its own offset and all are decoded in one call, so a field read from
// the wrong place or with the wrong width shows up in its neighbours too.
TEST(UserInfo, EveryFieldFromItsBytes)
{
    RawFrame f;
    f.Cmd(20).Set(16, {'A', 'n', 0xD5, 0xC5, 0});             // An张
    f.Set(48, {'w', '3'}).Set(64, {1});
    f.Set(72, {0xBA, 0xFE, 0xB1, 0xB1});                        // 湖北
    // Numbers are stored lowest byte first: these four read as 0x05F5E100.
    f.Set(96, {0x00, 0xE1, 0xF5, 0x05});                        // 100,000,000 coins
    f.Set(80, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});  // points: 2^64 - 1
    // The sixteen bytes from 112 to 127 hold no 0, so only the field's length can end this text.
    for (int i = 0; i < 8; ++i)
        f.Set(112 + 2 * i, {0xB8, 0xDF});                       // 高 eight times, filling the field
    // 0x80000000 is 2147483648, one more than a signed 32-bit integer holds.
    f.Set(160, {0x10, 0x27}).Set(164, {0, 0, 0, 0x80});         // 10,000 wins; losses overflow
    f.Set(168, {'a', 'n', 'n', '7'}).Set(184, {0xD0, 0xC2, 0, 0});  // 新
    f.Set(210, {'0', '0'}).Set(218, {'1', '0'}).Set(226, {0x39, 0x30});

    UserRecord u;
    // Set beforehand so that the last check can tell an untouched field from a cleared one.
    u.VoiceKind = 3;
    General::DecodeUserInfo(u, f.bytes);
    EXPECT_EQ(u.NickName, QStringLiteral("An张"));
    EXPECT_EQ(u.Face, QStringLiteral("w3"));
    EXPECT_EQ(u.Sex, 1);
    EXPECT_EQ(u.Location, QStringLiteral("湖北"));
    EXPECT_EQ(u.Gold, 100000000.0);
    // A double cannot hold 2^64 - 1; the literal rounds to 2^64.
    EXPECT_EQ(u.Points, 18446744073709551615.0);
    EXPECT_EQ(u.LevelTitle, QString(8, QChar(0x9AD8)));
    EXPECT_EQ(u.Wins, 10000);
    EXPECT_EQ(u.Losses, 2147483647) << "a counter beyond the field's range stops at its largest";
    EXPECT_EQ(u.Account, QStringLiteral("ann7"));
    EXPECT_EQ(u.NameTag, QStringLiteral("新"));
    EXPECT_EQ(u.VoiceSet, QStringLiteral("00"));
    EXPECT_EQ(u.VoiceCode, QStringLiteral("10"));
    EXPECT_EQ(u.PlayerNo, 12345.0);
    EXPECT_EQ(u.VoiceKind, 3) << "not in the block";
}

TEST(UserInfo, TextsEndWithinTheirFields)
{
    struct Case {
        const char *name;
        std::vector<std::pair<int, std::vector<int>>> bytes;
        QString nick, face;
    };
    // The nickname fills bytes 16 to 47 and the face starts at 48, so reading one byte too far
    // would add the face's 'm' to the 32 letters, or pair the lone lead byte with what follows it.
    const std::vector<Case> cases{
        {"empty face is m1", {}, QString(), QStringLiteral("m1")},
        {"32 letters without a 0", {{16, std::vector<int>(32, 'x')}, {48, {'m', '2'}}}, QString(32, u'x'),
         QStringLiteral("m2")},
        {"a lead byte in the last place", {{16, std::vector<int>(31, 'y')}, {47, {0xD5}}},
         QString(31, u'y') + QChar::ReplacementCharacter, QStringLiteral("m1")},
        {"a 0 ends the nickname", {{16, {'a', 0, 'b'}}}, QStringLiteral("a"), QStringLiteral("m1")},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        RawFrame f;
        f.Cmd(20);
        for (const auto &[at, values] : k.bytes)
            for (std::size_t i = 0; i < values.size(); ++i)
                f.Set(at + int(i), {values[i]});
        UserRecord u;
        // Longer than the short results, so leftover characters would show.
        u.NickName = QStringLiteral("a much longer earlier name");
        General::DecodeUserInfo(u, f.bytes);
        EXPECT_EQ(u.NickName, k.nick) << "no trace of the earlier name";
        EXPECT_EQ(u.Face, k.face);
    }
}

} // namespace
