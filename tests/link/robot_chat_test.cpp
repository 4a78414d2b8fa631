// The stand-in server's robots talk: their chat frames as the table relays
// a line, and the lines of a hand, typed and from the phrase lists, seeded
// apart from the game.
#include "game_server.h"
#include "link/commands.h"
#include "loopback.h"
#include "table/gbk.h"
#include "test_client.h"
#include "window/main_form.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <span>

namespace {

TEST(RobotChat, AChatFrameCarriesTheSeatTheListTheNumberAndTheLineInGbk)
{
    const wire::Frame f = GameServer::ChatFrame(4, 2, 7, QStringLiteral("bob说道: 好牌")).Bytes();
    EXPECT_EQ(f[3], CMD_CHAT);
    EXPECT_EQ(f[6], 4);
    EXPECT_EQ(f[8] << 8 | f[9], 2);
    EXPECT_EQ(f[14] << 8 | f[15], 7);
    EXPECT_EQ(Gbk::Decode(std::span(f).subspan(16, 200)), QStringLiteral("bob说道: 好牌"));
    EXPECT_EQ(f[236] | f[237] | f[238] | f[239], 0) << "not a plug-in message";

    // A long line ends at byte 215 on a whole character.
    const QString longLine = QStringLiteral("a") + QString(150, QChar(0x725B));
    const wire::Frame cut = GameServer::ChatFrame(1, 0, 0, longLine).Bytes();
    EXPECT_EQ(Gbk::Decode(std::span(cut).subspan(16, 200)), longLine.left(100));
    EXPECT_EQ(cut[215], 0);
}

struct Heard {
    std::vector<QString> lines;
    std::array<std::uint8_t, 108> wall{};
};

// One hand's robot lines, from the server's own account of them.
Heard PlayAHand(std::uint32_t seed, bool chat, const QString &chatIni)
{
    GameServer::Options o;
    o.table = true;
    o.seed = seed;
    o.paceMs = 10;
    o.robotChat = chat;
    o.chatIni = chatIni;
    o.robotChatSpanMs = 400;
    o.dealDelayMs = 100000;  // the hand stands still while the robots talk
    GameServer server(o);
    Heard heard;
    QObject::connect(&server, &GameServer::TableNews, [&](const QString &line) {
        if (line.contains(QStringLiteral("说道: ")))
            heard.lines.push_back(line);
    });
    EXPECT_TRUE(server.Listen());
    TestClient t;
    t.clock.stepPerRead = 0.05;
    EXPECT_TRUE(t.c().form->Form_Load(
        QStringLiteral("ann$pw$127.0.0.1$%1$桌$0$$$$$0$$$0$0$").arg(server.Port())));
    EXPECT_TRUE(WaitUntil([&] { return server.LastHand().number == 1; }));
    if (chat) {
        EXPECT_TRUE(WaitUntil([&] { return heard.lines.size() == 3; }));
    }
    heard.wall = server.LastHand().wall;
    return heard;
}

TEST(RobotChat, RobotsSayTypedLinesAndPhrasesSeededApartFromTheGame)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("chat.ini"));
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const std::string gbk = Gbk::Encode(QStringLiteral("[Phrase1]\r\nnum=1\r\n1=大家好\r\n[Phrase2]\r\nnum=1\r\n1=你好\r\n"));
        f.write(gbk.data(), qint64(gbk.size()));
    }
    const Heard a = PlayAHand(5, true, ini);
    ASSERT_EQ(a.lines.size(), 3u);
    // One line of the three is a quick phrase from the file.
    const auto isPhrase = [](const QString &line) {
        return line.endsWith(QStringLiteral("说道: 大家好")) || line.endsWith(QStringLiteral("说道: 你好"));
    };
    EXPECT_EQ(std::count_if(a.lines.begin(), a.lines.end(), isPhrase), 1);
    EXPECT_EQ(PlayAHand(5, true, ini).lines, a.lines) << "the same seed, the same talk";
    EXPECT_EQ(PlayAHand(5, false, ini).wall, a.wall) << "the talk takes nothing from the game's random numbers";

    // Without phrase lists the robots only type.
    const Heard typed = PlayAHand(5, true, dir.filePath(QStringLiteral("missing.ini")));
    ASSERT_EQ(typed.lines.size(), 3u);
    EXPECT_EQ(std::count_if(typed.lines.begin(), typed.lines.end(), isPhrase), 0);
}

} // namespace
