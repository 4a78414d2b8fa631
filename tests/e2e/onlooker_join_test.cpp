// The onlooker-join campaign: the stand-in server's watched table plays a
// seeded hand, held after its frame k until an onlooker logs in, for every
// k from the hand's first frame to the one before its last draw. The
// onlooker comes in there (the table lets it in at the next draw once the
// tile is turned up) and is rebuilt from the snapshot. From then on, after
// every frame of play, its table must be the table of an onlooker that
// watched from the deal: the counts, the watched hand's codes, and every
// meld tile with its place, size and picture. The hand must end as the
// server ends it: the hands turned up, the rows, the scores, the totals,
// one sheet.
//
// The shards split the k between test programs (MJ_ONLOOKER_JOIN_SHARD=i/n);
// scripts/onlooker_join_campaign.sh runs every k of several seeds.
#include "campaign_runs.h"
#include "game_server.h"
#include "link/commands.h"
#include "loopback.h"
#include "server_books.h"
#include "table/tiles.h"
#include "test_client.h"
#include "window/main_form.h"
#include "window/table_controls.h"

#include <QElapsedTimer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>

namespace {

std::uint32_t SerialOf(const std::uint8_t *f)
{
    const std::size_t at = GameServer::kSerialAt;
    return std::uint32_t(f[at]) | std::uint32_t(f[at + 1]) << 8 | std::uint32_t(f[at + 2]) << 16 |
           std::uint32_t(f[at + 3]) << 24;
}

bool IsPlay(int cmd)
{
    return cmd == CMD_DEAL || cmd == CMD_DRAW || cmd == CMD_DISCARD || cmd == CMD_CLAIM || cmd == CMD_LAIZI;
}

// A tile sprite as a player sees it: its picture, place and size.
struct Sprite {
    int pic = 0, left = 0, top = 0, w = 0, h = 0;
    auto operator<=>(const Sprite &) const = default;
};

bool IsBack(int picId)
{
    const int index = picId - 201;
    return index >= 0 && (index % 36 == 7 || index % 36 == 8);
}

// The onlooker's table after one frame: what a player sees of it, apart
// from the faces of river tiles (a snapshot lays the rivers face down) and
// the wall's two ends (it counts the tiles out of the wall, not which end
// they left from).
struct Seen {
    // By position: HandStart, HandCount, MeldEnd, red-dragon and wild-tile
    // kongs, melds, extra meld tiles, river tiles.
    std::array<std::array<int, 8>, 4> counts{};
    std::vector<int> watched;    // the watched hand's codes, sorted
    std::vector<Sprite> melds;   // every tile in a meld or on a kong pile
};

Seen SeenBy(Client &c)
{
    Seen s;
    const TableState &t = c.table;
    std::array<bool, WALL_SIZE> elsewhere{};
    for (std::size_t p = 0; p < 4; ++p) {
        const SeatRecord &r = t.custom[p];
        s.counts[p] = {r.HandStart, r.HandCount, r.MeldEnd, r.HongZhongGangs, r.LaiZiGangs, t.melds[p],
                       t.meldExtras[p], t.riverCount[p]};
        for (int k = r.HandStart; k < r.HandStart + r.HandCount && k < SeatRecord::kSlots; ++k) {
            const int image = r.Slot[std::size_t(std::max(k, 0))].ImgIndex;
            if (image >= 0 && image < WALL_SIZE)
                elsewhere[std::size_t(image)] = true;
            if (p == 0)
                s.watched.push_back(r.Slot[std::size_t(std::max(k, 0))].Tile & 0xFF);
        }
        for (int k = 0; k < t.riverCount[p] && k < int(t.riverImages[p].size()); ++k)
            if (const int image = t.riverImages[p][std::size_t(k)]; image >= 0 && image < WALL_SIZE)
                elsewhere[std::size_t(image)] = true;
    }
    if (t.flippedImage >= 0 && t.flippedImage < WALL_SIZE)
        elsewhere[std::size_t(t.flippedImage)] = true;
    for (int image = 0; image < WALL_SIZE; ++image) {
        const QLabel *w = c.form->MJ_Image[std::size_t(image)];
        if (elsewhere[std::size_t(image)] || t.wallTaken[std::size_t(image)] == 0 || w->isHidden())
            continue;
        const QRect g = w->geometry();
        s.melds.push_back({w->property("picId").toInt(), g.left(), g.top(), g.width(), g.height()});
    }
    std::sort(s.watched.begin(), s.watched.end());
    std::sort(s.melds.begin(), s.melds.end(), [](const Sprite &a, const Sprite &b) {
        return std::tie(a.left, a.top, a.w, a.h, a.pic) < std::tie(b.left, b.top, b.w, b.h, b.pic);
    });
    return s;
}

// What differs; empty when the two tables look alike. A snapshot cannot
// tell a concealed kong from an exposed one: a meld tile that lies face
// down on either table is compared by its place and size alone.
std::string Difference(const Seen &got, const Seen &want)
{
    std::ostringstream out;
    static const char *const names[8] = {"HandStart", "HandCount", "MeldEnd", "red kongs",
                                         "wild kongs", "melds",     "extras",  "river"};
    for (std::size_t p = 0; p < 4; ++p)
        for (std::size_t i = 0; i < 8; ++i)
            if (got.counts[p][i] != want.counts[p][i])
                out << " position " << p << " " << names[i] << " " << got.counts[p][i] << " not "
                    << want.counts[p][i] << ";";
    if (got.watched != want.watched)
        out << " the watched hand's codes differ;";
    // Nor does it tell a kong claimed on a discard from a tile added to a
    // pung, whose fourth tiles lie 18 and 17 rows above the middle one at
    // the sides: one row apart is the same place.
    bool same = got.melds.size() == want.melds.size();
    for (std::size_t i = 0; same && i < got.melds.size(); ++i) {
        Sprite a = got.melds[i], b = want.melds[i];
        if (IsBack(a.pic) || IsBack(b.pic))
            a.pic = b.pic = 0;
        if (std::abs(a.top - b.top) <= 1)
            a.top = b.top;
        same = a == b;
    }
    if (!same) {
        out << " meld tiles:";
        for (const Sprite &m : got.melds)
            out << " " << m.pic << "@" << m.left << "," << m.top << " " << m.w << "x" << m.h;
        out << " not";
        for (const Sprite &m : want.melds)
            out << " " << m.pic << "@" << m.left << "," << m.top << " " << m.w << "x" << m.h;
        out << ";";
    }
    return out.str();
}

// How the hand ends on the onlooker's table, as the sheet takes it.
struct HandEnd {
    std::array<std::vector<int>, 4> hands;  // turned up, sorted codes
    std::array<std::int64_t, 4> scores{};
    std::array<double, 4> totals{};
    std::array<std::int16_t, 4 * 101> rows{};
    int sheets = 0;
    bool operator==(const HandEnd &) const = default;
};

HandEnd EndOf(const Client &c)
{
    HandEnd e;
    const TableState &t = c.table;
    for (std::size_t p = 0; p < 4; ++p) {
        const SeatRecord &r = t.custom[p];
        if (p == 0) {
            for (int k = r.HandStart; k < r.HandStart + r.HandCount && k < SeatRecord::kSlots; ++k)
                e.hands[p].push_back(r.Slot[std::size_t(std::max(k, 0))].Tile & 0xFF);
        } else {
            for (std::int16_t code : t.revealedTiles[p])
                if (code != 0)
                    e.hands[p].push_back(code & 0xFF);
        }
        std::sort(e.hands[p].begin(), e.hands[p].end());
        e.scores[p] = r.HandScore;
        e.totals[p] = c.results.runningTotal[p];
    }
    e.rows = c.results.resultRows;
    e.sheets = c.results.settlementRuns;
    return e;
}

// The end against the server's: every hand as the table last recorded it
// (a win on a discard takes the tile into the winner's hand there, while
// the onlooker's table keeps it beside the hand), and the totals.
std::string AgainstServer(const HandEnd &e, const GameServer &server, const Client &c)
{
    std::ostringstream out;
    const auto &journal = server.Journal();
    const auto last = std::find_if(journal.rbegin(), journal.rend(),
                                   [](const GameServer::JournalEntry &j) { return j.hand == 1 && IsPlay(j.cmd); });
    if (last == journal.rend())
        return " no hand in the journal";
    const int own = server.OwnIndex();
    for (int v = 0; v < 4; ++v) {
        const int seat = ServerSeatOf(own, v);
        std::vector<int> theirs(last->seats[std::size_t(seat)].hand.begin(), last->seats[std::size_t(seat)].hand.end());
        std::sort(theirs.begin(), theirs.end());
        std::vector<int> mine = e.hands[std::size_t(v)];
        if (theirs.size() == mine.size() + 1) {
            mine.push_back(c.table.lastDiscardTile & 0xFF);
            std::sort(mine.begin(), mine.end());
        }
        if (mine != theirs)
            out << " position " << v << " turns up other tiles;";
    }
    out << PositionDifferences("total", e.totals, BooksOf(server).totals);
    if (e.sheets != 1)
        out << " " << e.sheets << " sheets;";
    return out.str();
}

GameServer::Options TableOptions(std::uint32_t seed, std::uint32_t holdAfter)
{
    GameServer::Options o;
    o.table = true;
    o.watch = true;
    o.seed = seed;
    o.hands = 1;
    o.paceMs = 10;
    o.handPaceMs = o.drawPauseMs = o.robotThinkMs = 60;  // the client takes a frame a tick
    o.dealDelayMs = 200;
    o.nextHandDelayMs = 100;
    o.holdForWatcherAfter = holdAfter;
    return o;
}

struct Outcome {
    std::string fault;
    std::map<std::uint32_t, Seen> seen;  // by the serial of the frame of play
    std::vector<std::uint32_t> serials;  // of the hand's frames, in order, with their commands
    std::vector<int> commands;
    std::uint32_t firstCompared = 0;
    int compared = 0;
    HandEnd end;
};

// One onlooker at the seeded table: from the deal (joinAfter 0), or
// coming in after the hand's frame joinAfter while a first login holds
// the table. Several run side by side in the one event loop.
class JoinRun {
public:
    JoinRun(std::uint32_t seed, std::uint32_t joinAfter, const Outcome *reference)
        : server_(TableOptions(seed, joinAfter)), joinAfter_(joinAfter), reference_(reference)
    {
        if (!server_.Listen()) {
            Fail("the server does not listen");
            return;
        }
        t_.clock.stepPerRead = 0.3;  // the pauses and waits end at once
        t_.c().link.onTickStep = [this](TickStep step) { OnTick(step); };
        t_.c().results.onSheet = [this](const QString &) {
            if (out_.end.sheets == 0)
                out_.end = EndOf(t_.c());
        };
        if (joinAfter_ == 0) {
            StartOnlooker();
            return;
        }
        // A first login starts the table; the onlooker comes once the
        // table has sent frame joinAfter and holds.
        first_.connectToHost(QStringLiteral("127.0.0.1"), server_.Port());
        QObject::connect(&first_, &QTcpSocket::connected, [this] {
            wire::Frame login{};
            login[3] = CMD_LOGIN;
            login[14] = 1;
            login[16] = 'x';
            first_.write(reinterpret_cast<const char *>(login.data()), qint64(login.size()));
        });
        QObject::connect(&first_, &QTcpSocket::readyRead, [this] {
            seenByFirst_ += first_.readAll();
            for (; seenByFirst_.size() >= qsizetype(wire::FRAME_SIZE); seenByFirst_.remove(0, wire::FRAME_SIZE))
                if (!started_ && SerialOf(reinterpret_cast<const std::uint8_t *>(seenByFirst_.constData())) == joinAfter_)
                    StartOnlooker();
        });
    }

    bool Poll()
    {
        if (finished_)
            return true;
        if (t_.app.Ended()) {
            Fail(t_.app.EndedWhy());
            return true;
        }
        if (stall_.Stalled({server_.Journal().size(), lastSerial_})) {
            Fail((started_ ? "the hand stopped" : "the table stopped before the frame to join after") +
                 std::string(": no frame for ") + std::to_string(stall_.Seconds()) + " s");
            return true;
        }
        if (out_.end.sheets == 0 || !server_.GameOver() || lastSerial_ < LastPlaySerial())
            return false;
        Finish();
        return true;
    }

    const Outcome &Result() const { return out_; }

private:
    std::uint32_t LastPlaySerial() const
    {
        const auto &j = server_.Journal();
        const auto last = std::find_if(j.rbegin(), j.rend(), [](const auto &e) { return IsPlay(e.cmd); });
        return last == j.rend() ? 0 : last->serial;
    }

    void StartOnlooker()
    {
        started_ = true;
        if (!t_.c().form->Form_Load(
                QStringLiteral("look$pw$127.0.0.1$%1$桌$%2").arg(server_.Port()).arg(GameServer::kWatchedPlayerNo)))
            Fail("the client does not start");
    }

    void OnTick(TickStep step)
    {
        Client &c = t_.c();
        if (step == TickStep::Receive)
            return;
        const std::uint32_t serial = SerialOf(c.link.Msg.data());
        if (serial == 0 || serial == lastSerial_)
            return;
        lastSerial_ = serial;
        const int cmd = c.link.Msg[wire::FrameAt::Cmd];
        const int op = c.link.Msg[8] << 8 | c.link.Msg[9];
        // A win leaves the winning tile where the reveal finds it; the
        // sheet's end is compared instead.
        if (!IsPlay(cmd) || (cmd == CMD_CLAIM && op == OP_HU))
            return;
        const Seen now = SeenBy(c);
        if (!reference_) {
            out_.seen[serial] = now;
            return;
        }
        if (!c.table.snapshotApplied)
            return;  // a frame the onlooker saw before it came in: none
        const auto want = reference_->seen.find(serial);
        if (want == reference_->seen.end())
            return;
        if (out_.firstCompared == 0)
            out_.firstCompared = serial;
        ++out_.compared;
        if (out_.fault.empty()) {
            const std::string diff = Difference(now, want->second);
            if (!diff.empty())
                out_.fault = "after frame " + std::to_string(serial) + " (command " + std::to_string(cmd) + "):" + diff;
        }
    }

    void Fail(const std::string &why)
    {
        if (out_.fault.empty())
            out_.fault = why;
        finished_ = true;
    }

    void Finish()
    {
        finished_ = true;
        for (const auto &e : server_.Journal())
            if (e.hand == 1) {
                out_.serials.push_back(e.serial);
                out_.commands.push_back(e.cmd);
            }
        const std::string server = AgainstServer(out_.end, server_, t_.c());
        if (out_.fault.empty() && !server.empty())
            out_.fault = "the hand ends otherwise than the server's:" + server;
        if (joinAfter_ != 0 && out_.fault.empty() && server_.Snapshots().size() != 1)
            out_.fault = "it did not come in during the hand";
        server_.DropClient();
    }

    GameServer server_;
    QTcpSocket first_;
    QByteArray seenByFirst_;
    TestClient t_;
    std::uint32_t joinAfter_;
    const Outcome *reference_;
    // The frames the table sent and the last the onlooker was given: a run
    // fails once neither moves on.
    StallLimit<std::pair<std::size_t, std::uint32_t>> stall_{180000, {0, 0}};
    std::uint32_t lastSerial_ = 0;
    bool started_ = false;
    bool finished_ = false;
    Outcome out_;
};

std::vector<Outcome> PlayAll(std::uint32_t seed, const std::vector<std::uint32_t> &joins, const Outcome *reference,
                             std::size_t parallel)
{
    return PlaySideBySide<JoinRun, Outcome>(joins.size(), parallel, [&](std::size_t i) {
        return std::make_unique<JoinRun>(seed, joins[i], reference);
    });
}

TEST(OnlookerJoinCampaign, AnOnlookerComingInAfterEveryFrameSeesTheTableOfOneWhoWatchedFromTheDeal)
{
    // The campaign runs in its own shards (see tests/CMakeLists.txt).
    if (!std::getenv("MJ_ONLOOKER_JOIN_SHARD"))
        GTEST_SKIP() << "set MJ_ONLOOKER_JOIN_SHARD=i/n to play the joins of shard i";
    const Shard shard = ShardFrom("MJ_ONLOOKER_JOIN_SHARD");
    const std::uint32_t seed = EnvNumber("MJ_ONLOOKER_JOIN_SEED", 4);
    const std::size_t parallel = std::max<std::size_t>(1, EnvNumber("MJ_ONLOOKER_JOIN_PARALLEL", 6));

    QElapsedTimer clock;
    clock.start();
    const Outcome reference = PlayAll(seed, {0}, nullptr, 1).front();
    ASSERT_TRUE(reference.fault.empty()) << reference.fault;
    ASSERT_EQ(reference.end.sheets, 1);
    // Joins after every frame from the hand's first to the one before its
    // last draw: after that the onlooker would come in between hands.
    const auto lastDraw = std::find(reference.commands.rbegin(), reference.commands.rend(), int(CMD_DRAW));
    ASSERT_NE(lastDraw, reference.commands.rend());
    const std::size_t lastDrawAt = reference.commands.size() - 1 - std::size_t(lastDraw - reference.commands.rbegin());
    std::vector<std::uint32_t> joins;
    for (std::size_t i = 0; i < lastDrawAt; ++i)
        if (int(i) % shard.count == shard.index)
            joins.push_back(reference.serials[i]);
    std::printf("seed %u: hand frames %u to %u, joins after frames %u to %u, shard %d of %d: %zu joins\n", seed,
                reference.serials.front(), reference.serials.back(), reference.serials.front(),
                reference.serials[lastDrawAt - 1], shard.index + 1, shard.count, joins.size());
    // What the hand lays, for the reader of the log: melds and kongs of
    // the one-tile kinds, by position.
    const Seen &last = reference.seen.rbegin()->second;
    std::printf("the hand lays, by position:");
    for (const auto &n : last.counts)
        std::printf(" %d melds %d extras %d red %d wild;", n[5], n[6], n[3], n[4]);
    std::printf("\n");
    std::fflush(stdout);

    const std::vector<Outcome> outcomes = PlayAll(seed, joins, &reference, parallel);
    int passed = 0;
    std::map<std::uint32_t, int> comeIn;  // the first frame compared: where the onlooker came in
    for (std::size_t i = 0; i < joins.size(); ++i) {
        Outcome o = outcomes[i];
        if (o.fault.empty() && !(o.end == reference.end))
            o.fault = "the hand ends otherwise than the onlooker's who watched from the deal";
        std::printf("k=%3u: %s%s (%d frames of play compared from frame %u on)\n", joins[i],
                    o.fault.empty() ? "pass" : "FAIL ", o.fault.c_str(), o.compared, o.firstCompared);
        EXPECT_TRUE(o.fault.empty()) << "k=" << joins[i] << ": " << o.fault;
        passed += o.fault.empty() ? 1 : 0;
        ++comeIn[o.firstCompared];
    }
    std::printf("seed %u: %d of %zu joins pass, %zu places of coming in, %.0f s\n", seed, passed, joins.size(),
                comeIn.size(), double(clock.elapsed()) / 1000.0);
    std::fflush(stdout);
}

} // namespace
