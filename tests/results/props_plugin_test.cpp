// The props plug-in as the client meets it: loaded from its library through
// the plug-in loader (the stand-in plug-in the build puts in plugin/tools),
// started with the seating, pumped by the main tick, handed the end of the
// hand, reset once per hand and closed at the program's end.
#include "../table/table_fixture.h"
#include "link/link_state.h"
#include "list_items.h"
#include "loopback.h"
#include "quick_table.h"
#include "platform/props_plugin.h"
#include "results/props_bridge.h"
#include "send_click.h"
#include "standin_props.h"
#include "table/resets.h"
#include "window/chat_log.h"
#include "window/player_card.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

namespace {

// Started from the hall's command line with the props switch and argument.
std::unique_ptr<TestClient> ClientWithProps(int propSwitch, int initArg, const QString &pluginDir)
{
    auto t = std::make_unique<TestClient>();
    t->clock.stepPerRead = 0.05;
    t->c().form->Form_Load(
        QStringLiteral("alice$pw$127.0.0.1$1$一号桌$9$$$$$0$$$%1$%2$").arg(propSwitch).arg(initArg));
    t->c().results.Prop_Dir = pluginDir;
    t->c().link.loggedIn = true;
    return t;
}

RawFrame PropsProfile(int seat, const std::string &account, int propsOff = 0)
{
    Profile p;
    p.seat = seat;
    p.account = account;
    p.nickname = QString::fromStdString(account).toUpper();
    RawFrame f = ProfileFrame(p);
    f.Set(255, {propsOff});
    return f;
}

const QString kPluginDir = QStringLiteral(MJ_PLUGIN_DIR);

StandinProps *Standin(Client &c)
{
    return dynamic_cast<StandinProps *>(c.results.Prop_Dll);
}

// What the first profile of the seating leaves, for each way the plug-in
// can be found or fail.
TEST(PropsPluginLoading, StatesAfterTheFirstProfile)
{
    QTemporaryDir empty;
    QTemporaryDir notAPlugin;
    {
        QFile f(notAPlugin.filePath(QStringLiteral("PropDll.so")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is not a library\n");
    }
    struct Case {
        const char *what;
        QString dir;
        int propSwitch, initArg, propsOffByte;
        bool loggedIn;
        int state;
        bool instance, pump;
    };
    const Case cases[] = {
        {"no file", empty.path(), 1, 0, 0, true, PROP_DISABLED, false, false},
        {"a file that is no plug-in", notAPlugin.path(), 1, 0, 0, true, PROP_DISABLED, false, false},
        {"not logged in", kPluginDir, 1, 0, 0, false, PROP_DISABLED, false, false},
        {"the switch off", kPluginDir, 0, 0, 0, true, PROP_DISABLED, false, false},
        {"the table without props", kPluginDir, 1, 0, 1, true, PROP_DISABLED, false, false},
        {"Initdll refuses", kPluginDir, 1, StandinProps::RefuseStart, 0, true, PROP_NOT_LOADED, false, false},
        {"GetBaoInfo false", kPluginDir, 1, StandinProps::WithoutBoxes, 0, true, PROP_RUNNING, true, true},
        {"GetBaoInfo true", kPluginDir, 1, StandinProps::WithBoxes, 0, true, PROP_BOXES, true, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        auto t = ClientWithProps(k.propSwitch, k.initArg, k.dir);
        t->c().link.loggedIn = k.loggedIn;
        Dispatch(*t, PropsProfile(1, "alice", k.propsOffByte));
        ResultsState &r = t->c().results;
        EXPECT_EQ(r.Prop_GameDllState, k.state);
        EXPECT_EQ(r.Prop_Dll != nullptr, k.instance);
        EXPECT_EQ(r.Prop_PumpOn, k.pump);
        if (k.state == PROP_BOXES) {
            EXPECT_FALSE(r.boxLayout.Prop_BoxPicture.isNull()) << "the plug-in draws its own box";
            EXPECT_FALSE(r.boxLayout.Prop_PrizePicture.isNull());
            EXPECT_EQ(r.boxLayout.Prop_BoxSize[0], 105);
        }
        if (k.propSwitch == 1 && k.propsOffByte == 0) {
            EXPECT_TRUE(t->c().form->Bank->isVisibleTo(t->c().form.get())) << "the bank button shows with props asked for";
        }
    }
}

// A refused start leaves the state at 0, so the next profile tries again;
// a running plug-in is started once however many profiles come.
TEST(PropsPluginLoading, StartedOnceAndRetriedAfterARefusal)
{
    auto t = ClientWithProps(1, StandinProps::WithoutBoxes, kPluginDir);
    Dispatch(*t, PropsProfile(1, "alice"));
    platform::PropsPlugin *first = t->c().results.Prop_Dll;
    ASSERT_NE(first, nullptr);
    Dispatch(*t, PropsProfile(2, "bob"));
    EXPECT_EQ(t->c().results.Prop_Dll, first);
    EXPECT_EQ(t->c().results.Prop_GameDllState, PROP_RUNNING);

    // Closed (a gold shortage, say): the next profile starts the same instance.
    Mod_Prop::ExitProp(t->c(), 0);
    EXPECT_EQ(t->c().results.Prop_GameDllState, PROP_NOT_LOADED);
    EXPECT_EQ(Standin(t->c())->LastExitCode(), 0);
    Dispatch(*t, PropsProfile(4, "carol"));
    EXPECT_EQ(t->c().results.Prop_Dll, first);
    EXPECT_EQ(t->c().results.Prop_GameDllState, PROP_RUNNING);

    // A profile that says the table has no props disables it, instance kept.
    Dispatch(*t, PropsProfile(8, "dave", 1));
    EXPECT_EQ(t->c().results.Prop_GameDllState, PROP_DISABLED);
    EXPECT_EQ(t->c().results.Prop_Dll, first);
    t->c().form->Bank_Click();
    EXPECT_EQ(Standin(t->c())->Bank(), nullptr) << "the bank button answers nothing once disabled";
}

TEST(PropsPluginLoading, APlayerRefusedDisablesThePlugin)
{
    auto t = ClientWithProps(1, StandinProps::RefusePlayers, kPluginDir);
    t->c().table.custom[0].Seat = 1;
    Dispatch(*t, PropsProfile(1, "alice"));
    Dispatch(*t, PropsProfile(2, "bob"));
    EXPECT_EQ(t->c().results.Prop_GameDllState, PROP_DISABLED);
    EXPECT_FALSE(t->c().results.Prop_PumpOn);
}

// The portraits stay the table's whatever the plug-in does: running (with
// or without its boxes), stopped after a refused player, switched off by
// the server or closed, every portrait, the own one too, is shown in its
// colours, opens its player's card under the pointer, and a click on
// another player's portrait starts a whisper to him.
TEST(PropsPluginLoading, ThePortraitsShowAndAnswerThePointerWithThePlugInRunningOrIdle)
{
    struct Case {
        const char *what;
        int initArg;
        int propsOff;  // byte 255 of the second profile
        bool closedAfter;
        int state;
    };
    for (const Case &k : {Case{"running with boxes", StandinProps::WithBoxes, 0, false, PROP_BOXES},
                          Case{"running without boxes", StandinProps::WithoutBoxes, 0, false, PROP_RUNNING},
                          Case{"refusing players", StandinProps::RefusePlayers, 0, false, PROP_DISABLED},
                          Case{"switched off by the server", StandinProps::WithBoxes, 1, false, PROP_DISABLED},
                          Case{"closed", StandinProps::WithBoxes, 0, true, PROP_NOT_LOADED}}) {
        SCOPED_TRACE(k.what);
        auto t = ClientWithProps(1, k.initArg, kPluginDir);
        Client &c = t->c();
        MainForm &f = *c.form;
        c.table.custom[0].Seat = 1;
        c.link.users[0].NickName = QStringLiteral("ALICE");
        // The first profile loads the plug-in; then the players' and the
        // own seat's profiles.
        Dispatch(*t, PropsProfile(2, "bob"));
        ASSERT_NE(c.results.Prop_Dll, nullptr);
        Dispatch(*t, PropsProfile(4, "carol", k.propsOff));
        Dispatch(*t, PropsProfile(1, "alice", k.propsOff));
        if (k.closedAfter)
            Mod_Prop::ExitProp(c, 0);
        EXPECT_EQ(c.results.Prop_GameDllState, k.state);
        for (const int p : {0, 2}) {
            const PictureImage *portrait = f.Tou[std::size_t(p)];
            EXPECT_TRUE(portrait->isVisibleTo(&f)) << p;
            EXPECT_TRUE(portrait->isEnabled()) << p;
        }
        SendMove(f.Tou[2]);
        ASSERT_TRUE(PlayerCard::Shown(c));
        EXPECT_EQ(PlayerCard::Form(c).Inf[0]->text(), QStringLiteral("CAROL"));
        PlayerCard::Hide(c);
        SendMove(f.Tou[0]);
        ASSERT_TRUE(PlayerCard::Shown(c));
        EXPECT_EQ(PlayerCard::Form(c).Inf[0]->text(), QStringLiteral("ALICE"));
        PlayerCard::Hide(c);
        SendClick(f.Tou[2]);
        EXPECT_TRUE(f.Chat->text().startsWith(QStringLiteral("你对CAROL说:"))) << f.Chat->text().toStdString();
    }
}

// A props hand against the stand-in server, as the player plays it without
// touching the table: the plug-in's tips, texts, packets and keys come and
// go, but no player card opens over the table unless the player points at a
// seat. A card nobody asked for would stand over the left seat's melds
// until the pointer happened to cross the bare table.
TEST(PropsPluginLoading, AHandOfThePropsTableOpensNoCardThePlayerDidNotAskFor)
{
    GameServer::Options o = QuickTable(11, 1);
    o.props = true;
    GameServer server(o);
    ASSERT_TRUE(server.Listen());
    TestClient t;
    t.clock.stepPerRead = 0.3;
    Client &c = t.c();
    c.results.Prop_Dir = kPluginDir;
    int sheets = 0;
    c.results.onSheet = [&sheets](const QString &) { ++sheets; };
    ASSERT_TRUE(c.form->Form_Load(
        QStringLiteral("ann$pw$127.0.0.1$%1$桌$0$$$$$0$$$1$%2$").arg(server.Port()).arg(int(StandinProps::WithBoxes))));
    bool cardSeen = false;
    ASSERT_TRUE(WaitUntil(
        [&] {
            cardSeen = cardSeen || PlayerCard::Shown(c);
            return sheets >= 1;
        }));
    EXPECT_GE(c.results.Prop_GameDllState, PROP_RUNNING);
    ASSERT_NE(Standin(c), nullptr);
    EXPECT_GE(Standin(c)->FramesTaken(), 5) << "the plug-in had the hand's events";
    EXPECT_FALSE(cardSeen);
}

// A client whose plug-in runs, the recorder standing in for it.
struct RunningPlugin {
    explicit RunningPlugin(QSize screen = {1024, 768})
    {
        t = SeatedClientOn(screen);
        Client &c = t->c();
        c.results.Prop_Dll = &plugin;
        c.results.Prop_GameDllState = PROP_RUNNING;
        c.results.Prop_PumpOn = true;
        c.link.loggedIn = true;
    }
    void Queue(int kind, const QString &text, std::vector<std::int32_t> values = {},
               std::array<std::int32_t, 5> values2 = {})
    {
        PluginRecorder::Message m;
        m.kind = kind;
        m.text = text;
        m.values = std::move(values);
        m.values2 = values2;
        plugin.outbox.push_back(m);
    }
    PluginRecorder plugin;
    std::unique_ptr<TestClient> t;
};

TEST(PropsPump, TextGoesWholeToTheLogAndCutToTheStrip)
{
    RunningPlugin p;
    Client &c = p.t->c();
    const QString longText = QString(50, QChar(u'道'));
    p.Queue(platform::PropsPlugin::PROPMSG_TEXT, QStringLiteral("欢迎"));
    p.Queue(platform::PropsPlugin::PROPMSG_TEXT, longText);
    p.Queue(platform::PropsPlugin::PROPMSG_TEXT, QString());  // dropped
    p.t->Tick();
    EXPECT_EQ(p.plugin.fetched, 3);
    const QString log = ListItems(Forms::ChatLog(c).Text1).join(QString());
    EXPECT_TRUE(log.contains(QStringLiteral("欢迎")));
    EXPECT_EQ(log.count(QChar(u'道')), 50) << "the log keeps the whole text";
    // Too long for one row at a readable size, the strip's 45 characters
    // take both rows.
    ASSERT_EQ(c.form->Sysmsg[0]->count(), 1);
    ASSERT_EQ(c.form->Sysmsg[1]->count(), 1);
    EXPECT_EQ(c.form->Sysmsg[0]->item(0)->text() + c.form->Sysmsg[1]->item(0)->text(), QString(45, QChar(u'道')));
    EXPECT_TRUE(c.results.Prop_MsgText.isEmpty());
}

TEST(PropsPump, TipShowsInTheTableWindowAndGoesAfterItsTicks)
{
    RunningPlugin p;
    Client &c = p.t->c();
    p.Queue(platform::PropsPlugin::PROPMSG_TIP, QStringLiteral("三个数不够"), {300, 30, 100});
    p.Queue(platform::PropsPlugin::PROPMSG_TIP, QStringLiteral("道具提示"), {300, 30, 100, 200},
            {100, 3, 12, 0x0000FF, 2});
    p.t->Tick();
    TextLabel *tip = c.form->LbProp;
    ASSERT_TRUE(tip->isVisibleTo(c.form.get()));
    EXPECT_EQ(tip->text(), QStringLiteral("道具提示"));
    EXPECT_EQ(tip->geometry(), QRect(100, 200, 300, 30));
    EXPECT_EQ(tip->palette().color(QPalette::WindowText), QColor(255, 0, 0)) << "red in the low byte";
    EXPECT_TRUE(tip->alignment() & Qt::AlignHCenter);
    EXPECT_EQ(c.form->TimerProp->interval(), 100);
    EXPECT_TRUE(c.results.Prop_MsgValues.empty()) << "the buffers are cleared after a tip";
    for (int n = 0; n < 2; ++n) {
        c.form->TimerProp_Timer();
        EXPECT_TRUE(tip->isVisibleTo(c.form.get()));
    }
    c.form->TimerProp_Timer();
    EXPECT_FALSE(tip->isVisibleTo(c.form.get()));
    EXPECT_FALSE(c.form->TimerProp->isActive());

    // No tick count: the tip stays.
    p.Queue(platform::PropsPlugin::PROPMSG_TIP, QStringLiteral("一直在"), {300, 30, 100, 200}, {100, 0, 12, 0, 0});
    p.t->Tick();
    EXPECT_TRUE(tip->isVisibleTo(c.form.get()));
    EXPECT_FALSE(c.results.Prop_TipOn);
}

// The plug-in may put its tip anywhere an int reaches, on either table:
// a tip far off one side stays off that side, within the sizes a widget
// takes, instead of wrapping round to the other.
TEST(PropsPump, TipFarOffTheTableStaysOnItsSide)
{
    constexpr int kMax = std::numeric_limits<std::int32_t>::max();
    constexpr int kMin = std::numeric_limits<std::int32_t>::min();
    struct Case {
        const char *name;
        std::vector<std::int32_t> values;  // width, height, left, top
        bool right, below, left, above;
    };
    const Case cases[] = {
        {"far right", {300, 30, kMax - 10, 200}, true, false, false, false},
        {"far down, as wide as can be", {kMax, kMax, 100, kMax}, false, true, false, false},
        {"far left and up", {300, 30, kMin, kMin}, false, false, true, true},
        {"left edge past the right", {kMax, 30, kMax, 0}, true, false, false, false},
    };
    for (QSize screen : {QSize(1024, 768), QSize(800, 600)})
        for (const Case &k : cases) {
            SCOPED_TRACE(testing::Message() << k.name << " on " << screen.width());
            RunningPlugin p(screen);
            Client &c = p.t->c();
            p.Queue(platform::PropsPlugin::PROPMSG_TIP, QStringLiteral("远"), k.values, {100, 3, 12, 0, 0});
            p.t->Tick();
            const QRect g = c.form->LbProp->geometry();
            const QRect table = c.form->rect();
            EXPECT_EQ(g.left() >= table.right(), k.right) << g.left();
            EXPECT_EQ(g.top() >= table.bottom(), k.below) << g.top();
            EXPECT_EQ(g.right() < 0, k.left) << g.right();
            EXPECT_EQ(g.bottom() < 0, k.above) << g.bottom();
            for (int corner : {g.x(), g.y()})
                EXPECT_LE(std::abs(corner), QWIDGETSIZE_MAX);
            EXPECT_TRUE(g.width() >= 0 && g.height() >= 0);
        }
}

TEST(PropsPump, PacketGoesToTheServerWithTheSessionKey)
{
    RunningPlugin p;
    Client &c = p.t->c();
    c.link.frameKey = {0x5A, 0xA5};
    PluginRecorder::Message m;
    m.kind = platform::PropsPlugin::PROPMSG_PACKET;
    m.packet[3] = CMD_PROP_45;
    m.packet[100] = 77;
    p.plugin.outbox.push_back(m);
    const int before = c.link.sendRing.Unread();
    p.t->Tick();
    ASSERT_EQ(c.link.sendRing.Unread(), before + 272);
    const wire::Frame sent = c.link.sendRing.TakeFrame();
    EXPECT_EQ(sent[3], CMD_PROP_45);
    EXPECT_EQ(sent[100], 77);
    EXPECT_EQ(sent[260], 0x5A);
    EXPECT_EQ(sent[261], 0xA5);
}

TEST(PropsPump, WhisperKeyAndCardActOnTheTable)
{
    RunningPlugin p;
    Client &c = p.t->c();
    c.link.users[2].NickName = QStringLiteral("老王");
    c.table.custom[2].Seat = 4;
    // Out of range whispers do nothing; a valid one sets the chat box's prefix.
    for (const char *text : {"0", "4", "abc"})
        p.Queue(platform::PropsPlugin::PROPMSG_WHISPER, QString::fromLatin1(text));
    p.t->Tick();
    EXPECT_TRUE(c.form->Chat->text().isEmpty());
    p.Queue(platform::PropsPlugin::PROPMSG_WHISPER, QStringLiteral("2.2"));
    p.t->Tick();
    EXPECT_EQ(c.form->Chat->text(), QStringLiteral("你对老王说:"));
    EXPECT_EQ(c.link.whisperSeat, 4);

    // A key as if pressed on the table: F1 is the boss key there.
    p.Queue(platform::PropsPlugin::PROPMSG_KEY, QStringLiteral("112"));
    p.t->Tick();
    EXPECT_TRUE(c.link.bossHidden);

    // Kind 5 with "0" shows the own card, once the table is back in sight;
    // "7" does nothing.
    c.link.users[0].NickName = QStringLiteral("我");
    p.Queue(platform::PropsPlugin::PROPMSG_CARD, QStringLiteral("0"));
    p.t->Tick();
    EXPECT_TRUE(!c.form->information || !c.form->information->isVisible()) << "no card over the hidden table";
    c.form->showNormal();
    p.Queue(platform::PropsPlugin::PROPMSG_CARD, QStringLiteral("7"));
    p.t->Tick();
    EXPECT_TRUE(!c.form->information || !c.form->information->isVisible());
    p.Queue(platform::PropsPlugin::PROPMSG_CARD, QStringLiteral("0"));
    p.t->Tick();
    ASSERT_TRUE(c.form->information);
    EXPECT_TRUE(c.form->information->isVisible());
}

// A plug-in that closes while its messages are fetched: the pump stops at
// once and the rest of the tick is skipped.
TEST(PropsPump, StopsWhenThePluginClosesMidway)
{
    RunningPlugin p;
    Client &c = p.t->c();
    for (int n = 0; n < 3; ++n)
        p.Queue(platform::PropsPlugin::PROPMSG_TEXT, QStringLiteral("行%1").arg(n));
    p.plugin.onFetch = [&] { c.results.Prop_GameDllState = PROP_DISABLED; };
    std::vector<TickStep> steps;
    c.link.onTickStep = [&](TickStep s) { steps.push_back(s); };
    p.t->Tick();
    EXPECT_EQ(p.plugin.fetched, 1);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), TickStep::ScoreHandOff), 0);
}

// The four rows are in. With `toPlugin` they went to the running plug-in
// (InitShowEnd) and the sheet waits for it; without, the sheet ran then.
struct HandOff : RunningPlugin {
    explicit HandOff(bool toPlugin = true)
    {
        Client &c = t->c();
        c.results.Prop_ScoreWait = true;
        c.results.Prop_ScoreState = toPlugin ? 1 : 0;
        if (toPlugin)
            Mod_Prop::InitShowEnd(c);
    }
};

TEST(PropsScoreHandOff, WaitsForTheScoresWhenTheirFrameCame)
{
    HandOff h;
    Client &c = h.t->c();
    c.results.Prop_ScoreMsg = true;
    h.plugin.scoreReadyAt = 3;
    h.plugin.scoreLines[0] = QStringLiteral("道具奖励|+30 金币");
    h.plugin.scoreGold[0] = 30;
    h.t->Tick(2);
    EXPECT_EQ(c.results.settlementRuns, 0) << "no sheet while the plug-in is not ready";
    EXPECT_TRUE(c.results.Prop_ScoreWait);
    h.t->Tick();
    EXPECT_EQ(c.results.settlementRuns, 1);
    EXPECT_FALSE(c.results.Prop_ScoreWait);
    EXPECT_FALSE(c.results.Prop_ScoreMsg);
    EXPECT_EQ(h.plugin.scoreAsks, 3);
    EXPECT_EQ(h.plugin.showNext, std::vector<bool>{false});
    h.t->Tick(3);
    EXPECT_EQ(c.results.settlementRuns, 1) << "the sheet runs once";
}

TEST(PropsScoreHandOff, WithoutAScoreFrameTheSheetComesAtOnce)
{
    HandOff h;
    Client &c = h.t->c();
    h.t->Tick();
    EXPECT_EQ(c.results.settlementRuns, 1);
    EXPECT_EQ(h.plugin.scoreAsks, 0);
    EXPECT_EQ(h.plugin.showNext, std::vector<bool>{false});
}

TEST(PropsScoreHandOff, APluginThatStoppedStillGetsTheSheetShownOnce)
{
    HandOff h;
    Client &c = h.t->c();
    c.results.Prop_ScoreMsg = true;
    c.results.Prop_GameDllState = PROP_DISABLED;
    h.t->Tick(3);
    EXPECT_EQ(c.results.settlementRuns, 1);
    EXPECT_EQ(h.plugin.scoreAsks, 0);

    // The rows came while it was off: the sheet ran then; the tick does not
    // show it a second time.
    HandOff off(false);
    Client &d = off.t->c();
    d.results.Prop_GameDllState = PROP_DISABLED;
    off.t->Tick(3);
    EXPECT_EQ(d.results.settlementRuns, 0);
    EXPECT_FALSE(d.results.Prop_ScoreWait);
}

// The plug-in goes away while the hand's scores are awaited: closed (as
// when it refuses a player, or the table closes it), or switched off by a
// profile. The hand still ends for the player: its sheet once, the
// next-hand countdown with 继续 free, the history written.
TEST(PropsScoreHandOff, APluginGoneWhileItsScoresAreAwaitedStillEndsTheHand)
{
    enum class Gone { Closed, SwitchedOff };
    for (const Gone gone : {Gone::Closed, Gone::SwitchedOff}) {
        SCOPED_TRACE(int(gone));
        HandOff h;
        Client &c = h.t->c();
        c.results.Prop_ScoreMsg = true;
        h.plugin.scoreReadyAt = 1000;
        h.t->Tick(3);
        ASSERT_EQ(c.results.settlementRuns, 0) << "waiting for the plug-in";
        if (gone == Gone::Closed)
            Mod_Prop::ExitProp(c, 0);
        else
            c.results.Prop_GameDllState = PROP_DISABLED;
        const int asked = h.plugin.scoreAsks;
        h.t->Tick(3);
        EXPECT_EQ(c.results.settlementRuns, 1);
        EXPECT_EQ(h.plugin.scoreAsks, asked) << "a plug-in gone is not asked again";
        EXPECT_FALSE(c.results.Prop_ScoreWait);
        EXPECT_TRUE(c.link.readyTimer.on);
        EXPECT_FALSE(c.window.buttonPressed[2]) << "继续 is free";
        EXPECT_TRUE(QFile::exists(QDir(h.t->app.ProgramDir()).filePath(QStringLiteral("info.qv"))));
        h.t->Tick(3);
        EXPECT_EQ(c.results.settlementRuns, 1);
    }
}

// A plug-in that never hands its scores over does not hold the hand for
// ever: after ten seconds of asking the sheet comes without its lines, and
// it is asked no more.
TEST(PropsScoreHandOff, APluginThatNeverAnswersHoldsTheSheetTenSecondsAtMost)
{
    HandOff h;
    Client &c = h.t->c();
    c.results.Prop_ScoreMsg = true;
    h.plugin.scoreReadyAt = std::numeric_limits<int>::max();
    h.t->Tick(199);
    EXPECT_EQ(c.results.settlementRuns, 0) << "the plug-in may take its time";
    h.t->Tick();
    EXPECT_EQ(c.results.settlementRuns, 1);
    EXPECT_EQ(h.plugin.scoreAsks, 200);
    EXPECT_EQ(h.plugin.showNext, std::vector<bool>{false});
    EXPECT_TRUE(c.link.readyTimer.on);
    h.t->Tick(5);
    EXPECT_EQ(h.plugin.scoreAsks, 200);
    EXPECT_EQ(c.results.settlementRuns, 1);
}

TEST(PropsPlugin, DisplayResetOncePerHand)
{
    RunningPlugin p;
    Client &c = p.t->c();
    c.form->LbProp->setText(QStringLiteral("旧"));
    c.form->LbProp->show();
    c.results.Prop_ScoreGold[1] = 5;
    Mod_Prop::ResetPropShow(c);
    Mod_Prop::ResetPropShow(c);
    EXPECT_EQ(p.plugin.showNext, std::vector<bool>{true});
    EXPECT_FALSE(c.form->LbProp->isVisibleTo(c.form.get()));
    EXPECT_EQ(c.results.Prop_ScoreGold[1], 0);
    NewGame::ResetTable(c);
    Mod_Prop::ResetPropShow(c);
    EXPECT_EQ(p.plugin.showNext, (std::vector<bool>{true, true}));
}

TEST(PropsPlugin, ClosedWithCodeOneAtTheProgramsEnd)
{
    RunningPlugin p;
    Client &c = p.t->c();
    c.form->Form_Unload();
    EXPECT_EQ(p.plugin.exitCodes, std::vector<int>{1});
    EXPECT_EQ(c.results.Prop_Dll, nullptr);
    EXPECT_EQ(c.results.Prop_GameDllState, PROP_NOT_LOADED);
    EXPECT_FALSE(c.results.Prop_PumpOn);
}

// The stand-in plug-in loaded for real: its bank window opens from the bank
// button and closes again; F2 becomes a text and a packet for the server.
TEST(PropsPlugin, StandinBankAndKeys)
{
    auto t = ClientWithProps(1, StandinProps::WithoutBoxes, kPluginDir);
    Dispatch(*t, PropsProfile(1, "alice"));
    Client &c = t->c();
    ASSERT_NE(Standin(c), nullptr);
    c.form->Bank_Click();
    ASSERT_NE(Standin(c)->Bank(), nullptr);
    BankWindow *bank = Standin(c)->Bank();
    EXPECT_TRUE(bank->isVisible());
    Mod_Prop::SetBankState(c, Mod_Prop::kBankClosed);
    EXPECT_FALSE(bank->isVisible());
    // The bank button opens it and, pressed again, closes it; its own
    // button closes it too.
    c.form->Bank_Click();
    EXPECT_TRUE(bank->isVisible());
    c.form->Bank_Click();
    EXPECT_FALSE(bank->isVisible());
    c.form->Bank_Click();
    ASSERT_TRUE(bank->isVisible());
    SendClick(bank->CloseButton());
    EXPECT_FALSE(bank->isVisible());

    // F2 uses a 鲜花: one less in the bank each time, until none is left.
    const int flowers = Standin(c)->Items()[0].count;
    ASSERT_GE(flowers, 1);
    int key = 113;
    Mod_Prop::SetKeyDown(c, key);
    const int before = c.link.sendRing.Unread();
    t->Tick();
    EXPECT_EQ(c.link.sendRing.Unread(), before + 272);
    EXPECT_TRUE(ListItems(Forms::ChatLog(c).Text1).join(QString()).contains(QStringLiteral("鲜花")));
    EXPECT_EQ(Standin(c)->Items()[0].count, flowers - 1);
    EXPECT_TRUE(bank->List()->item(0)->text().endsWith(QStringLiteral("×%1").arg(flowers - 1)));
    for (int i = 1; i < flowers + 2; ++i) {
        key = 113;
        Mod_Prop::SetKeyDown(c, key);
        t->Tick(3);
    }
    EXPECT_EQ(Standin(c)->Items()[0].count, 0) << "never below none";
    EXPECT_TRUE(ListItems(Forms::ChatLog(c).Text1).join(QString()).contains(QStringLiteral("已用完")));
    c.form->Form_Unload();
    EXPECT_EQ(c.results.Prop_Dll, nullptr);
}

} // namespace
