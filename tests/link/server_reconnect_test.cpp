// The stand-in server's side of a reconnect in the middle of a hand, with a
// raw client on loopback. The client's send ring keeps what it queued
// before the link was lost and sends it after the reconnect, as late as its
// pace makes it: before or after the table asked its question again. Those
// answers carry the lost link's key and must answer nothing, while the
// answer the client gives to the question asked again is taken. And the
// loss the table's own end brings: that one it must not hear.
#include "game_server.h"
#include "link/commands.h"
#include "loopback.h"
#include "table/gbk.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTcpSocket>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

constexpr std::uint32_t kTicket = 0xFFFFFFFEu;
const wire::SessionKey kFirstKey{0x12, 0x34};

QByteArray Frame(int cmd, int seat, std::array<int, 4> v, wire::SessionKey key)
{
    QByteArray f(272, '\0');
    f[3] = char(cmd);
    f[6] = char(seat);
    for (std::size_t k = 0; k < 4; ++k) {
        f[8 + 2 * int(k)] = char((v[k] >> 8) & 0xFF);
        f[9 + 2 * int(k)] = char(v[k] & 0xFF);
    }
    f[260] = char(key[0]);
    f[261] = char(key[1]);
    return f;
}

QByteArray ReconnectFrame(wire::SessionKey key)
{
    QByteArray f = Frame(CMD_RECONNECT, 0, {0, 0, 0x100, 0}, key);
    for (int k = 0; k < 4; ++k)
        f[268 + k] = char((kTicket >> (8 * k)) & 0xFF);
    return f;
}

// One connection of the client: it keeps every frame it gets.
struct Link {
    QTcpSocket sock;
    QByteArray in;
    std::vector<QByteArray> frames;

    explicit Link(quint16 port)
    {
        QObject::connect(&sock, &QTcpSocket::readyRead, [this] {
            in += sock.readAll();
            for (; in.size() >= 272; in.remove(0, 272))
                frames.push_back(in.left(272));
        });
        sock.connectToHost(QStringLiteral("127.0.0.1"), port);
        sock.waitForConnected(3000);
    }
    // The index of the first frame of a command from `from` on, or -1.
    int Find(int cmd, std::size_t from = 0, int seat = -1) const
    {
        for (std::size_t i = from; i < frames.size(); ++i)
            if (std::uint8_t(frames[i][3]) == cmd && (seat < 0 || (frames[i][6] & 15) == seat))
                return int(i);
        return -1;
    }
    static wire::SessionKey KeyOf(const QByteArray &f) { return {std::uint8_t(f[260]), std::uint8_t(f[261])}; }
};

GameServer::Options Table()
{
    GameServer::Options o;
    o.table = true;
    o.seed = 5;
    o.paceMs = 1;
    o.handPaceMs = o.drawPauseMs = o.robotThinkMs = 1;
    o.dealDelayMs = o.nextHandDelayMs = 1;
    o.patienceMs = 600000;  // the table never plays for the client here
    return o;
}

bool ClientsTurn(const GameServer &s)
{
    const engine::Hand *h = s.CurrentHand();
    return h && h->WaitingForClient() && !h->OfferingClaim() && !h->AskingChuZheng();
}

// Logs in and passes every claim offer until the table waits for the
// client's discard.
void PlayToTheClientsTurn(GameServer &server, Link &link)
{
    link.sock.write(Frame(CMD_LOGIN, 0, {0, 0, 0x100, 0}, {0, 0}).replace(16, 3, "ann"));
    while (!ClientsTurn(server)) {
        ASSERT_TRUE(WaitUntil([&] { return server.CurrentHand() && server.CurrentHand()->WaitingForClient(); }));
        const engine::Hand *h = server.CurrentHand();
        ASSERT_FALSE(h->AskingChuZheng()) << "the hand ended before the client's turn";
        if (h->OfferingClaim()) {
            const std::size_t before = server.Journal().size();
            link.sock.write(Frame(CMD_CLAIM, 1 << server.OwnIndex(), {OP_PASS, 0, 0, 0}, kFirstKey));
            ASSERT_TRUE(WaitUntil([&] { return server.Journal().size() > before; }));
        }
    }
}

TEST(ServerReconnect, AnswersQueuedBeforeTheLossAnswerNothingEvenAfterTheQuestionIsAskedAgain)
{
    GameServer server(Table());
    ASSERT_TRUE(server.Listen());
    auto first = std::make_unique<Link>(server.Port());
    PlayToTheClientsTurn(server, *first);
    if (HasFatalFailure())
        return;
    const int own = server.OwnIndex();
    const int mask = 1 << own;
    const std::vector<engine::Tile> hand = server.CurrentHand()->Seats()[std::size_t(own)].hand;
    const std::size_t river = server.CurrentHand()->Seats()[std::size_t(own)].river.size();

    // The client comes back on a new connection before the table noticed
    // the old one go: the table has settled nothing for it.
    Link second(server.Port());
    second.sock.write(ReconnectFrame(kFirstKey));
    ASSERT_TRUE(WaitUntil([&] { return second.Find(CMD_CLAIM_OFFER, 0, mask) >= 0; }))
        << "the snapshot and the question again";
    const int result = second.Find(CMD_RECONNECT_RESULT);
    ASSERT_GE(result, 0);
    EXPECT_EQ(second.frames[std::size_t(result)][15], 1);
    const int state = second.Find(CMD_HAND_STATE);
    ASSERT_GT(state, result);
    const wire::SessionKey newKey = Link::KeyOf(second.frames[std::size_t(state)]);
    EXPECT_NE(newKey, kFirstKey) << "the session goes on under a new key";
    for (std::size_t i = std::size_t(state); i < second.frames.size(); ++i)
        EXPECT_EQ(Link::KeyOf(second.frames[i]), newKey);

    // The ring's pass and discard from before the loss, after the question
    // came again; the discard names a tile the hand holds, not the last.
    // A chat line behind them comes back once the table has read them.
    QByteArray chat = Frame(CMD_CHAT, mask, {0, 0, 0, 0}, newKey);
    chat.replace(16, 2, "hi");
    second.sock.write(Frame(CMD_CLAIM, mask, {OP_PASS, 0, 0, 0}, kFirstKey) +
                      Frame(CMD_DISCARD, mask, {0, 0, 0, 0x4000 | hand.front()}, kFirstKey) + chat);
    ASSERT_TRUE(WaitUntil([&] { return second.Find(CMD_CHAT) >= 0; }));
    EXPECT_TRUE(ClientsTurn(server)) << "the table still waits for the answer to its question";
    EXPECT_EQ(server.CurrentHand()->Seats()[std::size_t(own)].hand.size(), hand.size());

    // The client's answer to the question asked again is taken.
    second.sock.write(Frame(CMD_CLAIM, mask, {OP_PASS, 0, 0, 0}, newKey) +
                      Frame(CMD_DISCARD, mask, {0, 0, 0, 0x4000 | hand.back()}, newKey));
    ASSERT_TRUE(WaitUntil([&] { return server.CurrentHand()->Seats()[std::size_t(own)].river.size() > river; }));
    EXPECT_EQ(server.CurrentHand()->Seats()[std::size_t(own)].river[river], hand.back());
}

// A client may lose the new link before it took a frame on it: it comes
// back with an older key, which is still the session's. A key the table
// never gave is refused.
TEST(ServerReconnect, EveryKeyTheSessionHadOpensAReconnect)
{
    GameServer server(Table());
    ASSERT_TRUE(server.Listen());
    auto first = std::make_unique<Link>(server.Port());
    PlayToTheClientsTurn(server, *first);
    if (HasFatalFailure())
        return;
    struct Case {
        const char *what;
        std::optional<wire::SessionKey> key;  // none: the key of the last link
        int result;
    };
    wire::SessionKey last = kFirstKey;
    const Case cases[] = {
        {"the first link's key", kFirstKey, 1},
        {"the key of the link before", std::nullopt, 1},
        {"the first link's key after two reconnects", kFirstKey, 1},
        {"a key never given", wire::SessionKey{0x55, 0x66}, 2},
    };
    std::vector<std::unique_ptr<Link>> links;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        links.push_back(std::make_unique<Link>(server.Port()));
        Link &l = *links.back();
        l.sock.write(ReconnectFrame(c.key.value_or(last)));
        ASSERT_TRUE(WaitUntil([&] { return l.Find(CMD_RECONNECT_RESULT) >= 0; }));
        EXPECT_EQ(l.frames[std::size_t(l.Find(CMD_RECONNECT_RESULT))][15], c.result);
        if (c.result == 1) {
            ASSERT_TRUE(WaitUntil([&] { return l.Find(CMD_HAND_STATE) >= 0; }));
            last = Link::KeyOf(l.frames[std::size_t(l.Find(CMD_HAND_STATE))]);
        }
    }
}

// A table ended while its client is seated and asked (a test's or the
// program's end) closes the client's link as it goes; the table hears
// nothing of it by then: it neither calls the seat away nor plays for it on
// a hand it has let go.
TEST(ServerTeardown, ATableEndedWithItsClientAskedPlaysNothingForIt)
{
    auto server = std::make_unique<GameServer>(Table());
    ASSERT_TRUE(server->Listen());
    Link link(server->Port());
    PlayToTheClientsTurn(*server, link);
    if (HasFatalFailure())
        return;
    QStringList news;
    QObject::connect(server.get(), &GameServer::TableNews, [&news](const QString &line) { news << line; });
    server.reset();
    EXPECT_TRUE(news.isEmpty()) << news.join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(WaitUntil([&] { return link.sock.state() == QAbstractSocket::UnconnectedState; }))
        << "the client sees its link end";
}

} // namespace

namespace {

// A client that never comes back to the table after a hand (its link
// garbled the hand's end, say) is sent away with the reason once the
// table's patience runs out, instead of holding the table for ever.
TEST(ServerReadyPatience, AClientNeverReadyIsSentAwayWithTheReason)
{
    GameServer::Options o = Table();
    o.offerSeconds = 0;
    o.patienceMs = 1;  // the table plays the client's turns at once
    o.readyPatienceMs = 300;
    GameServer server(o);
    ASSERT_TRUE(server.Listen());
    Link link(server.Port());
    link.sock.write(Frame(CMD_LOGIN, 0, {0, 0, 0x100, 0}, {0, 0}).replace(16, 3, "ann"));
    ASSERT_TRUE(WaitUntil([&] { return link.Find(CMD_FORCE_EXIT) >= 0; }));
    EXPECT_GE(link.Find(CMD_SETTLEMENT), 0) << "sent away only after the hand ended";
    const QByteArray exit = link.frames[std::size_t(link.Find(CMD_FORCE_EXIT))];
    const auto *text = reinterpret_cast<const std::uint8_t *>(exit.constData()) + 16;
    EXPECT_EQ(Gbk::Decode({text, 200}), QStringLiteral("您长时间没有准备，已被请出牌桌。"));
}

} // namespace
