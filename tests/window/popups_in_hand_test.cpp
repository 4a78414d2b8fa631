// The pop-ups a player opens during a hand open when he asks, at a place of
// their own clear of what he must answer (the claim buttons' and the kong
// choices' places, the clock, the hand); an offer never closes or moves one,
// and none opens later by itself.
#include "../results/settlement_frames.h"
#include "../table/hand_fixture.h"
#include "results/hero_board.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "send_click.h"
#include "table_popups.h"
#include "text_ink.h"
#include "video/settings_dialog.h"
#include "table/claims.h"
#include "window/chat_log.h"
#include "window/design_geometry.h"
#include "window/main_form.h"
#include "window/player_card.h"
#include "window/popup_clearance.h"
#include "window/popup_scale.h"
#include "window/quick_phrases.h"
#include "window/quit_dialog.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QScrollBar>
#include <QListWidget>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

namespace {

constexpr int kOwn = 1;
const std::vector<int> kHand = {0x41, 0x41, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83, 0x25, 0x25, 0x27, 0x28, 0x29, 0x45};
// Two concealed kongs: the kong button lays out a choice tile for each.
const std::vector<int> kTwoKongs = {0x41, 0x41, 0x41, 0x41, 0x81, 0x81, 0x81, 0x81, 0x25, 0x25, 0x27, 0x28, 0x29, 0x45};

QRect OnScreen(const QWidget *w)
{
    return {w->mapToGlobal(QPoint(0, 0)), w->size()};
}

// What an open pop-up must leave free: the claim buttons, the kong choices
// and the clock that are on show.
std::vector<QRect> Guarded(const MainForm &f)
{
    std::vector<QRect> shown;
    const auto add = [&shown](const QWidget *w) {
        if (!w->isHidden())
            shown.push_back(OnScreen(w));
    };
    for (const QWidget *b : f.Operation)
        add(b);
    for (const QWidget *b : f.Gang)
        add(b);
    add(f.Time_Img);
    add(f.Number);
    return shown;
}

// Shown, and over none of the guarded controls.
void ExpectOpenAndClear(const MainForm &f, const QWidget &w, const char *what)
{
    ASSERT_TRUE(w.isVisible()) << what << " opens when asked for";
    for (const QRect &control : Guarded(f))
        EXPECT_FALSE(w.frameGeometry().intersects(control)) << what << " lies over a control at " << control.x()
                                                              << "," << control.y();
}

bool AnyShown(const auto &controls)
{
    return std::any_of(controls.begin(), controls.end(), [](const QWidget *w) { return !w->isHidden(); });
}

void Settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

std::unique_ptr<TestClient> DealtOn(QSize screen, const std::vector<int> &hand = kHand)
{
    auto t = PlayingClient(0, kOwn, screen);
    DealHand(*t, hand, kOwn, kOwn, 0x87, 0x86);
    TakeSent(*t);
    t->clock.stepPerRead = 0;
    return t;
}

TEST(PopupsInHand, TheBoardsOpenWhenAskedForAndAnOfferNeverClosesThem)
{
    for (const QSize screen : {QSize(1024, 768), QSize(800, 600)}) {
        SCOPED_TRACE(screen.width());
        auto t = DealtOn(screen);
        Client &c = t->c();
        MainForm &f = *c.form;

        // 战绩 open before the offer stays open through it, clear of it.
        SendClick(f.AnNiu[5]);
        Score &score = Forms::ScoreForm(c);
        ASSERT_TRUE(score.isVisible());
        Dispatch(*t, OfferFrame(kOwn, OP_PASS | OP_ANGANG, 30));
        Settle();
        ASSERT_TRUE(AnyShown(f.Operation));
        ExpectOpenAndClear(f, score, "the sheet open before the offer");

        // 历史 during the offer opens at once, and the sheet stays open.
        SendClick(f.AnNiu[6]);
        Settle();
        Hero &hero = Forms::HeroForm(c);
        ExpectOpenAndClear(f, hero, "the hero board");
        ExpectOpenAndClear(f, score, "the sheet under the hero board");

        // The pass answers the offer: both stay where they are, open.
        const QRect heroAt = hero.frameGeometry();
        SendClick(f.Operation[4]);
        Settle();
        EXPECT_FALSE(AnyShown(f.Operation));
        EXPECT_TRUE(score.isVisible());
        EXPECT_TRUE(hero.isVisible());
        EXPECT_EQ(hero.frameGeometry(), heroAt);

        // Closed during an offer, 战绩 opens again at the next click; it
        // does not come back by itself when the offer goes.
        SendClick(f.AnNiu[5]);
        EXPECT_FALSE(score.isVisible());
        Dispatch(*t, OfferFrame(kOwn, OP_PASS, 30));
        Settle();
        ExpectOpenAndClear(f, hero, "the hero board at the next offer");
        SendClick(f.Operation[4]);
        Settle();
        EXPECT_FALSE(score.isVisible()) << "a closed sheet stays closed";
        Dispatch(*t, OfferFrame(kOwn, OP_PASS, 30));
        Settle();
        SendClick(f.AnNiu[5]);
        Settle();
        ExpectOpenAndClear(f, score, "the sheet asked for during an offer");
    }
}

// After a seat shuffle the clock stands at the table's left edge for the
// next hand: 战绩 and 历史 open in that hand all the same, clear of it.
TEST(PopupsInHand, TheBoardsOpenInTheHandAfterASeatShuffle)
{
    for (const QSize screen : {QSize(1024, 768), QSize(800, 600)}) {
        SCOPED_TRACE(screen.width());
        auto t = SeatedClientOn(screen);
        SeatTable(*t, 0);
        Client &c = t->c();
        MainForm &f = *c.form;
        RawFrame shuffle, settled;
        shuffle.Cmd(CMD_CONTINUE).Set(11, {1}).Set(13, {1}).Set(15, {0});
        settled.Cmd(CMD_CONTINUE).Set(6, {kOwn}).Set(15, {2});
        Dispatch(*t, settled);
        Dispatch(*t, shuffle);
        ASSERT_TRUE(c.link.shuffling);
        Dispatch(*t, settled);
        Dispatch(*t, HandStartFrame(kOwn, 3, 4));
        c.link.loggedIn = true;
        c.window.buttonPressed[2] = true;
        DealHand(*t, kHand, kOwn, kOwn, 0x87, 0x86);
        t->clock.stepPerRead = 0;
        Dispatch(*t, OfferFrame(kOwn, OP_PASS | OP_ANGANG, 30));
        Settle();
        ASSERT_FALSE(f.Time_Img->isHidden());
        for (int button : {5, 6}) {
            SendClick(f.AnNiu[std::size_t(button)]);
            Settle();
        }
        ExpectOpenAndClear(f, Forms::ScoreForm(c), "the sheet");
        ExpectOpenAndClear(f, Forms::HeroForm(c), "the hero board");
    }
}

// The sheet that a row of the hero board opens keeps clear of the offer as
// 战绩's does, and both come back whole once asked for after the offer.
TEST(PopupsInHand, ARowOfTheHeroBoardOpensTheSheetClearOfTheOffer)
{
    for (const QSize screen : {QSize(1024, 768), QSize(800, 600)}) {
        SCOPED_TRACE(screen.width());
        auto t = DealtOn(screen);
        Client &c = t->c();
        MainForm &f = *c.form;
        Hero &hero = Forms::HeroForm(c);
        hero.Num->addItem(QStringLiteral("1"));
        Dispatch(*t, OfferFrame(kOwn, OP_PASS | OP_ANGANG, 30));
        Settle();
        SendClick(f.AnNiu[6]);
        Settle();
        ExpectOpenAndClear(f, hero, "the hero board");
        QListWidget *rows = hero.Num;
        SendClick(rows->viewport(), rows->visualItemRect(rows->item(0)).center());
        Settle();
        const Score &score = Forms::ScoreForm(c);
        ExpectOpenAndClear(f, score, "the sheet of a past hand");

        // Opened by 战绩 with the offer answered and the board closed, it
        // comes where and as the board's row opened it: a place of its own.
        const QRect fromRow = score.frameGeometry();
        SendClick(f.Operation[4]);
        SendClick(f.AnNiu[6]);
        Settle();
        ASSERT_FALSE(hero.isVisible());
        SendClick(f.AnNiu[5]);
        SendClick(f.AnNiu[5]);
        Settle();
        EXPECT_TRUE(score.isVisible());
        EXPECT_EQ(score.frameGeometry(), fromRow);
    }
}

// The kong button lays out a choice tile for each kong above the claim
// buttons: the boards move off those too.
TEST(PopupsInHand, TheBoardsStayClearOfTheKongChoices)
{
    for (const QSize screen : {QSize(1024, 768), QSize(800, 600)}) {
        SCOPED_TRACE(screen.width());
        auto t = DealtOn(screen, kTwoKongs);
        Client &c = t->c();
        MainForm &f = *c.form;
        Dispatch(*t, OfferFrame(kOwn, OP_PASS | OP_ANGANG, 30));
        Settle();
        SendClick(f.AnNiu[6]);
        SendClick(f.AnNiu[5]);
        Settle();
        SendClick(f.Operation[2]);
        Settle();
        ASSERT_TRUE(AnyShown(f.Gang));
        ExpectOpenAndClear(f, Forms::HeroForm(c), "the hero board");
        ExpectOpenAndClear(f, Forms::ScoreForm(c), "the sheet");
        SendClick(f.AnNiu[6]);
        SendClick(f.AnNiu[5]);

        // Every pop-up the player opens while the choices wait opens clear
        // of them, and the choices stay.
        for (const TablePopUp &p : TablePopUps(c)) {
            const std::string name = p.name.toStdString();
            SendClick(p.button);
            Settle();
            const QWidget *w = p.window();
            ASSERT_TRUE(w) << name;
            ExpectOpenAndClear(f, *w, name.c_str());
            EXPECT_TRUE(AnyShown(f.Gang)) << name;
            SendClick(p.button);
            Settle();
            EXPECT_FALSE(w->isVisible()) << name;
        }
    }
}

// Each opens at its own place, which the other's being open does not move:
// 聊天 at the table's left, 设置 at its right.
TEST(PopupsInHand, TheSettingsAndTheChatLogOpenSideBySide)
{
    for (const QSize screen : {QSize(1024, 768), QSize(800, 600)}) {
        SCOPED_TRACE(screen.width());
        auto t = DealtOn(screen);
        Client &c = t->c();
        MainForm &f = *c.form;
        Dispatch(*t, OfferFrame(kOwn, OP_PASS | OP_ANGANG, 30));
        Settle();
        for (int first : {1, 3}) {
            SCOPED_TRACE(first);
            const int second = first == 1 ? 3 : 1;
            SendClick(f.AnNiu[std::size_t(first)]);
            SendClick(f.AnNiu[std::size_t(second)]);
            Settle();
            ASSERT_TRUE(c.window.chatLog && c.window.chatLog->isVisible());
            ASSERT_TRUE(c.video.settings && c.video.settings->isVisible());
            EXPECT_FALSE(c.window.chatLog->frameGeometry().intersects(c.video.settings->frameGeometry()));
            for (const QWidget *w : {static_cast<QWidget *>(c.window.chatLog), static_cast<QWidget *>(c.video.settings)})
                ExpectOpenAndClear(f, *w, "a pop-up");
            SendClick(f.AnNiu[1]);
            SendClick(f.AnNiu[3]);
            EXPECT_FALSE(c.window.chatLog->isVisible());
            EXPECT_TRUE(c.video.settings->isHidden());
        }
    }
}

// The own player card opens at the left of the table, where the chat log,
// the phrases and the settings open: whichever comes second, the two never
// lie on each other (the card moves aside, or gives way to what the player
// opened).
TEST(PopupsInHand, TheOwnPlayerCardAndAnOpenPopUpNeverOverlap)
{
    for (const QSize screen : {QSize(1024, 768), QSize(800, 600)}) {
        auto t = DealtOn(screen);
        Client &c = t->c();
        MainForm &f = *c.form;
        c.link.users[0].NickName = QStringLiteral("自己");
        // Those that open at the table's left, where the card opens.
        std::vector<TablePopUp> popups = TablePopUps(c);
        std::erase_if(popups, [](const TablePopUp &p) { return p.name == u"战绩" || p.name == u"历史"; });
        const QPointF bare(600 * c.window.sx, 100 * c.window.sy);
        for (const auto &p : popups) {
            for (bool cardFirst : {false, true}) {
                SCOPED_TRACE(testing::Message() << screen.width() << " " << p.name.toStdString() << (cardFirst ? " after the card" : " before it"));
                if (cardFirst)
                    SendMove(f.Tou[0]);
                SendClick(p.button);
                if (!cardFirst)
                    SendMove(f.Tou[0]);
                Settle();
                QWidget *w = p.window();
                ASSERT_TRUE(w && w->isVisible());
                if (!cardFirst) {
                    ASSERT_TRUE(PlayerCard::Shown(c));
                }
                if (PlayerCard::Shown(c)) {
                    EXPECT_FALSE(f.information->frameGeometry().intersects(w->frameGeometry()))
                        << "the card at " << f.information->x() << "," << f.information->y();
                }
                SendMove(f.Pic1, bare);
                SendClick(p.button);
                Settle();
                ASSERT_FALSE(PlayerCard::Shown(c));
                ASSERT_FALSE(w->isVisible());
            }
        }
    }
}

// The lines of a played hand as the sheet shows them: the widest of a
// hand with horses, one column of each length.
std::array<QStringList, 8> PlayedSheet()
{
    std::array<QStringList, 8> lists;
    const char *amounts[4] = {"1000", "-200", "-200", "-600"};
    for (std::size_t v = 0; v < 4; ++v) {
        lists[v] = QStringList{QStringLiteral("初始：66000金币"), QStringLiteral("房间底金:  100"),
                               QStringLiteral("4条暗杠：-20"),
                               QStringLiteral("买马之前得分: %1金币").arg(QLatin1String(amounts[v])),
                               QStringLiteral("===================="), QStringLiteral("第一匹马:-200金币"),
                               QStringLiteral("第二匹马:200金币"), QStringLiteral("===================="),
                               QStringLiteral("总分：-1400金币")};
        lists[v + 4] = QStringList{QStringLiteral("最终分：-1400金币")};
    }
    return lists;
}

// Opened clear of an offer, beside another pop-up, the sheet and 历史 show
// every amount whole.
TEST(PopupsInHand, TheBoardsShrinkNoFurtherThanTheirAmountsRead)
{
    for (const QSize screen : {QSize(1024, 768), QSize(800, 600)}) {
        for (int other : {-1, 1, 6, 8}) {
            SCOPED_TRACE(testing::Message() << screen.width() << " beside button " << other);
            auto t = DealtOn(screen);
            Client &c = t->c();
            MainForm &f = *c.form;
            Score &score = Forms::ScoreForm(c);
            score.SetLists(PlayedSheet());
            Hero &hero = Forms::HeroForm(c);
            for (int hand = 1; hand <= 12; ++hand) {
                hero.Num->addItem(QString::number(hand).leftJustified(12));
                for (QListWidget *grade : hero.Grade)
                    grade->addItem(QStringLiteral("-12400").leftJustified(9) + QStringLiteral("金币"));
            }
            Dispatch(*t, OfferFrame(kOwn, OP_PASS | OP_ANGANG, 30));
            Settle();
            if (other >= 0)
                SendClick(f.AnNiu[std::size_t(other)]);
            SendClick(f.AnNiu[5]);
            Settle();
            ExpectOpenAndClear(f, score, "the sheet");
            for (std::size_t k = 0; k < score.State.size(); ++k)
                EXPECT_TRUE(CutLines(score.State[k], true).isEmpty())
                    << "sheet list " << k << ": " << qPrintable(CutLines(score.State[k], true).join(QStringLiteral("; ")));
            if (other == 8) {
                // The quit question keeps its size beside the sheet.
                ASSERT_TRUE(c.window.quitDialog && c.window.quitDialog->isVisible());
                for (const QLabel *label : c.window.quitDialog->findChildren<QLabel *>()) {
                    if (label->isVisible() && !label->text().isEmpty()) {
                        EXPECT_GE(QFontInfo(label->font()).pixelSize(), 10) << qPrintable(label->text());
                    }
                }
            }
            if (other == 8) {
                // 历史 after the quit question: the board reads whole, and
                // the question keeps its size.
                SendClick(f.AnNiu[5]);
                SendClick(f.AnNiu[6]);
                Settle();
                ExpectOpenAndClear(f, hero, "the hero board");
                for (QListWidget *list : hero.Grade)
                    EXPECT_TRUE(CutLines(list, false).isEmpty()) << "a column of 历史: " << qPrintable(CutLines(list, false).join(QStringLiteral("; ")));
                ASSERT_TRUE(c.window.quitDialog->isVisible());
                for (const QLabel *label : c.window.quitDialog->findChildren<QLabel *>()) {
                    if (label->isVisible() && !label->text().isEmpty()) {
                        EXPECT_GE(QFontInfo(label->font()).pixelSize(), 10) << "beside 历史: " << qPrintable(label->text());
                    }
                }
            }
            if (other == 6) {
                ExpectOpenAndClear(f, hero, "the hero board");
                for (QListWidget *list : hero.Grade)
                    EXPECT_TRUE(CutLines(list, false).isEmpty())
                        << "a column of 历史: " << qPrintable(CutLines(list, false).join(QStringLiteral("; ")));
            }
        }
    }
}

// 战绩 and 历史 opened in a hand, before any kong is laid out and as two
// wait to be chosen, stand as tall as the table leaves them above the kong
// choices' column of five (or at their whole height where that is less):
// they give up no more height than the choices any hand can come to take.
TEST(PopupsInHand, TheBoardsOpenNearTheirWholeHeightBesideTheKongChoicesPlace)
{
    for (const QSize screen : {QSize(1024, 768), QSize(800, 600)})
        for (const bool kongs : {false, true}) {
            SCOPED_TRACE(testing::Message() << screen.width() << (kongs ? " with two kongs" : " without kongs"));
            auto t = DealtOn(screen, kongs ? kTwoKongs : kHand);
            Client &c = t->c();
            MainForm &f = *c.form;
            Forms::ScoreForm(c).SetLists(PlayedSheet());
            Dispatch(*t, OfferFrame(kOwn, OP_PASS | OP_ANGANG, 30));
            Settle();
            for (const std::size_t button : {std::size_t(5), std::size_t(6)}) {
                SendClick(f.AnNiu[button]);
                Settle();
                QWidget &board = button == 5 ? static_cast<QWidget &>(Forms::ScoreForm(c)) : Forms::HeroForm(c);
                ExpectOpenAndClear(f, board, button == 5 ? "the sheet" : "the hero board");
                const QWidget *area = f.Gang[0]->parentWidget();
                const QRect highest = DesignGeometry::ToPixels(Operate::KongChoicePlace(c, f.Gang.size() - 1),
                                                               DesignGeometry::Unit(area));
                const int room = area->mapToGlobal(highest.topLeft()).y() - OnScreen(f.Pic1).top();
                const int whole = std::min(PopupScale::WholeHeight(&board), room);
                EXPECT_GE(board.height(), 0.9 * whole) << (button == 5 ? "the sheet" : "the hero board") << " opens "
                                                       << board.height() << " of " << whole << " px tall";
                if (kongs) {
                    // The choices it left room for come where it left it.
                    SendClick(f.Operation[2]);
                    Settle();
                    ASSERT_TRUE(AnyShown(f.Gang));
                    ExpectOpenAndClear(f, board, "the board beside the choices");
                    SendClick(f.Gang[0]);
                    Settle();
                    Dispatch(*t, OfferFrame(kOwn, OP_PASS | OP_ANGANG, 30));
                    Settle();
                }
                SendClick(f.AnNiu[button]);
                Settle();
            }
        }
}

// 战绩 and 历史 opened as a hand begins, before it holds the makings of a
// kong, keep clear of every kong choice the hand comes to as it draws: a
// fourth tile, another, three of the flipped tile, the wild tile and a red
// dragon lay out five. Once open they move for none of them.
TEST(PopupsInHand, TheBoardsOpenedEarlyStayClearOfEveryKongChoiceTheHandComesTo)
{
    const std::vector<int> noKongYet = {0x41, 0x41, 0x41, 0x81, 0x81, 0x81, 0x86, 0x86, 0x27, 0x28, 0x29, 0x45, 0x23, 0x24};
    // Each turn throws a tile away and draws one that adds a choice.
    const struct {
        int out, in;
    } turns[] = {{0x45, 0x41}, {0x27, 0x81}, {0x28, 0x86}, {0x29, 0x87}, {0x23, 0x15}};
    constexpr int kRight = 2;
    for (const QSize screen : {QSize(1024, 768), QSize(800, 600)}) {
        SCOPED_TRACE(screen.width());
        auto t = DealtOn(screen, noKongYet);
        Client &c = t->c();
        MainForm &f = *c.form;
        Forms::ScoreForm(c).SetLists(PlayedSheet());
        Dispatch(*t, OfferFrame(kOwn, OP_PASS, 30));
        Settle();
        SendClick(f.AnNiu[5]);
        SendClick(f.AnNiu[6]);
        Settle();
        const std::vector<std::pair<const char *, QWidget *>> boards{{"the sheet", &Forms::ScoreForm(c)},
                                                                     {"the hero board", &Forms::HeroForm(c)}};
        std::vector<QRect> opened;
        for (const auto &[name, board] : boards) {
            ExpectOpenAndClear(f, *board, name);
            opened.push_back(board->frameGeometry());
        }
        std::size_t choices = 0;
        for (const auto &turn : turns) {
            SCOPED_TRACE(testing::Message() << "drew " << std::hex << turn.in);
            Dispatch(*t, DiscardFrame(kOwn, turn.out));
            Dispatch(*t, DrawFrame(kRight));
            Dispatch(*t, DiscardFrame(kRight, 0x49));
            Dispatch(*t, DrawFrame(kOwn, turn.in));
            Dispatch(*t, OfferFrame(kOwn, OP_PASS | OP_ANGANG | OP_SINGLE_GANG, 30));
            Settle();
            ++choices;
            if (choices < 2)
                continue;  // a lone kong is sent at once
            SendClick(f.Operation[2]);
            Settle();
            ASSERT_EQ(std::size_t(std::count_if(f.Gang.begin(), f.Gang.end(), [](const QWidget *g) { return !g->isHidden(); })),
                      choices);
            for (std::size_t b = 0; b < boards.size(); ++b) {
                ExpectOpenAndClear(f, *boards[b].second, boards[b].first);
                EXPECT_EQ(boards[b].second->frameGeometry(), opened[b]) << boards[b].first << " stays as it opened";
            }
            TakeSent(*t);
        }
    }
}

// 战绩 opened in a hand stands shorter, above the kong choices' place;
// the hand's end brings up the sheet that is open already, and it keeps
// where and as it stands (it grew to its whole height over the table's
// middle, the words the player was reading jumping away).
TEST(PopupsInHand, TheSheetOpenInAHandKeepsItsPlaceAndSizeAsTheHandEnds)
{
    for (const QSize screen : {QSize(1024, 768), QSize(800, 600)}) {
        SCOPED_TRACE(screen.width());
        auto t = DealtOn(screen);
        Client &c = t->c();
        MainForm &f = *c.form;
        Dispatch(*t, OfferFrame(kOwn, OP_PASS, 30));
        Settle();
        SendClick(f.AnNiu[5]);
        Settle();
        const Score &score = Forms::ScoreForm(c);
        ASSERT_TRUE(score.isVisible());
        const QRect opened = score.frameGeometry();
        SettlementFrames::EndHand(*t);
        Settle();
        ASSERT_FALSE(c.table.inHand);
        EXPECT_TRUE(score.isVisible());
        EXPECT_EQ(score.frameGeometry(), opened);
    }
}

} // namespace

// With 战绩 open in a hand, and 设置 or 常用语 open beside it, pointing at
// a portrait or a name in sight shows the player card (it showed nothing):
// over the sheet where it finds no room beside it, clear of the claims.
TEST(PopupsInHand, ThePlayerCardShowsBesideTheSheet)
{
    for (const QSize screen : {QSize(1024, 768), QSize(800, 600)}) {
        for (const char16_t *beside : {u"设置", u"常用语一"}) {
            SCOPED_TRACE(testing::Message() << screen.width() << " " << QString::fromUtf16(beside).toStdString());
            auto t = DealtOn(screen);
            Client &c = t->c();
            MainForm &f = *c.form;
            for (std::size_t i = 0; i < 4; ++i)
                c.link.users[i].NickName = QStringLiteral("玩家%1").arg(i);
            Dispatch(*t, OfferFrame(kOwn, OP_PASS | OP_PENG | OP_GANG | OP_HU, 30));
            Settle();
            for (const TablePopUp &p : TablePopUps(c))
                if (p.name == u"战绩" || p.name == QString::fromUtf16(beside))
                    SendClick(p.button);
            Settle();
            const QPointF bare(600 * c.window.sx, 100 * c.window.sy);
            for (std::size_t seat = 0; seat < 4; ++seat)
                for (QWidget *target : {static_cast<QWidget *>(f.Tou[seat]), static_cast<QWidget *>(f.Nid[seat])}) {
                    SCOPED_TRACE(testing::Message() << "seat " << seat << " " << target->metaObject()->className());
                    SendMove(f.Pic1, bare);
                    Settle();
                    ASSERT_FALSE(PlayerCard::Shown(c));
                    SendMove(target);
                    Settle();
                    ASSERT_TRUE(PlayerCard::Shown(c));
                    ExpectOpenAndClear(f, *f.information, "the card");
                }
        }
    }
}

// 聊天, 常用语 and 设置 open where they open without a player card when the
// own card is up (they stepped 170 to 214 px right around it): the card
// gives way.
TEST(PopupsInHand, ThePopUpsOpenInTheirPlaceWithTheOwnCardUp)
{
    for (const QSize screen : {QSize(1024, 768), QSize(800, 600)}) {
        auto t = DealtOn(screen);
        Client &c = t->c();
        MainForm &f = *c.form;
        c.link.users[0].NickName = QStringLiteral("自己");
        const QPointF bare(600 * c.window.sx, 100 * c.window.sy);
        for (const TablePopUp &p : TablePopUps(c)) {
            if (p.name != u"聊天" && p.name != u"常用语一" && p.name != u"设置")
                continue;
            SCOPED_TRACE(testing::Message() << screen.width() << " " << p.name.toStdString());
            SendClick(p.button);
            Settle();
            ASSERT_TRUE(p.window() && p.window()->isVisible());
            const QRect alone = p.window()->frameGeometry();
            SendClick(p.button);
            SendMove(f.Tou[0]);
            Settle();
            ASSERT_TRUE(PlayerCard::Shown(c));
            SendClick(p.button);
            Settle();
            EXPECT_EQ(p.window()->frameGeometry(), alone);
            EXPECT_FALSE(PlayerCard::Shown(c) && f.information->frameGeometry().intersects(alone));
            SendMove(f.Pic1, bare);
            SendClick(p.button);
            Settle();
        }
    }
}

// A pop-up keeps the place and size it opened at whatever else opens or
// closes: 设置 opened beside 战绩 during an offer, or beside 聊天, comes where
// and as it comes alone, and stays so once the other has closed (it shrank
// for the other and came back another size, its title smeared).
TEST(PopupsInHand, APopUpKeepsItsPlaceAndSizeBesideOthers)
{
    for (const QSize screen : {QSize(1024, 768), QSize(800, 600)}) {
        for (int other : {5, 1}) {
            SCOPED_TRACE(testing::Message() << screen.width() << " beside button " << other);
            auto t = DealtOn(screen);
            Client &c = t->c();
            MainForm &f = *c.form;
            Dispatch(*t, OfferFrame(kOwn, OP_PASS | OP_PENG | OP_GANG | OP_HU, 30));
            Settle();
            SendClick(f.AnNiu[3]);
            Settle();
            ASSERT_TRUE(c.video.settings && c.video.settings->isVisible());
            const QRect alone = c.video.settings->frameGeometry();
            SendClick(f.AnNiu[3]);
            SendClick(f.AnNiu[std::size_t(other)]);
            SendClick(f.AnNiu[3]);
            Settle();
            ASSERT_TRUE(c.video.settings->isVisible());
            EXPECT_EQ(c.video.settings->frameGeometry(), alone);
            SendClick(f.AnNiu[std::size_t(other)]);
            Settle();
            EXPECT_EQ(c.video.settings->frameGeometry(), alone);
        }
    }
}

// The treasure boxes' panel is reserved for its seconds: a pop-up opened
// meanwhile stands clear of it (it was placed as if the panel were not
// there, over the boxes).
TEST(PopupsInHand, APopUpOpenedOverTheBoxesStandsClearOfThem)
{
    for (const QSize screen : {QSize(1024, 768), QSize(800, 600)}) {
        for (int button : {1, 3, 8}) {
            SCOPED_TRACE(testing::Message() << screen.width() << " button " << button);
            auto t = DealtOn(screen);
            Client &c = t->c();
            MainForm &f = *c.form;
            // Where the pop-up (one smaller than the boards) opens alone,
            // the panel comes up.
            SendClick(f.AnNiu[std::size_t(button)]);
            Settle();
            QWidget *w = nullptr;
            for (const TablePopUp &p : TablePopUps(c))
                if (p.button == f.AnNiu[std::size_t(button)])
                    w = p.window();
            ASSERT_TRUE(w && w->isVisible());
            const QRect alone = w->frameGeometry();
            SendClick(f.AnNiu[std::size_t(button)]);
            Settle();
            ASSERT_FALSE(w->isVisible());
            auto *panel = new QWidget(f.Pic1);
            panel->setGeometry(QRect(f.Pic1->mapFromGlobal(alone.topLeft()), alone.size()) & f.Pic1->rect());
            panel->show();
            c.results.boxBackdrop = panel;
            c.results.boxPhasePlace = panel->geometry();
            SendClick(f.AnNiu[std::size_t(button)]);
            Settle();
            ASSERT_TRUE(w->isVisible());
            EXPECT_FALSE(w->frameGeometry().intersects(QRect(panel->mapToGlobal(QPoint(0, 0)), panel->size())))
                << "opened at " << w->x() << "," << w->y();
        }
    }
}

namespace {

// A pop-up opened between hands stays open into the next hand, whose
// controls come where they came in this one: opened between hands, each
// that outlives the hand (all but the boards, which go as the next hand
// starts) lies clear of every place kept free in a hand.
TEST(PopupsInHand, APopUpOpenedBetweenHandsLiesClearOfTheNextHandsControls)
{
    for (const QSize screen : {QSize(1024, 768), QSize(800, 600)}) {
        SCOPED_TRACE(screen.width());
        auto t = DealtOn(screen);
        Client &c = t->c();
        const std::vector<QRect> inHand = PopupClearance::Reserved(c);
        c.table.inHand = false;
        for (const TablePopUp &p : TablePopUps(c)) {
            if (p.button == c.form->AnNiu[5] || p.button == c.form->AnNiu[6])
                continue;
            SCOPED_TRACE(p.name.toStdString());
            SendClick(p.button);
            Settle();
            QWidget *w = p.window();
            ASSERT_TRUE(w && w->isVisible());
            for (const QRect &r : inHand)
                EXPECT_FALSE(w->frameGeometry().intersects(r))
                    << "over a place of the hand's at " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
            SendClick(p.button);
            Settle();
            EXPECT_FALSE(w->isVisible());
        }
    }
}

} // namespace
