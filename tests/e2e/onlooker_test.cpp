// The real client, offscreen, watches the stand-in server's table of four
// robots as an onlooker. After every frame of play its table must be the
// server's record of the table at that frame; the settlement it keeps must
// be the server's; it never answers the game; and an onlooker that comes
// in during a hand ends the hand with the table of one that saw it all.
#include "game_server.h"
#include "link/commands.h"
#include "loopback.h"
#include "server_books.h"
#include "table/tiles.h"
#include "test_client.h"
#include "window/main_form.h"
#include "window/table_controls.h"

#include <QTcpSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

std::uint32_t SerialOf(const wire::Frame &f)
{
    const std::size_t at = GameServer::kSerialAt;
    return std::uint32_t(f[at]) | std::uint32_t(f[at + 1]) << 8 | std::uint32_t(f[at + 2]) << 16 |
           std::uint32_t(f[at + 3]) << 24;
}

bool IsPlay(int cmd)
{
    return cmd == CMD_DEAL || cmd == CMD_DRAW || cmd == CMD_DISCARD || cmd == CMD_CLAIM || cmd == CMD_LAIZI;
}

// What an onlooker's table shows, by screen position: concealed tiles,
// meld tiles, river tiles; the wall's ends; the watched hand's codes.
struct Model {
    std::array<int, 4> concealed{}, meldTiles{}, river{};
    int wallHead = 0, wallTail = 0;
    std::vector<int> watched;
    bool operator==(const Model &) const = default;
};

std::string Describe(const Model &m)
{
    std::string s;
    for (std::size_t p = 0; p < 4; ++p)
        s += "[" + std::to_string(m.concealed[p]) + " " + std::to_string(m.meldTiles[p]) + " " +
             std::to_string(m.river[p]) + "]";
    s += " wall " + std::to_string(m.wallHead) + "/" + std::to_string(m.wallTail) + " watched";
    for (int code : m.watched)
        s += " " + std::to_string(code);
    return s;
}

Model ClientModel(const Client &c)
{
    Model m;
    const TableState &t = c.table;
    for (std::size_t p = 0; p < 4; ++p) {
        m.concealed[p] = t.custom[p].HandCount;
        m.meldTiles[p] = 3 * t.melds[p] + t.meldExtras[p];
        m.river[p] = t.riverCount[p];
    }
    m.wallHead = t.wallHead;
    m.wallTail = t.wallTail;
    const SeatRecord &own = t.custom[0];
    for (int k = own.HandStart; k < own.HandStart + own.HandCount && k < SeatRecord::kSlots; ++k)
        m.watched.push_back(own.Slot[std::size_t(k)].Tile & 0xFF);
    std::sort(m.watched.begin(), m.watched.end());
    return m;
}

// The server's record, seen from the watched seat `own`.
Model ServerModel(const GameServer::JournalEntry &e, int own)
{
    Model m;
    for (int v = 0; v < 4; ++v) {
        const engine::SeatState &s = e.seats[std::size_t(ServerSeatOf(own, v))];
        m.concealed[std::size_t(v)] = int(s.hand.size());
        int melded = s.wildKongs;
        for (const engine::Meld &meld : s.melds)
            melded += meld.Tiles();
        m.meldTiles[std::size_t(v)] = melded;
        m.river[std::size_t(v)] = int(s.river.size());
    }
    m.wallHead = e.wallHead;
    m.wallTail = e.wallTail;
    m.watched.assign(e.ownHand.begin(), e.ownHand.end());
    return m;
}

GameServer::Options WatchedTable(std::uint32_t seed, int hands)
{
    GameServer::Options o;
    o.table = true;
    o.watch = true;
    o.seed = seed;
    o.hands = hands;
    o.paceMs = 10;
    o.handPaceMs = o.drawPauseMs = o.robotThinkMs = 60;  // the client takes a frame a tick
    o.dealDelayMs = 200;
    o.nextHandDelayMs = 100;
    return o;
}

QString OnlookerLine(quint16 port)
{
    return QStringLiteral("look$pw$127.0.0.1$%1$桌$%2").arg(port).arg(GameServer::kWatchedPlayerNo);
}

// Follows an onlooker frame by frame: checks its table against the
// server's after every frame of play (from the first one it saw whole),
// keeps the table after the last frame of play of each hand.
struct Follower {
    Follower(GameServer &s, TestClient &client, bool showFaces = false) : server(s), t(client), faces(showFaces)
    {
        t.c().link.onTickStep = [this](TickStep step) { OnStep(step); };
    }
    GameServer &server;
    TestClient &t;
    bool faces = false;  // the watched hand is shown: check its pictures
    // A snapshot counts the tiles out of the wall, not which end they left
    // from: after one the wall's ends are the server's only when no kong
    // took a tile from the tail before it.
    bool wallEnds = true;
    std::uint32_t lastSerial = 0;
    int checked = 0;
    std::map<int, Model> lastOfHand;
    std::vector<std::string> faults;

    void OnStep(TickStep step)
    {
        Client &c = t.c();
        if (step == TickStep::Receive) {
            if (faces && c.table.custom[0].Seat != 0)
                c.link.users[0].HandShown = 1;  // no frame opens the hand: the test does
            return;
        }
        const std::uint32_t serial = SerialOf(c.link.Msg);
        if (serial == 0 || serial == lastSerial)
            return;
        lastSerial = serial;
        const auto &journal = server.Journal();
        const auto e = std::find_if(journal.begin(), journal.end(),
                                    [&](const GameServer::JournalEntry &j) { return j.serial == serial; });
        if (e == journal.end() || !IsPlay(e->cmd))
            return;
        const wire::Frame &msg = c.link.Msg;
        const int op = msg[8] << 8 | msg[9];
        // A win on a discard: the server's record takes the tile into the
        // winner's hand, the table leaves it in the river for the reveal.
        if (e->cmd == CMD_CLAIM && op == OP_HU)
            return;
        Model mine = ClientModel(c);
        Model theirs = ServerModel(*e, server.OwnIndex());
        // The watched hand's codes are the server's face up or face down:
        // they are what the hand shows when it is turned up at the end.
        if (!wallEnds)
            mine.wallHead = theirs.wallHead = mine.wallTail = theirs.wallTail = 0;
        if (!(mine == theirs)) {
            const wire::Frame &m = c.link.Msg;
            std::string what = "command " + std::to_string(e->cmd) + " seat " + std::to_string(m[6] & 15);
            for (std::size_t k = 0; k < 4; ++k)
                what += " " + std::to_string(m[8 + 2 * k] << 8 | m[9 + 2 * k]);
            faults.push_back("after frame " + std::to_string(serial) + " (" + what + ") the onlooker shows " +
                             Describe(mine) + ", the server has " + Describe(theirs));
        }
        if (faces) {
            const SeatRecord &own = c.table.custom[0];
            for (int k = own.HandStart; k < own.HandStart + own.HandCount; ++k) {
                const TileSlot &slot = own.Slot[std::size_t(k)];
                const int shown = c.form->MJ_Image[std::size_t(slot.ImgIndex)]->property("picId").toInt();
                if (shown != 201 + General::TilePicture(General::VIEW_STANDING, slot.Tile))
                    faults.push_back("a watched tile is not shown face up after frame " + std::to_string(serial));
            }
        }
        lastOfHand[e->hand] = mine;
        lastPlay = *e;  // a copy: the journal grows with the next hand
        havePlay = true;
        ++checked;
    }

    // At the sheet: the watched hand as the end leaves it is the server's,
    // code by code, and turned up face by face whether it was shown or
    // watched face down. (A win on a discard takes the tile into the
    // server's hand; the table keeps it beside the hand.)
    GameServer::JournalEntry lastPlay;
    bool havePlay = false;
    void OnSheet()
    {
        const Client &c = t.c();
        if (!havePlay)
            return;
        const SeatRecord &own = c.table.custom[0];
        std::vector<int> shown, faces;
        for (int k = own.HandStart; k < own.HandStart + own.HandCount && k < SeatRecord::kSlots; ++k) {
            const TileSlot &slot = own.Slot[std::size_t(k)];
            shown.push_back(slot.Tile & 0xFF);
            const int picture = c.form->MJ_Image[std::size_t(slot.ImgIndex)]->property("picId").toInt() - 201;
            faces.push_back(picture % General::PICTURES_PER_VIEW == General::TileNumber(slot.Tile) ? 1 : 0);
        }
        std::vector<int> theirs(lastPlay.ownHand.begin(), lastPlay.ownHand.end());
        if (theirs.size() == shown.size() + 1)
            shown.push_back(c.table.lastDiscardTile & 0xFF);
        std::sort(shown.begin(), shown.end());
        std::sort(theirs.begin(), theirs.end());
        if (shown != theirs)
            faults.push_back("hand " + std::to_string(lastPlay.hand) + " turns up other tiles of the watched hand");
        if (std::count(faces.begin(), faces.end(), 0) != 0)
            faults.push_back("hand " + std::to_string(lastPlay.hand) + " turns up the watched hand with backs or other faces");
        ++handsTurnedUp;
    }
    int handsTurnedUp = 0;
};

void ExpectNoGameAnswer(const GameServer &server)
{
    for (int cmd : {CMD_DISCARD, CMD_CLAIM, CMD_CONTINUE, CMD_CHUZHENG, CMD_READY})
        EXPECT_EQ(server.Received().value(CommandName(cmd)), 0) << qPrintable(CommandName(cmd));
}

TEST(OnlookerEndToEnd, WatchesThreeHandsOfFourRobotsAsTheServerPlaysThem)
{
    for (bool faces : {false, true}) {
        SCOPED_TRACE(faces ? "the watched hand shown" : "the watched hand face down");
        constexpr int kHands = 3;
        GameServer server(WatchedTable(faces ? 11 : 4, kHands));
        ASSERT_TRUE(server.Listen());
        TestClient t;
        t.clock.stepPerRead = 0.3;
        std::vector<QString> sheets;
        Follower f(server, t, faces);
        std::vector<std::string> levelFaults;
        t.c().results.onSheet = [&](const QString &line) {
            sheets.push_back(line);
            f.OnSheet();
            // Each watched player's level stays under the name into the
            // next hand, not the hand's result.
            for (int v = 0; v < 4; ++v) {
                const QString shown = t.c().form->Level[std::size_t(v)]->text();
                const QString level = server.Players()[std::size_t(ServerSeatOf(server.OwnIndex(), v))].title;
                if (shown != level)
                    levelFaults.push_back("sheet " + std::to_string(sheets.size()) + ", position " +
                                          std::to_string(v) + ": " + shown.toStdString() + " for " +
                                          level.toStdString());
            }
        };
        ASSERT_TRUE(t.c().form->Form_Load(OnlookerLine(server.Port())));
        ASSERT_TRUE(WaitUntil([&] { return (int(sheets.size()) >= kHands && server.GameOver()) || t.app.Ended(); }))
            << sheets.size() << " sheets";
        ASSERT_FALSE(t.app.Ended()) << (t.app.boxes.empty() ? QString() : t.app.boxes.back().first).toStdString();
        ASSERT_TRUE(WaitUntil([&] { return f.lastSerial == server.Journal().back().serial; }));
        for (const std::string &fault : f.faults)
            ADD_FAILURE() << fault;
        for (const std::string &fault : levelFaults)
            ADD_FAILURE() << fault;
        EXPECT_GT(f.checked, 3 * 60);
        EXPECT_EQ(f.lastOfHand.size(), std::size_t(kHands));
        EXPECT_EQ(f.handsTurnedUp, kHands);

        // Its books are the server's, seat by seat.
        Client &c = t.c();
        const int own = server.OwnIndex();
        for (int v = 0; v < 4; ++v) {
            const int seat = ServerSeatOf(own, v);
            SCOPED_TRACE(v);
            EXPECT_EQ(c.results.runningTotal[std::size_t(v)], double(server.Totals()[std::size_t(seat)]));
            EXPECT_EQ(c.table.custom[std::size_t(v)].Seat, 1 << seat);
        }
        EXPECT_EQ(c.link.users[0].PlayerNo, double(GameServer::kWatchedPlayerNo));
        ExpectNoGameAnswer(server);
        EXPECT_FALSE(c.link.readyTimer.on) << "no countdown to a ready it never gives";
        EXPECT_FALSE(c.link.turnTimer.on);
    }
}

TEST(OnlookerEndToEnd, AnOnlookerWhoComesInDuringAHandEndsItWithTheSameTable)
{
    constexpr std::uint32_t kSeed = 6;
    // From the start.
    Model whole;
    {
        GameServer server(WatchedTable(kSeed, 1));
        ASSERT_TRUE(server.Listen());
        TestClient t;
        t.clock.stepPerRead = 0.3;
        Follower f(server, t);
        ASSERT_TRUE(t.c().form->Form_Load(OnlookerLine(server.Port())));
        ASSERT_TRUE(WaitUntil(
            [&] { return (server.GameOver() && f.lastSerial == server.Journal().back().serial) || t.app.Ended(); }));
        ASSERT_FALSE(t.app.Ended());
        for (const std::string &fault : f.faults)
            ADD_FAILURE() << fault;
        ASSERT_EQ(f.lastOfHand.count(1), 1u);
        whole = f.lastOfHand[1];
        EXPECT_TRUE(server.Snapshots().empty());
    }
    // The same hand; another onlooker starts the table and watches the
    // first forty frames, then this one comes in.
    GameServer server(WatchedTable(kSeed, 1));
    ASSERT_TRUE(server.Listen());
    QTcpSocket first;
    first.connectToHost(QStringLiteral("127.0.0.1"), server.Port());
    ASSERT_TRUE(first.waitForConnected(5000));
    wire::Frame login{};
    login[3] = CMD_LOGIN;
    login[14] = 1;
    login[16] = 'x';
    first.write(reinterpret_cast<const char *>(login.data()), qint64(login.size()));
    QByteArray seen;
    ASSERT_TRUE(WaitUntil(
        [&] {
            seen += first.readAll();
            return seen.size() >= 40 * qsizetype(wire::FRAME_SIZE);
        }));

    TestClient t;
    t.clock.stepPerRead = 0.3;
    Follower f(server, t);
    f.wallEnds = false;
    ASSERT_TRUE(t.c().form->Form_Load(OnlookerLine(server.Port())));
    ASSERT_TRUE(WaitUntil(
        [&] { return (server.GameOver() && f.lastSerial == server.Journal().back().serial) || t.app.Ended(); }));
    ASSERT_FALSE(t.app.Ended());
    ASSERT_EQ(server.Snapshots().size(), 1u) << "it came in during the hand";
    EXPECT_TRUE(t.c().table.snapshotApplied);
    for (const std::string &fault : f.faults)
        ADD_FAILURE() << fault;
    ASSERT_EQ(f.lastOfHand.count(1), 1u);
    Model joined = f.lastOfHand[1];
    joined.wallHead = whole.wallHead;
    joined.wallTail = whole.wallTail;
    EXPECT_EQ(joined, whole) << Describe(joined) << " against " << Describe(whole);
    ExpectNoGameAnswer(server);
}

} // namespace
