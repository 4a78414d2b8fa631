// What the stand-in server tells its console of a hand (its start, its
// moves, its scores, the plug-in's score frame, the coins after it) comes
// once the frames that show it have gone out to the client: the table works
// a hand out ahead of its frames (the robots play a watched hand at once,
// and a robot's win follows a move at once), and the terminal must not
// tell the player or the onlooker what their table shows later.
#include "game_server.h"
#include "link/byte_io.h"
#include "link/commands.h"
#include "loopback.h"
#include "quick_table.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTcpSocket>

#include <algorithm>
#include <map>

namespace {

// A client on loopback that logs in, keeps every frame, answers no
// question (the table plays for it) and declares its ready once the three
// others did after a hand.
class NewsClient {
public:
    explicit NewsClient(quint16 port)
    {
        QObject::connect(&sock_, &QTcpSocket::readyRead, [this] { Read(); });
        sock_.connectToHost(QStringLiteral("127.0.0.1"), port);
        connected_ = sock_.waitForConnected(3000);
        QByteArray login = Header(CMD_LOGIN, 0, 0x100);
        login.replace(16, 3, "ann");
        sock_.write(login);
    }
    bool Connected() const { return connected_; }
    const std::vector<wire::Frame> &Frames() const { return frames_; }

private:
    static QByteArray Header(int cmd, int seat, int v2 = 0, int v3 = 0)
    {
        QByteArray f(wire::FRAME_SIZE, '\0');
        f[wire::FrameAt::Cmd] = char(cmd);
        f[wire::FrameAt::Seat] = char(seat);
        f[wire::FrameAt::Values + 4] = char(v2 >> 8);
        f[wire::FrameAt::Values + 5] = char(v2 & 0xFF);
        f[wire::FrameAt::Values + 7] = char(v3);
        f[wire::FrameAt::SessionKey] = 0x12;
        f[wire::FrameAt::SessionKey + 1] = 0x34;
        return f;
    }

    void Read()
    {
        in_ += sock_.readAll();
        while (in_.size() >= wire::FRAME_SIZE) {
            wire::Frame f{};
            std::copy_n(reinterpret_cast<const std::uint8_t *>(in_.constData()), f.size(), f.begin());
            in_.remove(0, wire::FRAME_SIZE);
            frames_.push_back(f);
            if (f[wire::FrameAt::Cmd] == CMD_SEAT_NAME && QByteArray(reinterpret_cast<const char *>(f.data() + 16)) == "ann")
                mask_ = f[wire::FrameAt::Seat];
            if (f[wire::FrameAt::Cmd] == CMD_SETTLEMENT)
                readies_ = 0;
            if (f[wire::FrameAt::Cmd] == CMD_READY && ++readies_ == 3)
                sock_.write(Header(CMD_CONTINUE, mask_, 0, 1));
        }
    }

    QTcpSocket sock_;
    QByteArray in_;
    std::vector<wire::Frame> frames_;
    bool connected_ = false;
    int mask_ = 0;
    int readies_ = 0;
};

std::uint32_t SerialOf(const wire::Frame &f)
{
    return bytes::Reader(f).U32LE(GameServer::kSerialAt).value_or(0);
}

TEST(ServerNews, WhatTheTableTellsOfAHandComesAfterTheFramesThatShowIt)
{
    for (const bool watch : {true, false}) {
        SCOPED_TRACE(watch ? "a watched table of four robots" : "a table the client plays at");
        GameServer::Options o = QuickTable(3, 2);
        o.watch = watch;
        o.props = true;
        // The client answers nothing: the table plays for it at once.
        o.offerSeconds = 0;
        o.patienceMs = 1;
        GameServer server(o);
        // Each line with the count of frames sent when it was told.
        std::vector<std::pair<QString, int>> told;
        QObject::connect(&server, &GameServer::TableNews,
                         [&](const QString &line) { told.emplace_back(line, server.FramesSent()); });
        ASSERT_TRUE(server.Listen());
        NewsClient client(server.Port());
        ASSERT_TRUE(client.Connected());
        const auto toldHas = [&](const QString &part) {
            return std::any_of(told.begin(), told.end(), [&](const auto &t) { return t.first.contains(part); });
        };
        ASSERT_TRUE(WaitUntil([&] {
            return server.GameOver() && toldHas(QStringLiteral("hands played: 2")) &&
                   int(client.Frames().size()) == server.FramesSent();
        })) << server.FramesSent() << " frames sent, " << client.Frames().size() << " read";

        // Each hand frame's hand, and each hand's last frame, by serial.
        std::map<std::uint32_t, int> handOf;
        std::map<int, std::uint32_t> lastOf;
        for (const GameServer::JournalEntry &e : server.Journal()) {
            handOf[e.serial] = e.hand;
            lastOf[e.hand] = std::max(lastOf[e.hand], e.serial);
        }
        const std::vector<wire::Frame> &frames = client.Frames();
        static const QRegularExpression ofHand(QStringLiteral("^hand (\\d+)(:| play:) "));
        std::map<QString, int> kinds;
        for (const auto &[line, sent] : told) {
            SCOPED_TRACE(line.toStdString());
            const auto m = ofHand.match(line);
            const int hand = m.hasMatch() ? m.captured(1).toInt() : 0;
            // The frame that went out last before the line was told.
            const wire::Frame last = sent > 0 ? frames[std::size_t(sent - 1)] : wire::Frame{};
            const int cmd = last[wire::FrameAt::Cmd];
            if (line.contains(QStringLiteral(": dealer seat "))) {
                ++kinds["start"];
                EXPECT_EQ(cmd, CMD_HAND_START);
            } else if (line.contains(QStringLiteral("; scores: "))) {
                ++kinds["scores"];
                EXPECT_EQ(cmd, CMD_SETTLEMENT);
                EXPECT_EQ(SerialOf(last), lastOf[hand]) << "the hand's last frame";
            } else if (m.hasMatch() && m.captured(2) == QStringLiteral(" play:")) {
                ++kinds["moves"];
                EXPECT_EQ(handOf[SerialOf(last)], hand) << "a frame of the hand, command " << cmd;
            } else if (line.contains(QStringLiteral("props score frame sent"))) {
                ++kinds["props"];
                EXPECT_EQ(cmd, CMD_PROP_SCORE);
            } else if (line.startsWith(QStringLiteral("table fee "))) {
                ++kinds["fee"];
                EXPECT_GE(sent, 4);
                for (int k = std::max(0, sent - 4); k < sent; ++k)
                    EXPECT_TRUE(frames[std::size_t(k)][wire::FrameAt::Cmd] == CMD_OWN_GOLD ||
                                frames[std::size_t(k)][wire::FrameAt::Cmd] == CMD_PLAYER_GOLD)
                        << "frame " << k << " of the fee";
            }
        }
        EXPECT_EQ(kinds["start"], 2);
        EXPECT_EQ(kinds["scores"], 2);
        EXPECT_EQ(kinds["props"], 2);
        EXPECT_EQ(kinds["fee"], 1) << "the fee comes with the second hand only";
        EXPECT_GE(kinds["moves"], 2);
    }
}

} // namespace
