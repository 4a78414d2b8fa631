// The stand-in server between hands, against a fake client on loopback
// that never plays (the table plays its turns at once) and sends its ready
// and leave frames when a test says so: the table fee and everyone's
// coins, the ready marks, the next hand only after the client's ready,
// players short of coins sent away and newcomers seated, the planned
// departure, the client leaving and the end of the game.
#include "game_server.h"
#include "hand_engine.h"
#include "link/commands.h"
#include "loopback.h"
#include "table/gbk.h"

#include <gtest/gtest.h>

#include <optional>

#include <QTcpSocket>

#include <algorithm>
#include <bit>
#include <span>

namespace {

// The login writes this name at byte 16, and a ready frame carrying it there counts as the
// client's own; a ready with another name there counts as a robot's.
const QString kAccount = QStringLiteral("ann");

// Values go in high byte first, two bytes each from offset 8: the 0x100 given as the third value
// of the login puts 1 in byte 12 and 0 in byte 13. Bytes 260 and 261 are filled on every call,
// which is why Leave builds its bare frame by hand.
QByteArray Frame(int cmd, int seat, std::array<int, 4> v)
{
    QByteArray f(272, '\0');
    f[3] = char(cmd);
    f[6] = char(seat);
    for (std::size_t k = 0; k < 4; ++k) {
        f[8 + 2 * int(k)] = char((v[k] >> 8) & 0xFF);
        f[9 + 2 * int(k)] = char(v[k] & 0xFF);
    }
    f[260] = 0x12;
    f[261] = 0x34;
    return f;
}

// One received frame with readers for its fields. What a value slot means depends on the command,
// and for CMD_CONTINUE also on V(3): V(1) is a seating flag when V(3) is 0 and a seat mask when it
// is 3.
struct Got {
    wire::Frame f{};
    int Cmd() const { return f[3]; }
    int Seat() const { return f[6]; }
    // High byte first, the reverse of Frame. The cast to 16 bits restores the sign, so bytes FF FE
    // read as -2 and not 65534.
    int V(int i) const { return std::int16_t(f[8 + 2 * std::size_t(i)] << 8 | f[9 + 2 * std::size_t(i)]); }
    // The field is a fixed 16 bytes, so `at` may be at most 256 in a 272-byte frame; subspan does
    // not check this.
    QString Ascii(std::size_t at) const { return Gbk::DecodeSingleByte(std::span(f).subspan(at, 16)); }
    // Low byte first, unlike V: a fee of 10 is the byte 0A followed by seven zeros. The last
    // offset that fits is 264, and the ticket check uses it.
    std::uint64_t U64(std::size_t at) const
    {
        std::uint64_t v = 0;
        for (std::size_t k = 0; k < 8; ++k)
            v |= std::uint64_t(f[at + k]) << (8 * k);
        return v;
    }
};

// Shrinks the pauses to 1 ms so that whole hands run within a test's waits. Everything not set
// here keeps its default, such as the fee of 10 and the minimum of 1000 coins that several tests
// count on.
GameServer::Options Fast(std::uint32_t seed)
{
    GameServer::Options o;
    o.table = true;
    o.seed = seed;
    o.paceMs = 1;
    o.handPaceMs = o.drawPauseMs = o.robotThinkMs = 1;
    o.dealDelayMs = o.nextHandDelayMs = 1;
    // The fake client never answers an offer: the table plays for it.
    o.offerSeconds = 0;
    o.patienceMs = 1;
    return o;
}

// A client that logs in, keeps every frame in order and answers nothing by
// itself unless told to ready up after the robots.
class FakeClient {
public:
    // The server must already be listening. waitForConnected blocks without running the server's
    // side, but the system completes a loopback connection for a listening socket by itself. The
    // login then goes out, and answers arrive only once a test runs the event loop.
    explicit FakeClient(GameServer &server) : server_(server)
    {
        QObject::connect(&sock_, &QTcpSocket::readyRead, [this] { Poll(); });
        sock_.connectToHost(QStringLiteral("127.0.0.1"), server.Port());
        connected_ = sock_.waitForConnected(3000);
        QByteArray login = Frame(CMD_LOGIN, 0, {0, 0, 0x100, 0});
        // Replaces exactly three bytes, the length of kAccount. A longer name needs a larger count
        // here, or the login would outgrow 272 bytes and shift every frame after it.
        login.replace(16, 3, kAccount.toLatin1());
        sock_.write(login);
    }
    bool Connected() const { return connected_; }

    std::vector<Got> frames;
    // frames.size() when each ready went out.
    std::vector<std::size_t> readiesAt;
    // Ready as soon as the three robots declared theirs.
    bool autoReady = false;

    // Frames name a seat by one bit, the server by an index from 0 to 3: index 2 becomes mask 4.
    int OwnMask() const { return 1 << server_.OwnIndex(); }
    // Several readies go out in a single write but leave one entry in readiesAt, so entries count
    // calls and not frames.
    void Ready(int times = 1)
    {
        QByteArray all;
        for (int k = 0; k < times; ++k)
            all += Frame(CMD_CONTINUE, OwnMask(), {0, 0, 0, 1});
        // Noted before the write, so frames[readiesAt[n]] is the first frame read after that call.
        // That is the server's answer only if everything sent earlier has been read, hence the
        // Idle before many calls.
        readiesAt.push_back(frames.size());
        sock_.write(all);
    }
    // The leave frame: the command and the seat, nothing else.
    void Leave()
    {
        QByteArray f(272, '\0');
        f[3] = char(CMD_CONTINUE);
        f[6] = char(OwnMask());
        sock_.write(f);
    }
    int Count(int cmd) const
    {
        return int(std::count_if(frames.begin(), frames.end(), [&](const Got &g) { return g.Cmd() == cmd; }));
    }
    // Index of the n-th (from 1) frame of a command, or -1.
    int Nth(int cmd, int n) const
    {
        // The short circuit lowers n only on a matching frame. A hand brings four settlement rows,
        // so asking for the 4th finds the end of the first hand's and the 8th the end of the
        // second's.
        for (std::size_t i = 0; i < frames.size(); ++i)
            if (frames[i].Cmd() == cmd && --n == 0)
                return int(i);
        return -1;
    }
    // Counts over the whole game and is not reset: 3 after the first hand, 6 once a departure has
    // made the robots ready again.
    int RobotReadies() const
    {
        return int(std::count_if(frames.begin(), frames.end(), [](const Got &g) {
            return g.Cmd() == CMD_READY && g.Ascii(16) != kAccount;
        }));
    }

private:
    // TCP keeps no frame borders, so one call may bring part of a frame or several. With 600 bytes
    // waiting, two frames are taken and 56 bytes stay in in_ for the next call.
    void Poll()
    {
        in_ += sock_.readAll();
        while (in_.size() >= 272) {
            Got g;
            for (std::size_t i = 0; i < 272; ++i)
                g.f[i] = std::uint8_t(in_[qsizetype(i)]);
            in_.remove(0, 272);
            frames.push_back(g);
            // Starts a new round of readies. A departure counts as one too, because the robots
            // ready again after it and the client has to do the same.
            if (g.Cmd() == CMD_SETTLEMENT || g.Cmd() == CMD_PLAYER_LEFT)
                robotsReady_ = 0;
            // The order of the conditions matters: the counter moves only on a robot's ready, and
            // does so even while autoReady is off. Testing for exactly 3 sends one ready a round.
            if (g.Cmd() == CMD_READY && g.Ascii(16) != kAccount && ++robotsReady_ == 3 && autoReady)
                Ready();
        }
    }

    // Held by reference and asked for the client's seat on each ready and leave, so the server has
    // to be declared before the client and outlive it.
    GameServer &server_;
    QTcpSocket sock_;
    QByteArray in_;
    bool connected_ = false;
    int robotsReady_ = 0;
};

// Collects the server's news from construction on; earlier lines are lost, so the tests create it
// before Listen. The handler keeps the address of this object, which therefore must not be copied
// or moved while in use.
struct News {
    std::vector<QString> lines;
    explicit News(GameServer &server)
    {
        QObject::connect(&server, &GameServer::TableNews, [this](const QString &l) { lines.push_back(l); });
    }
    // Looks for a part of a line, so a test can leave out the words that vary, such as who takes a
    // seat.
    bool Has(const QString &part) const
    {
        return std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.contains(part); });
    }
};

// Lets the event loop run a while: a server that would go on by itself
// has long done so by then.
void Idle(int ms = 300)
{
    // The condition never holds, so the wait always lasts its full time.
    WaitUntil([] { return false; }, ms);
}

// Each seat's money in the hand scores after the frame `from`.
std::array<std::int64_t, 4> HandFinals(const FakeClient &c, std::size_t from)
{
    std::array<std::int64_t, 4> finals{};
    // Starts at `from` itself. If a seat has several scores the last one wins, and a seat with
    // none stays at 0; pass the index of a hand's start to keep an earlier hand out.
    for (std::size_t i = from; i < c.frames.size(); ++i)
        if (c.frames[i].Cmd() == CMD_HAND_SCORE)
            finals[std::size_t(GameServer::MaskIndex(c.frames[i].Seat()))] = std::int64_t(c.frames[i].U64(16));
    return finals;
}

TEST(ServerGame, BetweenHandsTheReadiesThenTheNextHandWithItsFeeOnlyAfterTheClientsReady)
{
    GameServer::Options o = Fast(4);
    o.hands = 2;
    GameServer server(o);
    News news(server);
    ASSERT_TRUE(server.Listen());
    FakeClient c(server);
    ASSERT_TRUE(c.Connected());

    ASSERT_TRUE(WaitUntil([&] { return c.RobotReadies() == 3; }));
    Idle();
    const int own = server.OwnIndex();
    const auto &players = server.Players();
    // The index of the hand's last settlement row. The three robot readies fill rows + 1 to rows +
    // 3, so a table that really waits has sent exactly rows + 4 frames.
    const std::size_t rows = std::size_t(c.Nth(CMD_SETTLEMENT, 4));
    ASSERT_EQ(c.frames.size(), rows + 4) << "three readies, then the table waits; no fee yet";
    EXPECT_EQ(c.Count(CMD_HAND_START), 1);
    EXPECT_EQ(c.Count(CMD_OWN_GOLD) + c.Count(CMD_PLAYER_GOLD), 0);
    EXPECT_TRUE(server.WaitingForReady());

    std::vector<QString> ready;
    for (std::size_t k = rows + 1; k < rows + 4; ++k) {
        EXPECT_EQ(c.frames[k].Cmd(), CMD_READY);
        EXPECT_EQ(c.frames[k].V(3), 1);
        ready.push_back(c.frames[k].Ascii(16));
    }
    // Built in seat order and compared as a whole, so the readies must come from the right robots
    // and also in the order of their seats.
    std::vector<QString> robots;
    for (int i = 0; i < 4; ++i)
        if (i != own)
            robots.push_back(players[std::size_t(i)].account);
    EXPECT_EQ(ready, robots);

    c.Ready();
    ASSERT_TRUE(WaitUntil([&] { return c.Count(CMD_HAND_START) == 2; }));
    // The answer to the ready has a fixed order: the ready itself at `at`, the arranged frame at
    // +1, four fee frames from +2 to +5, the settled frame at +6 and the hand's start at +7. A new
    // frame in between shifts every check below.
    const std::size_t at = c.readiesAt[0];
    ASSERT_GT(c.frames.size(), at + 7);
    EXPECT_EQ(c.frames[at].Cmd(), CMD_READY);
    EXPECT_EQ(c.frames[at].Ascii(16), kAccount) << "the client's ready comes back to it";
    EXPECT_EQ(c.frames[at].V(3), 1);
    const Got &arranged = c.frames[at + 1];
    EXPECT_EQ(arranged.Cmd(), CMD_CONTINUE);
    EXPECT_EQ(arranged.V(3), 0);
    EXPECT_EQ(arranged.V(1), 0) << "no random seating";
    EXPECT_EQ(arranged.V(2), 0) << "no shuffle";
    // The mask keeps the low four of the eight bytes read, so this checks bytes 16 to 19 only.
    EXPECT_EQ(arranged.U64(16) & 0xFFFFFFFFu, 0u) << "no wealth multiplier";
    // The fee as the next hand starts, after the sheet's time: the coins
    // under the names change with the hand's money first.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Got &g = c.frames[at + 2 + std::size_t(i)];
        EXPECT_EQ(g.Cmd(), i == own ? CMD_OWN_GOLD : CMD_PLAYER_GOLD);
        EXPECT_NE(g.f[16], 0) << "the fee is taken away";
        // The amount starts at the odd offset 17, just after the flag byte, and runs to byte 24;
        // the account follows at 25. The 10 is the default fee, as this test sets none.
        EXPECT_EQ(g.U64(17), 10u);
        if (i != own) {
            EXPECT_EQ(g.Ascii(25), players[std::size_t(i)].account);
        }
    }
    const Got &settled = c.frames[at + 6];
    EXPECT_EQ(settled.Cmd(), CMD_CONTINUE);
    EXPECT_EQ(settled.V(3), 2);
    EXPECT_EQ(settled.Seat(), server.LastHand().dealerMask);
    // The shift leaves the upper half, bytes 268 to 271, the very end of the frame; they must be
    // FE FF FF FF in that order.
    EXPECT_EQ(settled.U64(264) >> 32, 0xFFFFFFFEu) << "the ticket";
    EXPECT_EQ(c.frames[at + 7].Cmd(), CMD_HAND_START);
    EXPECT_EQ(c.frames[at + 7].Seat(), server.LastHand().dealerMask);

    // The last hand: the forced end; no readies, and no fee for a hand
    // that does not come.
    ASSERT_TRUE(WaitUntil([&] { return c.Count(CMD_FORCE_EXIT) == 1; }));
    const std::size_t last = std::size_t(c.Nth(CMD_SETTLEMENT, 8));
    // Room for one frame after the last settlement row, the forced end. A late ready or fee frame
    // would make the count too large.
    ASSERT_EQ(c.frames.size(), last + 2);
    const Got &exit = c.frames[last + 1];
    EXPECT_EQ(exit.Cmd(), CMD_FORCE_EXIT);
    // The text field is read as 200 bytes and cut at the first zero character, so the padding
    // after the text does not spoil the comparison.
    EXPECT_EQ(Gbk::Decode(std::span(exit.f).subspan(16, 200)).section(QChar(0), 0, 0),
              QStringLiteral("本桌2局已经打完，牌局结束，感谢参与！"));
    EXPECT_TRUE(server.GameOver());
    EXPECT_EQ(server.HandsFinished(), 2);
    EXPECT_EQ(c.readiesAt.size(), 1u);
    EXPECT_TRUE(news.Has(QStringLiteral("hands played: 2")));
    EXPECT_TRUE(news.Has(QStringLiteral("table fee 10 from every seat")));
}

// Works out the coins from the scores the client received and compares them with the server's own
// count at two points: after the first hand and as the second one starts.
TEST(ServerGame, CoinsFollowTheHandsAndTheFeeAndNeverGoBelowZero)
{
    struct Case {
        const char *name;
        std::uint64_t fee, own;
        std::array<std::uint64_t, 3> robots;
        std::int16_t stake;
    };
    const Case cases[] = {
        {"no fee: no gold updates", 0, 66000, {88000, 52000, 31000}, 100},
        {"a fee from everyone", 10, 66000, {88000, 52000, 31000}, 100},
        {"a fee beyond the coins leaves 0", 100000, 50, {60, 70, 80}, 1},
        {"a loss beyond the coins leaves 0", 0, 0, {0, 3, 0}, 1000},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        GameServer::Options o = Fast(9);
        o.hands = 2;
        o.fee = k.fee;
        o.ownGold = k.own;
        o.robotGold = k.robots;
        o.stake = k.stake;
        // With a minimum of 0 nobody is short, even at 0 coins. Under the default minimum the poor
        // players of the last two cases would be handled as short, and the second hand would not
        // follow the ready.
        o.minGold = 0;
        GameServer server(o);
        ASSERT_TRUE(server.Listen());
        FakeClient c(server);
        ASSERT_TRUE(c.Connected());
        ASSERT_TRUE(WaitUntil([&] { return c.RobotReadies() == 3; }));
        Idle();

        // After the hand its money alone; the fee comes with the next hand.
        const auto finals = HandFinals(c, 0);
        std::array<std::uint64_t, 4> start{};
        // The robots' coins are given in seat order with the client's seat skipped, so r moves
        // only at a robot. With the client at index 1, the three amounts go to seats 0, 2 and 3.
        for (int i = 0, r = 0; i < 4; ++i)
            start[std::size_t(i)] = i == server.OwnIndex() ? k.own : k.robots[std::size_t(r++)];
        std::array<std::int64_t, 4> coins{};
        for (std::size_t s = 0; s < 4; ++s) {
            SCOPED_TRACE(s);
            // Coins stop at 0 but totals do not: a robot with 3 coins that loses 40 ends with 0
            // coins and a total of -40, which is why Totals is compared with the plain result.
            coins[s] = std::max<std::int64_t>(0, std::int64_t(start[s]) + finals[s]);
            EXPECT_EQ(server.Coins(int(s)), std::uint64_t(coins[s]));
            EXPECT_EQ(server.Totals()[s], finals[s]);
        }
        EXPECT_EQ(c.Count(CMD_OWN_GOLD) + c.Count(CMD_PLAYER_GOLD), 0);
        EXPECT_EQ(c.Count(CMD_CONTINUE) , 1) << "only the first seating's";

        // The coins as the next hand starts, once its fee is taken.
        std::optional<std::array<std::uint64_t, 4>> atStart;
        // The coins are copied inside the handler, while the news line is being sent. The hand
        // takes very little time at this pace, so reading them after the wait could already show
        // its money. The handler must be connected before the ready.
        QObject::connect(&server, &GameServer::TableNews, [&](const QString &line) {
            if (line.startsWith(QStringLiteral("hand 2: dealer seat ")))
                atStart = {server.Coins(0), server.Coins(1), server.Coins(2), server.Coins(3)};
        });
        c.Ready();
        ASSERT_TRUE(WaitUntil([&] { return atStart.has_value(); }));
        for (std::size_t s = 0; s < 4; ++s) {
            SCOPED_TRACE(s);
            // The subtraction is done in signed numbers so that it can fall below 0 before the
            // limit applies: 60 coins less a fee of 100000 gives 0, not a huge unsigned value.
            EXPECT_EQ((*atStart)[s], std::uint64_t(std::max<std::int64_t>(0, coins[s] - std::int64_t(k.fee))));
        }
        ASSERT_TRUE(WaitUntil([&] { return c.Count(CMD_HAND_START) == 2; }));
        EXPECT_EQ(c.Count(CMD_OWN_GOLD), k.fee > 0 ? 1 : 0);
        EXPECT_EQ(c.Count(CMD_PLAYER_GOLD), k.fee > 0 ? 3 : 0);
    }
}

TEST(ServerGame, RobotsShortOfCoinsLeaveAndNewcomersTakeTheirSeatsAndTotals)
{
    struct Case {
        const char *name;
        std::array<std::uint64_t, 3> robots;
        std::uint64_t fee;
        int shortRobots;   // robot order: 1 the first, 2 the second, 4 the third
        bool changeRooms;  // the short ones keep some coins
    };
    // shortRobots adds up bits, so 5 means the first and the third robot. In the second case the
    // fee of 2000 exceeds the robot's few coins, so nothing would be left to play with elsewhere,
    // while 52000 and 88000 still cover it.
    const Case cases[] = {
        {"one robot with coins left: told to change rooms", {88000, 52000, 500}, 10, 4, true},
        {"one robot at 0: told to take the allowance", {88000, 52000, 5}, 2000, 4, false},
        {"two robots short", {300, 52000, 400}, 10, 5, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        GameServer::Options o = Fast(21);
        o.hands = 2;
        // Keeps the hand's money small, so that the coins set in the case decide who is short and
        // not the luck of the first hand.
        o.stake = 1;
        o.fee = k.fee;
        o.robotGold = k.robots;
        GameServer server(o);
        News news(server);
        ASSERT_TRUE(server.Listen());
        FakeClient c(server);
        ASSERT_TRUE(c.Connected());
        ASSERT_TRUE(WaitUntil([&] { return c.RobotReadies() == 3; }));
        const int own = server.OwnIndex();
        std::vector<int> robotSeats;
        for (int i = 0; i < 4; ++i)
            if (i != own)
                robotSeats.push_back(i);
        // Turns robot order into seat bits. With the client at index 1 the robots sit at 0, 2 and
        // 3, so shortRobots 5 gives 1 + 8 = 9, and the seats with enough are 15 without 9, which
        // is 6.
        int shortMask = 0;
        for (std::size_t r = 0; r < 3; ++r)
            if (k.shortRobots & 1 << r)
                shortMask |= 1 << robotSeats[r];
        // A copy, since the departures change the server's list and the test needs the names and
        // coins of those who left.
        const auto before = server.Players();
        const auto totals = server.Totals();

        // A doubled ready: the second one comes before the departure it
        // answers and does not count.
        c.Ready(2);
        const int departures = std::popcount(unsigned(shortMask));
        ASSERT_TRUE(WaitUntil([&] { return c.RobotReadies() == 6; }));
        Idle();
        EXPECT_EQ(c.Count(CMD_HAND_START), 1) << "the departure restarts the wait for the client's ready";
        EXPECT_EQ(server.Departures(), departures);

        // `at` walks through every frame since the ready: the ready, the shortage, ten for each
        // departure (one left, one waiting, four names, four infos) and three robot readies. Two
        // departures make 25. The check against frames.size() at the end proves that nothing else
        // was sent.
        std::size_t at = c.readiesAt[0];
        ASSERT_EQ(c.frames[at].Cmd(), CMD_READY);
        EXPECT_EQ(c.frames[at++].Ascii(16), kAccount);
        const Got &shortage = c.frames[at++];
        EXPECT_EQ(shortage.Cmd(), CMD_CONTINUE);
        EXPECT_EQ(shortage.V(3), 3);
        EXPECT_EQ(shortage.Seat(), 15 & ~shortMask) << "the seats with enough";
        EXPECT_EQ(shortage.V(1), k.changeRooms ? shortMask : 0);
        for (int seat = 0; seat < 4; ++seat) {
            if (!(shortMask & 1 << seat))
                continue;
            SCOPED_TRACE(seat);
            const Got &left = c.frames[at++];
            EXPECT_EQ(left.Cmd(), CMD_PLAYER_LEFT);
            EXPECT_EQ(left.Ascii(16), before[std::size_t(seat)].account);
            EXPECT_EQ(left.f[11], 0) << "the client counts 15 s";
            const GameServer::Player &newcomer = server.Players()[std::size_t(seat)];
            EXPECT_NE(newcomer.account, before[std::size_t(seat)].account);
            EXPECT_GE(newcomer.gold, o.minGold);
            const Got &waiting = c.frames[at++];
            EXPECT_EQ(waiting.Cmd(), CMD_PLAYER_INFO);
            // The newcomer is first announced with no seat bit, before the names and infos that
            // place everyone.
            EXPECT_EQ(waiting.Seat(), 0);
            EXPECT_EQ(waiting.Ascii(168), newcomer.account);
            for (int i = 0; i < 4; ++i, ++at) {
                EXPECT_EQ(c.frames[at].Cmd(), CMD_SEAT_NAME);
                EXPECT_EQ(c.frames[at].Seat(), 1 << i);
            }
            // The loop has moved `at` past its four frames, so at - 4 is seat 0's and adding the
            // seat finds the newcomer's. The same step serves the infos below.
            EXPECT_EQ(c.frames[at - 4 + std::size_t(seat)].Ascii(16), newcomer.account);
            for (int i = 0; i < 4; ++i, ++at) {
                EXPECT_EQ(c.frames[at].Cmd(), CMD_PLAYER_INFO);
                EXPECT_EQ(c.frames[at].Seat(), 1 << i);
            }
            EXPECT_EQ(c.frames[at - 4 + std::size_t(seat)].U64(96), newcomer.gold);
            EXPECT_TRUE(news.Has(QStringLiteral("%1 lacks coins (%2 < 1000) and leaves; %3 sits down")
                                     .arg(before[std::size_t(seat)].account)
                                     .arg(before[std::size_t(seat)].gold)
                                     .arg(newcomer.nickname)));
        }
        for (int r = 0; r < 3; ++r, ++at)
            EXPECT_EQ(c.frames[at].Cmd(), CMD_READY) << "the robots ready again";
        EXPECT_EQ(at, c.frames.size());
        EXPECT_EQ(server.Totals(), totals) << "the seats keep their totals";
        for (int i = 0; i < 4; ++i)
            if (!(shortMask & 1 << i)) {
                EXPECT_EQ(server.Players()[std::size_t(i)].account, before[std::size_t(i)].account);
            }

        // Ready after the departures: the next hand, whose scores go on
        // from each seat's total. Its hand scores carry the hand's own
        // subtotal, the money before the dice factor, not the running total.
        c.Ready();
        ASSERT_TRUE(WaitUntil([&] { return c.Count(CMD_FORCE_EXIT) == 1; }));
        // readiesAt[1] belongs to the second call of Ready, because the doubled one left a single
        // entry. The frame after the returned ready has kind 0 this time, where the first answer
        // had the shortage's 3.
        EXPECT_EQ(c.frames[c.readiesAt[1] + 1].V(3), 0) << "straight to the next hand";
        const std::size_t secondHand = std::size_t(c.Nth(CMD_HAND_START, 2));
        const Got &start = c.frames[secondHand];
        // The start frame carries the two dice in its first two values, and the engine derives the
        // hand's factor from them.
        const std::int64_t factor = engine::DiceFactor({start.V(0), start.V(1)});
        const auto finals = HandFinals(c, secondHand);
        for (std::size_t i = secondHand; i < c.frames.size(); ++i)
            if (c.frames[i].Cmd() == CMD_HAND_SCORE) {
                const std::size_t s = std::size_t(GameServer::MaskIndex(c.frames[i].Seat()));
                // The score frame holds the final money at 16 and the subtotal at 26. With a
                // factor of 2, a subtotal of -30 must come with a final of -60.
                EXPECT_EQ(std::int64_t(c.frames[i].U64(26)) * factor, finals[s]) << "seat " << s;
            }
        // Totals belong to the seat: a newcomer's result is added to what the departed player had
        // gathered there.
        for (std::size_t s = 0; s < 4; ++s)
            EXPECT_EQ(server.Totals()[s], totals[s] + finals[s]) << "seat " << s;
    }
}

TEST(ServerGame, TheClientShortOfCoinsIsToldSoAndTheGameEndsForIt)
{
    struct Case {
        std::uint64_t own, fee;
        bool changeRooms;  // coins left, under the minimum
    };
    for (const Case &k : {Case{500, 10, true}, Case{5, 2000, false}}) {
        SCOPED_TRACE(k.own);
        const bool changeRooms = k.changeRooms;
        GameServer::Options o = Fast(13);
        // More hands than will be played, so the end after the first one comes from the shortage
        // and not from the hand limit.
        o.hands = 3;
        o.stake = 1;
        o.ownGold = k.own;
        o.fee = k.fee;
        GameServer server(o);
        News news(server);
        ASSERT_TRUE(server.Listen());
        FakeClient c(server);
        ASSERT_TRUE(c.Connected());
        ASSERT_TRUE(WaitUntil([&] { return c.RobotReadies() == 3; }));
        const int ownMask = c.OwnMask();
        if (!changeRooms) {
            // Confirms that the case is still what it claims to be after the hand's money: with
            // more coins than the fee, the client would be told to change rooms instead.
            ASSERT_LE(server.Coins(server.OwnIndex()), k.fee) << "the next hand's fee would take every coin";
        }
        c.Ready();
        ASSERT_TRUE(WaitUntil([&] { return server.GameOver(); }));
        // GameOver is read straight from the server, while frames still have to cross the socket,
        // so the test waits for them separately. Exactly two are due: the returned ready and the
        // shortage.
        ASSERT_TRUE(WaitUntil([&] { return c.frames.size() == c.readiesAt[0] + 2; }));
        const Got &shortage = c.frames.back();
        EXPECT_EQ(shortage.Cmd(), CMD_CONTINUE);
        EXPECT_EQ(shortage.V(3), 3);
        EXPECT_EQ(shortage.Seat(), 15 & ~ownMask);
        EXPECT_EQ(shortage.V(1), changeRooms ? ownMask : 0);
        EXPECT_TRUE(news.Has(QStringLiteral("ann lacks coins")));
        EXPECT_TRUE(news.Has(QStringLiteral("hands played: 1")));
        c.Leave();
        ASSERT_TRUE(WaitUntil([&] { return news.Has(QStringLiteral("ann has left the table")); }));
        Idle();
        EXPECT_EQ(c.Count(CMD_HAND_START), 1);
        // Unlike a robot, the client is not replaced: no left frame, no newcomer and no departure
        // counted.
        EXPECT_EQ(c.Count(CMD_PLAYER_LEFT), 0);
        EXPECT_EQ(server.Departures(), 0);
    }
}

TEST(ServerGame, TheClientsLeaveFrameEndsTheGame)
{
    // Between hands, and in the middle of the first one.
    for (const bool midHand : {false, true}) {
        SCOPED_TRACE(midHand);
        GameServer::Options o = Fast(6);
        if (midHand)
            o.robotThinkMs = o.drawPauseMs = 200;  // a hand long enough to leave in
        GameServer server(o);
        News news(server);
        ASSERT_TRUE(server.Listen());
        FakeClient c(server);
        ASSERT_TRUE(c.Connected());
        // The first draw shows that play is under way; the slower pauses set above keep the hand
        // from finishing before the leave arrives.
        if (midHand)
            ASSERT_TRUE(WaitUntil([&] { return c.Count(CMD_DRAW) > 0; }));
        else
            ASSERT_TRUE(WaitUntil([&] { return c.RobotReadies() == 3; }));
        c.Leave();
        ASSERT_TRUE(WaitUntil([&] { return server.GameOver(); }));
        Idle(100);  // what was sent before the leave arrives
        const std::size_t seen = c.frames.size();
        const int finished = server.HandsFinished();
        // In the middle of a hand the pauses are 200 ms, so 1500 ms covers about seven of them; a
        // table still playing would send something in that time.
        Idle(midHand ? 1500 : 300);
        EXPECT_EQ(c.frames.size(), seen) << "nothing more after the leave";
        EXPECT_EQ(server.HandsFinished(), finished);
        EXPECT_TRUE(news.Has(QStringLiteral("ann leaves the table; the game is over")));
        // A ready after leaving starts nothing.
        c.Ready();
        Idle();
        EXPECT_EQ(c.Count(CMD_HAND_START), 1);
    }
}

TEST(ServerGame, APlannedDepartureComesOnceAfterItsHand)
{
    GameServer::Options o = Fast(17);
    o.hands = 3;
    o.leaveAfter = 2;
    GameServer server(o);
    News news(server);
    ASSERT_TRUE(server.Listen());
    FakeClient c(server);
    ASSERT_TRUE(c.Connected());
    // Set before the event loop delivers any robot ready, so the client answers from the first
    // hand on and the whole game runs without further steps from the test.
    c.autoReady = true;
    ASSERT_TRUE(WaitUntil([&] { return c.Count(CMD_FORCE_EXIT) == 1; }));
    EXPECT_TRUE(server.GameOver());
    EXPECT_EQ(server.HandsFinished(), 3);
    EXPECT_EQ(server.Departures(), 1);
    EXPECT_EQ(c.Count(CMD_PLAYER_LEFT), 1);
    // Hands 2 and 3 each bring one frame of kind 0 and one of kind 2, which with the first seating
    // makes 5. A planned departure sends no frame of kind 3, as a shortage would.
    EXPECT_EQ(c.Count(CMD_CONTINUE), 1 + 2 * 2) << "the first seating, then kinds 0 and 2 twice; no shortage";
    ASSERT_EQ(c.readiesAt.size(), 3u) << "after hands 1 and 2, and again after the departure";
    // The departure comes after the second hand's ready, and the next hand
    // after the ready that follows it.
    const int left = c.Nth(CMD_PLAYER_LEFT, 1);
    EXPECT_GT(left, c.Nth(CMD_SETTLEMENT, 8));
    EXPECT_LT(left, c.Nth(CMD_HAND_START, 3));
    // The comparisons are strict because the frame at a readiesAt index is the client's own ready
    // coming back; what that ready sets off can only follow it.
    EXPECT_GT(std::size_t(left), c.readiesAt[1]);
    EXPECT_GT(std::size_t(c.Nth(CMD_HAND_START, 3)), c.readiesAt[2]);
    EXPECT_TRUE(news.Has(QStringLiteral("leaves after hand 2 as planned; ")));
}

} // namespace

// A shuffle before the next hand: the arranged frame says the seating is
// random and the shuffle runs now, then everyone is seated again in the
// seat they had, and only then is the seating settled for the hand.
TEST(ServerGame, AShuffleSeatsEveryoneAgainBeforeTheNextHand)
{
    GameServer::Options o = Fast(4);
    o.hands = 2;
    o.shuffleEvery = 1;
    o.shuffleShowMs = 1;
    GameServer server(o);
    ASSERT_TRUE(server.Listen());
    FakeClient c(server);
    ASSERT_TRUE(c.Connected());
    ASSERT_TRUE(WaitUntil([&] { return c.RobotReadies() == 3; }));
    Idle();
    const auto players = server.Players();
    c.Ready();
    ASSERT_TRUE(WaitUntil([&] { return c.Count(CMD_HAND_START) == 2; }));
    // The order with a shuffle: the ready at `at`, the arranged frame at +1, fees at +2 to +5,
    // names at +6 to +9, infos at +10 to +13, the settled frame at +14 and the start at +15.
    // Without a shuffle the settled frame follows the fees directly, at +6.
    const std::size_t at = c.readiesAt[0];
    ASSERT_GT(c.frames.size(), at + 15);
    const Got &arranged = c.frames[at + 1];
    EXPECT_EQ(arranged.Cmd(), CMD_CONTINUE);
    EXPECT_EQ(arranged.V(3), 0);
    EXPECT_EQ(arranged.V(1), 1) << "the seating is random";
    EXPECT_EQ(arranged.V(2), 1) << "the shuffle runs now";
    // The hand's fee, then the seating again.
    for (std::size_t k = at + 2; k < at + 6; ++k)
        EXPECT_TRUE(c.frames[k].Cmd() == CMD_OWN_GOLD || c.frames[k].Cmd() == CMD_PLAYER_GOLD) << "frame " << k;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Got &name = c.frames[at + 6 + std::size_t(i)];
        EXPECT_EQ(name.Cmd(), CMD_SEAT_NAME);
        EXPECT_EQ(name.Seat(), 1 << i);
        EXPECT_EQ(name.Ascii(16), players[std::size_t(i)].account) << "the same seat as before";
        EXPECT_EQ(c.frames[at + 10 + std::size_t(i)].Cmd(), CMD_PLAYER_INFO);
    }
    EXPECT_EQ(c.frames[at + 14].Cmd(), CMD_CONTINUE);
    EXPECT_EQ(c.frames[at + 14].V(3), 2) << "settled after the seating";
    EXPECT_EQ(c.frames[at + 15].Cmd(), CMD_HAND_START);
}
