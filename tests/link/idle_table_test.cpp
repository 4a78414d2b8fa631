// The client waiting at the table, seated before the first deal and between
// hands once its ready has gone, against the stand-in server on loopback.
// The main tick goes on (it is the scheduler) but nothing on the table is
// drawn again while nothing changes; the chat button still flashes for a
// line from another player, and then rests again.
#include "../table/hand_fixture.h"
#include "game_server.h"
#include "loopback.h"
#include "table/gbk.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QVariant>

#include <set>
#include <vector>

namespace {

// Records the paints of one widget, with the picture it shows at each.
class PaintWatch final : public QObject {
public:
    explicit PaintWatch(QWidget *w) : w_(w) { w->installEventFilter(this); }
    ~PaintWatch() override { w_->removeEventFilter(this); }

    std::vector<int> pictures;

    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            pictures.push_back(w_->property("picId").toInt());
        return false;
    }

private:
    QWidget *w_;
};

// Runs the event loop (and so the main tick) for a while.
void RunFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

RawFrame ChatFrame(int seat, const QString &text)
{
    RawFrame f;
    f.Cmd(CMD_CHAT).Set(6, {seat});
    PutText(f, 16, Gbk::Encode(text));
    return f;
}

GameServer::Options Table()
{
    GameServer::Options o;
    o.table = true;
    o.seed = 3;
    o.paceMs = 1;
    o.offerSeconds = 2;
    o.handPaceMs = o.drawPauseMs = o.robotThinkMs = 5;
    o.dealDelayMs = 100;
    o.patienceMs = 600000;  // the client answers every offer itself
    o.timeoutLimit = 30000;  // its automatic play never hides the table
    return o;
}

// The paints of `button` over 1.2 s (three blink steps of the tick), once
// the table rests: what the seating or the ready still had on its way (late
// on a loaded machine) may draw the table around the button in the first
// of them. A button drawn again at every blink step is drawn in each of
// them; the last one's paints are returned.
std::vector<int> PaintsAtRest(QWidget *button)
{
    std::vector<int> paints;
    for (int window = 0; window < 10; ++window) {
        PaintWatch watch(button);
        RunFor(1200);
        paints = watch.pictures;
        if (paints.empty())
            break;
    }
    return paints;
}

// Idle: over 1.2 s the chat button is not drawn again. A line from another
// seat flashes it (the lit and the plain picture in turn), after which it
// rests on the plain picture, undrawn.
void CheckIdleAndFlash(TestClient &t)
{
    Client &c = t.c();
    QWidget *button = c.form->AnNiu[1];
    const int plain = c.pics.buttonPicIds[2];
    const int lit = c.pics.buttonPicIds[3];
    EXPECT_EQ(PaintsAtRest(button), std::vector<int>{}) << "the chat button is drawn again while nothing changes";
    {
        PaintWatch watch(button);
        const int other = c.table.custom[1].Seat;
        Arrive(c, {ChatFrame(other, QStringLiteral("大家好")).bytes});
        ASSERT_TRUE(WaitUntil([&] { return c.window.chatBlinkCount > 0; }));
        ASSERT_TRUE(WaitUntil([&] { return c.window.chatBlinkCount == 0; }));
        // The last blink is the lit picture; the next blink step (however
        // late a loaded machine runs it) brings the plain one back.
        ASSERT_TRUE(WaitUntil([&] { return button->property("picId").toInt() == plain; }));
        RunFor(600);
        const std::set<int> shown(watch.pictures.begin(), watch.pictures.end());
        EXPECT_EQ(shown, (std::set<int>{plain, lit})) << "the button flashes";
        EXPECT_EQ(button->property("picId").toInt(), plain);
    }
    EXPECT_EQ(PaintsAtRest(button), std::vector<int>{}) << "the chat button is drawn again after its flashing";
}

} // namespace

TEST(IdleTable, SeatedBeforeTheDealNothingIsDrawnAgainAndChatStillFlashes)
{
    GameServer::Options o = Table();
    o.dealDelayMs = 600000;
    GameServer server(o);
    ASSERT_TRUE(server.Listen());
    TestClient t;
    t.clock.stepPerRead = 0.05;
    Client &c = t.c();
    ASSERT_TRUE(c.form->Form_Load(QStringLiteral("ann$pw$127.0.0.1$%1$桌$0$$$$$0$$$0$0$").arg(server.Port())));
    ASSERT_TRUE(WaitUntil([&] { return server.LastHand().number == 1 && c.table.custom[1].Seat != 0; }));
    RunFor(500);
    CheckIdleAndFlash(t);
}

TEST(IdleTable, BetweenHandsAfterTheReadyNothingIsDrawnAgainAndChatStillFlashes)
{
    GameServer::Options o = Table();
    o.nextHandDelayMs = 600000;
    GameServer server(o);
    ASSERT_TRUE(server.Listen());
    bool ready = false;
    QObject::connect(&server, &GameServer::FrameReceived, [&ready](const QString &line) {
        ready = ready || line.startsWith(QStringLiteral("CMD_CONTINUE"));
    });
    TestClient t;
    t.clock.stepPerRead = 0.05;  // waits and countdowns pass quickly
    Client &c = t.c();
    ASSERT_TRUE(c.form->Form_Load(QStringLiteral("ann$pw$127.0.0.1$%1$桌$0$$$$$0$$$0$0$").arg(server.Port())));
    ASSERT_TRUE(WaitUntil([&] { return ready; }));
    EXPECT_EQ(c.results.settlementRuns, 1);
    RunFor(500);
    t.clock.stepPerRead = 0;
    ASSERT_FALSE(c.table.inHand);
    CheckIdleAndFlash(t);
}
