// The lost-link campaign: the real client plays two seeded hands against
// the stand-in server through a relay that loses the link after the
// server's frame k, or with frame k + 1 cut in half, for every k from the
// first hand's first deal frame to the second hand's last settlement row,
// the frames between the hands (the sheet, the readies, the next seating
// and hand start) included. Each time the client must come back through
// its reconnect dialog, restore from a snapshot exactly the table the
// server recorded, and end as a player would see it: each hand's sheet
// once, with the server's amounts and totals and the rows of the run
// without a cut; the hand history holding exactly the hands played; the
// table buttons usable whenever the player may use them (and the chat line
// and the chat log answering the player's clicks after the reconnect); and
// no frame of the lost session sent on the new link.
//
// The client's turns are left to its automatic play in every run; while
// its seat is away the table plays them the same way. After the first
// hand's sheet the player presses 继续; after the second the countdown
// declares the ready. The shards split the cuts between several test
// programs (MJ_LOST_LINK_SHARD=i/n).
#define QTEST_QPA_MOUSE_HANDLING
#include "../table/hand_fixture.h"
#include "campaign_runs.h"
#include "cutting_relay.h"
#include "game_server.h"
#include "link/commands.h"
#include "link/reconnect.h"
#include "platform/tcp_client.h"
#include "loopback.h"
#include "player_click.h"
#include "results/hand_history.h"
#include "table/ini_file.h"
#include "window/chat_log.h"
#include "results/hero_board.h"
#include "results/result_windows.h"
#include "server_books.h"
#include "test_client.h"
#include "window/main_form.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QTimer>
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
    return EnvNumber("MJ_LOST_LINK_SEED", 5);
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

constexpr int kHands = 2;

// What the client ends a hand with, as its sheet took it.
struct HandEnd {
    int hand = 0;  // the client's number of the hand
    std::array<std::int64_t, 4> scores{};
    std::array<std::int16_t, 4 * 101> rows{};
    std::array<double, 4> amounts{};
    std::array<double, 4> totals{};
    bool operator==(const HandEnd &) const = default;
};

// What differs between two ends, for the failure message.
std::string DescribeDifference(const HandEnd &got, const HandEnd &want)
{
    std::ostringstream out;
    if (got.hand != want.hand)
        out << " hand " << got.hand << " not " << want.hand << ";";
    out << PositionDifferences("scores", got.scores, want.scores)
        << PositionDifferences("amount", got.amounts, want.amounts)
        << PositionDifferences("total", got.totals, want.totals);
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
    std::vector<HandEnd> sheets;  // in the order the client showed them
    std::vector<int> commands;    // of the frames the relay delivered, in order
    int snapshotsChecked = 0;
    int reconnects = 0;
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

// Two hands through the relay; cutAt 0 plays them without a cut. Several
// run side by side in the one event loop: each has its own server, relay
// and client, and spends most of its time waiting for the next frame.
class CutRun {
public:
    CutRun(std::uint32_t seed, std::uint32_t cutAt, CuttingRelay::Cut how)
        : server_(TableOptions(seed)), cutAt_(cutAt), how_(how)
    {
        // Only against a hang: six runs share one event loop, on a machine
        // that may be busy with every other test too, so the run's limits
        // below count the client's ticks rather than seconds.
        deadline_.setRemainingTime(1800000);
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
        // The server's books as each hand ends: the first line it tells
        // after the count of hands went up comes with the new totals.
        QObject::connect(&server_, &GameServer::TableNews, [this](const QString &) { TakeServerBooks(); });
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
        Client &c = t_.c();
        c.link.onTickStep = [this](TickStep step) { OnTick(step); };
        c.results.onSheet = [this](const QString &) { TakeSheet(); };
        if (!c.form->Form_Load(QStringLiteral("ann$pw$127.0.0.1$%1$桌$0$$$$$0$$$0$0$").arg(relay_->Port())))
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
            Fail(t_.app.EndedWhy());
            return true;
        }
        if (!out_.fault.empty()) {
            Fail(out_.fault);
            return true;
        }
        if (!server_.WaitingForReady())
            readyTicks_ = -1;
        else if (readyTicks_ < 0)
            readyTicks_ = 0;
        // The countdown declares the ready a few seconds after the sheet
        // at the fake clock's pace; half a minute of the client's ticks
        // (however long a busy machine takes for them) is a ready lost.
        if (readyTicks_ > kPatienceTicks) {
            Fail("the table waits for the client's ready after hand " + std::to_string(server_.HandsFinished()) +
                 "; the client showed " + std::to_string(out_.sheets.size()) + " sheets");
            return true;
        }
        if (ticks_ > kRunTicks || deadline_.hasExpired()) {
            Fail(cutAt_ != 0 && relay_->Cuts() == 1 && server_.Reconnects() == 0 ? "no reconnect"
                                                                                 : "the hands did not end");
            return true;
        }
        // The hands are over for the client once the next one has started:
        // whatever came before that (a repeat of a hand's end after a
        // reconnect too) has been dispatched. Then the player uses the chat
        // line and the chat log.
        if (t_.c().link.handNumber <= kHands)
            return false;
        if (!chatSent_) {
            UseTheChat();
            return false;
        }
        if (server_.Received().value(QStringLiteral("CMD_CHAT")) == 0) {
            if (chatTicks_ > kPatienceTicks)
                Fail("the chat line sent with 发送 did not reach the table");
            return finished_;
        }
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
        if (step == TickStep::ReadyCountdown) {
            // Once a tick.
            ++ticks_;
            for (int *waiting : {&readyTicks_, &chatTicks_})
                if (*waiting >= 0)
                    ++*waiting;
        }
        if (step == TickStep::Receive)
            return;
        CheckButtons();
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

    // 发送 and 聊天 serve the player at the table all the time; 继续 once
    // the player may say he is ready.
    void CheckButtons()
    {
        const Client &c = t_.c();
        if (!out_.fault.empty() || !c.link.loggedIn)
            return;
        static const char *const kNames[] = {"发送", "聊天", "继续"};
        for (std::size_t i = 0; i <= 2; ++i) {
            if (i == 2 && c.window.buttonPressed[2])
                continue;
            const QWidget *b = c.form->AnNiu[i];
            if (!b->isEnabled() || b->isHidden())
                out_.fault = std::string(kNames[i]) + " is not usable (hand " + std::to_string(c.link.handNumber) +
                             ", after server frame " + std::to_string(relay_->Delivered().size()) + ")";
        }
    }

    // The sheet has run: the hand's end as it took it. After the first
    // hand the player presses 继续 (once the tick is done); after the
    // second the countdown says it.
    void TakeSheet()
    {
        const Client &c = t_.c();
        HandEnd e;
        e.hand = c.link.handNumber;
        for (std::size_t p = 0; p < 4; ++p) {
            e.scores[p] = c.table.custom[p].HandScore;
            e.amounts[p] = c.table.handAmount[p];
            e.totals[p] = c.results.runningTotal[p];
        }
        e.rows = c.results.resultRows;
        out_.sheets.push_back(e);
        if (out_.sheets.size() == 1)
            QTimer::singleShot(0, &server_, [this] { PressContinue(); });
    }

    void PressContinue()
    {
        Client &c = t_.c();
        if (c.window.buttonPressed[2] || finished_)
            return;  // the countdown or the other players' readies came first
        const auto click = PlayerClick(c.form->AnNiu[2]);
        if (!click && out_.fault.empty())
            out_.fault = std::string("继续 after the first sheet: ") + click.message();
        else if (!c.window.buttonPressed[2] && out_.fault.empty())
            out_.fault = "继续 after the first sheet did not say ready";
    }

    // The player opens the chat log with 聊天 and sends a line with 发送.
    void UseTheChat()
    {
        Client &c = t_.c();
        chatSent_ = true;
        chatTicks_ = 0;
        const bool shown = Forms::ChatLog(c).isVisible();
        if (const auto click = PlayerClick(c.form->AnNiu[1]); !click) {
            Fail(std::string("聊天: ") + click.message());
            return;
        }
        if (Forms::ChatLog(c).isVisible() == shown) {
            Fail("聊天 did not open the chat log");
            return;
        }
        c.form->Chat->setText(QStringLiteral("还在"));
        if (const auto click = PlayerClick(c.form->AnNiu[0]); !click)
            Fail(std::string("发送: ") + click.message());
    }

    void TakeServerBooks()
    {
        const int done = server_.HandsFinished();
        if (done <= int(books_.size()) || !server_.CurrentHand())
            return;
        books_.push_back(BooksOf(server_));
    }

    void Fail(const std::string &why)
    {
        if (out_.fault.empty())
            out_.fault = why;
        Collect();
        finished_ = true;
        if (relay_)
            server_.DropClient();
    }

    void Collect()
    {
        out_.commands.clear();
        if (relay_)
            for (const QByteArray &f : relay_->Delivered())
                out_.commands.push_back(std::uint8_t(f[wire::FrameAt::Cmd]));
        out_.snapshotsChecked = int(checked_);
        out_.reconnects = server_.Reconnects();
    }

    // What the player has once the hands are over.
    std::string CheckBooks()
    {
        Client &c = t_.c();
        std::ostringstream out;
        if (int(out_.sheets.size()) != kHands)
            out << " " << out_.sheets.size() << " sheets for " << kHands << " hands;";
        for (std::size_t i = 0; i < out_.sheets.size(); ++i) {
            const HandEnd &e = out_.sheets[i];
            if (e.hand != int(i) + 1)
                out << " sheet " << i + 1 << " is of hand " << e.hand << ";";
            if (i >= books_.size())
                continue;
            const std::string books = PositionDifferences("amount", e.amounts, books_[i].amounts) +
                                      PositionDifferences("total", e.totals, books_[i].totals);
            if (!books.empty())
                out << " hand " << i + 1 << " against the server's books:" << books;
        }
        if (!out_.sheets.empty() && c.results.runningTotal != out_.sheets.back().totals)
            out << " the running totals moved after the sheet;";
        // The history: one section per hand played, each with the hand's
        // final amount as the hero board shows it, and none beyond.
        const Hero &hero = Forms::HeroForm(c);
        if (hero.Num->count() != kHands)
            out << " the hero board lists " << hero.Num->count() << " hands;";
        classIniFile history;
        history.INIFileName(QDir(t_.app.ProgramDir()).filePath(QStringLiteral("info.qv")));
        for (int n = 1; n <= kHands + 1; ++n) {
            SheetPage page;
            HandHistory::Load(history, n, page);
            if (n > kHands) {
                if (!page.lists[4].empty())
                    out << " the history holds a hand " << n << ";";
                continue;
            }
            const QString want = n <= hero.Grade[0]->count()
                                     ? QStringLiteral("最终分：") + hero.Grade[0]->item(n - 1)->text().remove(u' ')
                                     : QString();
            if (page.lists[4].size() != 1 || page.lists[4][0] != want)
                out << " the history's hand " << n << " is not its sheet;";
        }
        return out.str();
    }

    void Finish()
    {
        Collect();
        finished_ = true;
        out_.fault = CheckBooks();
        if (out_.fault.empty()) {
            const std::vector<std::string> old = relay_->OldSessionFrames();
            if (!old.empty())
                out_.fault = "a frame of the lost session went out on the new link: " + old.front();
        }
        if (out_.fault.empty() && cutAt_ != 0 && relay_->Cuts() != 1)
            out_.fault = "no cut";
        out_.ok = out_.fault.empty();
        // The link is not left to the next run's ports.
        server_.DropClient();
    }

    GameServer server_;
    std::unique_ptr<CuttingRelay> relay_;
    TestClient t_;
    std::uint32_t cutAt_;
    CuttingRelay::Cut how_;
    // The client's main tick comes every 50 ms: half a minute of them, and
    // five minutes for a whole run.
    static constexpr int kPatienceTicks = 600;
    static constexpr int kRunTicks = 6000;
    QDeadlineTimer deadline_;
    int ticks_ = 0;
    int readyTicks_ = -1;
    int chatTicks_ = -1;
    bool chatSent_ = false;
    std::size_t checked_ = 0;
    bool finished_ = false;
    std::vector<ServerBooks> books_;
    Outcome out_;
};

// Plays the given cuts, `parallel` at a time; the outcomes in the same order.
std::vector<Outcome> PlayAll(std::uint32_t seed, const std::vector<std::pair<std::uint32_t, CuttingRelay::Cut>> &cuts,
                             std::size_t parallel, const std::function<void(std::size_t, const Outcome &)> &done)
{
    return PlaySideBySide<CutRun, Outcome>(
        cuts.size(), parallel,
        [&](std::size_t i) { return std::make_unique<CutRun>(seed, cuts[i].first, cuts[i].second); }, done);
}

TEST(LostLinkCampaign, EveryCutOfTwoHandsComesBackToTheSameEnds)
{
    // The campaign runs in its own shards (see tests/CMakeLists.txt), not
    // with the other end-to-end tests.
    if (!std::getenv("MJ_LOST_LINK_SHARD"))
        GTEST_SKIP() << "set MJ_LOST_LINK_SHARD=i/n to play the cuts of shard i";
    const std::uint32_t seed = SeedUnderTest();
    QElapsedTimer clock;
    clock.start();
    const Outcome reference = PlayAll(seed, {{0, CuttingRelay::Cut::AfterFrame}}, 1, {}).front();
    ASSERT_TRUE(reference.ok) << reference.fault;
    ASSERT_EQ(reference.sheets.size(), std::size_t(kHands));
    const auto &cmds = reference.commands;
    // Frame numbers (1 the first) of the first deal, of the first hand's
    // last row, of the second hand's first deal and of its last row.
    const auto number = [&](auto it) { return std::uint32_t(it - cmds.begin()) + 1; };
    const auto firstDeal = std::find(cmds.begin(), cmds.end(), int(CMD_DEAL));
    ASSERT_NE(firstDeal, cmds.end());
    const auto secondStart = std::find(firstDeal, cmds.end(), int(CMD_HAND_START));
    ASSERT_NE(secondStart, cmds.end());
    const auto thirdStart = std::find(secondStart + 1, cmds.end(), int(CMD_HAND_START));
    const auto secondDeal = std::find(secondStart, cmds.end(), int(CMD_DEAL));
    ASSERT_NE(secondDeal, cmds.end());
    const auto lastRowBefore = [&](auto end) {
        auto it = std::find(std::make_reverse_iterator(end), cmds.rend(), int(CMD_SETTLEMENT));
        return number(it.base() - 1);
    };
    const std::uint32_t from = number(firstDeal);
    const std::uint32_t gapFrom = lastRowBefore(secondStart);
    const std::uint32_t gapTo = number(secondDeal);
    const std::uint32_t to = lastRowBefore(thirdStart);
    ASSERT_LT(gapFrom, gapTo);
    ASSERT_LT(gapTo, to);

    // Every k, the two kinds of cut in turn; MJ_LOST_LINK_BOTH=1 cuts every
    // k both ways. MJ_LOST_LINK_STRIDE=m takes only every m-th k within the
    // hands, but every k between them (from the first hand's last row to
    // the second hand's first deal) both ways: what CI plays.
    const bool both = std::getenv("MJ_LOST_LINK_BOTH") != nullptr;
    const std::uint32_t stride = std::max<std::uint32_t>(1, EnvNumber("MJ_LOST_LINK_STRIDE", 1));
    const std::uint32_t only = EnvNumber("MJ_LOST_LINK_K", 0);
    const Shard shard = ShardFrom("MJ_LOST_LINK_SHARD");
    std::vector<std::pair<std::uint32_t, CuttingRelay::Cut>> cuts;
    for (std::uint32_t k = from, i = 0; k <= to; ++k) {
        if (only != 0 && only != k)
            continue;
        const bool between = k >= gapFrom && k <= gapTo;
        if (!between && stride > 1 && (k - from) % stride != 0)
            continue;
        if (int(i++) % shard.count != shard.index)
            continue;
        const bool after = (k - from) / stride % 2 == 0;
        for (const CuttingRelay::Cut how : {CuttingRelay::Cut::AfterFrame, CuttingRelay::Cut::InFrameAfter})
            if (both || (between && stride > 1) || (after == (how == CuttingRelay::Cut::AfterFrame)))
                cuts.emplace_back(k, how);
    }
    std::printf("seed %u: frames %u to %u of two hands (between them %u to %u), shard %d of %d, %zu cuts\n", seed,
                from, to, gapFrom, gapTo, shard.index + 1, shard.count, cuts.size());
    std::fflush(stdout);
    const std::vector<Outcome> outcomes = PlayAll(seed, cuts, std::max<std::size_t>(1, EnvNumber("MJ_LOST_LINK_PARALLEL", 6)), {});
    ASSERT_FALSE(cuts.empty());
    int failed = 0;
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        Outcome o = outcomes[i];
        const auto [k, how] = cuts[i];
        if (o.ok) {
            for (std::size_t h = 0; h < o.sheets.size() && h < reference.sheets.size(); ++h)
                if (!(o.sheets[h] == reference.sheets[h])) {
                    o.fault = "hand " + std::to_string(h + 1) +
                              " ends otherwise:" + DescribeDifference(o.sheets[h], reference.sheets[h]);
                    break;
                }
        }
        const char *kind = how == CuttingRelay::Cut::AfterFrame ? "after" : "inside next";
        const char *moment = k < gapFrom ? "hand 1" : k <= gapTo ? "between" : "hand 2";
        std::printf("k=%3u (%-11s, command %2d, %-7s): %s%s (snapshots %d, reconnects %d)\n", k, kind, cmds[k - 1],
                    moment, o.fault.empty() ? "pass" : "FAIL ", o.fault.c_str(), o.snapshotsChecked, o.reconnects);
        failed += o.fault.empty() ? 0 : 1;
        EXPECT_TRUE(o.fault.empty()) << "k=" << k << " " << kind << ": " << o.fault;
    }
    std::printf("cuts: %zu, failed: %d, in %.0f s\n", cuts.size(), failed, clock.elapsed() / 1000.0);
    std::fflush(stdout);
}

} // namespace
