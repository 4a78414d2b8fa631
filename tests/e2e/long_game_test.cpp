// The real client, offscreen, plays hand after hand against the stand-in
// server with talking robots and a seat shuffle every other hand, its own
// turns left to the automatic play. Whatever a hand makes (bubbles,
// timers, claim words, pictures on the table, windows of the end of the
// hand) is made once and used again: from the third hand on, the table
// window and each of its windows hold as many objects after each hand as
// after the one before, and no window is made twice.
#include "game_server.h"
#include "loopback.h"
#include "quick_table.h"
#include "test_client.h"
#include "window/chat_log.h"
#include "window/main_form.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMap>

#include <gtest/gtest.h>

namespace {

// The objects of the program by window and class: the table window's own
// ("table/QLabel"), those of each window it owns ("Score/QListWidget"),
// the windows themselves ("window: Score") and windows of no owner.
using Census = QMap<QString, int>;

void CountUnder(const QObject *parent, const QString &window, Census &out)
{
    for (const QObject *o : parent->children()) {
        const QString kind = QString::fromLatin1(o->metaObject()->className());
        const auto *w = qobject_cast<const QWidget *>(o);
        if (w && w->isWindow()) {
            ++out[QStringLiteral("window: ") + kind];
            CountUnder(o, kind, out);
        } else {
            ++out[window + u'/' + kind];
            CountUnder(o, window, out);
        }
    }
}

Census LiveObjects(Client &c)
{
    Census out;
    CountUnder(c.form.get(), QStringLiteral("table"), out);
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (!w->parent())
            ++out[QStringLiteral("unowned window: ") + QString::fromLatin1(w->metaObject()->className())];
    return out;
}

// What changed from one hand to the next. A window made on first use (the
// first bubble of a seat, say) brings its objects once; those of a window
// that was there before and after must stay as they were.
QString Growth(const Census &before, const Census &after)
{
    QString out;
    QStringList keys = before.keys() + after.keys();
    keys.removeDuplicates();
    for (const QString &key : keys) {
        const QString window = key.section(u'/', 0, 0);
        const QString shell = QStringLiteral("window: ") + window;
        if (key.contains(u'/') && window != QStringLiteral("table") && before.value(shell) != after.value(shell))
            continue;
        if (!key.startsWith(QStringLiteral("window: ")) && before.value(key) != after.value(key))
            out += QStringLiteral("%1 %2 -> %3; ").arg(key).arg(before.value(key)).arg(after.value(key));
    }
    return out;
}

TEST(LongGameEndToEnd, EveryHandAfterTheSecondLeavesAsManyObjectsAsTheOneBefore)
{
    constexpr int kHands = 6;
    TestClient t;
    // The build's phrase lists, beside the program and with the robots: one
    // line of each robot's talk is a quick phrase, shown in a bubble.
    const QString phrases = QDir(t.app.ProgramDir()).filePath(QStringLiteral("chat.ini"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(MJ_BIN_DIR "/chat.ini"), phrases));
    GameServer::Options o = QuickTable(7, kHands);
    o.shuffleEvery = 2;
    o.shuffleShowMs = 300;
    o.robotChat = true;
    o.chatIni = phrases;
    o.robotChatSpanMs = 3000;
    GameServer server(o);
    ASSERT_TRUE(server.Listen());

    t.clock.stepPerRead = 0.3;  // waits and countdowns pass in a few ticks
    Client &c = t.c();
    std::vector<Census> afterHand;
    c.results.onSheet = [&](const QString &) {
        // Counted once the sheet's handler has run to its end.
        QMetaObject::invokeMethod(
            c.form.get(), [&] { afterHand.push_back(LiveObjects(c)); }, Qt::QueuedConnection);
    };
    ASSERT_TRUE(c.form->Form_Load(QStringLiteral("ann$pw$127.0.0.1$%1$桌$0$$$$$0$$$0$0$").arg(server.Port())));
    ASSERT_TRUE(WaitUntil([&] { return int(afterHand.size()) >= kHands || t.app.Ended(); }))
        << afterHand.size() << " hands";
    ASSERT_FALSE(t.app.Ended());
    EXPECT_GT(Forms::ChatLogLineCount(c), 0) << "the robots talked";
    EXPECT_GT(afterHand.back().value(QStringLiteral("window: frmSpeakBox")), 0) << "and said quick phrases";

    for (int h = 2; h < kHands; ++h) {
        SCOPED_TRACE(h + 1);
        EXPECT_EQ(Growth(afterHand[std::size_t(h - 1)], afterHand[std::size_t(h)]).toStdString(), "");
    }
    // One bubble for each seat at most, and one of every other window.
    for (auto it = afterHand.back().begin(); it != afterHand.back().end(); ++it) {
        SCOPED_TRACE(qPrintable(it.key()));
        if (it.key() == QStringLiteral("window: frmSpeakBox")) {
            EXPECT_LE(it.value(), 4);
        } else if (it.key().startsWith(QStringLiteral("window: "))) {
            EXPECT_EQ(it.value(), 1);
        }
    }
}

} // namespace
