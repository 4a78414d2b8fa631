// The nine table buttons: what each click opens, sends or hides, the props
// bank they close on the way, their hover pictures, and the bank button.
#include "../table/hand_fixture.h"
#include "list_items.h"
#include "results/hero_board.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "table/gbk.h"
#include "table/resource_pictures.h"
#include "send_click.h"
#include "window/quit_dialog.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPointF>
#include <QUrl>

#include <functional>
#include <optional>
#include <span>

namespace {

constexpr int kOwn = 1;

// A player in a hand, the table window shown, the plug-in running or not.
std::unique_ptr<TestClient> AtTable(PluginRecorder *plugIn = nullptr)
{
    auto t = PlayingClient(0, kOwn);
    Client &c = t->c();
    c.form->SetWindowTw({1200, 900, 15600, 11940});
    c.form->show();
    c.link.users[0].NickName = QStringLiteral("alice");
    if (plugIn) {
        c.results.Prop_Dll = plugIn;
        c.results.Prop_GameDllState = PROP_RUNNING;
    }
    t->hall.minimized = 0;
    return t;
}

void Click(Client &c, int i)
{
    Q_EMIT c.form->AnNiu[std::size_t(i)]->clicked();
}

// The chat frames queued for the server: the text they carry and value(1).
struct ChatSent {
    QString text;
    int whisperSeat = 0;
    bool operator==(const ChatSent &) const = default;
};
std::vector<ChatSent> TakeChat(TestClient &t)
{
    std::vector<ChatSent> out;
    auto &ring = t.c().link.sendRing;
    while (ring.Unread() >= wire::FRAME_SIZE) {
        const wire::Frame f = ring.TakeFrame();
        if (f[3] != CMD_CHAT)
            continue;
        out.push_back({Gbk::Decode(std::span(f).subspan(16, 200)), f[10] << 8 | f[11]});
    }
    return out;
}

TEST(TableButtons, TheChatLineGoesToTheTableOrAsAWhisper)
{
    const QString prefix = QStringLiteral("你对bob说:");
    struct Case {
        const char *name;
        QString prefix, text;
        std::optional<ChatSent> sent;  // none: nothing sent, the box keeps its text
    };
    for (const Case &k : {
             Case{"public", {}, QStringLiteral("你好"), ChatSent{QStringLiteral("alice说道: 你好"), 0}},
             Case{"whisper", prefix, prefix + QStringLiteral("快点"), ChatSent{QStringLiteral("alice对bob说:快点"), 4}},
             Case{"empty", {}, {}, std::nullopt},
             Case{"blanks only", {}, QStringLiteral("   "), std::nullopt},
             Case{"the prefix alone with blanks", prefix, prefix + QStringLiteral("  "), std::nullopt},
             // Only a box that opens with the prefix whispers: the box
             // shows what goes out.
             Case{"the prefix not at the front", prefix, QStringLiteral("喂") + prefix + QStringLiteral("快点"),
                  ChatSent{QStringLiteral("alice说道: 喂你对bob说:快点"), 0}},
             Case{"the prefix gone from the text", prefix, QStringLiteral("hi"),
                  ChatSent{QStringLiteral("alice说道: hi"), 0}},
         }) {
        SCOPED_TRACE(k.name);
        auto t = AtTable();
        Client &c = t->c();
        c.link.whisperPrefix = k.prefix;
        c.link.whisperSeat = 4;
        c.form->Chat->setText(k.text);
        Click(c, 0);
        const std::vector<ChatSent> sent = TakeChat(*t);
        if (!k.sent) {
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(c.form->Chat->text(), k.text);
            EXPECT_EQ(c.link.whisperPrefix, k.prefix);
            continue;
        }
        EXPECT_EQ(sent, std::vector<ChatSent>{*k.sent});
        EXPECT_TRUE(c.form->Chat->text().isEmpty());
        EXPECT_TRUE(c.link.whisperPrefix.isEmpty()) << "the next line is public";
        EXPECT_EQ(c.link.whisperSeat, 4);
        // The next line goes to the whole table.
        c.form->Chat->setText(QStringLiteral("再见"));
        Click(c, 0);
        EXPECT_EQ(TakeChat(*t), (std::vector<ChatSent>{{QStringLiteral("alice说道: 再见"), 0}}));
    }
}

// The settings, score, hero and quit buttons toggle their windows and
// close the plug-in's bank both ways; without the plug-in nothing reaches
// it.
TEST(TableButtons, WindowButtonsToggleAndCloseTheBank)
{
    struct Case {
        int button;
        std::function<QWidget *(Client &)> window;  // none while the window is still to come
    };
    const Case cases[] = {
        {3, nullptr},
        {5, [](Client &c) -> QWidget * { return &Forms::ScoreForm(c); }},
        {6, [](Client &c) -> QWidget * { return &Forms::HeroForm(c); }},
        {8, [](Client &c) -> QWidget * { return &Forms::QuitDialog(c); }},
    };
    for (const Case &k : cases) {
        for (const bool running : {true, false}) {
            SCOPED_TRACE(testing::Message() << "button " << k.button << (running ? " with" : " without")
                                            << " the plug-in");
            PluginRecorder plugIn;
            auto t = AtTable(&plugIn);
            Client &c = t->c();
            if (!running)
                c.results.Prop_GameDllState = PROP_NOT_LOADED;
            Click(c, k.button);
            if (k.window) {
                EXPECT_TRUE(k.window(c)->isVisible());
            }
            Click(c, k.button);
            if (k.window) {
                EXPECT_FALSE(k.window(c)->isVisible());
            }
            EXPECT_EQ(plugIn.bankStates, running ? (std::vector<int>{2, 2}) : std::vector<int>{});
            EXPECT_TRUE(plugIn.keys.empty());
            EXPECT_TRUE(TakeSent(*t).empty());
            EXPECT_FALSE(c.form->isMinimized());
        }
    }
}

TEST(TableButtons, TheRulesButtonOpensThePageInTheBrowserOrSaysThereIsNone)
{
    const QString none = QStringLiteral("本机没有可用的浏览器，无法打开游戏规则页面");
    for (const bool browser : {true, false}) {
        SCOPED_TRACE(browser);
        auto t = AtTable();
        t->app.browser = browser;
        SendClick(t->c().form->AnNiu[7]);  // 规则
        EXPECT_EQ(t->app.opened,
                  std::vector<QUrl>{QUrl(QStringLiteral("http://morvane.example/gameinfo/mrvn/index.php"))});
        QStringList strip;
        for (const QListWidget *line : t->c().form->Sysmsg)
            strip << ListItems(line);
        // Over both rows where one row does not hold it readably.
        EXPECT_EQ(strip.join(QString()).contains(none), !browser) << qPrintable(strip.join(u'|'));
        EXPECT_TRUE(TakeSent(*t).empty());
        EXPECT_FALSE(t->c().form->isMinimized());
    }
}

// The hide button puts the boards away and minimises the table and the
// hall through the window's own boss key: F1 reaches the plug-in once, and
// the player keeps the think time (only the keys in the controls take it).
TEST(TableButtons, HideMinimisesTheTableAndTheHallAsTheBossKey)
{
    for (const bool running : {true, false}) {
        SCOPED_TRACE(running);
        PluginRecorder plugIn;
        auto t = AtTable(&plugIn);
        Client &c = t->c();
        if (!running)
            c.results.Prop_GameDllState = PROP_NOT_LOADED;
        Click(c, 5);
        Click(c, 6);
        plugIn.bankStates.clear();
        Click(c, 4);
        EXPECT_TRUE(c.form->isMinimized());
        EXPECT_FALSE(Forms::ScoreForm(c).isVisible());
        EXPECT_FALSE(Forms::HeroForm(c).isVisible());
        EXPECT_EQ(t->hall.minimized, 1);
        EXPECT_TRUE(c.link.bossHidden);
        EXPECT_EQ(c.link.thinkTime, 8);
        EXPECT_EQ(plugIn.keys, running ? std::vector<int>{112} : std::vector<int>{});
        EXPECT_TRUE(TakeSent(*t).empty());
        // Restoring the table ends the hiding.
        c.form->showNormal();
        EXPECT_FALSE(c.link.bossHidden);
    }
}

TEST(TableButtons, TheBankButtonOpensThePlugInsBankWhileItRuns)
{
    for (const int state : {PROP_RUNNING, PROP_BOXES, PROP_NOT_LOADED, PROP_DISABLED}) {
        SCOPED_TRACE(state);
        PluginRecorder plugIn;
        auto t = AtTable(&plugIn);
        t->c().results.Prop_GameDllState = state;
        Q_EMIT t->c().form->Bank->clicked();
        EXPECT_EQ(plugIn.bankStates, state > 0 ? std::vector<int>{0} : std::vector<int>{});
    }
}

// The pointer over a button lights it (the ready button lit as 继续 also
// while it shows 开始); a move over a lit button loads nothing again, and
// leaving it puts its normal picture back.
TEST(TableButtons, HoverPicturesOnEnterAndLeave)
{
    auto t = AtTable();
    Client &c = t->c();
    const auto slot = [&](int s) { return c.pics.buttonPicIds[std::size_t(s)]; };
    const int hover[9] = {1, 3, 7, 9, 11, 13, 15, 17, 19};
    const int normal[9] = {0, 2, 6, 8, 10, 12, 14, 16, 18};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        PictureImage *b = c.form->AnNiu[std::size_t(i)];
        if (i == 2)
            Image_Resource::LoadResPicture(slot(4), "GIF", b);  // 开始, as armed again
        Q_EMIT b->mouseMove(Qt::NoButton, {3, 3});
        EXPECT_EQ(b->property("picId").toInt(), slot(hover[i]));
        EXPECT_FALSE(b->pixmap().isNull());
        EXPECT_TRUE(c.window.buttonHover[std::size_t(i)]);
        b->setProperty("picId", -1);
        Q_EMIT b->mouseMove(Qt::NoButton, {5, 5});
        EXPECT_EQ(b->property("picId").toInt(), -1) << "not loaded again";
        Q_EMIT b->mouseLeave();
        EXPECT_EQ(b->property("picId").toInt(), slot(normal[i]));
        EXPECT_FALSE(c.window.buttonHover[std::size_t(i)]);
    }
    // The pictures differ, so the player sees the change.
    for (int i = 0; i < 9; ++i)
        EXPECT_NE(slot(hover[i]), slot(normal[i]));
}

TEST(TableButtons, AnIndexOutsideTheNineDoesNothing)
{
    PluginRecorder plugIn;
    auto t = AtTable(&plugIn);
    Client &c = t->c();
    for (const int i : {-1, 9, 100})
        c.form->AnNiu_Click(i);
    EXPECT_TRUE(TakeSent(*t).empty());
    EXPECT_TRUE(plugIn.bankStates.empty());
    EXPECT_TRUE(t->app.opened.empty());
    EXPECT_FALSE(c.form->isMinimized());
    EXPECT_FALSE(Forms::QuitDialogLoaded(c));
}

} // namespace
