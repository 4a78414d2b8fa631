// Leave and come back: the real client plays at a stand-in table, the
// player leaves through the quit dialog (the exit button and OK pressed
// with the mouse) at one moment of the game, and the hall then sends him
// to a new table, a second stand-in server at the same address, where he
// plays a hand to its sheet. The moments: in a hand, while the 出争
// question is open, while the horse notice shows, while the treasure boxes
// wait, and between hands before and after the ready; each directly and
// through a SOCKS5 proxy (microsocks).
//
// At the new table the player must find what he would at a first table:
// the hand's sheet shown exactly once, with the server's amounts and
// totals, a hand history holding that hand alone, the table window brought
// forward when the table is full, the table buttons usable when he may use
// them, and nothing of the old session sent on the new link (its key, its
// ticket, a reconnect, a late answer to the old table).
//
// MJ_LEAVE_CAMPAIGN=whole plays every moment in both ways with several
// seeds (scripts/leave_campaign.sh); otherwise CI's shard plays four
// legs (MJ_LEAVE_MOMENT=N plays moment N both ways). MJ_LEAVE_SHARD=i/n
// plays every n-th of those legs, so that shards run side by side.
#include "campaign_runs.h"
#include "game_server.h"
#include "link/commands.h"
#include "link/hall_link.h"
#include "loopback.h"
#include "quick_table.h"
#include "results/hero_board.h"
#include "results/horse_notice.h"
#include "results/result_windows.h"
#include "server_books.h"
#include "standin_props.h"
#include "test_client.h"
#include "window/main_form.h"
#include "window/quit_dialog.h"
#include "window/table_controls.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <sstream>

namespace {

enum class Moment { InHand, ChuZheng, HorseNotice, TreasureBoxes, BeforeReady, AfterReady };
constexpr Moment kMoments[] = {Moment::InHand,        Moment::ChuZheng,    Moment::HorseNotice,
                               Moment::TreasureBoxes, Moment::BeforeReady, Moment::AfterReady};

const char *Name(Moment m)
{
    switch (m) {
    case Moment::InHand: return "in a hand";
    case Moment::ChuZheng: return "during 出争";
    case Moment::HorseNotice: return "during the horse notice";
    case Moment::TreasureBoxes: return "during the treasure boxes";
    case Moment::BeforeReady: return "between hands, before the ready";
    case Moment::AfterReady: return "between hands, after the ready";
    }
    return "?";
}

// A SOCKS5 proxy with a user and a password on a free loopback port.
class Proxy {
public:
    Proxy()
    {
        {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost, 0);
            port_ = probe.serverPort();
        }
        proc_.setProgram(QStringLiteral("microsocks"));
        proc_.setArguments({QStringLiteral("-i"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                            QString::number(port_), QStringLiteral("-u"), QStringLiteral("pu"),
                            QStringLiteral("-P"), QStringLiteral("pp")});
        proc_.start();
        up_ = proc_.waitForStarted(-1) && WaitUntil([&] {
                  QTcpSocket s;
                  s.connectToHost(QStringLiteral("127.0.0.1"), port_);
                  return s.waitForConnected(100);
              });
    }
    ~Proxy()
    {
        proc_.kill();
        proc_.waitForFinished();
    }
    bool Up() const { return up_; }
    quint16 Port() const { return port_; }

private:
    QProcess proc_;
    quint16 port_ = 0;
    bool up_ = false;
};

GameServer::Options Table(std::uint32_t seed, bool props, quint16 port, wire::SessionKey key)
{
    GameServer::Options o = QuickTable(seed, 0);
    o.props = props;
    o.port = port;
    o.key = key;
    // The client's turns all run out (its automatic play answers them):
    // the table must not hide itself for that, as it would for a player
    // who lets three turns in a row pass.
    o.timeoutLimit = 255;
    // A second for each own turn: the automatic play answers it sooner.
    o.thinkTime = 1;
    return o;
}

// The old table's key and the new one's: a frame of the new link that
// carries the first was stamped in the old session.
constexpr wire::SessionKey kOldKey{0x12, 0x34};
constexpr wire::SessionKey kNewKey{0x56, 0x78};

struct Leg {
    Moment moment;
    bool socks;
    std::uint32_t seed;
};

class LegRun {
public:
    LegRun(const Leg &leg, const Proxy *proxy) : leg_(leg), proxy_(proxy) {}

    // Empty when the player found what he should; else what went wrong.
    std::string Play()
    {
        Client &c = t_.c();
        t_.clock.stepPerRead = 0.3;
        const bool props = leg_.moment == Moment::TreasureBoxes;
        if (props)
            c.results.Prop_Dir = QStringLiteral(MJ_BIN_DIR "/plugin/tools");
        c.results.onSheet = [this, &c](const QString &) {
            ++sheets_;
            sheetTotals_.push_back(c.results.runningTotal);
            // The hand's amounts as the hero board lists them beside the
            // sheet: the table may already be cleared for the next hand.
            std::array<double, 4> amounts{};
            for (std::size_t v = 0; v < 4; ++v) {
                const QListWidget *grade = Forms::HeroForm(c).Grade[v];
                amounts[v] = grade->count() ? grade->item(grade->count() - 1)->text().section(u' ', 0, 0).toDouble()
                                            : std::nan("");
            }
            sheetAmounts_.push_back(amounts);
            // With the sheet the next hand's ready is the player's to give.
            readyUsable_ = c.form->AnNiu[2]->isVisible() && c.form->AnNiu[2]->isEnabled() &&
                           !c.window.buttonPressed[2];
        };

        old_ = std::make_unique<GameServer>(Table(leg_.seed, props, 0, kOldKey));
        if (!old_->Listen())
            return "the first table does not listen";
        const quint16 port = old_->Port();
        const QString mode = leg_.socks ? QStringLiteral("5$127.0.0.1$%1$pu$pp").arg(proxy_->Port())
                                        : QStringLiteral("0$$$$");
        const QString line = QStringLiteral("ann$pw$127.0.0.1$%1$桌$%2$0$$$%3$%4$")
                                 .arg(port)
                                 .arg(mode)
                                 .arg(props ? 1 : 0)
                                 .arg(int(StandinProps::WithBoxes));
        if (!c.form->Form_Load(line))
            return "the client did not start";

        // The first table, up to the moment. The player acts from the event
        // loop, as a click does: also inside the waits of a handling (the
        // horse notice is one), where nothing else of the test runs.
        QTimer watcher;
        watcher.setInterval(0);
        std::string leaveFault;
        bool left = false;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            if (left || !AtMoment())
                return;
            left = true;
            watcher.stop();
            sheetsAtLeave_ = sheets_;
            if (leg_.moment == Moment::AfterReady) {
                QTest::mouseClick(c.form->AnNiu[2], Qt::LeftButton);
                if (!c.window.buttonPressed[2]) {
                    leaveFault = "the ready button took no press";
                    return;
                }
            }
            leaveFault = Leave();
        });
        watcher.start();
        if (!WaitUntil([&] { return left && !c.window.leavingTable; }))
            return std::string("the first table never reached the moment (sheets ") + std::to_string(sheets_) +
                   ")";
        const int sheetsBefore = sheetsAtLeave_;
        if (!leaveFault.empty())
            return leaveFault;
        if (!WaitUntil([&] { return old_->GameOver(); }))
            return "the first table never heard the player leave";

        // Whatever the old table's hand still had running ends with the
        // leave: no sheet of it comes later.
        WaitUntil([] { return false; }, 300);
        if (sheets_ != sheetsBefore)
            return "a sheet of the table left showed after leaving";

        // The hall sends the player to a new table at the same address.
        old_.reset();
        fresh_ = std::make_unique<GameServer>(Table(leg_.seed + 1000, props, port, kNewKey));
        if (!fresh_->Listen())
            return "the second table does not listen on the first one's port";
        QObject::connect(fresh_.get(), &GameServer::FrameReceived, [this](const QString &frame) {
            newLink_.push_back(frame);
            if (!frame.startsWith(QStringLiteral("CMD_KEEP")))
                ++newAnswers_;
        });
        if (!t_.hall.receiver)
            return "the table window no longer hears the hall";
        t_.hall.receiver(WM_HALL_LOGIN);

        std::string buttons;
        // However slowly a loaded machine plays the new table's hand, the
        // wait goes on while frames pass either way: a table that stands
        // still for three minutes waits for something that never comes.
        // (The client's keep-alives go on at a stuck table too.)
        StallLimit<std::pair<std::size_t, int>> stall(180000, {0, 0});
        bool stalled = false;
        WaitUntil(
            [&] {
                CheckClaimButtons(buttons);
                stalled = stall.Stalled({fresh_->Journal().size(), newAnswers_});
                return stalled || (sheets_ > sheetsBefore && fresh_->HandsFinished() >= 1);
            },
            std::numeric_limits<int>::max());
        if (stalled)
            return "no sheet at the new table: it stood still for " + std::to_string(stall.Seconds()) + " s after " +
                   std::to_string(fresh_->Journal().size()) + " frames to the client and " +
                   std::to_string(newAnswers_) + " from it, " + std::to_string(fresh_->HandsFinished()) +
                   " hands over" + buttons;
        // A sheet shown twice would come right behind the first.
        WaitUntil([] { return false; }, 300);
        return CheckNewTable(sheetsBefore) + buttons;
    }

private:
    bool AtMoment()
    {
        Client &c = t_.c();
        switch (leg_.moment) {
        case Moment::InHand: {
            int discards = 0;
            for (int n : c.table.riverCount)
                discards += n;
            return c.table.inHand && discards >= 6;
        }
        case Moment::ChuZheng: return c.link.chuZhengActive;
        case Moment::HorseNotice: return Forms::HorseNoticeLoaded(c) && Forms::HorseNotice(c).isVisible();
        case Moment::TreasureBoxes: return c.results.Prop_BoxCountdown;
        case Moment::BeforeReady:
        case Moment::AfterReady:
            return sheets_ >= 1 && !c.table.inHand && !c.window.buttonPressed[2] && c.link.readyTimer.on;
        }
        return false;
    }

    // The exit button, then OK, as the player presses them.
    std::string Leave()
    {
        Client &c = t_.c();
        QTest::mouseClick(c.form->AnNiu[8], Qt::LeftButton);
        if (!Forms::QuitDialogLoaded(c) || !Forms::QuitDialog(c).isVisible())
            return "the exit button showed no quit dialog";
        QTest::mouseClick(Forms::QuitDialog(c).pbCloseMe, Qt::LeftButton);
        if (Forms::QuitDialogLoaded(c))
            return "the quit dialog stayed after OK";
        if (t_.app.Ended())
            return "the client ended instead of going back to the hall";
        return {};
    }

    // An offered claim's button is there to be pressed.
    void CheckClaimButtons(std::string &out)
    {
        Client &c = t_.c();
        if (!c.table.inHand || c.table.turnState != 0 || !out.empty())
            return;
        for (std::size_t i = 0; i < c.table.operationState.size() && i < c.form->Operation.size(); ++i) {
            if (c.table.operationState[i] != 2)
                continue;
            const QWidget *b = c.form->Operation[i];
            if (!b->isVisible() || !b->isEnabled())
                out = "; an offered claim's button " + std::to_string(i) + " could not be pressed";
        }
    }

    std::string CheckNewTable(int sheetsBefore)
    {
        Client &c = t_.c();
        std::ostringstream out;
        if (t_.app.Ended())
            out << " the client ended;";
        if (sheets_ != sheetsBefore + 1)
            out << " " << sheets_ - sheetsBefore << " sheets of the new table's hand;";
        // Screen position v sits in server seat (own - v) mod 4; one hand
        // played, so the hand's amounts are the totals (on a props table
        // with the prop gold that the table paid and the sheet shows).
        const int own = fresh_->OwnIndex();
        for (int v = 0; v < 4 && !sheetTotals_.empty(); ++v) {
            const double server = double(fresh_->Totals()[std::size_t(ServerSeatOf(own, v))]);
            if (sheetTotals_.back()[std::size_t(v)] != server)
                out << " position " << v << " total " << sheetTotals_.back()[std::size_t(v)] << " not " << server
                    << ";";
            if (sheetAmounts_.back()[std::size_t(v)] != server)
                out << " position " << v << " amount " << sheetAmounts_.back()[std::size_t(v)] << " not " << server
                    << ";";
        }
        // The history: the new table's hand, and nothing of the old one.
        QFile history(QDir(t_.app.ProgramDir()).filePath(QStringLiteral("info.qv")));
        int sections = 0;
        if (history.open(QIODevice::ReadOnly))
            sections = int(history.readAll().count("[juNum:"));
        if (sections != 1)
            out << " the hand history holds " << sections << " hands;";
        // The table came forward for the new game, and its buttons work.
        if (c.form->isMinimized())
            out << " the table window stayed minimised;";
        for (std::size_t i = 0; i < c.form->AnNiu.size(); ++i)
            if (!c.form->AnNiu[i]->isEnabled())
                out << " table button " << i << " disabled;";
        if (!readyUsable_)
            out << " the ready button could not be pressed with the sheet;";
        // Nothing of the old session on the new link.
        if (newLink_.empty() || !newLink_.front().startsWith(QStringLiteral("CMD_LOGIN")))
            out << " the new link did not start with a login;";
        for (const QString &frame : newLink_) {
            if (frame.startsWith(QStringLiteral("CMD_RECONNECT")) || frame.contains(QStringLiteral("ticket=")) ||
                frame.contains(QStringLiteral("key=%1,%2").arg(kOldKey[0]).arg(kOldKey[1]))) {
                out << " the old session's frame on the new link: " << qPrintable(frame) << ";";
                break;
            }
        }
        if (fresh_->Received().value(QStringLiteral("CMD_LOGIN")) != 1)
            out << " " << fresh_->Received().value(QStringLiteral("CMD_LOGIN")) << " logins at the new table;";
        return out.str();
    }

    Leg leg_;
    const Proxy *proxy_;
    TestClient t_;
    std::unique_ptr<GameServer> old_, fresh_;
    int sheets_ = 0;
    int sheetsAtLeave_ = 0;
    bool readyUsable_ = false;
    std::vector<std::array<double, 4>> sheetTotals_, sheetAmounts_;
    QStringList newLink_;
    int newAnswers_ = 0;  // frames from the client at the new table, keep-alives left out
};

std::vector<Leg> AllLegs()
{
    const char *whole = std::getenv("MJ_LEAVE_CAMPAIGN");
    std::vector<Leg> legs;
    if (whole && std::string(whole) == "whole") {
        for (const std::uint32_t seed : {5u, 7u, 11u})
            for (const Moment m : kMoments)
                for (const bool socks : {false, true})
                    legs.push_back({m, socks, seed});
        return legs;
    }
    // CI's shard: the moments whose leave waits inside a handling, in the
    // plug-in's box phase, or between the hand's end and the next.
    legs = {{Moment::ChuZheng, false, 5},
            {Moment::HorseNotice, true, 5},
            {Moment::TreasureBoxes, false, 5},
            {Moment::AfterReady, false, 5}};
    // MJ_LEAVE_MOMENT=N plays the N-th moment alone (0 in a hand ... 5
    // after the ready), both ways.
    if (const char *only = std::getenv("MJ_LEAVE_MOMENT")) {
        const int n = std::atoi(only);
        legs.clear();
        if (n >= 0 && n < int(std::size(kMoments)))
            for (const bool way : {false, true})
                legs.push_back({kMoments[n], way, 5});
    }
    return legs;
}

std::vector<Leg> Legs()
{
    return ShareOf(AllLegs(), ShardFrom("MJ_LEAVE_SHARD"));
}

TEST(LeaveCampaign, LeaveAtEveryMomentAndPlayAtANewTable)
{
    Proxy proxy;
    ASSERT_TRUE(proxy.Up()) << "microsocks must be installed";
    QElapsedTimer clock;
    clock.start();
    int failed = 0;
    const std::vector<Leg> legs = Legs();
    for (const Leg &leg : legs) {
        QElapsedTimer one;
        one.start();
        LegRun run(leg, &proxy);
        const std::string fault = run.Play();
        std::printf("leave %s, %s, seed %u: %s (%.1f s)\n", Name(leg.moment), leg.socks ? "SOCKS5" : "direct",
                    leg.seed, fault.empty() ? "ok" : fault.c_str(), one.elapsed() / 1000.0);
        std::fflush(stdout);
        if (!fault.empty()) {
            ++failed;
            ADD_FAILURE() << "leave " << Name(leg.moment) << (leg.socks ? ", SOCKS5" : ", direct") << ", seed "
                          << leg.seed << ": " << fault;
        }
    }
    std::printf("%zu legs (%d failed) in %.1f s\n", legs.size(), failed, clock.elapsed() / 1000.0);
}

} // namespace
