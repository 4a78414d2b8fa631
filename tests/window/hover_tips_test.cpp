// What the pointer shows over the table: the player card of the seat whose
// avatar, name, coins, level, video box or own camera frame it crosses,
// with the nine fields of that player's record, where the card stands and
// when it goes; the multiplier tooltips; the lit bank button.
#include "send_click.h"
#include "window_fixture.h"
#include "window/player_card.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <array>
#include <cstdlib>
#include <functional>

namespace {

const QSize kFramed{1280, 1024};

// The pointer over the bare table, away from every control.
void OverBareTable(MainForm &f)
{
    ASSERT_EQ(f.Pic1->childAt(500, 400), nullptr);
    SendMove(f.Pic1, {500, 400});
}

void Seat(Client &c, int p, const QString &name)
{
    UserRecord &u = c.link.users[std::size_t(p)];
    u.NickName = name;
    u.Sex = std::uint8_t(p % 2);
    u.Location = QStringLiteral("城%1").arg(p);
    u.Points = 1000 + p;
    u.Credit = 50 + p;
    u.Logins = 10 + p;
    u.Drops = p;
    u.Wins = 20 + p;
    u.Losses = 30 + p;
}

std::unique_ptr<TestClient> FullTable(QSize screen = kFramed)
{
    auto t = StartedOn(screen);
    for (int p = 0; p < 4; ++p)
        Seat(t->c(), p, QStringLiteral("玩家%1").arg(p));
    return t;
}

bool CardShown(const Client &c) { return PlayerCard::Shown(c); }

// Two pictures of one size that a player takes for the same: nearly every
// pixel within a few levels (a stored picture's palette may round them).
bool LookAlike(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return false;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    int same = 0;
    for (int r = 0; r < x.height(); ++r)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, r), q = y.pixel(col, r);
            same += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) < 40;
        }
    return same >= x.width() * x.height() * 9 / 10;
}
QString CardName(Client &c) { return PlayerCard::Form(c).Inf[0]->text(); }

TEST(PlayerCard, EachSeatsControlsOpenThatSeatsCard)
{
    auto t = FullTable();
    Client &c = t->c();
    MainForm &f = *c.form;
    f.Proponeself->setEnabled(true);  // the own camera runs
    struct Case {
        const char *what;
        std::function<QWidget *(MainForm &, int)> control;
        std::vector<int> positions;
    } cases[] = {
        {"avatar", [](MainForm &m, int p) -> QWidget * { return m.Tou[std::size_t(p)]; }, {0, 1, 2, 3}},
        {"name", [](MainForm &m, int p) -> QWidget * { return m.Nid[std::size_t(p)]; }, {0, 1, 2, 3}},
        {"coins", [](MainForm &m, int p) -> QWidget * { return m.Cash[std::size_t(p)]; }, {0, 1, 2, 3}},
        {"level", [](MainForm &m, int p) -> QWidget * { return m.Level[std::size_t(p)]; }, {0, 1, 2, 3}},
        {"video box", [](MainForm &m, int p) -> QWidget * { return m.vshow[p]; }, {1, 2, 3}},
        {"own camera frame", [](MainForm &m, int) -> QWidget * { return m.Proponeself; }, {0}},
    };
    for (const Case &k : cases) {
        for (int p : k.positions) {
            SCOPED_TRACE(testing::Message() << k.what << " of position " << p);
            OverBareTable(f);
            ASSERT_FALSE(CardShown(c));
            SendMove(k.control(f, p));
            ASSERT_TRUE(CardShown(c));
            EXPECT_EQ(CardName(c), QStringLiteral("玩家%1").arg(p));
            QPointF at = PlayerCard::PlaceTw(c, p);
            // The own card ends above the own hand: its tiles' top (564),
            // a chosen tile 10 pixels higher, a gap of 4.
            const double handTop = f.WindowTw().top() + f.Pic1TopTw() + (564 - 10 - 4) * 15;
            at.setY(std::min(at.y(), handTop - PlayerCard::Form(c).height() * 15));
            EXPECT_EQ(PlayerCard::Form(c).pos(), QPoint(qRound(at.x() / 15), qRound(at.y() / 15)));
        }
    }
    OverBareTable(f);
    EXPECT_FALSE(CardShown(c));
}

TEST(PlayerCard, NineFieldsFromTheRecord)
{
    auto t = FullTable();
    Client &c = t->c();
    struct Case {
        std::uint8_t sex;
        double points, credit;
        const char *sexText, *pointsText, *creditText;
    } cases[] = {
        {0, 1250, 80, "女", "1250", "80"},
        {1, 12.5, -3, "男", "12.5", "-3"},
        {2, 0, 0.25, "男", "0", "0.25"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.pointsText);
        UserRecord &u = c.link.users[2];
        u.NickName = QStringLiteral("顶上");
        u.Sex = k.sex;
        u.Location = QStringLiteral("长沙");
        u.Points = k.points;
        u.Credit = k.credit;
        u.Logins = 321;
        u.Drops = 4;
        u.Wins = 55;
        u.Losses = 66;
        OverBareTable(*c.form);
        SendMove(c.form->Tou[2]);
        const Information &card = PlayerCard::Form(c);
        const QString expected[9] = {QStringLiteral("顶上"),  QString::fromUtf8(k.sexText),
                                     QStringLiteral("长沙"),  QString::fromLatin1(k.pointsText),
                                     QString::fromLatin1(k.creditText), QStringLiteral("321"),
                                     QStringLiteral("4"),     QStringLiteral("55"),
                                     QStringLiteral("66")};
        for (std::size_t row = 0; row < 9; ++row)
            EXPECT_EQ(card.Inf[row]->text(), expected[row]) << "row " << row;
    }
    const Information &card = PlayerCard::Form(c);
    const char *captions[9] = {"玩家昵称", "性    别", "所 在 地", "积    分", "信 用 度",
                               "登录次数", "掉线次数", "胜场次数", "败场次数"};
    for (std::size_t row = 0; row < 9; ++row) {
        EXPECT_EQ(card.Caption[row]->text(), QString::fromUtf8(captions[row]));
        EXPECT_EQ(card.Inf[row]->y(), 40 + 32 * int(row));
        EXPECT_EQ(card.Inf[row]->x(), 128);
    }
    EXPECT_EQ(card.size(), QSize(220, 330));
}

// The card on show tells of the player under the pointer: moved straight
// from one player's controls to another's, it changes to that player and
// his place; over the same player it is neither moved nor refilled.
TEST(PlayerCard, TheCardFollowsThePointerFromPlayerToPlayer)
{
    auto t = FullTable();
    Client &c = t->c();
    MainForm &f = *c.form;
    std::array<QPoint, 4> placeOf{};
    for (int p = 0; p < 4; ++p) {
        SendMove(f.Tou[std::size_t(p)]);
        placeOf[std::size_t(p)] = PlayerCard::Form(c).pos();
        OverBareTable(f);
    }
    struct Move {
        QWidget *over;
        int player;
    };
    // Never over the bare table in between: portrait to portrait, to a
    // name, to coins, back to a portrait.
    for (const Move &m : {Move{f.Tou[3], 3}, Move{f.Tou[2], 2}, Move{f.Nid[1], 1}, Move{f.Cash[0], 0},
                          Move{f.Level[3], 3}, Move{f.Tou[1], 1}}) {
        SCOPED_TRACE(m.player);
        SendMove(m.over);
        ASSERT_TRUE(CardShown(c));
        EXPECT_EQ(CardName(c), QStringLiteral("玩家%1").arg(m.player));
        EXPECT_EQ(PlayerCard::Form(c).pos(), placeOf[std::size_t(m.player)]);
    }
    c.link.users[1].NickName = QStringLiteral("改名");
    SendMove(f.Nid[1]);
    EXPECT_EQ(CardName(c), QStringLiteral("玩家1")) << "over the same player the contents are those it was shown with";
    OverBareTable(f);
    SendMove(f.Tou[1]);
    EXPECT_EQ(CardName(c), QStringLiteral("改名"));
}

TEST(PlayerCard, AClosedCardIsMadeAfreshOnItsNextUse)
{
    auto t = FullTable();
    Client &c = t->c();
    SendMove(c.form->Tou[1]);
    QPointer<Information> first = &PlayerCard::Form(c);
    PlayerCard::Close(c);
    EXPECT_FALSE(PlayerCard::Loaded(c));
    EXPECT_FALSE(first->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    SendMove(c.form->Tou[2]);
    ASSERT_TRUE(CardShown(c));
    EXPECT_EQ(CardName(c), QStringLiteral("玩家2"));
    PlayerCard::Close(c);  // twice, or with no card, is no fault
    PlayerCard::Close(c);
}

TEST(PlayerCard, AnEmptySeatShowsNoCard)
{
    auto t = FullTable();
    Client &c = t->c();
    c.link.users[1].NickName.clear();
    for (QWidget *w : {static_cast<QWidget *>(c.form->Tou[1]), static_cast<QWidget *>(c.form->Nid[1]),
                       static_cast<QWidget *>(c.form->vshow[1])})
        SendMove(w);
    EXPECT_FALSE(CardShown(c));
}

TEST(PlayerCard, PlacesAcrossTheTopAndTheOwnCardLowerAtTheLeft)
{
    struct Case {
        QSize screen;
        QPointF at[4];  // screen twips, positions 0 to 3
    } cases[] = {
        // Table area at 120, 300, 15360 x 11520 twips.
        {kFramed, {{120, 300 + 0.42 * 11520}, {120, 300 + 0.11 * 11520}, {5240, 300 + 0.11 * 11520},
                   {10360, 300 + 0.11 * 11520}}},
        // The small layout: the table fills the 800 x 600 window.
        {kSmallScreen, {{0, 0.30 * 9000}, {0, 0.11 * 9000}, {4000, 0.11 * 9000}, {8000, 0.11 * 9000}}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.screen.width());
        auto t = FullTable(k.screen);
        for (int p = 0; p < 4; ++p) {
            const QPointF got = PlayerCard::PlaceTw(t->c(), p);
            EXPECT_DOUBLE_EQ(got.x(), k.at[p].x()) << p;
            EXPECT_DOUBLE_EQ(got.y(), k.at[p].y()) << p;
        }
        // The cards follow the window when it has been moved.
        t->c().form->SetWindowTw(QRectF(1500, 750, 15600, 11940));
        EXPECT_DOUBLE_EQ(PlayerCard::PlaceTw(t->c(), 2).x(), k.at[2].x() + 1500);
        EXPECT_DOUBLE_EQ(PlayerCard::PlaceTw(t->c(), 2).y(), k.at[2].y() + 750);
    }
    // A width that is not a multiple of three drops the remainder.
    auto t = FullTable();
    t->c().form->Pic1->setGeometry(8, 20, 1001, 768);
    EXPECT_DOUBLE_EQ(PlayerCard::PlaceTw(t->c(), 2).x(), 120 + 5005);
    EXPECT_DOUBLE_EQ(PlayerCard::PlaceTw(t->c(), 3).x(), 120 + 10010);
}

TEST(PlayerCard, VideoBoxAndCameraFrameOnlyInsideTheirBox)
{
    auto t = FullTable();
    Client &c = t->c();
    MainForm &f = *c.form;
    f.Proponeself->setEnabled(true);
    for (QWidget *w : {static_cast<QWidget *>(f.vshow[2]), static_cast<QWidget *>(f.Proponeself)}) {
        SCOPED_TRACE(w->metaObject()->className());
        SendMove(w, {0, 5});
        SendMove(w, {5, 0});
        EXPECT_FALSE(CardShown(c));
        SendMove(w, {5, 5});
        EXPECT_TRUE(CardShown(c));
        OverBareTable(f);
    }
}

// With the plug-in running, the video box and the own camera frame (which
// lies over the own portrait) ask the plug-in for its card, once until the
// pointer crosses the bare table. A plug-in that shows one has its card;
// one that shows none leaves the player card, so that the pointer over a
// seat always tells of its player.
TEST(PlayerCard, WithThePlugInRunningItsOwnCardIsAskedForOnceElseThePlayerCardShows)
{
    for (const bool pluginShowsCards : {true, false}) {
        SCOPED_TRACE(pluginShowsCards);
        PluginRecorder plugin;  // outlives the client, which holds it
        plugin.showsCards = pluginShowsCards;
        auto t = FullTable();
        Client &c = t->c();
        MainForm &f = *c.form;
        c.results.Prop_Dll = &plugin;
        c.results.Prop_GameDllState = PROP_RUNNING;
        f.Proponeself->setEnabled(true);
        for (const auto &[w, seat] : {std::pair<QWidget *, int>{f.vshow[1], 1}, {f.Proponeself, 0}}) {
            plugin.cardRequests.clear();
            SendMove(w, {5, 5});
            SendMove(w, {6, 6});
            EXPECT_EQ(plugin.cardRequests, (std::vector<std::pair<int, bool>>{{seat, true}})) << "asked once";
            EXPECT_TRUE(c.results.Prop_CardHover);
            EXPECT_EQ(CardShown(c), !pluginShowsCards);
            if (!pluginShowsCards) {
                EXPECT_EQ(CardName(c), QStringLiteral("玩家%1").arg(seat));
            }
            EXPECT_EQ(c.results.Prop_CardSeat, pluginShowsCards ? seat + 1 : 0);
            OverBareTable(f);
            EXPECT_FALSE(c.results.Prop_CardHover);
            EXPECT_FALSE(CardShown(c));
        }
        // The avatar shows the player card either way.
        SendMove(f.Tou[1]);
        EXPECT_TRUE(CardShown(c));
        OverBareTable(f);
    }
}

TEST(HoverTips, MultiplierTooltipsOnlyWhileTheMultiplierIsOn)
{
    auto t = FullTable();
    Client &c = t->c();
    MainForm &f = *c.form;
    struct Case {
        const char *what;
        QLabel *icon, *factor;
        std::function<void(int)> turn;
        const char *prefix;
    } cases[] = {
        {"dice", f.imgBeishu, f.lblDifen, [&c](int on) { c.table.diceDouble = on; }, "骰子加倍 ×"},
        {"wealth", f.Imgwealth, f.lbwealth, [&c](int on) { c.link.isWealthMutiple = on; }, "财富加倍 ×"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        k.factor->setText(QStringLiteral("4"));
        k.turn(0);
        SendMove(k.icon);
        SendMove(k.factor);
        EXPECT_TRUE(k.icon->toolTip().isEmpty());
        EXPECT_TRUE(k.factor->toolTip().isEmpty());
        k.turn(1);
        for (QLabel *over : {k.icon, k.factor}) {
            k.icon->setToolTip({});
            k.factor->setToolTip({});
            SendMove(over);
            EXPECT_EQ(k.icon->toolTip(), QString::fromUtf8(k.prefix) + QStringLiteral("4"));
            EXPECT_EQ(k.factor->toolTip(), QString::fromUtf8(k.prefix) + QStringLiteral("4"));
        }
        // Off again: the last tip stays as it was.
        k.factor->setText(QStringLiteral("8"));
        k.turn(0);
        SendMove(k.icon);
        EXPECT_EQ(k.icon->toolTip(), QString::fromUtf8(k.prefix) + QStringLiteral("4"));
    }
}

TEST(HoverTips, BankLitOnceAndBackOverTheLocationOrTheBareTable)
{
    auto t = FullTable();
    Client &c = t->c();
    MainForm &f = *c.form;
    const auto picId = [&f] { return f.Bank->property("picId").toInt(); };
    const QImage asOpened = f.Bank->pixmap().toImage();
    for (const auto &leave : std::vector<std::function<void()>>{[&f] { SendMove(f.imgLocation, {380, 5}); },
                                                                [&f] { OverBareTable(f); }}) {
        SendMove(f.Bank);
        EXPECT_EQ(picId(), 451);
        EXPECT_TRUE(c.window.bankHoverShown);
        f.Bank->setProperty("picId", 0);
        SendMove(f.Bank);
        EXPECT_EQ(picId(), 0) << "loaded once, not on every move";
        EXPECT_FALSE(LookAlike(f.Bank->pixmap().toImage(), asOpened)) << "lit under the pointer";
        leave();
        EXPECT_EQ(picId(), 450);
        EXPECT_FALSE(c.window.bankHoverShown);
        EXPECT_TRUE(LookAlike(f.Bank->pixmap().toImage(), asOpened)) << "the picture the table opened with";
    }
}

// The pointer as the window system moves it: from the bank button straight
// on to a table button, the chat box or a quick phrase button. The lit
// picture goes out as it leaves the button, wherever it goes, and the
// button looks again as the table opened with it.
TEST(HoverTips, TheLitBankGoesOutAsThePointerLeavesIt)
{
    auto t = FullTable();
    Client &c = t->c();
    MainForm &f = *c.form;
    QWindow *window = f.windowHandle();
    ASSERT_NE(window, nullptr);
    const auto at = [window](const QWidget *w) {
        return window->mapFromGlobal(w->mapToGlobal(QPoint(w->width() / 2, w->height() / 2)));
    };
    const auto picId = [&f] { return f.Bank->property("picId").toInt(); };
    const QImage asOpened = f.Bank->pixmap().toImage();
    const std::vector<std::pair<const char *, std::function<void()>>> ways = {
        {"a table button", [&] { QTest::mouseMove(window, at(f.AnNiu[3])); }},
        {"the chat box", [&] { QTest::mouseMove(window, at(f.Chat)); }},
        {"a quick phrase button", [&] { QTest::mouseMove(window, at(f.imgword1)); }},
    };
    // The pointer comes into the window over the bare table.
    QTest::mouseMove(window, window->mapFromGlobal(f.Pic1->mapToGlobal(QPoint(500, 400))));
    for (const auto &[where, leave] : ways) {
        SCOPED_TRACE(where);
        QTest::mouseMove(window, at(f.Bank));
        ASSERT_EQ(picId(), 451);
        EXPECT_FALSE(LookAlike(f.Bank->pixmap().toImage(), asOpened)) << "lit under the pointer";
        leave();
        EXPECT_EQ(picId(), 450);
        EXPECT_FALSE(c.window.bankHoverShown);
        EXPECT_TRUE(LookAlike(f.Bank->pixmap().toImage(), asOpened)) << "the picture the table opened with";
    }
}

} // namespace
