// Seating and the start of a hand, from the server's frames as they travel:
// seat names, profiles, the settled seating, the hand start and a hand
// joined under way, each through the real dispatcher into a fresh client.
#define QTEST_QPA_MOUSE_HANDLING
#include "player_click.h"
#include "../table/hand_fixture.h"
#include "send_click.h"
#include "link/hall_link.h"
#include "link/player_cards.h"
#include "table/flipped_tile.h"
#include "table/resets.h"
#include "table/seat.h"
#include "window/design_geometry.h"
#include "window/stacking.h"
#include "window/chat_log.h"
#include "window/main_form.h"
#include "window/player_card.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <bit>

#include <QListWidget>
#include <QTimer>

namespace {

namespace DG = DesignGeometry;

const QSize kLarge{1024, 768};

int PicId(const QWidget *w)
{
    return w->property("picId").toInt();
}

QString Line(TestClient &t, int i)
{
    QListWidget *line = t.c().form->Sysmsg[std::size_t(i)];
    return line->count() ? line->item(0)->text() : QString();
}

// Own seat index i (mask 1 << i): the positions' masks, the winds that turn
// up and the compass.
TEST(Seating, RotationAndWindsForEveryOwnSeat)
{
    struct Case {
        int ownIndex;
        std::array<int, 4> masks;  // positions 0..3
        int windPicture;           // 144 East .. 147 North
        int compass;
    };
    const Case cases[] = {
        {0, {1, 8, 4, 2}, 147, 126},
        {1, {2, 1, 8, 4}, 146, 127},
        {2, {4, 2, 1, 8}, 145, 128},
        {3, {8, 4, 2, 1}, 144, 129},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.ownIndex);
        auto t = SeatedClientOn(kLarge);
        t->c().form->TimerKeepAlive->start();
        SeatTable(*t, k.ownIndex);
        const auto &custom = t->c().table.custom;
        for (std::size_t p = 0; p < 4; ++p) {
            EXPECT_EQ(custom[p].Seat, k.masks[p]) << "position " << p;
            EXPECT_EQ(custom[p].UserName, t->c().link.seatNames[std::size_t(General::MaskToIndex(k.masks[p]))]);
        }
        EXPECT_EQ(custom[0].UserName, QStringLiteral("alice"));
        EXPECT_FALSE(t->c().form->TimerKeepAlive->isActive()) << "the first name ends the keep-alive";
        int winds = 0;
        for (int i = 0; i < 4; ++i)
            winds += PicId(t->c().form->MJ_Image[std::size_t(i)]) == 201 + k.windPicture;
        EXPECT_EQ(winds, 1);
        EXPECT_EQ(PicId(t->c().form->ZhiNan), k.compass);
        EXPECT_FALSE(t->c().form->ZhiNan->isHidden());
        EXPECT_EQ(t->c().table.seatFrameCount, 5) << "the seat wind was shown";
        EXPECT_FALSE(t->c().link.namesArrived);
    }
}

TEST(Seating, ProfilesFillTheirPositions)
{
    auto t = SeatedClientOn(kLarge);
    MainForm &f = *t->c().form;
    // The own profile, then the others waiting for the table.
    Dispatch(*t, ProfileFrame({15, "alice", QStringLiteral("爱丽丝"), "w10", 0, 0, 70000}));
    EXPECT_EQ(t->c().link.users[0].NickName, QStringLiteral("爱丽丝"));
    EXPECT_FALSE(t->c().window.buttonPressed[2]) << "the ready button is free";
    const std::string waiting[3] = {"bot_a", "bot_b", "bot_c"};
    for (int i = 0; i < 3; ++i)
        Dispatch(*t, ProfileFrame({0, waiting[i], QStringLiteral("机器%1").arg(i), "m2", 1, 1, 1000u * unsigned(i + 1)}));
    EXPECT_EQ(t->c().link.opponentCount, 3);
    for (std::size_t p = 1; p <= 3; ++p) {
        EXPECT_EQ(t->c().table.custom[p].UserName, QString::fromStdString(waiting[p - 1]));
        EXPECT_FALSE(f.OK[p]->isHidden()) << "ready";
    }
    EXPECT_TRUE(t->c().table.tableCleared);
    EXPECT_EQ(Line(*t, 0), QStringLiteral("游戏将在15秒内开始"));
    EXPECT_EQ(t->hall.minimized, 1) << "the table comes forward over the hall";

    // A hand's result in the own title, as the settlement leaves it.
    t->c().link.users[0].LevelTitle = QStringLiteral("陪打");
    f.Level[0]->setText(QStringLiteral("陪打"));
    SeatTable(*t, 2);
    for (PictureImage *mark : f.OK)
        EXPECT_TRUE(mark->isHidden()) << "the names hide the ready marks";
    // Position 1 holds server seat 1 (bot_b), 2 seat 0, 3 seat 3.
    const std::pair<std::size_t, QString> seated[] = {
        {1, QStringLiteral("BOT_B")}, {2, QStringLiteral("BOT_A")}, {3, QStringLiteral("BOT_C")}};
    for (const auto &[p, nick] : seated) {
        EXPECT_EQ(t->c().link.users[p].NickName, nick);
        EXPECT_EQ(f.Nid[p]->text(), QStringLiteral("[电脑] ") + nick);
        EXPECT_EQ(f.Cash[p]->text(), QStringLiteral("5000金币"));
        EXPECT_EQ(f.Level[p]->text(), QStringLiteral("雀圣"));
    }
    // Faces: seats 0 and 2 "m4" (portrait 3), 1 and 3 "w3" (portrait 12).
    EXPECT_EQ(PicId(f.Tou[1]), 391 + 12);
    EXPECT_EQ(PicId(f.Tou[2]), 191 + 3);
    EXPECT_EQ(t->c().results.playerFaces[1].PicIndex, QStringLiteral("12"));
    // The own seat's profile is not decoded again, but brings the level
    // title back as the others' do.
    EXPECT_EQ(t->c().link.users[0].NickName, QStringLiteral("爱丽丝"));
    EXPECT_EQ(t->c().link.users[0].LevelTitle, QStringLiteral("雀圣"));
    EXPECT_EQ(f.Level[0]->text(), QStringLiteral("雀圣"));
    EXPECT_EQ(PicId(f.Tou[0]), 391 + 19);
    // Every player got a voice of the own sex.
    for (const UserRecord &u : t->c().link.users) {
        EXPECT_EQ(u.VoiceSet, QStringLiteral("00"));
        EXPECT_EQ(u.VoiceKind, u.Sex == 0 ? 2 : 3);
    }
}

// The seats shuffled after a hand, with the others already ready: their
// profiles carry the ready marks, and the third mark clears the table for
// the next hand among the profiles. The seating completes all the same,
// whichever profile comes last.
TEST(Seating, AReSeatingWithTheOthersReadyCompletes)
{
    for (const bool ownLast : {false, true}) {
        SCOPED_TRACE(ownLast ? "own profile last" : "own profile first");
        auto t = PlayingClient(0, 1);
        Client &c = t->c();
        NewGame::NextHandReset(c);  // the own ready cleared the table, as its countdown does
        const std::string names[4] = {"bot_b", "alice", "bot_a", "bot_c"};  // alice now in seat 2
        for (int i = 0; i < 4; ++i)
            Dispatch(*t, SeatNameFrame(1 << i, names[i]));
        std::vector<int> order{0, 2, 3};
        order.insert(ownLast ? order.end() : order.begin(), 1);
        for (int i : order) {
            Profile p;
            p.seat = 1 << i;
            p.account = names[i];
            p.nickname = QString::fromStdString(names[i]).toUpper();
            p.ready = i == 1 ? 0 : 1;
            Dispatch(*t, ProfileFrame(p));
        }
        EXPECT_EQ(c.table.custom[0].Seat, 2);
        EXPECT_EQ(c.table.seatFrameCount, 5) << "the seat wind was shown";
        EXPECT_FALSE(c.link.namesArrived);
        EXPECT_FALSE(c.form->ZhiNan->isHidden()) << "the compass";
        EXPECT_TRUE(c.table.tableCleared) << "the others' marks cleared the table for the next hand";
        for (std::size_t p = 1; p <= 3; ++p)
            EXPECT_FALSE(c.form->OK[p]->isHidden()) << "ready mark " << p;
    }
}

// A player leaves in the middle of a seating (two profiles in), a newcomer
// waits, and the server seats the table again: the void seating's count
// does not run on into the new names, and the new one completes with
// every player in his place.
TEST(Seating, ASeatingADepartureInterruptedGivesWayToTheNext)
{
    auto t = PlayingClient(0, 1);
    Client &c = t->c();
    const auto seat = [&](const std::array<std::string, 4> &names, int profiles) {
        for (int i = 0; i < 4; ++i)
            Dispatch(*t, SeatNameFrame(1 << i, names[std::size_t(i)]));
        for (int i = 0; i < profiles; ++i) {
            Profile p;
            p.seat = 1 << i;
            p.account = names[std::size_t(i)];
            p.nickname = QString::fromStdString(names[std::size_t(i)]).toUpper();
            Dispatch(*t, ProfileFrame(p));
        }
    };
    seat({"bot_b", "bot_a", "alice", "bot_c"}, 2);
    ASSERT_TRUE(c.link.namesArrived);
    RawFrame left;
    left.Cmd(CMD_PLAYER_LEFT).Set(6, {8}).Set(16, {'b', 'o', 't', '_', 'c'});
    Dispatch(*t, left);
    Dispatch(*t, ProfileFrame({0, "newbie", QStringLiteral("新人")}));
    const std::array<std::string, 4> names = {"bot_b", "bot_a", "alice", "newbie"};
    seat(names, 4);

    EXPECT_EQ(c.table.seatFrameCount, 5) << "the seat wind was shown";
    EXPECT_FALSE(c.link.namesArrived);
    // alice in seat 2: positions 0 to 3 hold the masks 4, 2, 1, 8.
    const std::array<int, 4> masks = {4, 2, 1, 8};
    for (std::size_t p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(c.table.custom[p].Seat, masks[p]);
        const std::size_t s = std::size_t(std::countr_zero(unsigned(masks[p])));
        EXPECT_EQ(c.table.custom[p].UserName, QString::fromStdString(names[s]));
        if (p > 0) {
            EXPECT_TRUE(c.form->Nid[p]->text().endsWith(QString::fromStdString(names[s]).toUpper()))
                << c.form->Nid[p]->text().toStdString();
        }
    }
}

// The player leaves a table with a player's card open and the hall seats
// him at the next. The players waiting there take the free places in the
// order they come, out of sight (where each sits only the seat names
// tell); from the seat names on each is shown in his own place, before
// the seated profiles follow. So at the first table, and at the next.
TEST(Seating, AtTheNextTableEachPlayerStandsInHisPlaceFromTheSeatNamesOn)
{
    auto t = SeatedClientOn(kLarge);
    Client &c = t->c();
    MainForm &f = *c.form;
    f.show();
    const std::string bots[3] = {"bot_a", "bot_b", "bot_c"};
    const auto waitingAtTable = [&] {
        Dispatch(*t, ProfileFrame({15, "alice", QStringLiteral("爱丽丝")}));
        for (int i = 0; i < 3; ++i)
            Dispatch(*t, ProfileFrame({0, bots[i], QStringLiteral("机器%1").arg(i), "m2", 1, 1}));
    };
    // No name, coins, level or portrait in sight at any place before the
    // seat names.
    const auto noneInSight = [&] {
        for (std::size_t p = 1; p <= 3; ++p) {
            SCOPED_TRACE(p);
            EXPECT_FALSE(f.Nid[p]->isVisible()) << f.Nid[p]->text().toStdString();
            EXPECT_FALSE(f.Cash[p]->isVisible());
            EXPECT_FALSE(f.Level[p]->isVisible());
            EXPECT_EQ(f.Tou[p]->property("picId").toInt(), 0) << "no portrait";
        }
    };
    waitingAtTable();
    noneInSight();
    SeatTable(*t, 2);
    for (std::size_t p = 1; p <= 3; ++p)
        EXPECT_TRUE(f.Nid[p]->isVisible()) << p;
    SendMove(f.Tou[1]);
    ASSERT_TRUE(PlayerCard::Shown(c));

    Api::WndProc(c, WM_HALL_IDLE);
    EXPECT_FALSE(PlayerCard::Shown(c)) << "the card of the table left goes with it";
    Api::WndProc(c, WM_HALL_LOGIN);
    f.showNormal();
    waitingAtTable();
    ASSERT_EQ(f.Nid[1]->text().right(3), QStringLiteral("机器0")) << "in the order they came";
    noneInSight();
    // Seat names with the own seat 0: bot_c sits at position 1, bot_b at 2
    // and bot_a at 3.
    const std::string names[4] = {"alice", bots[0], bots[1], bots[2]};
    for (int i = 0; i < 4; ++i)
        Dispatch(*t, SeatNameFrame(1 << i, names[i]));
    const QString at[4] = {{}, QStringLiteral("机器2"), QStringLiteral("机器1"), QStringLiteral("机器0")};
    for (std::size_t p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(f.Nid[p]->text().endsWith(at[p])) << f.Nid[p]->text().toStdString();
        EXPECT_TRUE(f.Nid[p]->isVisible());
        EXPECT_TRUE(f.Cash[p]->isVisible());
        EXPECT_NE(f.Tou[p]->property("picId").toInt(), 0) << "the portrait";
        EXPECT_EQ(c.link.users[p].NickName, at[p]);
        EXPECT_EQ(c.table.custom[p].UserName, QString::fromStdString(names[4 - p]));
    }
    for (PictureImage *mark : f.OK)
        EXPECT_TRUE(mark->isHidden()) << "the names hide the ready marks";
}

TEST(Seating, PortraitsAndTableRules)
{
    struct Face {
        const char *code;
        int n;
    };
    for (const Face &k : {Face{"m1", 0}, Face{"m10", 9}, Face{"w3", 12}, Face{"w10", 19}, Face{"m11", 0},
                          Face{"w1", 10}, Face{"m0", 0}, Face{"wxyz", 10}, Face{"", 0}, Face{"mx", 0}})
        EXPECT_EQ(General::PortraitNumber(QString::fromLatin1(k.code)), k.n) << k.code;

    auto t = SeatedClientOn(kLarge);
    MainForm &f = *t->c().form;
    // Own profiles: waiting players would fill the table and clear it.
    Dispatch(*t, ProfileFrame({15, "alice", QStringLiteral("甲"), "m1", 1, 0, 100, 150, 1}));
    EXPECT_FALSE(f.lbfont[0]->isHidden()) << "the dice-doubling rule";
    EXPECT_FALSE(f.lbfont[1]->isHidden());
    EXPECT_EQ(f.lbwealth->text(), QStringLiteral("150"));
    // The factor starts further left when it has three digits; its height
    // is the plaque's business (its digits stand in the plaque's middle).
    const auto onPlaque = [&f] {
        const QRectF plaque = DG::Get(f.Imgwealth);
        const QRectF label = DG::Get(f.lbwealth);
        return label.center().y() > plaque.top() && label.center().y() < plaque.bottom();
    };
    EXPECT_EQ(DG::Get(f.lbwealth).left(), 58);
    EXPECT_TRUE(onPlaque());
    Dispatch(*t, ProfileFrame({15, "alice", QStringLiteral("乙"), "m1", 1, 0, 100, 20, 0}));
    EXPECT_TRUE(f.lbfont[0]->isHidden());
    EXPECT_EQ(f.lbwealth->text(), QStringLiteral("20"));
    EXPECT_EQ(DG::Get(f.lbwealth).left(), 62);
    EXPECT_TRUE(onPlaque());
    Dispatch(*t, ProfileFrame({15, "alice", QStringLiteral("丙"), "m1", 1, 0, 100, 0, 0}));
    EXPECT_TRUE(f.lbwealth->isHidden());
    EXPECT_FALSE(f.lbfont[1]->isHidden()) << "the captions stay";
    // A multiplier beyond the field's range is no multiplier.
    Dispatch(*t, ProfileFrame({15, "alice", QStringLiteral("丁"), "m1", 1, 0, 100, 0x80000000u, 0}));
    EXPECT_EQ(t->c().link.isWealthMutiple, 0);
}

TEST(HandStart, DealerDiceWallAndMarks)
{
    struct Case {
        int ownIndex, dealerMask, d0, d1, doubled;
        int dealerPosition, head, tail;
        int shownD0, shownD1;
    };
    const Case cases[] = {
        // The own seat deals: the head stays where the dice put it.
        {2, 4, 3, 4, 0, 0, (3 * (18 * 2 + 4)) % 108, (3 * (18 * 2 + 4) + 105) % 108, 3, 4},
        // 6 and 6 with the dealer on the right: 72, then 72 - 27.
        {0, 2, 6, 6, 1, 3, 45, 42, 6, 6},
        // Dealer at the top: 54 further, wrapping; a 0 die is used as 1.
        {1, 8, 0, 5, 1, 2, (3 * (18 * 1 + 5) + 54) % 108, ((3 * (18 * 1 + 5) + 54) % 108 + 105) % 108, 1, 5},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.dealerMask);
        auto t = SeatedClientOn(kLarge);
        MainForm &f = *t->c().form;
        SeatTable(*t, k.ownIndex);
        RawFrame settled;
        settled.Cmd(CMD_CONTINUE).Set(6, {k.dealerMask}).Set(15, {2}).Set(268, {0xFE, 0xFF, 0xFF, 0xFF});
        Dispatch(*t, settled);
        t->hall.posted.clear();
        Dispatch(*t, HandStartFrame(k.dealerMask, k.d0, k.d1, k.doubled));

        const TableState &s = t->c().table;
        EXPECT_TRUE(s.inHand);
        EXPECT_TRUE(t->c().link.gameStarted);
        EXPECT_TRUE(s.custom[std::size_t(k.dealerPosition)].IsDealer);
        EXPECT_EQ(s.wallHead, k.head);
        EXPECT_EQ(s.wallTail, k.tail);
        EXPECT_EQ(t->hall.posted, std::vector<std::uint32_t>{WM_HALL_HANDSTART});
        for (int w = 0; w < 108; ++w)
            EXPECT_FALSE(f.MJ_Image[std::size_t(w)]->isHidden()) << w;
        EXPECT_EQ(DG::Get(f.MJ_Image[0]), QRectF(809, 456, 36, 50));
        EXPECT_TRUE(f.Sai_Image[0]->isHidden());
        EXPECT_EQ(PicId(f.Sai_Image[0]), 160 + k.shownD0);
        EXPECT_EQ(PicId(f.Sai_Image[1]), 160 + k.shownD1);
        for (QWidget *w : {static_cast<QWidget *>(f.ZhiNan), static_cast<QWidget *>(f.Host),
                           static_cast<QWidget *>(f.Zhuang)})
            EXPECT_FALSE(w->isHidden());
        const char16_t *winds[] = {u"北", u"西", u"南", u"东"};
        EXPECT_EQ(f.Zhuang->text(), QString::fromUtf16(winds[General::MaskToIndex(k.dealerMask)]));
        EXPECT_EQ(f.lblDifen->isHidden(), !k.doubled);
        EXPECT_EQ(f.imgsezi[0]->isHidden(), !k.doubled);
        if (k.doubled) {
            EXPECT_EQ(f.lblDifen->text(), QString::number(k.shownD0 + k.shownD1));
            EXPECT_EQ(PicId(f.imgsezi[0]), 600 + k.shownD0 - 1);
            EXPECT_EQ(PicId(f.imgsezi[1]), 600 + k.shownD1 - 1);
        }
        for (PictureImage *button : f.Operation) {
            EXPECT_TRUE(button->isHidden());
            EXPECT_FALSE(button->isEnabled());
        }
        EXPECT_FALSE(t->app.Ended());
    }
}

TEST(HandStart, ParkedPluginFramesGoOutUnlessStillHeld)
{
    auto t = SeatedClientOn(kLarge);
    SeatTable(*t, 3);
    LinkState &l = t->c().link;
    l.heldFrameA[3] = CMD_PROP_45;
    l.heldFrameA[100] = 0x77;
    l.holdFrameA = false;
    l.heldFrameB[3] = CMD_PROP_45;
    l.holdFrameB = true;
    const int before = l.sendRing.Unread();
    Dispatch(*t, HandStartFrame(8, 2, 3));
    ASSERT_EQ(l.sendRing.Unread(), before + 272);
    l.sendRing.read += before;
    const wire::Frame sent = l.sendRing.TakeFrame();
    EXPECT_EQ(sent[6], 8) << "stamped with the own seat";
    EXPECT_EQ(sent[100], 0x77);
    EXPECT_EQ(l.heldFrameA[3], 0);
    EXPECT_EQ(l.heldFrameB[3], CMD_PROP_45) << "still held";
}

// Frames no server should send: nothing reads outside its tables, and the
// one designed end is the dealer that matches nobody.
TEST(BadFrames, SeatNamesWithoutOneSeatBitNameNoSeat)
{
    for (int seat : {0, 3, 6, 12, 15}) {
        auto t = SeatedClientOn(kLarge);
        Dispatch(*t, SeatNameFrame(seat, "mallory"));
        for (const QString &name : t->c().link.seatNames)
            EXPECT_TRUE(name.isEmpty()) << seat;
        EXPECT_EQ(t->c().table.seatFrameCount, 1) << "it is counted all the same";
    }
}

TEST(BadFrames, AProfileWithoutASeatOfThisTableKeepsTheOwnName)
{
    for (int seat : {3, 5, 6, 7, 9, 12, 14}) {
        auto t = SeatedClientOn(kLarge);
        SeatTable(*t, 1);
        Dispatch(*t, ProfileFrame({seat, "mallory", QStringLiteral("坏人")}));
        EXPECT_EQ(t->c().table.custom[0].UserName, QStringLiteral("alice")) << seat;
        EXPECT_EQ(t->c().link.users[0].NickName, QStringLiteral("坏人")) << "shown at the own place";
        // The next seating still finds the own seat.
        Operate::ClearTable(t->c());
        SeatTable(*t, 3);
        EXPECT_EQ(t->c().table.custom[0].Seat, 8);
    }
}

TEST(BadFrames, AWaitingPlayerWithoutAFreePlaceIsNotShown)
{
    auto t = SeatedClientOn(kLarge);
    for (int i = 0; i < 5; ++i)
        Dispatch(*t, ProfileFrame({0, "bot" + std::to_string(i), QStringLiteral("机%1").arg(i)}));
    EXPECT_EQ(t->c().link.opponentCount, 3);
    EXPECT_EQ(t->c().table.custom[3].UserName, QStringLiteral("bot2"));
}

TEST(BadFrames, ADealerOfNoSeatEndsTheProgram)
{
    struct Case {
        bool seated;
        int dealer;
    };
    for (const Case &k : {Case{false, 4}, Case{true, 0}, Case{true, 3}, Case{true, 0x30}}) {
        SCOPED_TRACE(k.dealer);
        auto t = SeatedClientOn(kLarge);
        if (k.seated)
            SeatTable(*t, 0);
        t->hall.restored = 0;
        Dispatch(*t, HandStartFrame(k.dealer, 3, 4));
        ASSERT_EQ(t->app.boxes.size(), 1u);
        EXPECT_EQ(t->app.boxes[0].first, QStringLiteral("有玩家退出，游戏结束！"));
        EXPECT_EQ(t->app.ends, 1);
        EXPECT_EQ(t->hall.restored, 1);
    }
}

TEST(BadFrames, DiceAndTilesOutOfRange)
{
    auto t = SeatedClientOn(kLarge);
    SeatTable(*t, 0);
    MainForm &f = *t->c().form;
    for (int d : {7, 0xFF, 0x80}) {
        Dispatch(*t, HandStartFrame(1, d, 0xFF, 1));
        const TableState &s = t->c().table;
        EXPECT_GE(s.wallHead, 0);
        EXPECT_LT(s.wallHead, 108);
        EXPECT_GE(s.wallTail, 0);
        EXPECT_LT(s.wallTail, 108);
        EXPECT_TRUE(f.imgsezi[1]->isHidden()) << "no small die for a face of 255";
        EXPECT_FALSE(t->app.Ended());
    }
    // A hand joined under way with codes that name no tile.
    RawFrame state;
    state.Cmd(CMD_HAND_STATE).Set(6, {0xF8}).Set(8, {0xFF, 0xFF, 0x01, 0xFF, 0x00, 0x7F, 0x01, 0xFF});
    Dispatch(*t, state);
    TableState &s = t->c().table;
    EXPECT_EQ(s.dealerMask, 8) << "the low nibble only";
    EXPECT_EQ(f.Zhuang->text(), QStringLiteral("东"));
    EXPECT_EQ(s.laiZiTile, 0x7F);
    EXPECT_EQ(s.flippedTile, 0xFF);
    s.flippedImage = 3;
    s.wallTail = 20;
    Operate::ShowFlippedTile(t->c());
    EXPECT_TRUE(f.MJ_Image[3]->isHidden()) << "a code that names no tile gets no face";
}

TEST(HandState, AHandJoinedUnderWay)
{
    auto t = SeatedClientOn(kLarge);
    SeatTable(*t, 2);
    MainForm &f = *t->c().form;
    f.MJ_Image[9]->show();
    t->hall.posted.clear();
    RawFrame state;
    state.Cmd(CMD_HAND_STATE).Set(6, {2}).Set(8, {0, 4, 0, 2, 0, 0x25, 0, 0x24});
    Dispatch(*t, state);
    const TableState &s = t->c().table;
    EXPECT_EQ(s.dealerMask, 2);
    EXPECT_EQ(s.dice, (std::array<std::int16_t, 2>{4, 2}));
    EXPECT_EQ(s.laiZiTile, 0x25);
    EXPECT_EQ(s.flippedTile, 0x24);
    EXPECT_TRUE(s.tableCleared);
    EXPECT_TRUE(s.inHand) << "a hand under way";
    EXPECT_EQ(t->c().link.handNumber, 1) << "the first hand since the login, though its start was missed";
    EXPECT_EQ(f.Zhuang->text(), QStringLiteral("西"));
    EXPECT_FALSE(f.Host->isHidden());
    EXPECT_TRUE(f.MJ_Image[9]->isHidden()) << "no wall is built";
    EXPECT_TRUE(t->hall.posted.empty());
    // The buttons as in a hand played from its start: 发送 and 聊天 at rest,
    // the ready button the 继续 that waits for the sheet; the pointer lights
    // each only while it is over it, and the ready button sends nothing.
    const auto &ids = t->c().pics.buttonPicIds;
    EXPECT_EQ(PicId(f.AnNiu[0]), ids[0]);
    EXPECT_EQ(PicId(f.AnNiu[1]), ids[2]);
    EXPECT_EQ(PicId(f.AnNiu[2]), ids[6]) << "继续, not a lit 开始";
    EXPECT_TRUE(t->c().window.buttonPressed[2]) << "no ready in a hand";
    for (std::size_t i = 0; i <= 2; ++i) {
        const int rest = PicId(f.AnNiu[i]);
        SendMove(f.AnNiu[i]);
        EXPECT_NE(PicId(f.AnNiu[i]), rest) << i << " lit under the pointer";
        SendMove(f.Pic1);
        EXPECT_EQ(PicId(f.AnNiu[i]), rest) << i << " at rest again";
    }
    t->c().link.sendRing.read = t->c().link.sendRing.write;
    SendClick(f.AnNiu[2]);
    EXPECT_EQ(t->c().link.sendRing.Unread(), 0) << "no ready in a hand";

    // The chat log and the chat line answer the player's clicks all
    // through the hand, however it was joined.
    ASSERT_FALSE(Forms::ChatLog(t->c()).isVisible());
    ASSERT_TRUE(PlayerClick(f.AnNiu[1]));
    EXPECT_TRUE(Forms::ChatLog(t->c()).isVisible());
    t->c().link.sendRing.read = t->c().link.sendRing.write;
    f.Chat->setText(QStringLiteral("我回来了"));
    ASSERT_TRUE(PlayerClick(f.AnNiu[0]));
    ASSERT_GE(t->c().link.sendRing.Unread(), wire::FRAME_SIZE);
    EXPECT_EQ(t->c().link.sendRing.TakeFrame()[wire::FrameAt::Cmd], CMD_CHAT);

    // A second reconnect in the same hand resumes it; it is not another.
    Dispatch(*t, state);
    EXPECT_EQ(t->c().link.handNumber, 1);
    EXPECT_TRUE(s.inHand);
}

} // namespace
