// The table window's keys as a player presses them: the boss key in each
// of the four handlers, F1 to F6 to the props plug-in, and Alt then C.
#include "../table/hand_fixture.h"
#include "link/other_exit.h"
#include "results/hero_board.h"
#include "results/horse_notice.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "table/claims.h"
#include "send_click.h"
#include "window/chat_log.h"
#include "window/hot_keys.h"
#include "window/quit_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

namespace {

constexpr int kOwn = 1;

enum class Focus { Window, Chat, Table, Strip };

struct Table {
    std::unique_ptr<TestClient> t;
    PluginRecorder plugIn;
    Client &c() { return t->c(); }
};

// A player in a hand with the table window shown and active, the plug-in
// running (or not) and key preview as asked.
std::unique_ptr<Table> AtTable(bool plugIn, bool keyPreview)
{
    auto table = std::make_unique<Table>();
    table->t = PlayingClient(0, kOwn);
    Client &c = table->c();
    c.form->SetWindowTw({1200, 900, 15600, 11940});
    c.form->show();
    QApplication::setActiveWindow(c.form.get());
    c.results.Prop_Dll = &table->plugIn;
    c.results.Prop_GameDllState = plugIn ? PROP_RUNNING : PROP_NOT_LOADED;
    c.window.keyPreview = keyPreview;
    table->t->hall.minimized = 0;
    return table;
}

QWidget *Control(Client &c, Focus f)
{
    switch (f) {
    case Focus::Chat: return c.form->Chat;
    case Focus::Table: return c.form->Pic1;
    case Focus::Strip: return c.form->Sysmsg[1];
    case Focus::Window: break;
    }
    return c.form.get();
}

// The focus goes to the control and the key is pressed there, as the
// window system delivers it.
void Press(Client &c, Focus f, int key)
{
    QWidget *w = Control(c, f);
    QApplication::setActiveWindow(c.form.get());
    w->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), w);
    QKeyEvent down(QEvent::KeyPress, key, key == Qt::Key_Alt ? Qt::AltModifier : Qt::NoModifier);
    QApplication::sendEvent(w, &down);
}

// The windows that can be open over the table when the boss key comes.
void OpenPopUps(Client &c)
{
    // The boards as the hand's end and a picked hand show them, over one
    // another, and the quit dialog.
    Operate::ToggleQuitDialog(c);
    Forms::ScoreForm(c).show();
    Forms::HeroForm(c).show();
    Forms::HorseNotice(c).show();
    Operate::ShowOtherExit(c, QStringLiteral("您的金币不够，请领取低保或充值后继续游戏！"));
}

bool Visible(bool loaded, const QWidget *w)
{
    return loaded && w->isVisible();
}

// Each handler's boss key: whether the quit dialog is unloaded or kept, the
// think time, what the plug-in hears, and the table and the hall minimised
// in every case. Whatever the handler, nothing of the game stays over the
// desktop: the boards, the quit dialog, the horse notice and the low-coins
// prompt go with the table (the prompt, still waiting for its answer, comes
// back with it).
TEST(BossKey, EachHandlerHidesItsPopUpsAndMinimisesTableAndHall)
{
    struct Case {
        const char *name;
        Focus focus;
        bool keyPreview;
        bool quitUnloaded;
        bool thinkTimeZero;  // otherwise it stays as it was
        std::vector<int> plugInKeys;
    };
    for (const Case &k : {
             Case{"table area", Focus::Table, false, false, true, {112}},
             Case{"chat box", Focus::Chat, false, false, true, {112}},
             Case{"message strip", Focus::Strip, false, true, true, {112}},
             Case{"window only", Focus::Window, true, false, false, {112}},
             Case{"chat box after the window", Focus::Chat, true, false, true, {112, 112}},
             Case{"table area after the window", Focus::Table, true, false, true, {112, 112}},
         }) {
        SCOPED_TRACE(k.name);
        auto table = AtTable(true, k.keyPreview);
        Client &c = table->c();
        OpenPopUps(c);
        table->plugIn.bankStates.clear();
        c.link.thinkTime = 8;
        Press(c, k.focus, Qt::Key_F1);

        EXPECT_TRUE(c.link.bossHidden);
        EXPECT_TRUE(c.form->isMinimized());
        EXPECT_GE(table->t->hall.minimized, 1);
        EXPECT_FALSE(Forms::ScoreForm(c).isVisible());
        EXPECT_FALSE(Forms::HeroForm(c).isVisible());
        EXPECT_EQ(Forms::QuitDialogLoaded(c), !k.quitUnloaded);
        EXPECT_FALSE(Visible(Forms::QuitDialogLoaded(c), c.window.quitDialog));
        EXPECT_FALSE(Forms::HorseNotice(c).isVisible());
        EXPECT_FALSE(Forms::OtherExit(c).isVisible());
        EXPECT_EQ(c.link.thinkTime, k.thinkTimeZero ? 0 : 8);
        EXPECT_EQ(table->plugIn.keys, k.plugInKeys);
        EXPECT_TRUE(table->plugIn.bankStates.empty());
        EXPECT_TRUE(TakeSent(*table->t).empty());
        EXPECT_EQ(table->t->app.ends, 0);

        c.form->showNormal();
        EXPECT_TRUE(Forms::OtherExit(c).isVisible()) << "the prompt still waits for its answer";
    }
}

// After the boss key the next offer is answered by the automatic player
// at once; restoring the window gives the player the think time again.
TEST(BossKey, TheFollowingTurnsPlayThemselvesUntilTheTableIsRestored)
{
    auto table = AtTable(false, false);
    Client &c = table->c();
    TestClient &t = *table->t;
    DealHand(t, {0x41, 0x41, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83, 0x25, 0x25, 0x27, 0x28, 0x29, 0x45}, kOwn, kOwn,
             0x87, 0x86);
    TakeSent(t);
    Press(c, Focus::Table, Qt::Key_F1);
    ASSERT_TRUE(c.link.bossHidden);
    Dispatch(t, OfferFrame(kOwn, OP_PASS, 8));
    EXPECT_LE(c.link.countdown, 1) << "no seconds to wait";
    for (int s = 0; s < 3 && TakeSent(t).empty(); ++s) {
        t.clock.now += 1.0;
        t.Tick();
    }
    EXPECT_EQ(c.table.turnState, TURN_TIMED_OUT);
    EXPECT_EQ(c.table.custom[0].HandCount, 13) << "the automatic player discarded";

    c.form->showNormal();
    EXPECT_FALSE(c.link.bossHidden);
    EXPECT_EQ(c.link.thinkTime, 8);
    Dispatch(t, DrawFrame(kOwn, 0x49));
    Dispatch(t, OfferFrame(kOwn, OP_PASS, 8));
    EXPECT_EQ(c.link.countdown, 8);
}

// Without a hall window the boss key ends the client, and the control's
// handler does not run after the window's has ended it.
TEST(BossKey, WithTheHallGoneTheClientEnds)
{
    auto table = AtTable(false, true);
    table->t->hall.present = false;
    Press(table->c(), Focus::Chat, Qt::Key_F1);
    EXPECT_EQ(table->t->app.ends, 1);
}

// F1 to F6 reach the plug-in once wherever the focus is while key preview
// is on (the chat box's own handler while it has the focus, the window's
// otherwise), F1 twice from a control, never without the plug-in; other
// keys reach nobody.
TEST(PlugInKeys, WhichHandlerHandsTheKeyOn)
{
    struct Case {
        const char *name;
        Focus focus;
        bool keyPreview, plugIn;
        int key;
        std::vector<int> heard;
    };
    for (const Case &k : {
             Case{"F3 in the chat box", Focus::Chat, true, true, Qt::Key_F3, {114}},
             Case{"F3 in the table area", Focus::Table, true, true, Qt::Key_F3, {114}},
             Case{"F3 in the message strip", Focus::Strip, true, true, Qt::Key_F3, {114}},
             Case{"F6 in the chat box without key preview", Focus::Chat, false, true, Qt::Key_F6, {117}},
             Case{"F3 in the table area without key preview", Focus::Table, false, true, Qt::Key_F3, {}},
             Case{"F7", Focus::Chat, true, true, Qt::Key_F7, {}},
             Case{"F1 in the chat box", Focus::Chat, true, true, Qt::Key_F1, {112, 112}},
             Case{"F1 without the plug-in", Focus::Chat, false, false, Qt::Key_F1, {}},
             Case{"Esc", Focus::Chat, true, true, Qt::Key_Escape, {}},
         }) {
        SCOPED_TRACE(k.name);
        auto table = AtTable(k.plugIn, k.keyPreview);
        Client &c = table->c();
        Press(c, k.focus, k.key);
        EXPECT_EQ(table->plugIn.keys, k.heard);
        EXPECT_EQ(c.link.bossHidden, k.key == Qt::Key_F1);
        if (k.key != Qt::Key_F1) {
            EXPECT_FALSE(c.form->isMinimized());
            EXPECT_EQ(table->t->hall.minimized, 0);
            EXPECT_EQ(c.results.Prop_ChatFocus, k.focus == Focus::Chat) << "kept by the chat box's focus";
        }
    }
}

// The handlers that hand their own key to the plug-in look at the code it
// hands back: that code decides whether the boss key follows.
TEST(PlugInKeys, TheCodeThePlugInHandsBackDecides)
{
    struct Case {
        const char *name;
        Focus focus;
        int key, answer;
        bool hidden;
    };
    for (const Case &k : {
             Case{"F2 turned into F1 in the window", Focus::Window, Qt::Key_F2, 112, true},
             Case{"F1 turned into F2 in the chat box", Focus::Chat, Qt::Key_F1, 113, false},
         }) {
        SCOPED_TRACE(k.name);
        auto table = AtTable(true, k.focus == Focus::Window);
        table->plugIn.keyAnswer = k.answer;
        Press(table->c(), k.focus, k.key);
        EXPECT_EQ(table->c().link.bossHidden, k.hidden);
        EXPECT_EQ(table->c().form->isMinimized(), k.hidden);
    }
}

// Alt and C in the table area, in either order and with no other key
// between, show the chat log; the detector is then cleared. The other
// handlers do not look at Alt and C.
TEST(ChatLogKey, AltThenCInTheTableArea)
{
    struct Case {
        const char *name;
        Focus focus;
        std::vector<int> keys;
        std::array<int, 2> after;  // the detector: {0, 0} after a pair
    };
    for (const Case &k : {
             Case{"Alt, C", Focus::Table, {Qt::Key_Alt, Qt::Key_C}, {0, 0}},
             Case{"C, Alt", Focus::Table, {Qt::Key_C, Qt::Key_Alt}, {0, 0}},
             Case{"Alt, Shift, C", Focus::Table, {Qt::Key_Alt, Qt::Key_Shift, Qt::Key_C}, {0, 1}},
             Case{"Alt, Alt", Focus::Table, {Qt::Key_Alt, Qt::Key_Alt}, {1, 0}},
             Case{"Alt, Esc leaves the detector as it was", Focus::Table, {Qt::Key_Alt, Qt::Key_Escape}, {1, 0}},
             Case{"in the chat box", Focus::Chat, {Qt::Key_Alt, Qt::Key_C}, {0, 0}},
             Case{"in the message strip", Focus::Strip, {Qt::Key_Alt}, {0, 0}},
         }) {
        SCOPED_TRACE(k.name);
        auto table = AtTable(false, true);
        Client &c = table->c();
        for (const int key : k.keys)
            Press(c, k.focus, key);
        EXPECT_EQ(c.window.hotKeyState, k.after);
        EXPECT_FALSE(c.form->isMinimized());
        EXPECT_TRUE(TakeSent(*table->t).empty());
    }
}

// Each pair of Alt and C opens the chat log when it is closed and closes
// it when it is open, as the chat button does; a log opened by the chat
// button is closed by the keys too.
TEST(ChatLogKey, EachPairOpensOrClosesTheChatLog)
{
    auto table = AtTable(false, true);
    Client &c = table->c();
    const auto logShown = [&] { return Forms::ChatLogLoaded(c) && c.window.chatLog->isVisible(); };
    ASSERT_FALSE(logShown());
    for (const bool shown : {true, false, true}) {
        Press(c, Focus::Table, Qt::Key_Alt);
        Press(c, Focus::Table, Qt::Key_C);
        EXPECT_EQ(logShown(), shown);
    }
    Press(c, Focus::Table, Qt::Key_C);
    Press(c, Focus::Table, Qt::Key_Alt);
    EXPECT_FALSE(logShown()) << "C then Alt is the same pair";
    SendClick(c.form->AnNiu[1]);  // 聊天
    ASSERT_TRUE(logShown());
    Press(c, Focus::Table, Qt::Key_Alt);
    Press(c, Focus::Table, Qt::Key_C);
    EXPECT_FALSE(logShown());
}

// The main tick's hiding after repeated time-outs is the table area's boss
// key: every pop-up of that variant goes and the plug-in hears F1 once.
TEST(BossKey, RepeatedTimeOutsPressItInTheTableArea)
{
    auto table = AtTable(true, false);
    Client &c = table->c();
    TestClient &t = *table->t;
    DealHand(t, {0x41, 0x41, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83, 0x25, 0x25, 0x27, 0x28, 0x29, 0x45}, kOwn, kOwn,
             0x87, 0x86);
    TakeSent(t);
    OpenPopUps(c);
    // The quit dialog was answered: one still up keeps the player at the
    // table.
    SendClick(Forms::QuitDialog(c).pbCancel);
    table->plugIn.bankStates.clear();
    c.link.timeoutLimit = 1;
    Dispatch(t, OfferFrame(kOwn, OP_PASS, 2));
    for (int s = 0; s < 3; ++s) {
        t.clock.now += 1.0;
        t.Tick();
    }
    EXPECT_TRUE(c.link.bossHidden);
    EXPECT_TRUE(c.form->isMinimized());
    EXPECT_EQ(t.hall.minimized, 1);
    EXPECT_FALSE(Forms::ScoreForm(c).isVisible());
    EXPECT_FALSE(Forms::HeroForm(c).isVisible());
    EXPECT_FALSE(Forms::HorseNotice(c).isVisible());
    EXPECT_FALSE(Forms::QuitDialogShown(c));
    EXPECT_EQ(table->plugIn.keys, std::vector<int>{112});
    EXPECT_EQ(c.link.thinkTime, 0);
}

} // namespace
