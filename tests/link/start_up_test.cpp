// Start-up from the hall's command line: one instance, the video switch
// file, the connection modes, the caption, and the hall's messages.
#include "link/commands.h"
#include "link/hall_link.h"
#include "loopback.h"
#include "platform/tcp_client.h"
#include "test_client.h"
#include "window/main_form.h"
#include "window/table_controls.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

namespace {

// Drives Form_Load with the hall's $-separated command line on a fresh TestClient, then reads back
// what start-up left behind: message boxes, link and video state, widgets, files in the program
// directory, and posts to the hall. Form_Load returns false when the instance check refuses the
// start and true in the other tests, which go on to look at the state only after that. The line's
// order matters throughout: the second field is the password, the third the host, the fourth the
// port and the sixth the place or connection mode. This helper returns the video switch file's
// text, or an empty string when it cannot be opened.
QString IniText(TestClient &t)
{
    QFile f(QDir(t.app.ProgramDir()).filePath(QStringLiteral("vidiosetting.ini")));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

// Another instance running, or a lock file that cannot be used: a message
// that says which, and the end. The hall's title is not known yet at that
// point (it comes with the command line), so no hall is restored.
TEST(StartUp, WithoutTheOneInstanceLockItEnds)
{
    using Outcome = platform::InstanceLock::Outcome;
    struct Case {
        const char *name;
        platform::InstanceCheck check;
        QString message;
    };
    // A taken lock gives a fixed message without the path, while a failed one names both the path
    // and the system's error text.
    for (const Case &k :
         {Case{"another instance runs", {Outcome::Taken, QStringLiteral("/run/user/7/t.lock"), {}},
               QStringLiteral("Morvane游戏已经运行！")},
          Case{"the lock file cannot be opened",
               {Outcome::Failed, QStringLiteral("/gone/t.lock"), QStringLiteral("No such file or directory")},
               QStringLiteral("无法打开锁文件 /gone/t.lock：No such file or directory")}}) {
        SCOPED_TRACE(k.name);
        TestClient t;
        t.c().link.hallTitle.clear();  // as the program starts
        t.app.instance = k.check;
        // The sixth field is 0, which connects in the "direct" case further down, so the closed
        // socket checked below is due to the lock alone.
        EXPECT_FALSE(t.c().form->Form_Load(QStringLiteral("a$b$127.0.0.1$1$p$0$$$$$0$$$0$0$")));
        // Stops the test here on a wrong count, because the next lines index the first box.
        ASSERT_EQ(t.app.boxes.size(), 1u);
        EXPECT_EQ(t.app.boxes[0].first, k.message);
        EXPECT_EQ(t.app.boxes[0].second, QStringLiteral("警告"));
        EXPECT_EQ(t.hall.restored, 0);
        EXPECT_TRUE(t.app.Ended());
        EXPECT_EQ(t.c().form->Winsock1->State(), platform::TcpClient::sckClosed) << "nothing connects";
    }
}

TEST(StartUp, VideoSwitchFile)
{
    struct Case {
        const char *name;
        const char *existing;  // file content, or nullptr for no file
        bool videoOn;
    };
    // The "on" case differs from "off" in letter case and has spaces around the key and value, so
    // both must be tolerated. Only a missing file defaults to on; a value that is no number counts
    // as off.
    for (const Case &k : {Case{"missing: written as on", nullptr, true},
                          Case{"off", "[vidiosetting]\r\nvidiovalue=0\r\n", false},
                          Case{"on", "[VidioSetting]\r\n VIDIOVALUE = 1\r\n", true},
                          Case{"not a number", "[vidiosetting]\r\nvidiovalue=x\r\n", false}}) {
        SCOPED_TRACE(k.name);
        TestClient t;
        if (k.existing) {
            // The file is closed, and so flushed, when it goes out of scope at the end of this
            // block, before Form_Load reads it.
            QFile f(QDir(t.app.ProgramDir()).filePath(QStringLiteral("vidiosetting.ini")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(k.existing);
        }
        ASSERT_TRUE(t.c().form->Form_Load(QStringLiteral("a$b$10.1.2.3$1$p$9$$$$$0$$$0$0$")));
        EXPECT_EQ(t.c().video.videoOn, k.videoOn);
        EXPECT_EQ(t.c().video.relayConfigured, k.videoOn);
        EXPECT_EQ(t.c().form->P2PSocket1->RelayHost, k.videoOn ? QStringLiteral("10.1.2.3") : QString());
        // The relay takes its host from the line's third field but not its port: the line says 1
        // and 8888 is expected.
        EXPECT_EQ(t.c().form->P2PSocket1->RelayPort, k.videoOn ? 8888 : 0);
        EXPECT_EQ(t.c().form->P2PSocket1->UserCount, k.videoOn ? 3 : 0);
        if (!k.existing) {
            EXPECT_TRUE(IniText(t).contains(QStringLiteral("vidiovalue=1")));
        }
    }
}

TEST(StartUp, ConnectionModesAndCaption)
{
    struct Case {
        const char *name;
        QString line;
        bool connects;
        QString hallTitle;
        int thinkTime;
    };
    LoopbackPeer peer;
    const QString port = QString::number(peer.Port());
    // "direct" and "own caption" differ only in the eleventh field. With 0 the titles in the line
    // are ignored and the think time is 8; with 1 the twelfth field becomes the hall title, the
    // thirteenth the window caption, and the think time is 15. A sixth field of 3 prevents
    // connecting in the full line, but not in the short lines that end there.
    const std::vector<Case> cases{
        {"direct", (QStringLiteral("a$b$127.0.0.1$%1$p$0$$$$$0$大厅$我的桌$0$0$").arg(port)), true,
         QStringLiteral("Tolvane"), 8},
        {"no connection mode", (QStringLiteral("a$b$127.0.0.1$%1$p$3$$$$$0$$$0$0$").arg(port)), false,
         QStringLiteral("Tolvane"), 8},
        {"own caption", (QStringLiteral("a$b$127.0.0.1$%1$p$0$$$$$1$大厅$我的桌$0$0$").arg(port)), true,
         QStringLiteral("大厅"), 15},
        // An onlooker's number after the place is not a connection mode:
        // 5 is no proxy, 3 is no refusal to connect.
        {"onlooker of player 5", (QStringLiteral("a$b$127.0.0.1$%1$p$5").arg(port)), true, QStringLiteral("Tolvane"),
         8},
        {"onlooker of player 3", (QStringLiteral("a$b$127.0.0.1$%1$p$3").arg(port)), true, QStringLiteral("Tolvane"),
         8},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        TestClient t;
        ASSERT_TRUE(t.c().form->Form_Load(k.line));
        EXPECT_EQ(t.c().form->TimerBong->isActive(), k.connects);
        EXPECT_EQ(t.c().link.loginTimer.on, k.connects);
        // Compared with closed rather than connected, since the connect is asynchronous and may
        // still be under way when Form_Load returns.
        EXPECT_EQ(t.c().form->Winsock1->State() != platform::TcpClient::sckClosed, k.connects);
        EXPECT_EQ(t.c().link.hallTitle, k.hallTitle);
        EXPECT_EQ(t.c().link.thinkTime, k.thinkTime);
        // A think time of 15 singles out the "own caption" case, the one whose line sets the
        // window title.
        if (k.thinkTime == 15) {
            EXPECT_EQ(t.c().form->windowTitle(), QStringLiteral("我的桌"));
        }
        // Expected in every case, even the one that does not connect.
        EXPECT_EQ(t.c().form->Sysmsg[0]->item(0)->text(), QStringLiteral("正在连接服务器..."));
        EXPECT_GE(t.hall.restored, 1);
    }
}

TEST(StartUp, ThePasswordIsShownNowhere)
{
    TestClient t;
    const QString password = QStringLiteral("Pa55w0rdXYZ");
    // The eleventh field is 1, so the caption is taken from the line that also carries the
    // password.
    ASSERT_TRUE(t.c().form->Form_Load(QStringLiteral("a$%1$127.0.0.1$9$p$0$$$$$1$t$cap$0$0$").arg(password)));
    EXPECT_FALSE(t.c().form->windowTitle().contains(password));
    // findChildren searches the whole widget tree, so labels and edits nested in panels are
    // covered too.
    for (const QWidget *w : t.c().form->findChildren<QWidget *>()) {
        if (const auto *label = qobject_cast<const QLabel *>(w)) {
            EXPECT_FALSE(label->text().contains(password));
        }
        if (const auto *edit = qobject_cast<const QLineEdit *>(w)) {
            EXPECT_FALSE(edit->text().contains(password));
        }
    }
    // Looks for the password in files start-up may have written, at any depth. It is plain ASCII,
    // so its Latin-1 bytes also match UTF-8 text.
    QDirIterator files(t.app.ProgramDir(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile f(files.next());
        // A file that failed to open would read as empty and pass the check below unnoticed.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains(password.toLatin1())) << qPrintable(f.fileName());
    }
}

TEST(StartUp, TheHallsMessagesReachTheTableWindowOnceStarted)
{
    TestClient t;
    // Mode 3 starts the client without connecting, so no peer is needed here.
    ASSERT_TRUE(t.c().form->Form_Load(QStringLiteral("a$b$127.0.0.1$9$p$3$$$$$0$$$0$0$")));
    ASSERT_TRUE(t.hall.receiver);
    t.c().table.inHand = true;
    // Calls the hook as the hall would; the client answers by posting the same message back.
    t.hall.receiver(WM_HALL_INGAME);
    EXPECT_EQ(t.hall.posted.back(), WM_HALL_INGAME);
    t.c().table.inHand = false;  // between hands the close ends the program
    t.c().form->close();
    EXPECT_FALSE(t.hall.receiver) << "closing the window takes the hook away";
}

} // namespace
