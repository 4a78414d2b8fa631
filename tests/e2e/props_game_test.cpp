// A whole game with the props plug-in: the stand-in plug-in is loaded from
// its library through the plug-in loader, the server's plug-in frames reach
// it, its tips and texts show at the table, its packets go to the server and
// are answered, and its prop gold lines stand on every hand's sheet (after
// the treasure boxes, which run with its box layout). The table pays the
// prop gold its frames award: the coins under the names and the totals are
// the server's after every hand.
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
    // Every seat's coins as each hand starts, by server seat: those the
    // players sat down with, then those after each hand's money, prop gold
    // and fee (told once the fee's frames are out, before the client can
    // ready for the next hand).
    std::vector<std::array<std::uint64_t, 4>> coinsAtStart;
    const auto coins = [&] {
        std::array<std::uint64_t, 4> now{};
        for (int s = 0; s < 4; ++s)
            now[std::size_t(s)] = server.Coins(s);
        return now;
    };
    QObject::connect(&server, &GameServer::TableNews, [&](const QString &line) {
        packetsAnswered += line.startsWith(QStringLiteral("props packet from the client"));
        scoreFrames += line.contains(QStringLiteral("props score frame sent"));
        if (line.startsWith(QStringLiteral("seated: ")) || line.startsWith(QStringLiteral("table fee ")))
            coinsAtStart.push_back(coins());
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
        // (screen position v sits in server seat (own - v) mod 4); its
        // 最终分 and its total take the prop gold the table paid.
        // Each 初始 is the coins the hand began with, the server's: the
        // last hand's prop gold in, and not the fee the server has already
        // taken for the next hand, which the sheet, later with the
        // plug-in, must not show as this hand's.
        const std::size_t k = sheets.size() - 1;
        if (const engine::Hand *hand = server.CurrentHand(); hand && k < coinsAtStart.size()) {
            for (int v = 0; v < 4; ++v) {
                const int seat = ServerSeatOf(server.OwnIndex(), v);
                const auto s = std::size_t(seat);
                const std::int64_t final = hand->Result().scores[s].final;
                const Score &score = Forms::ScoreForm(c);
                const QStringList lines = AllLines(score.State[std::size_t(v)]).split(u'\n');
                const QString expected = QStringLiteral("总分：%1金币").arg(final);
                if (!lines.contains(expected))
                    wrongTotals << QStringLiteral("sheet %1 position %2: no %3").arg(sheets.size()).arg(v).arg(expected);
                const QString initial = QStringLiteral("初始：%1金币").arg(coinsAtStart[k][s]);
                if (lines.value(0) != initial)
                    wrongTotals << QStringLiteral("sheet %1 position %2: %3, not %4")
                                       .arg(sheets.size())
                                       .arg(v)
                                       .arg(lines.value(0), initial);
                const QString last = QStringLiteral("最终分：%1金币").arg(final + std::int64_t(server.PropGold()[s]));
                if (AllLines(score.State[std::size_t(v) + 4]) != last)
                    wrongTotals << QStringLiteral("sheet %1 position %2: %3, not %4")
                                       .arg(sheets.size())
                                       .arg(v)
                                       .arg(AllLines(score.State[std::size_t(v) + 4]), last);
                if (c.results.runningTotal[std::size_t(v)] != double(server.Totals()[s]))
                    wrongTotals << QStringLiteral("sheet %1 position %2: total %3, not %4")
                                       .arg(sheets.size())
                                       .arg(v)
                                       .arg(c.results.runningTotal[std::size_t(v)])
                                       .arg(server.Totals()[s]);
            }
        } else {
            wrongTotals << QStringLiteral("sheet %1 came before its hand's start was told").arg(sheets.size());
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
    // The last hand's prop gold and fee are in the coins under the names
    // as in the server's.
    QStringList wrongCoins;
    for (int v = 0; v < 4; ++v) {
        const QString want = QStringLiteral("%1金币").arg(server.Coins(ServerSeatOf(server.OwnIndex(), v)));
        if (c.form->Cash[std::size_t(v)]->text() != want)
            wrongCoins << QStringLiteral("position %1: %2, not %3").arg(v).arg(c.form->Cash[std::size_t(v)]->text(), want);
    }
    EXPECT_TRUE(wrongCoins.isEmpty()) << qPrintable(wrongCoins.join(u'\n'));
    EXPECT_FALSE(promptBeforeLastSheet);
    EXPECT_EQ(int(sheets.size()), kHands);
    EXPECT_FALSE(t.app.Ended());
}

} // namespace
