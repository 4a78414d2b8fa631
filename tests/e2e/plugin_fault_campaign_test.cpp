// The plug-in fault campaign: the client plays two hands with the props
// plug-in against the stand-in server's props table, and in the first hand
// the plug-in goes wrong at one step of the score hand-off or of the
// treasure boxes. Three ways:
//
//   withhold  the plug-in keeps its scores to itself from then on;
//   close     the plug-in refuses the player whose profile the table sends
//             again, so the client closes it;
//   off       the table sends a profile that switches the props off.
//
// Whatever the fault, the player must see what a hand owes him: each
// hand's sheet once, with the running totals the server counts, a history
// holding exactly the hands played, and the 继续 button free with the
// next-hand countdown in view whenever the sheet stands.
//
// The stand-in plug-in is one instance per process (the library's root
// object), so the runs go one after another; the shards split them between
// processes (MJ_PLUGIN_FAULT_SHARD=i/n, scripts/plugin_fault_campaign.sh).
// Without a shard the CI runs a few chosen ones, in shards of their own
// (MJ_PLUGIN_FAULT_CI_SHARD=i/n). MJ_PLUGIN_FAULT_VERBOSE=1
// prints the table's news and each change of the client's hand-off state.
#include "campaign_runs.h"
#include "game_server.h"
#include "link/commands.h"
#include "link/main_tick.h"
#include "loopback.h"
#include "quick_table.h"
#include "results/hero_board.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "server_books.h"
#include "standin_props.h"
#include "test_client.h"
#include "window/main_form.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

enum class Step {
    RowsIn,        // the four rows went to the plug-in
    ScoresAsked,   // the plug-in was asked for its scores and had none yet
    BoxesShown,    // the boxes are on the table, five seconds to go
    BoxCountdown,  // the choice countdown halfway
    BoxOpening,    // the picks slide to the centre
    TallyStarts,   // the prize tally begins
    TallyHalfway,
    PrizesSlide,   // the prizes slide to the seats, the sheet still to come
    SheetShown,    // the sheet is up after the boxes, the next hand still to come
};
constexpr int kSteps = 9;
const char *const kStepNames[kSteps] = {"rows in",       "scores asked", "boxes shown",   "box countdown", "box opening",
                                        "tally starts", "tally halfway", "prizes slide", "sheet shown"};

enum class Fault { Withhold, Close, Off };
constexpr int kFaults = 3;
const char *const kFaultNames[kFaults] = {"withhold", "close", "off"};

constexpr int kHands = 2;
constexpr int kSeatNibbleAt = 6;
constexpr int kPropsOffAt = 255;

struct Case {
    Step step;
    Fault fault;
};

struct Outcome {
    bool injected = false;
    std::string fault;  // empty: the player saw what he should
    double seconds = 0;
};

class FaultRun {
public:
    FaultRun(std::uint32_t seed, Case k) : server_(Options(seed)), case_(k) {}

    Outcome Play()
    {
        QElapsedTimer clock;
        clock.start();
        Client &c = t_.c();
        if (!server_.Listen())
            return Failed("the server does not listen");
        QObject::connect(&server_, &GameServer::TableNews, [this](const QString &line) {
            if (std::getenv("MJ_PLUGIN_FAULT_VERBOSE")) {
                std::printf("    table: %s\n", qPrintable(line));
                std::fflush(stdout);
            }
        });
        t_.clock.stepPerRead = 0.3;  // the waits on the clock pass at once
        c.results.Prop_Dir = QStringLiteral(MJ_BIN_DIR "/plugin/tools");
        c.link.onTickStep = [this](TickStep) { Watch(); };
        c.results.onSheet = [this](const QString &) { OnSheet(); };
        if (!c.form->Form_Load(QStringLiteral("ann$pw$127.0.0.1$%1$桌$0$$$$$0$$$1$%2$")
                                   .arg(server_.Port())
                                   .arg(int(StandinProps::WithBoxes))))
            return Failed("the client does not start");
        const bool ended = WaitUntil([&] { return t_.app.Ended() || int(sheets_.size()) >= kHands; });
        out_.seconds = clock.elapsed() / 1000.0;
        if (t_.app.Ended())
            Note("the client ended");
        else if (!ended)
            Note("only " + std::to_string(sheets_.size()) + " sheets came");
        Check();
        c.link.onTickStep = nullptr;
        c.results.onSheet = nullptr;
        server_.DropClient();
        return out_;
    }

private:
    static GameServer::Options Options(std::uint32_t seed)
    {
        // The table plays on: the end of the game (which stops the client's
        // link after the last hand) is no part of this campaign.
        GameServer::Options o = QuickTable(seed, 0);
        o.props = true;
        return o;
    }

    Outcome Failed(const std::string &why)
    {
        Note(why);
        return out_;
    }

    void Note(const std::string &why)
    {
        if (out_.fault.empty())
            out_.fault = why;
    }

    StandinProps *Plugin()
    {
        return dynamic_cast<StandinProps *>(t_.c().results.Prop_Dll);
    }

    bool Reached(Step s)
    {
        const ResultsState &r = t_.c().results;
        if (r.Prop_TallyOn)
            tallySeen_ = true;
        switch (s) {
        case Step::RowsIn: return r.Prop_ScoreWait && r.propSheetDue && r.scoreWaitTicks == 0;
        case Step::ScoresAsked: return r.Prop_ScoreWait && r.scoreWaitTicks >= 1;
        case Step::BoxesShown: return r.Prop_BoxCountdown && r.Prop_BoxSeconds == 5;
        case Step::BoxCountdown: return r.Prop_BoxCountdown && r.Prop_BoxSeconds <= 3;
        case Step::BoxOpening: return !r.Prop_BoxCountdown && r.boxSheetPending && !tallySeen_;
        case Step::TallyStarts: return r.Prop_TallyOn && r.Prop_TallyStep <= 2;
        case Step::TallyHalfway: return r.Prop_TallyOn && r.Prop_TallyStep >= r.Prop_TallySteps / 2;
        case Step::PrizesSlide: return tallySeen_ && !r.Prop_TallyOn && r.boxSheetPending;
        case Step::SheetShown: return tallySeen_ && !r.boxSheetPending && !sheets_.empty();
        }
        return false;
    }

    // Every step of the main tick: keeps the table's last profile of
    // another seated player, and brings the fault once its step comes in
    // the first hand.
    void Watch()
    {
        Client &c = t_.c();
        const LinkState &l = c.link;
        const int nibble = l.Msg[kSeatNibbleAt] & 0xF;
        if (l.Msg[wire::FrameAt::Cmd] == CMD_PLAYER_INFO && (nibble == 1 || nibble == 2 || nibble == 4 || nibble == 8) &&
            nibble != c.table.custom[0].Seat)
            profile_ = l.Msg;
        if (std::getenv("MJ_PLUGIN_FAULT_VERBOSE")) {
            const ResultsState &r = c.results;
            const std::string now = std::to_string(l.handNumber) + " wait " + std::to_string(r.Prop_ScoreWait) +
                                    " due " + std::to_string(r.propSheetDue) + " asks " +
                                    std::to_string(r.scoreWaitTicks) + " msg " + std::to_string(r.Prop_ScoreMsg) +
                                    " box " + std::to_string(r.Prop_BoxCountdown) + " state " +
                                    std::to_string(r.Prop_GameDllState) + " tally " + std::to_string(r.Prop_TallyOn);
            if (now != lastState_)
            {
                std::printf("    client: hand %s\n", now.c_str());
                std::fflush(stdout);
            }
            lastState_ = now;
        }
        if (out_.injected || l.handNumber != 1 || !Reached(case_.step))
            return;
        out_.injected = true;
        StandinProps *plugin = Plugin();
        if (!plugin) {
            Note("no plug-in runs when the step comes");
            return;
        }
        switch (case_.fault) {
        case Fault::Withhold: plugin->WithholdScores(); return;
        case Fault::Close:
        case Fault::Off: {
            if (!profile_) {
                Note("no profile to send again");
                return;
            }
            wire::Frame f = *profile_;
            // The profile takes a tick or two to come through the link,
            // and the stand-in hands its scores over on the second
            // question: in the hand-off it has them not ready meanwhile,
            // so that it goes while they are awaited.
            if (case_.step == Step::RowsIn || case_.step == Step::ScoresAsked)
                plugin->WithholdScores();
            if (case_.fault == Fault::Close)
                plugin->RefuseEveryPlayer();
            else
                f[kPropsOffAt] = 1;
            // As the table sends it: it arrives on the link and waits for
            // the tick's receive step like any frame.
            Arrive(c, {f});
            return;
        }
        }
    }

    // Each sheet as it comes: which hand, its amounts and the totals
    // against the server's, and the buttons the player needs now. The
    // table pays the prop gold its frames award; the sheet adds what the
    // plug-in's line on it says, which a plug-in gone wrong may not have
    // handed over.
    void OnSheet()
    {
        Client &c = t_.c();
        const int hand = c.link.handNumber;
        sheets_.push_back(hand);
        std::ostringstream why;
        const int own = server_.OwnIndex();
        const Score &score = Forms::ScoreForm(c);
        static const QRegularExpression propLine(QStringLiteral("道具奖励 \\+(\\d+)"));
        static const QRegularExpression finalLine(QStringLiteral("最终分：(-?\\d+)"));
        for (int v = 0; v < 4; ++v) {
            const auto i = std::size_t(v);
            const int seat = ServerSeatOf(own, v);
            const std::int64_t server = server_.Totals()[std::size_t(seat)];
            double prop = 0;
            const QListWidget *upper = score.State[i];
            for (int k = 0; k < upper->count(); ++k)
                if (const auto m = propLine.match(upper->item(k)->text()); m.hasMatch())
                    prop += m.captured(1).toDouble();
            propTotal_[i] += prop;
            const double paid = double(server_.PropGold()[std::size_t(seat)]);
            paidTotal_[i] += paid;
            const QListWidget *lower = score.State[i + 4];
            const auto m = finalLine.match(lower->count() ? lower->item(0)->text() : QString());
            const double shown = m.hasMatch() ? m.captured(1).toDouble() : -1e18;
            if (shown != double(server - serverBefore_[i]) - paid + prop)
                why << " position " << v << " shows " << shown << " not " << server - serverBefore_[i] << " - " << paid
                    << " + " << prop << ";";
            if (c.results.runningTotal[i] != double(server) - paidTotal_[i] + propTotal_[i])
                why << " position " << v << " total " << c.results.runningTotal[i] << " not " << server << " - "
                    << paidTotal_[i] << " + " << propTotal_[i] << ";";
            serverBefore_[i] = server;
        }
        const MainForm &f = *c.form;
        if (!c.link.readyTimer.on || f.Number->isHidden())
            why << " no next-hand countdown in view;";
        if (c.window.buttonPressed[2] || f.AnNiu[2]->isHidden() || !f.AnNiu[2]->isEnabled())
            why << " 继续 not free;";
        for (std::size_t i = 0; i < f.AnNiu.size(); ++i)
            if (!f.AnNiu[i]->isEnabled())
                why << " table button " << i << " disabled;";
        if (!why.str().empty())
            Note("sheet of hand " + std::to_string(hand) + ":" + why.str());
    }

    void Check()
    {
        Client &c = t_.c();
        if (!out_.injected)
            Note("the step never came");
        std::vector<int> expected;
        for (int n = 1; n <= kHands; ++n)
            expected.push_back(n);
        if (sheets_ != expected) {
            std::ostringstream s;
            s << "sheets of hands";
            for (int n : sheets_)
                s << " " << n;
            Note(s.str());
        }
        QFile history(QDir(t_.app.ProgramDir()).filePath(QStringLiteral("info.qv")));
        QByteArray text;
        if (history.open(QIODevice::ReadOnly))
            text = history.readAll();
        for (int n = 1; n <= kHands + 1; ++n) {
            const bool has = text.contains(QStringLiteral("[juNum:%1]").arg(n).toLatin1());
            if (has != (n <= kHands))
                Note("history section " + std::to_string(n) + (has ? " written" : " missing"));
        }
        if (Forms::HeroLoaded(c) && Forms::HeroForm(c).Num->count() != kHands)
            Note("hero board rows " + std::to_string(Forms::HeroForm(c).Num->count()));
    }

    GameServer server_;
    TestClient t_;
    Case case_;
    Outcome out_;
    std::optional<wire::Frame> profile_;
    std::vector<int> sheets_;
    bool tallySeen_ = false;
    std::string lastState_;
    std::array<double, 4> propTotal_{};
    std::array<double, 4> paidTotal_{};  // the prop gold the table paid
    std::array<std::int64_t, 4> serverBefore_{};
};

std::uint32_t Seed()
{
    return EnvNumber("MJ_PLUGIN_FAULT_SEED", 7);
}

std::vector<Case> CasesOfRun()
{
    std::vector<Case> all;
    for (int f = 0; f < kFaults; ++f)
        for (int s = 0; s < kSteps; ++s)
            all.push_back({Step(s), Fault(f)});
    if (!std::getenv("MJ_PLUGIN_FAULT_SHARD")) {
        // The CI's few: the plug-in closed while its scores are awaited,
        // scores withheld for good, props switched off in the tally; CI
        // plays them side by side (MJ_PLUGIN_FAULT_CI_SHARD=i/n).
        return ShareOf<Case>({{Step::ScoresAsked, Fault::Close}, {Step::RowsIn, Fault::Withhold},
                              {Step::TallyHalfway, Fault::Off}},
                             ShardFrom("MJ_PLUGIN_FAULT_CI_SHARD"));
    }
    return ShareOf(all, ShardFrom("MJ_PLUGIN_FAULT_SHARD"));
}

TEST(PluginFaultCampaign, EveryHandEndsForThePlayerWhateverThePluginDoes)
{
    const std::uint32_t seed = Seed();
    const std::vector<Case> cases = CasesOfRun();
    ASSERT_FALSE(cases.empty());
    std::printf("seed %u: %zu runs of %d hands\n", seed, cases.size(), kHands);
    std::fflush(stdout);
    int failed = 0;
    for (const Case &k : cases) {
        const Outcome o = FaultRun(seed, k).Play();
        failed += !o.fault.empty();
        std::printf("%-8s at %-13s: %s%s (%.1f s)\n", kFaultNames[int(k.fault)], kStepNames[int(k.step)],
                    o.fault.empty() ? "pass" : "FAIL ", o.fault.c_str(), o.seconds);
        std::fflush(stdout);
        EXPECT_TRUE(o.fault.empty()) << kFaultNames[int(k.fault)] << " at " << kStepNames[int(k.step)] << ": "
                                     << o.fault;
    }
    std::printf("runs %zu, failed %d\n", cases.size(), failed);
}

} // namespace
