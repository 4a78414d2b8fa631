// A chat line typed in the real client (offscreen) travels to the stand-in
// server over loopback and comes back into the client's own chat log and
// message strip, as every line does; a whisper to a robot comes back to
// its speaker too, so he sees that it went.
#include "game_server.h"
#include "loopback.h"
#include "test_client.h"
#include "window/chat_log.h"
#include "window/main_form.h"
#include "window/table_controls.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QStringList LogLines(Client &c)
{
    QStringList out;
    if (!Forms::ChatLogLoaded(c))
        return out;
    for (int i = 0; i < c.window.chatLog->Text1->count(); ++i)
        out << c.window.chatLog->Text1->item(i)->text();
    return out;
}

void TypeLine(MainForm &f, const QString &text)
{
    QTest::keyClicks(f.Chat, text);
    QTest::keyClick(f.Chat, Qt::Key_Return);
}

TEST(ChatEndToEnd, ATypedLineComesBackFromTheServerIntoTheLog)
{
    GameServer::Options o;
    o.table = true;
    o.seed = 7;
    o.paceMs = 10;
    o.handPaceMs = o.drawPauseMs = o.robotThinkMs = 200;
    GameServer server(o);
    ASSERT_TRUE(server.Listen());

    TestClient t;
    t.clock.stepPerRead = 0.05;
    Client &c = t.c();
    MainForm &f = *c.form;
    ASSERT_TRUE(f.Form_Load(QStringLiteral("ann$pw$127.0.0.1$%1$桌$0$$$$$0$$$0$0$").arg(server.Port())));
    ASSERT_TRUE(WaitUntil(
        [&] {
            return c.link.loggedIn && c.table.custom[0].Seat != 0 && !c.link.users[0].NickName.isEmpty() &&
                   !c.link.users[1].NickName.isEmpty();
        }));

    TypeLine(f, QStringLiteral("hello table"));
    ASSERT_TRUE(WaitUntil([&] { return LogLines(c).contains(QStringLiteral(" 你说道: hello table")); }))
        << LogLines(c).join(u'|').toStdString();
    // The strip's first line holds the welcome; the newest line is below.
    ASSERT_EQ(f.Sysmsg[1]->count(), 1);
    EXPECT_EQ(f.Sysmsg[1]->item(0)->text(), QStringLiteral("你说道: hello table"));
    EXPECT_TRUE(f.Chat->text().isEmpty());
    EXPECT_EQ(c.window.chatBlinkCount, 0) << "the own line does not flash the chat button";

    // A whisper to the left robot comes back to its speaker, ahead of the
    // public line after it.
    ASSERT_TRUE(WaitUntil([&] { return c.link.chatAllowed; }));
    Q_EMIT f.Tou[1]->clicked();
    TypeLine(f, QStringLiteral("psst"));
    ASSERT_TRUE(WaitUntil([&] { return c.link.chatAllowed; }));
    TypeLine(f, QStringLiteral("again"));
    ASSERT_TRUE(WaitUntil([&] { return LogLines(c).contains(QStringLiteral(" 你说道: again")); }));
    EXPECT_EQ(LogLines(c), (QStringList{QStringLiteral(" 你说道: hello table"),
                                        QStringLiteral(" 你对%1说:psst").arg(c.link.users[1].NickName),
                                        QStringLiteral(" 你说道: again")}));
}

} // namespace
