// A whole game with the props plug-in: the stand-in plug-in is loaded from
// its library through the plug-in loader, the server's plug-in frames reach
// it, its tips and texts show at the table, its packets go to the server and
// are answered, and its prop gold lines stand on every hand's sheet (after
// the treasure boxes, which run with its box layout).
#include "game_server.h"
#include "link/commands.h"
#include "loopback.h"
#include "quick_table.h"
#include "hand_engine.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "server_books.h"
#include "standin_props.h"
#include "test_client.h"
#include "window/chat_log.h"
#include "window/main_form.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPluginLoader>

#include <gtest/gtest.h>

namespace {

QString AllLines(const QListWidget *list)
{
    QStringList out;
    for (int k = 0; k < list->count(); ++k)
        out << list->item(k)->text();
    return out.join(u'\n');
}

TEST(PropsGameEndToEnd, TwoHandsWithTheStandinPlugin)
{
    constexpr int kHands = 2;
    GameServer::Options o = QuickTable(7, kHands);
    o.props = true;
    GameServer server(o);
    ASSERT_TRUE(server.Listen());
    int packetsAnswered = 0, scoreFrames = 0;
    QObject::connect(&server, &GameServer::TableNews, [&](const QString &line) {
        packetsAnswered += line.startsWith(QStringLiteral("props packet from the client"));
        scoreFrames += line.contains(QStringLiteral("props score frame sent"));
    });

    TestClient t;
    t.clock.stepPerRead = 0.3;
    Client &c = t.c();
    c.results.Prop_Dir = QStringLiteral(MJ_BIN_DIR "/plugin/tools");
    std::vector<QString> sheets;
    QStringList propLinesSeen;
    QStringList wrongTotals;
    bool promptBeforeLastSheet = false;
    c.results.onSheet = [&](const QString &line) {
        sheets.push_back(line);
        promptBeforeLastSheet = promptBeforeLastSheet || Forms::OtherExitLoaded(c);
        // Each position's 总分 is the hand score the server sent its seat
        // (screen position v sits in server seat (own - v) mod 4).
        // On the first sheet each 初始 is the coins the player sat down
        // with: the server has already taken the next hand's fee, which the
        // sheet, later with the plug-in, must not show as this hand's.
        if (const engine::Hand *hand = server.CurrentHand()) {
            for (int v = 0; v < 4; ++v) {
                const int seat = ServerSeatOf(server.OwnIndex(), v);
                const std::int64_t final = hand->Result().scores[std::size_t(seat)].final;
                const QStringList lines = AllLines(Forms::ScoreForm(c).State[std::size_t(v)]).split(u'\n');
                const QString expected = QStringLiteral("总分：%1金币").arg(final);
                if (!lines.contains(expected))
                    wrongTotals << QStringLiteral("sheet %1 position %2: no %3").arg(sheets.size()).arg(v).arg(expected);
                const QString initial =
                    QStringLiteral("初始：%1金币").arg(std::int64_t(server.Coins(seat) + o.fee) - final);
                if (sheets.size() == 1 && lines.value(0) != initial)
                    wrongTotals << QStringLiteral("sheet 1 position %1: %2, not %3").arg(v).arg(lines.value(0), initial);
            }
        }
        // Each sheet as it is shown: the plug-in's line of each position.
        const Score &score = Forms::ScoreForm(c);
        for (QListWidget *list : score.State)
            if (AllLines(list).contains(QStringLiteral("道具奖励")))
                propLinesSeen << AllLines(list);
    };
    ASSERT_TRUE(c.form->Form_Load(
        QStringLiteral("ann$pw$127.0.0.1$%1$桌$0$$$$$0$$$1$%2$").arg(server.Port()).arg(int(StandinProps::WithBoxes))));
    ASSERT_TRUE(WaitUntil([&] { return int(sheets.size()) >= kHands && server.GameOver(); }))
        << sheets.size() << " sheets";

    // Loaded from the library, and running with its boxes.
    ASSERT_TRUE(c.results.Prop_Loader);
    EXPECT_TRUE(c.results.Prop_Loader->isLoaded());
    auto *plugin = dynamic_cast<StandinProps *>(c.results.Prop_Dll);
    ASSERT_NE(plugin, nullptr);
    EXPECT_GE(c.results.Prop_GameDllState, PROP_RUNNING);
    // Five events, a score frame and a packet's answer per hand at least.
    EXPECT_EQ(scoreFrames, kHands);
    EXPECT_GE(plugin->FramesTaken(), kHands * 8);
    EXPECT_GE(packetsAnswered, kHands) << "the plug-in's packets reached the server";

    const QString log = AllLines(Forms::ChatLog(c).Text1);
    EXPECT_TRUE(log.contains(QStringLiteral("欢迎使用道具商城"))) << qPrintable(log);
    EXPECT_TRUE(log.contains(QStringLiteral("已收到：查询道具余额"))) << "the server's answer to the packet";
    // Its F2 came, yet the chat box is as the player left it.
    EXPECT_FALSE(c.form->Chat->text().contains(QStringLiteral("你对"))) << qPrintable(c.form->Chat->text());
    EXPECT_TRUE(c.link.whisperPrefix.isEmpty());

    // Every hand's sheet has its prop gold line.
    EXPECT_GE(propLinesSeen.size(), kHands);
    EXPECT_TRUE(propLinesSeen.join(u'\n').contains(QStringLiteral("金币")));
    EXPECT_TRUE(wrongTotals.isEmpty()) << qPrintable(wrongTotals.join(u'\n'));

    // The server ends the game after the last hand: its prompt comes after
    // the last hand's boxes and sheet, never over them.
    ASSERT_TRUE(WaitUntil([&] { return c.link.tableClosed; })) << "the server's end of the game";
    EXPECT_TRUE(Forms::OtherExitLoaded(c));
    EXPECT_FALSE(promptBeforeLastSheet);
    EXPECT_EQ(int(sheets.size()), kHands);
    EXPECT_FALSE(t.app.Ended());
}

} // namespace
