// Ready marks, coin changes, the plug-in's frames, a player leaving and the
// server ending the game: each frame as the server sends it, through the
// real dispatcher into a fresh client.
#include "../table/table_fixture.h"
#include "platform/p2p_socket.h"
#include "table/countdown_clock.h"
#include "window/stacking.h"

#include <gtest/gtest.h>

#include <QTest>

#include <QListWidget>
#include <QTimer>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Exercises the client's handling of ready, gold, plug-in, departure and forced-exit frames. The
// small builders below lay out a frame byte by byte, and a test seats a client, puts its state
// into a known starting position, dispatches the frame and then reads widgets and records back.
// Cases in a table get a new client per row, so marks, gold and timers cannot leak from one row to
// the next. Positions are counted from the own player at 0, while frames name players by account,
// so many checks are about finding the right position.
const QSize kLarge{1024, 768};

// Reads the picture number from a dynamic Qt property. A widget that has no such property gives an
// invalid QVariant and so 0, the same value the tests expect for an emptied picture.
int PicId(const QWidget *w)
{
    return w->property("picId").toInt();
}

// Returns the first row of message list i, or an empty string when the list has no rows, because
// item(0) would be null there.
QString Line(TestClient &t, int i)
{
    QListWidget *line = t.c().form->Sysmsg[std::size_t(i)];
    return line->count() ? line->item(0)->text() : QString();
}

// alice at server seat 2: position 1 holds bot_b, 2 bot_a, 3 bot_c.
std::unique_ptr<TestClient> SeatedTable()
{
    auto t = SeatedClientOn(kLarge);
    Dispatch(*t, ProfileFrame({15, "alice", QStringLiteral("爱丽丝"), "w10", 0, 0, 70000}));
    SeatTable(*t, 2);
    return t;
}

// Byte 14 stays 0 and the ready value lands in byte 15, the byte the ready tests vary. The account
// text starts at byte 16.
RawFrame ReadyFrame(const std::string &account, int ready)
{
    RawFrame f;
    f.Cmd(CMD_READY).Set(14, {0, ready});
    return PutText(f, 16, account);
}

// Byte 16 holds the sign, bytes 17 to 24 the magnitude and the account starts at byte 25. Own-gold
// frames leave the account empty.
RawFrame GoldFrame(int cmd, int sign, std::uint64_t magnitude, const std::string &account = {})
{
    RawFrame f;
    f.Cmd(cmd).Set(16, {sign});
    // The magnitude goes out lowest byte first. For 10000, which is 0x2710, byte 17 becomes 0x10,
    // byte 18 becomes 0x27 and the remaining six are 0.
    for (int i = 0; i < 8; ++i)
        f.Set(17 + i, {int(magnitude >> (8 * i) & 0xFF)});
    return PutText(f, 25, account);
}

// The choice in byte 11 selects the length of the next-hand countdown; the name of the departed
// player starts at byte 16.
RawFrame LeftFrame(const std::string &account, int choice = 0)
{
    RawFrame f;
    f.Cmd(CMD_PLAYER_LEFT).Set(11, {choice});
    return PutText(f, 16, account);
}

// The text is passed as raw bytes, so the cases can place a two-byte character exactly across the
// end of the field.
RawFrame ExitFrame(const std::string &bytes)
{
    RawFrame f;
    f.Cmd(CMD_FORCE_EXIT);
    return PutText(f, 16, bytes);
}

// ---------------------------------------------------------------- ready marks

TEST(ReadyMarks, TheNamedPlayerIsMarkedAtHisPosition)
{
    struct Case {
        std::string account;
        int ready;
        int shown;  // position marked, -1 none
    };
    const Case cases[] = {
        {"bot_b", 1, 1}, {"bot_a", 1, 2}, {"bot_c", 1, 3},
        {"alice", 1, 0},   // the server echoes the own declaration
        {"bot_b", 0, -1},  // any value but 1 marks nobody
        {"bot_b", 2, -1},
        {"nobody", 1, -1},
        {"", 1, -1},
    };
    // A new table per row is needed because a mark shown by one row would still be there for the
    // next.
    for (const Case &k : cases) {
        auto t = SeatedTable();
        MainForm &f = *t->c().form;
        Dispatch(*t, ReadyFrame(k.account, k.ready));
        // All four positions are checked, not just the named one. With shown at -1 no position
        // matches, so the row demands that every mark stays hidden. isHidden() is used because it
        // does not depend on the form itself being on screen.
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(!f.OK[std::size_t(p)]->isHidden(), p == k.shown) << k.account << " " << k.ready << " pos " << p;
    }
}

TEST(ReadyMarks, APositionWithoutANameCaptionGetsNoMark)
{
    auto t = SeatedTable();
    // Only the caption is emptied; the records behind it still hold bot_b. The mark therefore has
    // to depend on the caption and not on the account match alone.
    t->c().form->Nid[1]->setText(QString());
    Dispatch(*t, ReadyFrame("bot_b", 1));
    EXPECT_TRUE(t->c().form->OK[1]->isHidden());
}

TEST(ReadyMarks, ThreeOthersReadyAfterAHandClearTheTable)
{
    struct Case {
        bool gameStarted;
        bool cleared;
    };
    // The same three frames are sent in both rows, so gameStarted alone decides whether the table
    // is cleared.
    for (const Case k : {Case{false, false}, Case{true, true}}) {
        auto t = SeatedTable();
        Client &c = t->c();
        c.link.gameStarted = k.gameStarted;
        // Both flags start at false so that a change can only come from the frames that follow.
        c.table.tableCleared = false;
        c.window.buttonPressed[2] = false;
        Dispatch(*t, ReadyFrame("bot_b", 1));
        Dispatch(*t, ReadyFrame("bot_a", 1));
        EXPECT_FALSE(c.table.tableCleared) << "two of three are not enough";
        Dispatch(*t, ReadyFrame("bot_c", 1));
        EXPECT_TRUE(c.form->OK[0]->isHidden()) << "the own mark is not needed";
        EXPECT_EQ(c.table.tableCleared, k.cleared);
        EXPECT_EQ(c.window.buttonPressed[2], k.cleared);
        if (k.cleared) {
            // The button's picture has to follow along with the pressed flag; a maintainer who
            // sets one without the other breaks this.
            EXPECT_EQ(PicId(c.form->AnNiu[2]), c.pics.buttonPicIds[6]);
        }
    }
}

TEST(ReadyMarks, AFrameMarkingNobodyStillClearsWhenTheOthersAreReady)
{
    auto t = SeatedTable();
    Client &c = t->c();
    // With the marks already up, the frame below adds nothing. Its ready value of 0 neither marks
    // bot_b nor takes his mark away, yet the check on the three others still runs after it.
    c.link.gameStarted = true;
    for (std::size_t p = 1; p <= 3; ++p)
        c.form->OK[p]->show();
    c.table.tableCleared = false;
    Dispatch(*t, ReadyFrame("bot_b", 0));
    EXPECT_TRUE(c.table.tableCleared);
    EXPECT_TRUE(c.window.buttonPressed[2]);
}

// The three others come to be marked ready after a hand, by their ready
// frames or by their profiles (a profile carries the ready byte too): one
// rule for both. While the own next-hand countdown runs, its seconds stay
// in view and 继续, pressed by the player, says ready at once; without a
// countdown (the own ready already went out) the button is pressed.
TEST(ReadyMarks, ReadyFramesAndProfilesFollowOneRule)
{
    // The way the marks arrive and the state of the countdown are crossed, giving four rows.
    // Expectations below depend on countdownRuns only, which is what makes it one rule for both
    // ways.
    enum class Way { ReadyFrames, Profiles };
    struct Case {
        Way way;
        bool countdownRuns;
    };
    // alice sits in server seat 2: bot_a in seat mask 1, bot_b 2, bot_c 8.
    const std::pair<std::string, int> others[] = {{"bot_b", 2}, {"bot_a", 1}, {"bot_c", 8}};
    for (const Case k : {Case{Way::ReadyFrames, true}, Case{Way::Profiles, true}, Case{Way::ReadyFrames, false},
                         Case{Way::Profiles, false}}) {
        SCOPED_TRACE(::testing::Message() << (k.way == Way::Profiles ? "profiles" : "ready frames")
                                          << (k.countdownRuns ? ", countdown running" : ", no countdown"));
        auto t = SeatedTable();
        Client &c = t->c();
        MainForm &f = *c.form;
        // isVisible() and the mouse click further down need the form on screen, unlike the
        // isHidden() checks in the tests above.
        f.show();
        c.link.gameStarted = true;
        c.table.tableCleared = false;
        // Without a countdown the own ready has already gone out, so the button starts out
        // pressed.
        c.window.buttonPressed[2] = !k.countdownRuns;
        if (k.countdownRuns) {
            c.link.readyTimer.Start();
            // 11 differs from the 1, 10 and 15 seconds that a departure can set, so a countdown
            // restarted with one of those lengths would show up in the caption check.
            c.link.countdown = 11;
            General::ShowReadyCountdown(c);
        }
        for (const auto &[account, mask] : others) {
            if (k.way == Way::ReadyFrames) {
                Dispatch(*t, ReadyFrame(account, 1));
            } else {
                // The profile repeats the player's seat mask and account and changes the ready
                // byte, so it updates someone already seated instead of bringing in a newcomer.
                Profile p;
                p.seat = mask;
                p.account = account;
                p.nickname = QString::fromStdString(account).toUpper();
                p.ready = 1;
                Dispatch(*t, ProfileFrame(p));
            }
        }
        EXPECT_TRUE(c.table.tableCleared);
        // The picture is the same in both countdown cases, so it cannot tell whether the button
        // counts as pressed; only the flag checked next does.
        EXPECT_EQ(PicId(f.AnNiu[2]), c.pics.buttonPicIds[6]);
        EXPECT_EQ(c.window.buttonPressed[2], !k.countdownRuns);
        EXPECT_EQ(f.Number->isVisible(), k.countdownRuns) << "the seconds left, in view while they run";
        EXPECT_EQ(f.Time_Img->isVisible(), k.countdownRuns);
        if (k.countdownRuns) {
            EXPECT_EQ(f.Number->text(), QStringLiteral("11"));
        }

        // The player presses 继续.
        while (c.link.sendRing.Unread() >= wire::FRAME_SIZE)
            c.link.sendRing.TakeFrame();
        ASSERT_TRUE(f.AnNiu[2]->isVisible());
        QTest::mouseClick(f.AnNiu[2], Qt::LeftButton, {}, f.AnNiu[2]->rect().center());
        // The ring was emptied before the click, so whatever is counted here was sent by the
        // click. Other frames may be among them, and only a continue command with 1 in byte 15
        // adds to the count.
        int readyFrames = 0;
        while (c.link.sendRing.Unread() >= wire::FRAME_SIZE) {
            const wire::Frame sent = c.link.sendRing.TakeFrame();
            readyFrames += sent[3] == CMD_CONTINUE && sent[15] == 1;
        }
        // A press during the countdown sends ready exactly once. If the button already counted as
        // pressed, the click must send no second ready.
        EXPECT_EQ(readyFrames, k.countdownRuns ? 1 : 0);
        EXPECT_TRUE(c.window.buttonPressed[2]);
        // Saying ready also ends the countdown: the timer stops and its number leaves the screen,
        // so it cannot run out and act later.
        EXPECT_FALSE(c.link.readyTimer.on);
        EXPECT_FALSE(f.Number->isVisible());
    }
}

// ---------------------------------------------------------------- gold

TEST(GoldUpdates, OwnGoldAddsOrSubtractsAndNeverGoesBelowZero)
{
    struct Case {
        int sign;
        std::uint64_t magnitude;
        double before;
        double after;
        QString caption;
    };
    // In the second row 300 - 500 would be -200 and is held at 0. 2^53 + 1 has no exact double and
    // rounds to 9007199254740992. The largest magnitude rounds to 2^64, whose caption carries 17
    // significant digits and then zeros.
    const Case cases[] = {
        {0, 10000, 0, 10000, QStringLiteral("10000金币")},
        {1, 500, 300, 0, QStringLiteral("0金币")},
        {0x80, 100, 300, 200, QStringLiteral("200金币")},  // any non-zero sign subtracts
        {0xFF, 300, 300, 0, QStringLiteral("0金币")},
        // Amounts past 32 bits keep every digit.
        {0, 5000000000ull, 1, 5000000001.0, QStringLiteral("5000000001金币")},
        {0, 0x100000000ull, 0, 4294967296.0, QStringLiteral("4294967296金币")},
        // Past 2^53 the amount is the nearest double.
        {0, (1ull << 53) + 1, 0, 9007199254740992.0, QStringLiteral("9007199254740992金币")},
        {0, ~0ull, 0, 18446744073709551616.0, QStringLiteral("18446744073709552000金币")},
    };
    for (const Case &k : cases) {
        auto t = SeatedClientOn(kLarge);
        Client &c = t->c();
        // Position 0 is the own player. The amount is set directly, so the result depends only on
        // this value and the frame.
        c.link.users[0].Gold = k.before;
        Dispatch(*t, GoldFrame(CMD_OWN_GOLD, k.sign, k.magnitude));
        EXPECT_EQ(c.link.users[0].Gold, k.after) << k.magnitude;
        EXPECT_EQ(c.form->Cash[0]->text(), k.caption);
    }
}

TEST(GoldUpdates, OtherPlayersGoldByAccount)
{
    struct Case {
        std::string account;
        int sign;
        int position;  // changed, -1 none
    };
    // alice does sit at position 0, but her gold changes through the own-gold command, so this
    // frame must leave her caption alone. An empty account matches nobody.
    const Case cases[] = {
        {"bot_b", 0, 1},
        {"bot_a", 1, 2},
        {"bot_c", 0, 3},
        {"alice", 0, -1},  // the own account is never searched
        {"nobody", 0, -1},
        {"", 0, -1},
    };
    for (const Case &k : cases) {
        auto t = SeatedTable();
        Client &c = t->c();
        // The captions are copied before the dispatch so that the positions not named can be
        // compared with what they showed earlier.
        std::vector<QString> captions;
        for (QLabel *cash : c.form->Cash)
            captions.push_back(cash->text());
        Dispatch(*t, GoldFrame(CMD_PLAYER_GOLD, k.sign, 1500, k.account));
        for (int p = 0; p < 4; ++p) {
            const auto i = std::size_t(p);
            if (p == k.position) {
                // The players start with 5000, so 1500 gives 5000 + 1500 = 6500 for a zero sign
                // and 5000 - 1500 = 3500 otherwise.
                const double want = k.sign ? 3500 : 6500;
                EXPECT_EQ(c.link.users[i].Gold, want) << k.account;
                EXPECT_EQ(c.form->Cash[i]->text(), QString::number(want) + QStringLiteral("金币"));
            } else {
                EXPECT_EQ(c.form->Cash[i]->text(), captions[i]) << k.account << " pos " << p;
            }
        }
    }
}

TEST(GoldUpdates, TheAccountFieldEndsWhereTheNextCharacterWouldStartPastByte41)
{
    struct Case {
        std::string bytes;  // from byte 25 on
        QString account;
    };
    // In the second row 16 single bytes fill bytes 25 to 40, the lead byte D6 sits at 41 and its
    // partner D0 at 42, so the character is read whole. The texts are in GBK, hence two bytes for
    // each Chinese character.
    const Case cases[] = {
        // 17 single bytes fill bytes 25..41; byte 42 is not read.
        {"abcdefghijklmnopqX", QStringLiteral("abcdefghijklmnopq")},
        // A lead byte at 41 takes byte 42.
        {"abcdefghijklmnop\xD6\xD0", QStringLiteral("abcdefghijklmnop中")},
        {"\xD5\xC5\xC8\xFD", QStringLiteral("张三")},
    };
    for (const Case &k : cases) {
        auto t = SeatedTable();
        Client &c = t->c();
        // Position 3 is given the expected account, so its gold moves from 5000 to 5001 only if
        // the decoded text matches exactly. One character too many or too few would leave it at
        // 5000.
        c.link.users[3].Account = k.account;
        Dispatch(*t, GoldFrame(CMD_PLAYER_GOLD, 0, 1, k.bytes));
        EXPECT_EQ(c.link.users[3].Gold, 5001) << k.account.toStdString();
    }
}

// ---------------------------------------------------------------- plug-in

TEST(PluginFrames, GoWholeToARunningPluginAndAreDroppedOtherwise)
{
    struct Case {
        int cmd;
        int state;
        bool passed;
        bool scoreWait;
    };
    // A score frame also gets through in the PROP_BOXES state. Only a score frame that was
    // actually passed on raises the wait flag; a dropped one must not, or the client would wait
    // for a plug-in that never saw it.
    const Case cases[] = {
        {CMD_PROP_44, PROP_RUNNING, true, false},  {CMD_PROP_45, PROP_RUNNING, true, false},
        {CMD_PROP_SCORE, PROP_RUNNING, true, true}, {CMD_PROP_SCORE, PROP_BOXES, true, true},
        {CMD_PROP_44, PROP_NOT_LOADED, false, false}, {CMD_PROP_45, PROP_DISABLED, false, false},
        {CMD_PROP_SCORE, PROP_NOT_LOADED, false, false}, {CMD_PROP_SCORE, PROP_DISABLED, false, false},
    };
    for (const Case &k : cases) {
        auto t = SeatedClientOn(kLarge);
        Client &c = t->c();
        PluginRecorder plugin;
        c.results.Prop_Dll = &plugin;
        c.results.Prop_GameDllState = k.state;
        RawFrame f;
        // The marker bytes lie far apart, so a frame cut short or shifted on its way to the
        // plug-in would fail the comparisons at 100 and 271.
        f.Cmd(k.cmd).Set(8, {4, 8}).Set(100, {0xAB}).Set(271, {0x5A});
        Dispatch(*t, f);
        ASSERT_EQ(plugin.frames.size(), k.passed ? 1u : 0u) << k.cmd << " " << k.state;
        if (k.passed) {
            EXPECT_EQ(plugin.frames[0][3], k.cmd);
            EXPECT_EQ(plugin.frames[0][100], 0xAB);
            EXPECT_EQ(plugin.frames[0][271], 0x5A);
        }
        EXPECT_EQ(c.results.Prop_ScoreMsg, k.scoreWait);
        // The recorder is declared after the client and is destroyed before it, so the client's
        // pointer is cleared while the recorder still exists.
        c.results.Prop_Dll = nullptr;
    }
}

// ---------------------------------------------------------------- departures

TEST(PlayerLeft, ThePositionIsEmptiedAndTheLineTellsWhen)
{
    auto t = SeatedTable();
    Client &c = t->c();
    MainForm &f = *c.form;
    // The count, the mark and the old message line are set up first so that the departure has
    // something to change at position 1.
    c.link.opponentCount = 3;
    c.table.tableCleared = true;
    f.OK[1]->show();
    f.Sysmsg[1]->addItem(QStringLiteral("旧的一行"));
    // A step of 0 freezes the test clock, so reading it several times gives the same second. The
    // value is 32707 seconds, shown as 9:5:7 without leading zeros.
    t->clock.stepPerRead = 0;
    t->clock.now = 9 * 3600 + 5 * 60 + 7;
    Dispatch(*t, LeftFrame("bot_b"));

    EXPECT_EQ(t->app.ends, 0);
    // The notice goes to the own player's list and uses the nickname, not the account. The
    // departed player's own list ends up empty, including the old line.
    EXPECT_EQ(Line(*t, 0), QStringLiteral("BOT_B退出了游戏 9:5:7"));
    EXPECT_EQ(Line(*t, 1), QString());
    EXPECT_EQ(c.link.opponentCount, 2);
    EXPECT_TRUE(f.OK[1]->isHidden());
    EXPECT_EQ(PicId(f.Tou[1]), 0);
    EXPECT_TRUE(f.Nid[1]->text().isEmpty());
    EXPECT_TRUE(f.Cash[1]->text().isEmpty());
    EXPECT_TRUE(f.Level[1]->text().isEmpty());
    EXPECT_TRUE(c.table.custom[1].UserName.isEmpty());
    const UserRecord &u = c.link.users[1];
    EXPECT_TRUE(u.NickName.isEmpty());
    EXPECT_TRUE(u.Face.isEmpty());
    EXPECT_TRUE(u.LevelTitle.isEmpty());
    EXPECT_EQ(u.Gold, 0);
    EXPECT_EQ(u.Account, QStringLiteral("bot_b")) << "the account stays";
    EXPECT_EQ(u.NameTag, QStringLiteral("电脑"));
    // The others keep their places.
    EXPECT_EQ(c.table.custom[2].UserName, QStringLiteral("bot_a"));
    EXPECT_EQ(c.link.users[2].NickName, QStringLiteral("BOT_A"));
    EXPECT_FALSE(f.Nid[2]->text().isEmpty());
    // Every seat mask is gone until the next seating; keep-alive runs.
    for (const SeatRecord &s : c.table.custom)
        EXPECT_EQ(s.Seat, 0);
    EXPECT_TRUE(f.TimerKeepAlive->isActive());
    EXPECT_EQ(c.link.readyCountdownPending, -1);
}

TEST(PlayerLeft, TheSameNameAtTwoPositionsClearsBoth)
{
    auto t = SeatedTable();
    Client &c = t->c();
    c.link.opponentCount = 3;
    // Two seats now carry one name. The handler compares the name at each position and does not
    // stop at the first hit, so the count falls by two, from 3 to 1.
    c.table.custom[3].UserName = QStringLiteral("bot_b");
    Dispatch(*t, LeftFrame("bot_b"));
    EXPECT_TRUE(c.table.custom[1].UserName.isEmpty());
    EXPECT_TRUE(c.table.custom[3].UserName.isEmpty());
    EXPECT_EQ(c.link.opponentCount, 1);
}

// The departed player's relay slot is given up at once; the others keep
// theirs, and an empty name gives up none.
TEST(PlayerLeft, TheDepartedPlayersRelaySlotIsDropped)
{
    auto t = SeatedTable();
    Client &c = t->c();
    platform::P2PSocket &relay = *c.form->P2PSocket1;
    // Relay slots are numbered like table positions, so bot_a at position 2 holds slot 2 and his
    // departure must free that slot alone.
    relay.RelayHost = QStringLiteral("127.0.0.1");
    relay.RelayPort = 9;  // nothing listens: the slots are the client's own record
    relay.UserCount = 3;
    relay.Login(QStringLiteral("alice"));
    relay.ConnectPeer(1, QStringLiteral("bot_b"));
    relay.ConnectPeer(2, QStringLiteral("bot_a"));
    relay.ConnectPeer(3, QStringLiteral("bot_c"));

    // The empty name goes first, while all three slots are taken, so that a slot wrongly matched
    // by it would be noticed.
    Dispatch(*t, LeftFrame(""));
    EXPECT_EQ(relay.UserID(1), QStringLiteral("bot_b")) << "an empty name matches no slot";

    Dispatch(*t, LeftFrame("bot_a"));
    EXPECT_EQ(relay.UserID(1), QStringLiteral("bot_b"));
    EXPECT_TRUE(relay.UserID(2).isEmpty()) << "bot_a's slot is free again";
    EXPECT_EQ(relay.SlotState(2), 0);
    EXPECT_EQ(relay.UserID(3), QStringLiteral("bot_c"));
    relay.Logout();
}

TEST(PlayerLeft, TheCountOfOthersNeverGoesBelowZero)
{
    auto t = SeatedTable();
    Client &c = t->c();
    // bot_c is really seated, so the match succeeds and the decrement is attempted from 0; it must
    // stop there and not become -1.
    c.link.opponentCount = 0;
    Dispatch(*t, LeftFrame("bot_c"));
    EXPECT_EQ(c.link.opponentCount, 0);
}

TEST(PlayerLeft, TheNextHandCountdownLength)
{
    struct Case {
        int choice;
        bool bossHidden;
        int seconds;
    };
    // Choice 1 gives 10 seconds and the other values give 15. bossHidden overrides the choice and
    // gives 1 second in both of its rows.
    const Case cases[] = {{1, false, 10}, {0, false, 15}, {2, false, 15}, {1, true, 1}, {0, true, 1}};
    for (const Case &k : cases) {
        auto t = SeatedTable();
        Client &c = t->c();
        MainForm &f = *c.form;
        c.link.bossHidden = k.bossHidden;
        // These start as the opposite of what is expected afterwards, so the checks prove that the
        // departure ends the hand, releases the button and starts the timer.
        c.table.inHand = true;
        c.window.buttonPressed[2] = true;
        c.link.readyTimer.on = false;
        Dispatch(*t, LeftFrame("bot_a", k.choice));
        EXPECT_TRUE(c.link.readyTimer.on);
        EXPECT_EQ(c.link.countdown, k.seconds) << k.choice << " " << k.bossHidden;
        EXPECT_EQ(f.Number->text(), QString::number(k.seconds));
        EXPECT_FALSE(f.Number->isHidden());
        EXPECT_FALSE(f.Time_Img->isHidden());
        EXPECT_FALSE(c.table.inHand);
        EXPECT_FALSE(c.window.buttonPressed[2]);
        EXPECT_FALSE(c.table.tableCleared);
    }
}

TEST(PlayerLeft, ANameOfNobodyStillClearsTheSeatsAndStartsTheCountdown)
{
    for (const std::string name : {"nobody", ""}) {
        auto t = SeatedTable();
        Client &c = t->c();
        // The keep-alive timer is stopped by hand; finding it active afterwards shows that the
        // frame started it even though no player matched.
        c.form->TimerKeepAlive->stop();
        Dispatch(*t, LeftFrame(name, 1));
        EXPECT_EQ(t->app.ends, 0);
        for (std::size_t p = 1; p <= 3; ++p)
            EXPECT_FALSE(c.table.custom[p].UserName.isEmpty()) << name;
        for (const SeatRecord &s : c.table.custom)
            EXPECT_EQ(s.Seat, 0);
        // Choice 1 was sent, so the countdown is 10 seconds, just as for a departure with a known
        // name.
        EXPECT_EQ(c.link.countdown, 10);
        EXPECT_TRUE(c.form->TimerKeepAlive->isActive());
    }
}

TEST(PlayerLeft, TheOwnNameEndsTheProgramAtOnce)
{
    auto t = SeatedTable();
    Client &c = t->c();
    // Any other departure sets the seat masks to 0. The own mask is remembered to show that the
    // handler returns before it reaches that step.
    const std::uint8_t ownSeat = c.table.custom[0].Seat;
    const int restored = t->hall.restored;
    Dispatch(*t, LeftFrame("alice"));
    EXPECT_EQ(t->app.ends, 1);
    EXPECT_TRUE(t->app.boxes.empty()) << "no message";
    EXPECT_EQ(t->hall.restored, restored) << "the hall stays as it is";
    EXPECT_EQ(c.table.custom[0].Seat, ownSeat) << "nothing else happens";
    EXPECT_FALSE(c.link.readyTimer.on);
}

TEST(PlayerLeft, AnyDepartureEndsAWatchedGame)
{
    auto t = SeatedTable();
    Client &c = t->c();
    // Watching changes the outcome for someone else's departure: one message box, then the end of
    // the program, instead of a countdown to the next hand.
    c.link.onlookerMode = true;
    Dispatch(*t, LeftFrame("bot_c"));
    ASSERT_EQ(t->app.boxes.size(), 1u);
    EXPECT_EQ(t->app.boxes[0].first, QStringLiteral("有用户退出，旁观结束！"));
    EXPECT_EQ(t->app.ends, 1);
    EXPECT_FALSE(c.link.readyTimer.on) << "no countdown while watching";
}

TEST(PlayerLeft, TheShuffleDisplayEnds)
{
    auto t = SeatedTable();
    Client &c = t->c();
    c.link.shuffleArmed = c.link.shuffling = true;
    c.form->LblShuffle->show();
    c.form->ImgShuffle->show();
    // The name matches nobody, so the shuffle display has to end independently of whether a player
    // was found.
    Dispatch(*t, LeftFrame("nobody"));
    EXPECT_FALSE(c.link.shuffleArmed);
    EXPECT_FALSE(c.link.shuffling);
    EXPECT_TRUE(c.form->LblShuffle->isHidden());
    EXPECT_TRUE(c.form->ImgShuffle->isHidden());
}

// ---------------------------------------------------------------- forced end

TEST(ForceExit, TheSessionEndsWithTheServersText)
{
    struct Case {
        std::string bytes;
        QString text;
    };
    const std::string twoHundred(200, 'a');
    // The text starts at byte 16, so 200 single bytes reach byte 215. With 199 of them the last is
    // at 214, the lead byte falls on 215 and its partner on 216, while the x at 217 is left out.
    const Case cases[] = {
        {"\xB7\xFE\xCE\xF1\xC6\xF7\xCE\xAC\xBB\xA4", QStringLiteral("服务器维护")},
        // 200 single bytes end at byte 215; byte 216 is not read.
        {twoHundred + "bc", QString::fromStdString(twoHundred)},
        // A lead byte at 215 takes byte 216.
        {std::string(199, 'a') + "\xD6\xD0" + "x", QString::fromStdString(std::string(199, 'a')) + QStringLiteral("中")},
        {"", QString()},
    };
    for (const Case &k : cases) {
        auto t = SeatedTable();
        Client &c = t->c();
        // Both timers and both table flags are switched on first, so that the checks below show
        // the frame itself turning them off.
        c.link.readyTimer.on = true;
        c.link.linkCheckTimer.on = true;
        c.table.inHand = true;
        c.table.tableCleared = true;
        // Pauses recorded during seating are dropped, so the comparison with a single 2000 covers
        // this frame alone.
        t->clock.slept.clear();
        Dispatch(*t, ExitFrame(k.bytes));
        EXPECT_EQ(c.link.forceExitText, k.text);
        EXPECT_EQ(t->clock.slept, std::vector<int>{2000}) << "a blocking 2-second pause";
        EXPECT_TRUE(c.link.tableClosed);
        EXPECT_FALSE(c.link.readyTimer.on);
        EXPECT_FALSE(c.link.linkCheckTimer.on);
        EXPECT_EQ(c.link.linkCheckTimer.ticks, 0);
        EXPECT_FALSE(c.table.inHand);
        EXPECT_FALSE(c.table.tableCleared);
        // The three other positions lose their picture and their video box. Position 0 is left out
        // of this check.
        for (std::size_t p = 1; p <= 3; ++p) {
            EXPECT_EQ(PicId(c.form->Tou[p]), 0);
            EXPECT_FALSE(c.video.boxShown[p]);
        }
        EXPECT_EQ(t->app.ends, 0) << "the client stays until the player chooses";
    }
}

} // namespace
