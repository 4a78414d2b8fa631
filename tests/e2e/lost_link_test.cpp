// The lost-link campaign: the real client plays a seeded hand against the
// stand-in server through a relay that loses the link after the server's
// frame k, or with frame k + 1 cut in half, for every k from the first
// deal frame to the last settlement row. Each time the client must come
// back through its reconnect dialog, restore from the snapshot exactly the
// table the server recorded, and end the hand with the scores, the rows
// and the running totals of the run without a cut.
//
// The client's turns are left to its automatic play in every run; while
// its seat is away the table plays them the same way. The shards split
// the cuts between several test programs (MJ_LOST_LINK_SHARD=i/n).
#include "../table/hand_fixture.h"
#include "cutting_relay.h"
#include "game_server.h"
#include "link/commands.h"
#include "link/reconnect.h"
#include "platform/tcp_client.h"
#include "loopback.h"
#include "results/hero_board.h"
#include "results/result_windows.h"
#include "test_client.h"
#include "window/main_form.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QListWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>

namespace {

std::uint32_t SeedUnderTest()
{
    const char *s = std::getenv("MJ_LOST_LINK_SEED");
    return s ? std::uint32_t(std::strtoul(s, nullptr, 10)) : 5u;
}

GameServer::Options TableOptions(std::uint32_t seed)
{
    GameServer::Options o;
    o.table = true;
    o.seed = seed;
    o.hands = 0;  // the table waits for the next ready: the end of the hand can be resent
    o.paceMs = 10;
    o.offerSeconds = 1;
    o.handPaceMs = o.drawPauseMs = o.robotThinkMs = 60;
    o.dealDelayMs = 200;
    o.nextHandDelayMs = 50;
    o.patienceMs = 600000;  // the client answers every offer itself
    return o;
}

// What the client ends the hand with.
struct HandEnd {
    std::array<std::int64_t, 4> scores{};
    std::array<std::int16_t, 4 * 101> rows{};
    std::array<double, 4> totals{};
    int sheets = 0;
    bool operator==(const HandEnd &) const = default;
};

// What differs between two ends, for the failure message.
std::string DescribeDifference(const HandEnd &got, const HandEnd &want)
{
    std::ostringstream out;
    for (std::size_t p = 0; p < 4; ++p) {
        if (got.scores[p] != want.scores[p])
            out << " position " << p << " scores " << got.scores[p] << " not " << want.scores[p] << ";";
        if (got.totals[p] != want.totals[p])
            out << " position " << p << " total " << got.totals[p] << " not " << want.totals[p] << ";";
    }
    // The rows' cells by column, four positions each: the first that
    // differs, and how many do.
    int cells = 0;
    for (std::size_t i = 0; i < got.rows.size(); ++i) {
        if (got.rows[i] == want.rows[i])
            continue;
        if (cells++ == 0)
            out << " row of position " << i % 4 << " column " << i / 4 << " " << got.rows[i] << " not "
                << want.rows[i];
    }
    if (cells > 0)
        out << " (" << cells << " cells of the rows differ);";
    return out.str();
}

struct Outcome {
    bool ok = false;
    std::string fault;
    HandEnd end;
    std::vector<int> commands;  // of the frames the relay delivered, in order
    int snapshotsChecked = 0;
};

int PositionOf(int ownIndex, int seat)
{
    return (ownIndex + 4 - seat) % 4;
}

// The client's table against the server's record of the snapshot.
std::string CompareWithRecord(const Client &c, const GameServer::SnapshotRecord &r, int ownIndex)
{
    const TableState &t = c.table;
    std::ostringstream out;
    const int head = (r.handWallHead + r.headCounter) % 108;
    // The restore cannot put the tail back at the hand's head + 105: it
    // stands two places further, at the last place of the wall.
    const int tail = (r.handWallHead + 107) % 108;
    if (t.wallHead != head)
        out << " wall head " << t.wallHead << " not " << head << ";";
    if (t.wallTail != tail)
        out << " wall tail " << t.wallTail << " not " << tail << ";";
    for (int k = 0; k < 108; ++k) {
        const int place = (r.handWallHead + k) % 108;
        const bool inWall = k >= r.headCounter;
        if ((t.wallTaken[std::size_t(place)] == 0) != inWall) {
            out << " wall place " << place << (inWall ? " missing;" : " shown;");
            break;
        }
    }
    if (CountTiles(c) != 108)
        out << " the table shows " << CountTiles(c) << " tiles;";
    if (t.laiZiTile != r.wild || t.flippedTile != r.flipped)
        out << " wild/flipped " << t.laiZiTile << "/" << t.flippedTile << ";";
    for (int s = 0; s < 4; ++s) {
        const engine::SeatState &seat = r.seats[std::size_t(s)];
        const int p = PositionOf(ownIndex, s);
        const SeatRecord &rec = t.custom[std::size_t(p)];
        if (rec.HandCount != int(seat.hand.size()))
            out << " position " << p << " holds " << rec.HandCount << " not " << seat.hand.size() << " (from slot "
                << rec.HandStart << ", melds end " << rec.MeldEnd << ");";
        std::vector<int> shown, held;
        for (int k = 0; k < rec.HandCount; ++k)
            shown.push_back(rec.Slot[std::size_t(std::clamp(rec.HandStart + k, 0, 17))].Tile & 0xFF);
        for (engine::Tile x : seat.hand)
            held.push_back(x);
        std::sort(shown.begin(), shown.end());
        std::sort(held.begin(), held.end());
        if (shown != held)
            out << " position " << p << " holds other tiles;";
        // Each meld takes three slots, a kong's fourth tile lying on top;
        // the slot before MeldEnd - 2 is the last meld's last.
        std::vector<int> meldTiles, laid;
        int fourths = 0;
        for (const engine::Meld &m : seat.melds) {
            fourths += m.Tiles() == 4 ? 1 : 0;
            for (int k = 0; k < 3; ++k)
                meldTiles.push_back(m.tile);
        }
        for (int k = rec.MeldEnd - 2 - 3 * t.melds[std::size_t(p)]; k < rec.MeldEnd - 2; ++k)
            laid.push_back(rec.Slot[std::size_t(std::clamp(k, 0, 17))].Tile & 0xFF);
        std::sort(meldTiles.begin(), meldTiles.end());
        std::sort(laid.begin(), laid.end());
        if (t.melds[std::size_t(p)] != int(seat.melds.size()) || laid != meldTiles)
            out << " position " << p << " melds differ;";
        if (t.meldExtras[std::size_t(p)] != fourths + seat.wildKongs || rec.LaiZiGangs != seat.wildKongs)
            out << " position " << p << " kongs differ;";
        if (t.riverCount[std::size_t(p)] != int(seat.river.size()))
            out << " position " << p << " river " << t.riverCount[std::size_t(p)] << " not " << seat.river.size()
                << ";";
    }
    return out.str();
}

// One hand through the relay; cutAt 0 plays it without a cut. Several
// run side by side in the one event loop: each has its own server, relay
// and client, and spends most of its time waiting for the next frame.
class CutRun {
public:
    CutRun(std::uint32_t seed, std::uint32_t cutAt, CuttingRelay::Cut how)
        : server_(TableOptions(seed)), cutAt_(cutAt), how_(how)
    {
        // Generous: six runs share one event loop, on a machine that may
        // be busy with every other test too.
        deadline_.setRemainingTime(360000);
        if (!server_.Listen()) {
            Fail("the server does not listen");
            return;
        }
        relay_ = std::make_unique<CuttingRelay>(server_.Port());
        if (!relay_->Listen()) {
            Fail("the relay does not listen");
            return;
        }
        relay_->CutAt(cutAt, how);
        if (std::getenv("MJ_LOST_LINK_VERBOSE")) {
            // Runs side by side interleave their lines: each names its cut.
            const QString run = cutAt == 0 ? QStringLiteral("uncut")
                                           : QStringLiteral("k=%1 %2").arg(cutAt).arg(
                                                 how == CuttingRelay::Cut::AfterFrame ? "after" : "inside");
            QObject::connect(&server_, &GameServer::TableNews, [run](const QString &line) {
                std::printf("  %s table: %s\n", qPrintable(run), qPrintable(line));
                std::fflush(stdout);
            });
            QObject::connect(&server_, &GameServer::FrameReceived, [run](const QString &line) {
                if (!line.startsWith(QStringLiteral("CMD_KEEP")))
                    std::printf("  %s client: %s\n", qPrintable(run), qPrintable(line.left(60)));
                std::fflush(stdout);
            });
        }
        t_.clock.stepPerRead = 0.5;  // the animations' waits and the turns' countdowns end at once
        t_.c().link.onTickStep = [this](TickStep step) { OnTick(step); };
        if (!t_.c().form->Form_Load(
                QStringLiteral("ann$pw$127.0.0.1$%1$桌$0$$$$$0$$$0$0$").arg(relay_->Port())))
            Fail("the client does not start");
    }

    std::uint32_t CutAt() const { return cutAt_; }
    CuttingRelay::Cut How() const { return how_; }

    // True once the run has its outcome.
    bool Poll()
    {
        if (finished_)
            return true;
        if (t_.app.Ended()) {
            Fail("the client ended: " +
                 (t_.app.boxes.empty() ? std::string("no box") : t_.app.boxes.front().first.toStdString()));
            return true;
        }
        if (deadline_.hasExpired()) {
            Fail(cutAt_ != 0 && relay_->Cuts() == 1 && server_.Reconnects() == 0 ? "no reconnect"
                                                                                 : "the hand did not end");
            return true;
        }
        // The hand is over for the client once the next one has started:
        // whatever came before that (a repeat of the hand's end after a
        // reconnect too) has been dispatched.
        if (t_.c().link.handNumber < 2)
            return false;
        Finish();
        return true;
    }

    const Outcome &Result() const { return out_; }

private:
    void OnTick(TickStep step)
    {
        Client &c = t_.c();
        // The reconnect dialog's timers, on real time, are shortened for
        // the test: its attempts come ten times as often.
        // (Setting an interval restarts a running timer: once only.)
        if (auto *dialog = qobject_cast<frmReconnect *>(c.link.reconnectDialog.data());
            dialog && dialog->TimerCount->interval() != 300) {
            dialog->TimerReconnect->setInterval(100);
            dialog->TimerCount->setInterval(300);
        }
        if (step == TickStep::Receive)
            return;
        // The hand's end as the sheet took it, when it ran first.
        if (c.results.settlementRuns >= 1 && !sheetTaken_) {
            sheetTaken_ = true;
            for (std::size_t p = 0; p < 4; ++p) {
                out_.end.scores[p] = c.table.custom[p].HandScore;
                out_.end.totals[p] = c.results.runningTotal[p];
            }
            out_.end.rows = c.results.resultRows;
        }
        if (c.link.Msg[wire::FrameAt::Cmd] == CMD_TABLE_SNAPSHOT && c.table.seatFrameCount == 0 &&
            checked_ < server_.Snapshots().size()) {
            const std::string diff = CompareWithRecord(c, server_.Snapshots()[checked_], server_.OwnIndex());
            ++checked_;
            // MJ_LOST_LINK_SHOT=file.png keeps a picture of the restored table.
            if (const char *shot = std::getenv("MJ_LOST_LINK_SHOT"))
                c.form->grab().save(QString::fromLocal8Bit(shot));
            if (!diff.empty() && out_.fault.empty())
                out_.fault = "snapshot:" + diff;
        }
    }

    void Fail(const std::string &why)
    {
        if (out_.fault.empty())
            out_.fault = why;
        Collect();
        finished_ = true;
    }

    void Collect()
    {
        out_.commands.clear();
        if (relay_)
            for (const QByteArray &f : relay_->Delivered())
                out_.commands.push_back(std::uint8_t(f[wire::FrameAt::Cmd]));
        out_.snapshotsChecked = int(checked_);
    }

    void Finish()
    {
        Collect();
        finished_ = true;
        // Counted once: the sheets and the totals as the next hand starts.
        const Client &c = t_.c();
        out_.end.sheets = c.results.settlementRuns;
        if (c.results.runningTotal != out_.end.totals)
            out_.fault = "the running totals moved after the sheet";
        if (!out_.fault.empty())
            return;
        if (cutAt_ != 0 && relay_->Cuts() != 1)
            out_.fault = "no cut";
        else
            out_.ok = true;
        // The link is not left to the next run's ports.
        server_.DropClient();
    }

    GameServer server_;
    std::unique_ptr<CuttingRelay> relay_;
    TestClient t_;
    std::uint32_t cutAt_;
    CuttingRelay::Cut how_;
    QDeadlineTimer deadline_;
    std::size_t checked_ = 0;
    bool finished_ = false;
    bool sheetTaken_ = false;
    Outcome out_;
};

// Plays the given cuts, `parallel` at a time; the outcomes in the same order.
std::vector<Outcome> PlayAll(std::uint32_t seed, const std::vector<std::pair<std::uint32_t, CuttingRelay::Cut>> &cuts,
                             std::size_t parallel, const std::function<void(std::size_t, const Outcome &)> &done)
{
    std::vector<Outcome> out(cuts.size());
    std::vector<std::pair<std::size_t, std::unique_ptr<CutRun>>> running;
    std::size_t next = 0;
    while (next < cuts.size() || !running.empty()) {
        while (running.size() < parallel && next < cuts.size()) {
            running.emplace_back(next, std::make_unique<CutRun>(seed, cuts[next].first, cuts[next].second));
            ++next;
        }
        WaitUntil([&] { return std::any_of(running.begin(), running.end(), [](auto &r) { return r.second->Poll(); }); },
                  200000);
        for (auto it = running.begin(); it != running.end();) {
            if (!it->second->Poll()) {
                ++it;
                continue;
            }
            out[it->first] = it->second->Result();
            if (done)
                done(it->first, out[it->first]);
            it = running.erase(it);
        }
    }
    return out;
}

struct Shard {
    int index = 0, count = 1;
};

Shard ShardOfRun()
{
    Shard s;
    if (const char *v = std::getenv("MJ_LOST_LINK_SHARD"))
        std::sscanf(v, "%d/%d", &s.index, &s.count);
    s.count = std::max(1, s.count);
    s.index = std::clamp(s.index, 0, s.count - 1);
    return s;
}

std::size_t Parallel()
{
    const char *v = std::getenv("MJ_LOST_LINK_PARALLEL");
    return v ? std::max<std::size_t>(1, std::strtoul(v, nullptr, 10)) : 6;
}

TEST(LostLinkCampaign, EveryCutOfAHandComesBackToTheSameEnd)
{
    // The campaign runs in its own shards (see tests/CMakeLists.txt), not
    // with the other end-to-end tests.
    if (!std::getenv("MJ_LOST_LINK_SHARD"))
        GTEST_SKIP() << "set MJ_LOST_LINK_SHARD=i/n to play the cuts of shard i";
    const std::uint32_t seed = SeedUnderTest();
    const Outcome reference = PlayAll(seed, {{0, CuttingRelay::Cut::AfterFrame}}, 1, {}).front();
    ASSERT_TRUE(reference.ok) << reference.fault;
    ASSERT_EQ(reference.end.sheets, 1);
    const auto &cmds = reference.commands;
    const auto firstDeal = std::find(cmds.begin(), cmds.end(), int(CMD_DEAL));
    const auto lastRow = std::find(cmds.rbegin(), cmds.rend(), int(CMD_SETTLEMENT));
    ASSERT_NE(firstDeal, cmds.end());
    ASSERT_NE(lastRow, cmds.rend());
    const std::uint32_t from = std::uint32_t(firstDeal - cmds.begin()) + 1;
    const std::uint32_t to = std::uint32_t(cmds.size() - std::size_t(lastRow - cmds.rbegin()));

    // Every k, the two kinds of cut in turn; MJ_LOST_LINK_BOTH=1 cuts every
    // k both ways.
    const bool both = std::getenv("MJ_LOST_LINK_BOTH") != nullptr;
    const char *only = std::getenv("MJ_LOST_LINK_K");
    const Shard shard = ShardOfRun();
    std::vector<std::pair<std::uint32_t, CuttingRelay::Cut>> cuts;
    for (std::uint32_t k = from; k <= to; ++k) {
        if (only && std::strtoul(only, nullptr, 10) != k)
            continue;
        if (int(k - from) % shard.count != shard.index)
            continue;
        for (const CuttingRelay::Cut how : {CuttingRelay::Cut::AfterFrame, CuttingRelay::Cut::InFrameAfter})
            if (both || ((k % 2 == 0) == (how == CuttingRelay::Cut::AfterFrame)))
                cuts.emplace_back(k, how);
    }
    std::printf("seed %u: frames %u to %u of the hand, shard %d of %d, %zu cuts\n", seed, from, to,
                shard.index + 1, shard.count, cuts.size());
    std::fflush(stdout);
    const std::vector<Outcome> outcomes = PlayAll(seed, cuts, Parallel(), {});
    ASSERT_FALSE(cuts.empty());
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        Outcome o = outcomes[i];
        const auto [k, how] = cuts[i];
        if (o.ok && !(o.end == reference.end))
            o.fault = o.end.sheets != 1 ? "the hand was settled " + std::to_string(o.end.sheets) + " times"
                                        : "the hand ends otherwise:" + DescribeDifference(o.end, reference.end);
        const char *kind = how == CuttingRelay::Cut::AfterFrame ? "after" : "inside next";
        std::printf("k=%3u (%-11s, command %2d): %s%s (snapshots %d)\n", k, kind, cmds[k - 1],
                    o.fault.empty() ? "pass" : "FAIL ", o.fault.c_str(), o.snapshotsChecked);
        EXPECT_TRUE(o.fault.empty()) << "k=" << k << " " << kind << ": " << o.fault;
    }
    std::fflush(stdout);
}

} // namespace
