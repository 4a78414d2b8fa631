// The stand-in server plays whole hands over loopback against a scripted
// client that keeps its own hand from the frames it gets and answers every
// offer (a pong or a win when offered, else a pass and the tile drawn last).
// After every frame its hand must be the one the server has on record, and
// the server must account for all 108 tiles.
#include "game_server.h"
#include "link/commands.h"
#include "loopback.h"

#include <gtest/gtest.h>

#include <QTcpSocket>

#include <algorithm>

namespace {

// Plays three hands per seed against a GameServer and checks the client's own bookkeeping frame by
// frame. Frame builds the 272-byte frames the client sends: command at 3, seat at 6, four
// big-endian 16-bit values from 8, payload from 16, key at 260. Poll cuts the incoming bytes into
// frames, and OnFrame applies each to the hand, compares it with the server's journal entry of the
// same serial, then answers. Faults are gathered on the way and reported by the test at the end.
QByteArray Frame(int cmd, int seat, std::array<int, 4> v, const QByteArray &payload = {})
{
    QByteArray f(272, '\0');
    f[3] = char(cmd);
    f[6] = char(seat);
    for (int k = 0; k < 4; ++k) {
        f[8 + 2 * k] = char((v[std::size_t(k)] >> 8) & 0xFF);
        f[9 + 2 * k] = char(v[std::size_t(k)] & 0xFF);
    }
    for (int i = 0; i < payload.size(); ++i)
        f[16 + i] = payload[i];
    f[260] = 0x12;
    f[261] = 0x34;
    return f;
}

struct ScriptedClient {
    QTcpSocket sock;
    QByteArray in;
    int mask = 0;
    // The tile of the last CMD_LAIZI frame; a gang of it takes one tile fewer from the hand.
    int flipped = 0;
    // Kept in order of arrival, because Answer discards the last one.
    std::vector<std::uint8_t> hand;
    int framesChecked = 0;
    int questions = 0, ownDeclarations = 0;
    std::vector<std::string> faults;
    // Must be set before the first frame with a serial arrives, since OnFrame reads the journal
    // through it.
    const GameServer *server = nullptr;

    void Send(const QByteArray &f) { sock.write(f); }
    // Takes out n copies by value; at the first one missing it records a fault and leaves the
    // rest.
    void Remove(std::uint8_t t, int n)
    {
        for (int k = 0; k < n; ++k) {
            auto it = std::find(hand.begin(), hand.end(), t);
            if (it == hand.end()) {
                faults.push_back("told to lay a tile it does not hold");
                return;
            }
            hand.erase(it);
        }
    }
    void Poll()
    {
        in += sock.readAll();
        // TCP keeps no frame borders: of 600 bytes read, two frames are handled and 56 bytes wait
        // for the next read.
        while (in.size() >= 272) {
            const QByteArray f = in.left(272);
            in.remove(0, 272);
            OnFrame(reinterpret_cast<const std::uint8_t *>(f.constData()));
        }
    }
    void OnFrame(const std::uint8_t *f)
    {
        const int cmd = f[3], seat = f[6] & 15;
        const int v0 = f[9], v3 = f[15];
        switch (cmd) {
        case CMD_SEAT_NAME:
            if (QByteArray(reinterpret_cast<const char *>(f + 16)) == "ann")
                mask = seat;
            break;
        case CMD_HAND_START:
            hand.clear();
            break;
        case CMD_SETTLEMENT:
            // Ready for the next hand as soon as the last row is in.
            if (seat == 8)
                Send(Frame(CMD_CONTINUE, mask, {0, 0, 0, 1}));
            break;
        case CMD_DEAL:
            // Each tile comes as two bytes, low digit first: 3 then 2 gives 0x23.
            for (int k = 0; k < 12; ++k)
                hand.push_back(std::uint8_t(f[17 + 2 * k] << 4 | f[16 + 2 * k]));
            break;
        case CMD_DRAW:
            if (seat == mask)
                hand.push_back(std::uint8_t(v3));
            break;
        case CMD_LAIZI:
            flipped = v3;
            break;
        case CMD_CLAIM:
            if (seat != mask)
                break;
            // The claimed tile itself comes from outside the hand, so a pong lays two of the
            // client's own and a gang three.
            if (v0 == OP_PENG)
                Remove(std::uint8_t(v3), 2);
            else if (v0 == OP_GANG)
                Remove(std::uint8_t(v3), v3 == flipped ? 2 : 3);
            else if (v0 == OP_ANGANG)
                Remove(std::uint8_t(v3), v3 == flipped ? 3 : 4);
            else if (v0 == OP_SINGLE_GANG)
                Remove(std::uint8_t(v3), 1);
            else if (v0 == OP_HU && hand.size() % 3 == 1)
                hand.push_back(std::uint8_t(v3));
            break;
        default:
            break;
        }
        // The serial is little-endian, unlike the values: 2C 01 00 00 is 300.
        const std::uint32_t serial = std::uint32_t(f[262]) | std::uint32_t(f[263]) << 8 |
                                     std::uint32_t(f[264]) << 16 | std::uint32_t(f[265]) << 24;
        if (serial == 0)
            return;  // not a frame of a hand
        // The journal keeps the hand as it stood at each frame, so the check holds even when the
        // server has moved on.
        const auto &journal = server->Journal();
        const auto e = std::find_if(journal.begin(), journal.end(),
                                    [&](const GameServer::JournalEntry &j) { return j.serial == serial; });
        if (e == journal.end()) {
            faults.push_back("a serial without a journal entry");
            return;
        }
        // A sorted copy is compared, so that the hand itself keeps its drawn tile last.
        std::vector<std::uint8_t> mine = hand;
        std::sort(mine.begin(), mine.end());
        if (mine != e->ownHand)
            faults.push_back("hand differs after frame " + std::to_string(serial) + " (cmd " + std::to_string(cmd) + ")");
        if (e->accounted != 108)
            faults.push_back("tiles do not add up after frame " + std::to_string(serial));
        ++framesChecked;
        // Answering comes after the comparison, because a discard shortens the hand at once and
        // would no longer match this frame's entry.
        if (cmd == CMD_CLAIM_OFFER && seat == mask)
            Answer(v0);
        // The 出争 question: this client always declares.
        if (cmd == CMD_CHUZHENG && f[11] == 1) {
            ++questions;
            Send(Frame(CMD_CHUZHENG, mask, {0, 1, 0, 1}));
        }
        if (cmd == CMD_CHUZHENG && f[11] != 1 && f[15] == 1 && seat == mask)
            ++ownDeclarations;
    }
    // Answers an offer made to this seat, after the check of the hand.
    void Answer(int v0)
    {
        // v0 is a set of bits, so one offer can hold several choices; a win is tested first.
        if (v0 & OP_HU) {
            Send(Frame(CMD_CLAIM, mask, {OP_HU, 0, 0, 0}));
        } else if (hand.size() % 3 == 2) {
            // With 14 tiles, or 11 after a pong, the seat owes a discard: the pass declines the
            // offer and the discard follows. The tile leaves the hand here, as OnFrame does
            // nothing to it on CMD_DISCARD.
            Send(Frame(CMD_CLAIM, mask, {OP_PASS, 0, 0, 0}));
            const std::uint8_t t = hand.back();
            hand.pop_back();
            Send(Frame(CMD_DISCARD, mask, {0, 0, 0, t | 0x4000}));
        } else if (v0 & OP_PENG) {
            // The two tiles stay in the hand until the server's CMD_CLAIM frame confirms the pong.
            Send(Frame(CMD_CLAIM, mask, {OP_PENG, 0, 0, 0}));
        } else {
            Send(Frame(CMD_CLAIM, mask, {OP_PASS, 0, 0, 0}));
        }
    }
};

TEST(ServerHands, AScriptedClientKeepsTheServersRecordOfItsHandThroughWholeHands)
{
    for (std::uint32_t seed : {1u, 5u, 11u}) {
        SCOPED_TRACE(seed);
        GameServer::Options o;
        o.table = true;
        o.seed = seed;
        o.hands = 3;
        o.paceMs = 1;
        o.handPaceMs = o.drawPauseMs = o.robotThinkMs = 1;
        o.dealDelayMs = o.nextHandDelayMs = 1;
        GameServer server(o);
        std::vector<QString> results;
        QObject::connect(&server, &GameServer::TableNews, [&](const QString &line) {
            if (line.contains(QStringLiteral("; scores: ")))
                results.push_back(line);
        });
        ASSERT_TRUE(server.Listen());

        ScriptedClient c;
        c.server = &server;
        QObject::connect(&c.sock, &QTcpSocket::readyRead, [&] { c.Poll(); });
        c.sock.connectToHost(QStringLiteral("127.0.0.1"), server.Port());
        ASSERT_TRUE(c.sock.waitForConnected(3000));
        c.Send(Frame(CMD_LOGIN, 0, {0, 0, 0x100, 0}, QByteArray("ann")));

        ASSERT_TRUE(WaitUntil([&] { return server.HandsFinished() >= 3; })) << server.HandsFinished();
        // The hands may be finished on the server while their last frames are still on the way to
        // the client.
        ASSERT_TRUE(WaitUntil([&] { return c.framesChecked == int(server.Journal().size()); }));
        for (const std::string &f : c.faults)
            ADD_FAILURE() << f;
        EXPECT_EQ(results.size(), 3u);
        for (const QString &r : results)
            EXPECT_TRUE(r.startsWith(QStringLiteral("hand "))) << qPrintable(r);
        // More than 180 checked frames over the three hands, so that the test cannot pass on a
        // few.
        EXPECT_GT(c.framesChecked, 3 * 60);
        // Each 出争 the client declared came back to the table as a
        // declaration of its seat.
        EXPECT_EQ(c.questions, c.ownDeclarations);
    }
}

} // namespace
