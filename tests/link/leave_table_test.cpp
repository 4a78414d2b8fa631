// Leaving the table and the session reset, and every way out of a table:
// the quit dialog, the window's close, the low-coins and forced-end prompt,
// the ready button at a closed table and the hall's requests.
#include "../table/hand_fixture.h"
#include "link/commands.h"
#include "link/hall_link.h"
#include "link/other_exit.h"
#include "link/reconnect.h"
#include "loopback.h"
#include "platform/tcp_client.h"
#include "table/tiles.h"
#include "results/result_windows.h"
#include "test_client.h"
#include "send_click.h"
#include "window/main_form.h"
#include "window/quit_dialog.h"
#include "window/seat_shuffle.h"
#include "window/table_controls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

// Leaving waits a while before it stops the link, and the wait is measured on the test clock
// instead of real time. The wait is longer after a reconnect, and it happens even where the socket
// is closed and no frame can go out.
TEST(LeaveTable, LeaveFrameWhenConnectedThenTheLinkStops)
{
    struct Case {
        const char *name;
        int seat;
        bool connected;
        bool afterReconnect;
    };
    for (const Case &k : {Case{"seated", 4, true, false}, Case{"no seat", 0, true, true},
                          Case{"socket closed", 8, false, false}}) {
        SCOPED_TRACE(k.name);
        TestClient t;
        LoopbackPeer peer;
        if (k.connected) {
            t.c().form->Winsock1->Connect(QStringLiteral("127.0.0.1"), peer.Port());
            ASSERT_TRUE(peer.WaitForClient());
            ASSERT_TRUE(WaitUntil([&] { return t.c().form->Winsock1->State() == 7; }));
        }
        t.c().table.custom[0].Seat = std::uint8_t(k.seat);
        t.c().link.afterReconnect = k.afterReconnect;
        t.c().link.g_bCanRecon = true;
        t.c().link.sendTimer.Start();
        // A key other than 0 is set on purpose: the expected frame has zeros there, which would
        // prove nothing if the key had been 0 from the start.
        t.c().link.frameKey = {9, 9};
        t.c().form->TimerBong->start();
        // Each read of the clock moves it on by 0.05, so a wait that polls the clock ends after a
        // few reads. A wait of half a second takes about ten of them.
        t.clock.stepPerRead = 0.05;
        const double before = t.clock.now;

        Api::LeaveTable(t.c());
        const double waited = t.clock.now - before;
        // The bounds leave room for a couple of clock steps on either side: 0.4 to 0.6 for a plain
        // leave, 0.8 to 1.0 once the session has been through a reconnect.
        EXPECT_GT(waited, k.afterReconnect ? 0.8 : 0.4);
        EXPECT_LT(waited, k.afterReconnect ? 1.0 : 0.6);
        EXPECT_FALSE(t.c().link.g_bCanRecon) << "no reconnect after leaving";
        EXPECT_FALSE(t.c().link.sendTimer.on);
        EXPECT_FALSE(t.c().form->TimerBong->isActive());
        if (k.connected) {
            // A frame is 272 bytes long and TCP may deliver it in pieces, so the test waits for
            // the full length before it compares the content.
            ASSERT_TRUE(WaitUntil([&] { return peer.Received().size() == 272; }));
            QByteArray want(272, '\0');
            // Byte 3 holds the command and byte 6 the seat. In the case without a seat byte 6 is 0
            // as well, so the command is the one byte set.
            want[3] = char(CMD_CONTINUE);
            want[6] = char(k.seat);
            EXPECT_EQ(peer.Received(), want) << "values, key and ticket all 0";
        }
    }
}

// The reset is selective: account and player number outlive the session in the user record, while
// gold and nickname are cleared. The seat, the hand flag and the history file belong to the old
// table and go.
TEST(ResetSession, EmptiesTheSeatsAndKeepsWhatSurvivesASession)
{
    TestClient t;
    const QString history = QDir(t.app.ProgramDir()).filePath(QStringLiteral("info.qv"));
    {
        // The inner scope closes the file before the reset runs, so the test's own open handle
        // cannot get in the way of deleting it.
        QFile f(history);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[1]\r\n");
    }
    UserRecord &u = t.c().link.users[2];
    u.Account = QStringLiteral("bob");
    u.PlayerNo = 42;
    u.Gold = 1000;
    u.NickName = QStringLiteral("Bob");
    t.c().table.custom[2] = SeatRecord{QStringLiteral("bob"), 0, 2};
    t.c().table.inHand = true;
    t.c().link.wealthMultiples = {2, 2, 2, 2};

    Api::ResetSession(t.c());
    EXPECT_EQ(u.Account, QStringLiteral("bob"));
    EXPECT_EQ(u.PlayerNo, 42);
    EXPECT_EQ(u.Gold, 0);
    EXPECT_TRUE(u.NickName.isEmpty());
    EXPECT_TRUE(t.c().table.custom[2].UserName.isEmpty());
    EXPECT_EQ(t.c().table.custom[2].Seat, 0);
    EXPECT_FALSE(t.c().table.inHand);
    // The reset sets this flag to true instead of clearing it, unlike the hand flag above.
    EXPECT_TRUE(t.c().window.buttonPressed[2]);
    EXPECT_FALSE(QFile::exists(history));
    EXPECT_EQ(t.c().link.wealthMultiples, (std::array<std::int32_t, 4>{}));
    Api::ResetSession(t.c());  // a missing history file is no error
}

// Whatever the old table left in the session's state is gone after the
// reset: each case dirties what a leave at some moment leaves behind and
// checks that the next table finds it as a fresh start-up would.
TEST(ResetSession, NothingOfTheOldTableReachesTheNext)
{
    // Each case is a pair of functions on the same fields: dirty writes values that differ from a
    // fresh start, clean tells whether the reset has put them back. A field added to one belongs
    // in the other too, or it goes unchecked.
    struct Case {
        const char *name;
        std::function<void(Client &)> dirty;
        std::function<bool(const Client &)> clean;
    };
    const std::vector<Case> cases{
        {"the others at the table (the next seating's window and start line)",
         [](Client &c) { c.link.opponentCount = 3; }, [](const Client &c) { return c.link.opponentCount == 0; }},
        {"a 出争 countdown", [](Client &c) {
             c.link.chuZhengActive = true;
             c.link.chuZhengTicks = 17;
             c.link.countdown = 4;
         },
         [](const Client &c) { return !c.link.chuZhengActive && c.link.chuZhengTicks == 0 && c.link.countdown == 0; }},
        {"the seat shuffle", [](Client &c) {
             c.link.shuffleArmed = c.link.shuffling = true;
             c.link.shuffleStep = 2;
         },
         [](const Client &c) { return !c.link.shuffleArmed && !c.link.shuffling && c.link.shuffleStep == 0; }},
        {"a seating half done", [](Client &c) {
             c.table.seatFrameCount = 2;
             c.link.namesArrived = true;
             c.link.seatNames[1] = QStringLiteral("bot");
         },
         [](const Client &c) {
             return c.table.seatFrameCount == 0 && !c.link.namesArrived && c.link.seatNames[1].isEmpty();
         }},
        {"the table's game and rules", [](Client &c) {
             c.link.gameStarted = true;
             c.link.tableClosed = true;
             c.link.isWealthMutiple = 2;
             c.link.seatViewResetPending = true;
             // The resting value here is -1, not 0. Writing 0 therefore counts as dirt, and a
             // reset that merely zeroed the field would fail the check below.
             c.link.readyCountdownPending = 0;
         },
         [](const Client &c) {
             return !c.link.gameStarted && !c.link.tableClosed && c.link.isWealthMutiple == 0 &&
                    !c.link.seatViewResetPending && c.link.readyCountdownPending == -1;
         }},
        {"an offer being answered", [](Client &c) {
             c.table.offerPending = true;
             c.table.claimAnswered = true;
             c.table.turnState = 2;
             // Entries of 2 with a 0 in the middle differ from the all-zero array the check
             // expects, so a reset that skipped the array would show.
             c.table.operationState = {2, 2, 0, 2, 2};
             c.table.offerMask = 7;
         },
         [](const Client &c) {
             return !c.table.offerPending && !c.table.claimAnswered && c.table.turnState == 0 &&
                    c.table.operationState == std::array<std::int16_t, 5>{} && c.table.offerMask == 0;
         }},
        {"the old session's key, ticket and parked frames", [](Client &c) {
             c.link.frameKey = {7, 8};
             c.link.reconnectTicket = {1, 2, 3, 4};
             c.link.holdFrameA = true;
             c.link.heldFrameA[3] = 99;
             // One whole frame of 272 bytes is left unread in the send ring. If it stayed there,
             // it would go out to the server in the next session.
             c.link.sendRing.Append(std::vector<std::uint8_t>(272, 5));
             c.link.afterReconnect = true;
             c.link.loggedIn = true;
         },
         [](const Client &c) {
             return c.link.frameKey == wire::SessionKey{0, 0} && c.link.reconnectTicket == std::array<std::uint8_t, 4>{} &&
                    !c.link.holdFrameA && c.link.heldFrameA[3] == 0 && c.link.sendRing.Unread() == 0 &&
                    !c.link.afterReconnect && !c.link.loggedIn;
         }},
        {"a whisper to a player of the old table", [](Client &c) {
             c.link.whisperPrefix = QStringLiteral("你对bob说:");
             c.link.whisperSeat = 2;
         },
         [](const Client &c) { return c.link.whisperPrefix.isEmpty() && c.link.whisperSeat == 0; }},
        {"the last hand's end", [](Client &c) {
             c.results.handSettled = true;
             c.results.rowSeats = 15;
             c.results.runningTotal = {100, -100, 0, 0};
             c.table.Fen_Num = 2;
         },
         [](const Client &c) {
             return !c.results.handSettled && c.results.rowSeats == 0 &&
                    c.results.runningTotal == std::array<double, 4>{} && c.table.Fen_Num == 0;
         }},
        {"a reconnect under way", [](Client &c) { General::StartReconnect(c); },
         [](const Client &c) { return c.link.reconnectDialog.isNull(); }},
        // Left hidden, the table would hand its hiding on: the next table's
        // countdowns all one second, its window kept down.
        {"a table hidden by the boss key, with its sheet and a prompt unseen", [](Client &c) {
             c.link.bossHidden = true;
             c.window.timeoutnum = 3;
             c.results.sheetUnseen = true;
             c.results.promptUnseen = true;
         },
         [](const Client &c) {
             return !c.link.bossHidden && c.window.timeoutnum == 0 && !c.results.sheetUnseen &&
                    !c.results.promptUnseen;
         }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // A new client for each case keeps one case's leftovers from hiding or causing a failure
        // in the next.
        TestClient t;
        k.dirty(t.c());
        Api::ResetSession(t.c());
        EXPECT_TRUE(k.clean(t.c()));
    }
}

// ------------------------------------------------------------ the ways out

constexpr int kOwnIndex = 2;
// Seats on the wire are single bits, one for each place at the table: index 2 gives 1 << 2 = 4,
// and all four places together give 15.
constexpr int kOwnSeat = 1 << kOwnIndex;

// The leave frame as the server reads it: the command and the own seat,
// every other byte 0 (no values, no key).
QByteArray LeaveFrame(int seat)
{
    QByteArray f(272, '\0');
    f[3] = char(CMD_CONTINUE);
    f[6] = char(seat);
    return f;
}

// A player in a hand at server seat 4, the table window shown and, when
// asked, the socket connected to a peer on loopback that reads what the
// client sends.
struct AtTable {
    // The order of these members matters. c refers into the client that t owns, so t must be built
    // first, and members are destroyed in reverse order, so the peer goes before the client.
    std::unique_ptr<TestClient> t = PlayingClient(kOwnIndex, 1);
    Client &c = t->c();
    LoopbackPeer peer;

    explicit AtTable(bool connected)
    {
        t->clock.stepPerRead = 0.01;
        c.form->show();
        if (connected) {
            // Connecting completes in two steps that the test waits for in turn: the peer accepts,
            // then the client's socket reports itself connected. Without the second wait a case
            // could leave before the client knew it had a link.
            c.form->Winsock1->Connect(QStringLiteral("127.0.0.1"), peer.Port());
            EXPECT_TRUE(peer.WaitForClient());
            EXPECT_TRUE(WaitUntil([&] { return c.form->Winsock1->IsConnected(); }));
        }
        // Both the reconnect permission and the link check are switched on as in a running
        // session, so the checks after a leave see them being turned off.
        c.link.g_bCanRecon = true;
        c.link.linkCheckTimer.Start();
        t->hall.restored = 0;  // start-up brought the hall forward once
        // Whatever the set-up queued is taken out and dropped here, so the later check for an
        // empty send ring speaks about the way out alone.
        TakeSent(*t);
    }
};

// Byte 6 names the seats that can go on. 15 - 4 = 11, which is seats 1, 2 and 8, so the own seat
// is the one missing. Byte 15 is 3 here, while the frames that settle a seating in the tests below
// carry 2.
RawFrame ShortOfCoins()
{
    RawFrame f;
    f.Cmd(CMD_CONTINUE).Set(6, {15 - kOwnSeat}).Set(15, {3});
    return f;
}

// The text shown to the player starts at byte 16 of the frame.
RawFrame ForceExit()
{
    RawFrame f;
    f.Cmd(CMD_FORCE_EXIT);
    return PutText(f, 16, "game over");
}

// Every case runs the same steps: sit down, act, wait for the peer, then compare the frame, the
// window, the hall and the program's end with the columns of the table. The frame is due only
// while the server still counts the table as open; after a low-coins or forced-end frame it has
// closed it already.
TEST(Leaving, EachWayOutSendsTheLeaveFrameOnlyWhileTheTableIsOpenAndEndsWhereItShould)
{
    struct Case {
        const char *name;
        bool connected, hall;
        std::function<void(AtTable &)> act;
        bool leaveFrame;
        bool minimised;  // the table window made way (the session reset does that too)
        int restored;    // the hall brought forward
        bool ended;
        std::function<void(AtTable &)> check;
    };
    // The quit button only opens the dialog; leaving starts with the dialog's own OK. Emitting
    // clicked() calls the handlers directly, without mouse events.
    const auto quitOk = [](AtTable &a) {
        Q_EMIT a.c.form->AnNiu[8]->clicked();
        ASSERT_TRUE(Forms::QuitDialogLoaded(a.c));
        Q_EMIT Forms::QuitDialog(a.c).pbCloseMe->clicked();
    };
    const auto dialogGone = [](AtTable &a) { EXPECT_FALSE(Forms::QuitDialogLoaded(a.c)); };
    const auto promptOk = [](AtTable &a) {
        ASSERT_TRUE(Forms::OtherExitLoaded(a.c));
        EXPECT_TRUE(Forms::OtherExit(a.c).isVisible());
        Q_EMIT Forms::OtherExit(a.c).imgOK->clicked();
    };
    // Cancelling the prompt leaves the player looking at a closed table: the prompt is gone and
    // the link check is off, yet the window stays up and the client runs on. One case also calls
    // this halfway, before it presses the ready button.
    const auto stillAtTheClosedTable = [](AtTable &a) {
        EXPECT_TRUE(a.c.link.tableClosed);
        EXPECT_FALSE(Forms::OtherExitLoaded(a.c));
        EXPECT_FALSE(a.c.link.linkCheckTimer.on);
    };
    // This builds an action from a message and a hand flag. The flag is set just before the
    // message goes in, because the answer to WM_HALL_CONNECTED depends on it: between hands the
    // player leaves, in a hand he stays.
    const auto hallAsks = [](std::uint32_t msg, bool inHand) {
        return [msg, inHand](AtTable &a) {
            a.c.table.inHand = inHand;
            Api::WndProc(a.c, msg);
        };
    };
    // Only the last message posted counts, since set-up and the leave itself may have posted
    // others before it.
    const auto answered = [](std::uint32_t msg) {
        return [msg](AtTable &a) { EXPECT_EQ(a.t->hall.posted.back(), msg); };
    };
    // The columns after the name are: socket connected, hall present, the action, then what is
    // expected: leave frame, window minimised, times the hall was restored, program ended, and a
    // further check that may be null.
    const std::vector<Case> cases{
        {"quit dialog OK", true, true, quitOk, true, true, 1, false, dialogGone},
        {"quit dialog OK, the link already down", false, true, quitOk, false, true, 1, false, dialogGone},
        {"quit dialog OK, the hall gone", true, false, quitOk, true, true, 0, true, dialogGone},
        {"quit dialog OK twice, and the window closed, while the leave waits", true, true,
         [](AtTable &a) {
             Q_EMIT a.c.form->AnNiu[8]->clicked();
             // The dialog may be destroyed while the leave runs. The QPointer then turns null, so
             // the delayed click is skipped instead of touching a dead object.
             QPointer<frmExit> d = &Forms::QuitDialog(a.c);
             // A timer of 0 ms fires as soon as the event loop runs, which is during the wait
             // inside the click below. The second OK and the window's close thus arrive in the
             // middle of the first leave, and still just one frame may reach the peer.
             QTimer::singleShot(0, [&a, d] {
                 if (d)
                     Q_EMIT d->pbCloseMe->clicked();
                 a.c.form->close();
             });
             Q_EMIT d->pbCloseMe->clicked();
         },
         true, true, 1, false, dialogGone},
        {"the window closed in a hand asks first", true, true,
         [](AtTable &a) {
             a.c.form->close();
             a.c.form->close();  // a second close keeps the question up
         },
         false, false, 0, false,
         [](AtTable &a) {
             ASSERT_TRUE(Forms::QuitDialogLoaded(a.c));
             EXPECT_TRUE(Forms::QuitDialog(a.c).isVisible());
             EXPECT_TRUE(Forms::QuitDialog(a.c).Label2->isVisible()) << "the escape warning";
             EXPECT_TRUE(a.c.table.inHand);
             EXPECT_TRUE(a.c.form->Winsock1->IsConnected());
         }},
        {"the window closed in a hand, then OK", true, true,
         [&](AtTable &a) {
             a.c.form->close();
             ASSERT_TRUE(Forms::QuitDialogLoaded(a.c));
             Q_EMIT Forms::QuitDialog(a.c).pbCloseMe->clicked();
         },
         true, true, 1, false,
         [](AtTable &a) {
             EXPECT_TRUE(a.t->hall.receiver) << "the window stays for the next table";
             EXPECT_FALSE(a.c.table.inHand);
         }},
        {"the window closed in a hand, then Cancel", true, true,
         [&](AtTable &a) {
             a.c.form->close();
             ASSERT_TRUE(Forms::QuitDialogLoaded(a.c));
             Q_EMIT Forms::QuitDialog(a.c).pbCancel->clicked();
         },
         false, false, 0, false, [](AtTable &a) { EXPECT_TRUE(a.c.table.inHand); }},
        {"the window closed in a hand, OK, the hall gone", true, false,
         [&](AtTable &a) {
             a.c.form->close();
             ASSERT_TRUE(Forms::QuitDialogLoaded(a.c));
             Q_EMIT Forms::QuitDialog(a.c).pbCloseMe->clicked();
         },
         true, true, 0, true, nullptr},
        {"short of coins, then OK", true, true,
         [&](AtTable &a) {
             // The socket is still connected here, but this frame closes the table, so OK leaves
             // without sending anything. That is why the leave column is false although the window
             // makes way.
             Dispatch(*a.t, ShortOfCoins());
             promptOk(a);
         },
         false, true, 1, false, [](AtTable &a) { EXPECT_FALSE(Forms::OtherExitLoaded(a.c)); }},
        {"short of coins, then OK, the hall gone", true, false,
         [&](AtTable &a) {
             Dispatch(*a.t, ShortOfCoins());
             promptOk(a);
         },
         false, true, 0, true, nullptr},
        {"short of coins, then Cancel", true, true,
         [](AtTable &a) {
             Dispatch(*a.t, ShortOfCoins());
             Q_EMIT Forms::OtherExit(a.c).imgCancel->clicked();
         },
         false, false, 0, false, stillAtTheClosedTable},
        {"the server ends the game, then OK", true, true,
         [&](AtTable &a) {
             Dispatch(*a.t, ForceExit());
             promptOk(a);
         },
         false, true, 1, false, nullptr},
        {"the server ends the game, Cancel, then the ready button", true, true,
         [&](AtTable &a) {
             Dispatch(*a.t, ForceExit());
             Q_EMIT Forms::OtherExit(a.c).imgCancel->clicked();
             stillAtTheClosedTable(a);
             // With the table closed the ready button no longer asks for a new hand; it leads out,
             // with the same result as the prompt's OK.
             Q_EMIT a.c.form->AnNiu[2]->clicked();
         },
         false, true, 1, false, nullptr},
        {"the hall: leave", true, true, hallAsks(WM_HALL_IDLE, true), true, true, 0, false, answered(WM_HALL_IDLE)},
        {"the hall: connected? between hands", true, true, hallAsks(WM_HALL_CONNECTED, false), true, true, 0,
         false, answered(WM_HALL_IDLE)},
        {"the hall: connected? in a hand", true, true, hallAsks(WM_HALL_CONNECTED, true), false, false, 0, false,
         answered(WM_HALL_INGAME)},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        AtTable a(k.connected);
        // The hall is taken away only after the table is set up, so a case without a hall still
        // starts from the same seated client as the others.
        a.t->hall.present = k.hall;
        k.act(a);
        // The wait serves two ends. Where a frame is due it ends on arrival, with kMustComeMs as
        // the limit; where none is due, it gives a stray frame 300 ms to turn up before the next
        // line says that nothing came.
        WaitUntil([&] { return a.peer.Received().size() >= 272; }, k.leaveFrame ? kMustComeMs : 300);
        // Comparing the whole buffer also catches a leave frame sent twice, as 544 received bytes
        // would not equal 272.
        EXPECT_EQ(a.peer.Received(), k.leaveFrame ? LeaveFrame(kOwnSeat) : QByteArray());
        EXPECT_EQ(a.c.form->isMinimized(), k.minimised);
        EXPECT_EQ(a.t->hall.restored, k.restored);
        // The program ends only when the player leaves and no hall is there to return to; with a
        // hall present it stays for the next table.
        EXPECT_EQ(a.t->app.Ended(), k.ended);
        if (k.minimised) {
            // The session is over: no link, no seat, nothing sent later.
            EXPECT_FALSE(a.c.form->Winsock1->IsConnected());
            EXPECT_EQ(a.c.table.custom[0].Seat, 0);
            EXPECT_FALSE(a.c.link.linkCheckTimer.on);
            EXPECT_FALSE(a.c.form->TimerBong->isActive());
        }
        EXPECT_TRUE(TakeSent(*a.t).empty()) << "nothing through the send ring";
        if (k.check)
            k.check(a);
    }
}

// A handling that lets the event loop run (the wall growing, the dice, the
// 连赖 animation, a kong's die) while the hall asks the player away: the
// handling stops where it is. It neither ends the client for a dealer it
// can no longer find, nor lays or turns up tiles on the emptied table.
TEST(Leaving, AHandlingThatWaitsStopsWhenTheTableIsLeftMeanwhile)
{
    constexpr int kOwn = 1, kRight = 2;
    // Thirteen tiles, dealt in two parts below: the first twelve go in the deal frame, and the
    // last one, 0x29, comes as the own seat's first draw.
    const std::vector<int> own13 = {0x41, 0x41, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83, 0x25, 0x25, 0x27, 0x28, 0x29};
    const auto seated = [] {
        auto t = SeatedClientOn(kLargeScreen);
        SeatTable(*t, 0);
        RawFrame settled;
        settled.Cmd(CMD_CONTINUE).Set(6, {kOwn}).Set(15, {2});
        Dispatch(*t, settled);
        return t;
    };
    // The four draws complete the deal. Other seats draw 0, since the client is not told their
    // tiles; the extra draw of 0x87 then gives the own seat its fourteenth tile, the one the 连赖
    // case refers to.
    const auto dealt = [&] {
        auto t = PlayingClient(0, kOwn);
        Dispatch(*t, DealFrame({own13.begin(), own13.begin() + 12}));
        for (int seat : {kOwn, kRight, 4, 8})
            Dispatch(*t, DrawFrame(seat, seat == kOwn ? own13[12] : 0));
        Dispatch(*t, DrawFrame(kOwn, 0x87));
        return t;
    };
    // isHidden() looks at the widget's own state, while isVisible() would also need every parent
    // on screen.
    const auto shown = [](const QWidget *w) { return !w->isHidden(); };
    struct Case {
        const char *name;
        std::function<std::unique_ptr<TestClient>()> table;
        RawFrame frame;
        std::function<bool(Client &)> moment;  // when the hall's request comes
        std::function<void(TestClient &)> check;
    };
    // The moment decides where the handling is cut. The wall case asks at the first chance the
    // event loop gives, the others wait until the dice or the animation are on screen, so the
    // request lands inside that very wait.
    const Case cases[] = {
        {"the wall of a new hand", seated, HandStartFrame(kOwn, 3, 4), [](Client &) { return true; },
         [](TestClient &t) {
             int wall = 0;
             // A complete wall shows all 108 tile images, so any smaller count means the growing
             // was cut short.
             for (const QWidget *img : t.c().form->MJ_Image)
                 wall += !img->isHidden();
             EXPECT_LT(wall, 108) << "the wall stopped growing";
             EXPECT_EQ(std::count(t.hall.posted.begin(), t.hall.posted.end(), std::uint32_t(WM_HALL_HANDSTART)), 0)
                 << "the hall hears of no hand";
         }},
        {"the dice of a new hand", seated, HandStartFrame(kOwn, 3, 4),
         [shown](Client &c) { return shown(c.form->Sai_Image[0]); },
         [](TestClient &t) {
             EXPECT_TRUE(t.c().form->Sai_Image[0]->isHidden());
             EXPECT_TRUE(t.c().form->ZhiNan->isHidden()) << "the hand was not set out";
         }},
        {"the 连赖 animation", dealt, LaiZiFrame(0x87, 0x86, 1),
         [shown](Client &c) { return shown(c.form->uc_lianLai); },
         [](TestClient &t) {
             const Client &c = t.c();
             EXPECT_TRUE(c.form->uc_lianLai->isHidden());
             EXPECT_TRUE(c.form->img_lianLaiBack->isHidden());
             for (std::size_t i = 0; i < c.form->MJ_Image.size(); ++i) {
                 const QWidget *img = c.form->MJ_Image[i];
                 // The picture of a tile depends on the view it is drawn from, so each of the five
                 // views is tried for 0x86. A hidden image may keep its old picture, as only tiles
                 // that show count.
                 for (int view = 0; view <= 4; ++view)
                     EXPECT_FALSE(!img->isHidden() &&
                                  img->property("picId").toInt() == 201 + General::TilePicture(view, 0x86))
                         << "the flipped tile face up at " << i;
             }
         }},
        {"a kong's die", dealt, ClaimFrame(kRight, OP_SINGLE_GANG, 0, 0, 0x15, 3),
         [shown](Client &c) { return shown(c.form->Sai_Image[0]); },
         [](TestClient &t) {
             EXPECT_TRUE(t.c().form->Sai_Image[0]->isHidden());
             EXPECT_EQ(t.c().table.custom[3].HongZhongGangs, 0) << "no kong laid at the left table";
         }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        auto t = k.table();
        Client &c = t->c();
        // Slow enough that the short waits (a hundredth of a second a stack,
        // two thousandths a tumble) run the event loop.
        t->clock.stepPerRead = 0.0005;
        // Cleared so that the messages counted later come from this handling and not from seating
        // the table.
        t->hall.posted.clear();
        bool asked = false;
        QTimer hall;
        hall.setInterval(0);
        QObject::connect(&hall, &QTimer::timeout, [&] {
            // The timer fires again and again while the handling waits, but the request may go in
            // once only, and not before the case's moment has come.
            if (asked || !k.moment(c))
                return;
            asked = true;
            Api::WndProc(c, WM_HALL_IDLE);
        });
        hall.start();
        // This call returns only when the handling has finished or given up, so the timer can fire
        // only from the waits inside it. The hall's request is therefore handled nested within the
        // frame's own handling.
        Dispatch(*t, k.frame);
        hall.stop();
        // If the handling never let the event loop run, the request would not have come and the
        // checks below would say nothing about stopping early.
        ASSERT_TRUE(asked) << "the hall's request came during the handling";
        EXPECT_FALSE(t->app.Ended()) << t->app.EndedWhy();
        EXPECT_TRUE(t->app.boxes.empty());
        k.check(*t);
    }
}

// The player hid the table (F1) and the hall takes him away from it; at the
// next table the window comes forward with the seating and an offer gets
// its seconds, not the hidden table's one.
TEST(Leaving, ATableLeftHiddenHandsNoHidingToTheNext)
{
    AtTable a(true);
    QApplication::setActiveWindow(a.c.form.get());
    a.c.form->Pic1->setFocus();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the hidden state can be checked at once.
    QApplication::sendEvent(a.c.form->Pic1, &f1);
    ASSERT_TRUE(a.c.link.bossHidden);
    // In a hand the hall's question would just be answered with WM_HALL_INGAME and the player
    // would stay; outside a hand the same message makes the client leave.
    a.c.table.inHand = false;
    Api::WndProc(a.c, WM_HALL_CONNECTED);
    // The next seating begins only after the leave frame is through, so the two tables cannot
    // overlap in the test.
    ASSERT_TRUE(WaitUntil([&] { return a.peer.Received().size() >= 272; }));

    // The next table: seated, and its first offer.
    SeatTable(*a.t, kOwnIndex);
    RawFrame settled;
    settled.Cmd(CMD_CONTINUE).Set(6, {1}).Set(15, {2});
    Dispatch(*a.t, settled);
    EXPECT_FALSE(a.c.form->isMinimized()) << "the next table's window came forward";
    Dispatch(*a.t, HandStartFrame(1, 3, 4));
    // The seat is read from the table because the new seating has replaced the old one. The offer
    // carries 7 seconds, and the countdown must start at 7; hiding carried over would cut it to 1.
    Dispatch(*a.t, OfferFrame(a.c.table.custom[0].Seat, OP_PASS, 7));
    EXPECT_EQ(a.c.link.countdown, 7);
}


// A table left while the seat shuffle runs takes its banner, the banner's
// timer and the page under it along, whether or not the link was still up
// to carry a leave frame.
TEST(Leaving, TheShuffleBannerGoesWithTheTableLinkUpOrDown)
{
    struct Case {
        const char *name;
        std::function<void(AtTable &)> leave;
    };
    const Case cases[] = {
        {"the hall asks the player to leave", [](AtTable &a) { Api::WndProc(a.c, WM_HALL_IDLE); }},
        {"the player quits",
         [](AtTable &a) {
             SendClick(a.c.form->AnNiu[8]);
             ASSERT_TRUE(Forms::QuitDialogLoaded(a.c));
             SendClick(Forms::QuitDialog(a.c).pbCloseMe);
         }},
    };
    for (const Case &k : cases)
        for (const bool connected : {true, false}) {
            SCOPED_TRACE(std::string(k.name) + (connected ? ", link up" : ", link down"));
            AtTable a(connected);
            Operate::ShowSeatShuffle(a.c);
            // The banner has to be running before the leave; otherwise the checks for hidden
            // widgets would pass with nothing to hide.
            ASSERT_TRUE(a.c.form->TimerShuffle->isActive());
            k.leave(a);
            // The form outlives the table, so its widgets can still be asked after the leave.
            MainForm &f = *a.c.form;
            EXPECT_TRUE(f.LblShuffle->isHidden());
            EXPECT_TRUE(f.ImgShuffle->isHidden());
            EXPECT_FALSE(f.TimerShuffle->isActive());
            EXPECT_TRUE(f.WebBrowser2->isHidden());
            EXPECT_FALSE(a.c.link.shuffling);
        }
}

} // namespace
