// The slow-player campaign: the real client plays against the stand-in
// server, and a player answers every question of the table by mouse
// clicks as soon as it shows (过 on an offer, the tile drawn last in the own
// turn, 过 on the 出争 question), except the k-th: that one he leaves alone,
// and the table plays it for him 0.3 s after it sent it, long before the
// question's own clock would run out. For every question k of the first
// two hands (each own discard turn, each offer, the 出争 question):
//  - the first frame of the hand after the table's move leaves nothing of
//    the question on the table: no claim button, kong choice or 出争
//    answer, no clock shown or running, no tile press that would discard
//    (for the 出争 question, the first frame after it that is not another
//    seat's declaration: those settle nothing of the own question);
//  - from then on, at every frame until the next question has been
//    answered, the own hand, each seat's concealed count, river and melds
//    are what the server recorded with that frame;
//  - the player's click on the next question is sent, and the table takes
//    it (it refuses nothing in the whole run).
// The shards split the questions between test programs (MJ_FOLLOW_SHARD=i/n;
// without it the test is skipped); scripts/follow_campaign.sh plays them all.
#define QTEST_QPA_MOUSE_HANDLING
#include "campaign_runs.h"
#include "game_server.h"
#include "link/byte_io.h"
#include "link/commands.h"
#include "loopback.h"
#include "open_question.h"
#include "player_click.h"
#include "server_books.h"
#include "table/claims.h"
#include "table/tiles.h"
#include "test_client.h"
#include "window/main_form.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {

constexpr int kHands = 2;

GameServer::Options TableOptions(std::uint32_t seed, int overtake)
{
    GameServer::Options o;
    o.table = true;
    o.seed = seed;
    o.hands = 0;
    o.paceMs = 10;
    o.offerSeconds = 60;  // the client's own clock never answers first
    o.handPaceMs = o.drawPauseMs = o.robotThinkMs = 50;
    o.dealDelayMs = 200;
    o.nextHandDelayMs = 50;
    o.patienceMs = 600000;
    o.overtakeAsk = overtake;
    o.overtakePatienceMs = 300;
    return o;
}

std::vector<int> Sorted(std::vector<int> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

struct Outcome {
    bool ok = false;
    bool beyond = false;  // the two hands asked fewer questions
    std::string fault;
    int asks = 0;         // questions of the first two hands
    int framesChecked = 0;
};

class SlowPlayerRun {
public:
    // overtake 0 plays without a slow answer and counts the questions.
    SlowPlayerRun(std::uint32_t seed, int overtake) : server_(TableOptions(seed, overtake)), overtake_(overtake)
    {
        if (!server_.Listen()) {
            Fail("the server does not listen");
            return;
        }
        QObject::connect(&server_, &GameServer::TableNews, [this](const QString &line) {
            if (line.contains(QStringLiteral("refused")))
                Fail("the table refused a click: " + line.toStdString());
            if (line.contains(QStringLiteral("plays for it")) && overtake_ == 0)
                Fail("the table played for a player who answers at once: " + line.toStdString());
        });
        QObject::connect(&server_, &GameServer::FrameReceived, [this](const QString &) { ++received_; });
        t_.clock.stepPerRead = 0.05;  // the animations' waits end at once
        Client &c = t_.c();
        c.link.onDispatched = [this] { OnDispatched(); };
        c.results.onSheet = [this](const QString &) {
            QTimer::singleShot(0, &server_, [this] { Press(t_.c().form->AnNiu[2], "继续", true); });
        };
        if (!c.form->Form_Load(QStringLiteral("ann$pw$127.0.0.1$%1$桌$0$$$$$0$$$0$0$").arg(server_.Port())))
            Fail("the client does not start");
    }

    bool Poll()
    {
        if (finished_)
            return true;
        if (t_.app.Ended())
            Fail(t_.app.EndedWhy());
        else if (stall_.Stalled({asked_, t_.c().link.handNumber}))
            Fail("the run stopped: no new question for " + std::to_string(stall_.Seconds()) + " s (question " +
                 std::to_string(asked_) + ", hand " + std::to_string(t_.c().link.handNumber) + ")");
        return finished_;
    }

    const Outcome &Result() const { return out_; }

private:
    static std::uint32_t SerialOf(const wire::Frame &m)
    {
        return bytes::Reader(m).U32LE(GameServer::kSerialAt).value_or(0);
    }

    void OnDispatched()
    {
        Client &c = t_.c();
        if (finished_)
            return;
        const int cmd = c.link.info.Cmd;
        const std::uint32_t serial = SerialOf(c.link.Msg);
        const bool question = (cmd == CMD_CLAIM_OFFER && (c.link.info.Seat & 15) == c.table.custom[POS_SELF].Seat) ||
                              (cmd == CMD_CHUZHENG && c.link.info.value[1] == 1);
        if (c.link.handNumber > kHands && overtake_ == 0) {
            out_.asks = asked_;
            Finish();
            return;
        }
        // From the table's move on, every frame of the hand until the
        // next question is answered.
        if (overtakenSerial_ != 0 && serial > overtakenSerial_ && serial != 0) {
            const bool othersDeclaration = overtakenCmd_ == CMD_CHUZHENG && cmd == CMD_CHUZHENG &&
                                           (c.link.info.Seat & 15) != c.table.custom[POS_SELF].Seat;
            if (!firstAfterChecked_ && !question && !othersDeclaration) {
                firstAfterChecked_ = true;
                if (const std::string open = LeftOpen(); !open.empty())
                    return Fail("after the table played question " + std::to_string(overtake_) + ":" + open);
            }
            if (const std::string diff = AgainstRecord(serial); !diff.empty())
                return Fail("frame " + std::to_string(serial) + " (command " + std::to_string(cmd) +
                            ") after the table played question " + std::to_string(overtake_) + ":" + diff);
            ++out_.framesChecked;
        }
        if (!question)
            return;
        ++asked_;
        if (asked_ == overtake_) {
            if (c.link.handNumber > kHands) {
                out_.beyond = true;
                return Finish();
            }
            overtakenSerial_ = serial;
            overtakenCmd_ = cmd;
            return;  // the slow player lets this one pass
        }
        const bool next = overtakenSerial_ != 0;
        const int kind = cmd;
        QTimer::singleShot(0, &server_, [this, kind, next] { Answer(kind, next); });
    }

    // The player answers the question on show, by a click.
    void Answer(int cmd, bool afterSlow)
    {
        Client &c = t_.c();
        if (finished_)
            return;
        MainForm &f = *c.form;
        const int before = received_;
        if (cmd == CMD_CHUZHENG) {
            if (!Press(f.imgChuZheng[0], "过 of the 出争 question"))
                return;
        } else if (c.table.offerPending) {
            const SeatRecord &own = c.table.custom[POS_SELF];
            const int drawn = own.HandStart + own.HandCount - 1;
            if (!Press(f.MJ_Image[std::size_t(own.Slot[std::size_t(std::clamp(drawn, 0, 17))].ImgIndex)],
                       "the tile drawn last"))
                return;
        } else if (!Press(f.Operation[4], "过")) {
            return;
        }
        if (!afterSlow)
            return;
        if (server_.Overtaken() != 1 || !firstAfterChecked_)
            return Fail("the table did not play question " + std::to_string(overtake_) + " for the slow player");
        // The click went into the send ring; the table takes it once the
        // tick has sent it (a refusal fails the run when it comes).
        WaitUntil([&] { return finished_ || received_ > before; });
        if (received_ <= before)
            return Fail("the click on the question after the slow one reached no table");
        WaitUntil([&] { return finished_ || server_.AsksSent() > asked_ || server_.HandsFinished() >= kHands; });
        Finish();
    }

    bool Press(QWidget *w, const char *what, bool quiet = false)
    {
        const auto click = PlayerClick(w);
        if (!click && !quiet)
            Fail(std::string(what) + ": " + click.message());
        return bool(click);
    }

    std::string LeftOpen() { return QuestionLeftOpen(t_.c()); }

    // The client's table against what the server recorded with the frame.
    std::string AgainstRecord(std::uint32_t serial)
    {
        const Client &c = t_.c();
        const TableState &t = c.table;
        const auto &journal = server_.Journal();
        const auto e = std::find_if(journal.begin(), journal.end(),
                                    [serial](const GameServer::JournalEntry &j) { return j.serial == serial; });
        if (e == journal.end())
            return " no record of the frame";
        // After a win the hands stand as the reveal lays them.
        if (t.winnerSeat >= 0)
            return {};
        std::ostringstream out;
        const int own = server_.OwnIndex();
        for (int p = 0; p < 4; ++p) {
            const engine::SeatState &seat = e->seats[std::size_t(ServerSeatOf(own, p))];
            const SeatRecord &rec = t.custom[std::size_t(p)];
            if (rec.HandCount != int(seat.hand.size()))
                out << " position " << p << " holds " << rec.HandCount << " not " << seat.hand.size() << ";";
            if (p == POS_SELF) {
                std::vector<int> shown;
                for (int k = rec.HandStart; k < rec.HandStart + rec.HandCount; ++k)
                    shown.push_back(rec.Slot[std::size_t(std::clamp(k, 0, 17))].Tile & 0xFF);
                std::vector<int> held(e->ownHand.begin(), e->ownHand.end());
                if (Sorted(shown) != Sorted(held))
                    out << " the own hand holds other tiles;";
            }
            const int river = t.riverCount[std::size_t(p)] + (t.pendingDiscard && t.lastDiscarder == p ? 1 : 0);
            if (river != int(seat.river.size()))
                out << " position " << p << " river " << river << " not " << seat.river.size() << ";";
            if (t.melds[std::size_t(p)] != int(seat.melds.size()))
                out << " position " << p << " melds " << t.melds[std::size_t(p)] << " not " << seat.melds.size()
                    << ";";
        }
        return out.str();
    }

    void Finish()
    {
        if (finished_)
            return;
        out_.ok = out_.fault.empty();
        finished_ = true;
        server_.DropClient();
    }

    void Fail(const std::string &why)
    {
        if (finished_)
            return;
        out_.fault = why;
        Finish();
    }

    GameServer server_;
    int overtake_ = 0;
    TestClient t_;
    // The questions asked and the hand: a run fails once they stand still.
    StallLimit<std::pair<int, int>> stall_{180000, {-1, -1}};
    Outcome out_;
    bool finished_ = false;
    int asked_ = 0;
    int received_ = 0;
    std::uint32_t overtakenSerial_ = 0;
    int overtakenCmd_ = 0;
    bool firstAfterChecked_ = false;
};

std::vector<Outcome> PlayRuns(std::uint32_t seed, const std::vector<int> &overtakes, std::size_t parallel)
{
    return PlaySideBySide<SlowPlayerRun, Outcome>(
        overtakes.size(), parallel,
        [&](std::size_t i) { return std::make_unique<SlowPlayerRun>(seed, overtakes[i]); },
        [&](std::size_t i, const Outcome &o) {
            std::printf("k=%3d %s%s\n", overtakes[i], o.beyond ? "beyond the two hands" : o.ok ? "ok" : "FAIL: ",
                        o.fault.c_str());
            std::fflush(stdout);
        });
}

TEST(FollowCampaign, EveryQuestionTheTablePlaysForASlowPlayerIsFollowed)
{
    if (!std::getenv("MJ_FOLLOW_SHARD"))
        GTEST_SKIP() << "set MJ_FOLLOW_SHARD=i/n to play the questions of shard i";
    const std::uint32_t seed = EnvNumber("MJ_FOLLOW_SEED", 3);
    const Shard shard = ShardFrom("MJ_FOLLOW_SHARD");
    QElapsedTimer clock;
    clock.start();
    const Outcome reference = PlayRuns(seed, {0}, 1).front();
    ASSERT_TRUE(reference.ok) << reference.fault;
    ASSERT_GT(reference.asks, 4);
    std::vector<int> overtakes;
    for (int k = 1; k <= reference.asks; ++k)
        if ((k - 1) % shard.count == shard.index)
            overtakes.push_back(k);
    const std::vector<Outcome> outcomes =
        PlayRuns(seed, overtakes, std::max<std::size_t>(1, EnvNumber("MJ_FOLLOW_PARALLEL", 6)));
    int failed = 0, beyond = 0, frames = 0;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        failed += outcomes[i].ok || outcomes[i].beyond ? 0 : 1;
        beyond += outcomes[i].beyond ? 1 : 0;
        frames += outcomes[i].framesChecked;
        EXPECT_TRUE(outcomes[i].ok || outcomes[i].beyond) << "question " << overtakes[i] << ": " << outcomes[i].fault;
    }
    std::printf("seed %u: %d questions in two hands, %zu played for the slow player, %d failed, %d beyond the hands, "
                "%d frames checked, in %.0f s\n",
                seed, reference.asks, overtakes.size(), failed, beyond, frames, clock.elapsed() / 1000.0);
}

} // namespace
