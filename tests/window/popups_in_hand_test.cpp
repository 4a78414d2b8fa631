// The pop-ups a player opens during a hand give way to what the player
// must answer: they move clear of the claim buttons, or wait, hidden,
// until the offer is answered; and two of them never lie on each other.
#include "../table/hand_fixture.h"
#include "results/hero_board.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "send_click.h"
#include "video/settings_dialog.h"
#include "window/chat_log.h"
#include "window/main_form.h"
#include "window/player_card.h"
#include "window/popup_clearance.h"
#include "window/quick_phrases.h"
#include "window/quit_dialog.h"

#include <QApplication>

#include <functional>

#include <gtest/gtest.h>

namespace {

constexpr int kOwn = 1;
const std::vector<int> kHand = {0x41, 0x41, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83, 0x25, 0x25, 0x27, 0x28, 0x29, 0x45};

QRect OnScreen(const QWidget *w)
{
    return {w->mapToGlobal(QPoint(0, 0)), w->size()};
}

QRect ClaimBar(const MainForm &f)
{
    QRect bar;
    for (const QWidget *b : f.Operation)
        if (!b->isHidden())
            bar |= OnScreen(b);
    return bar;
}

void Settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

std::unique_ptr<TestClient> DealtOn(QSize screen)
{
    auto t = PlayingClient(0, kOwn, screen);
    DealHand(*t, kHand, kOwn, kOwn, 0x87, 0x86);
    TakeSent(*t);
    t->clock.stepPerRead = 0;
    return t;
}

TEST(PopupsInHand, TheBoardsGiveWayToAnOfferAndComeBackOnceItIsAnswered)
{
    for (const QSize screen : {QSize(1024, 768), QSize(800, 600)}) {
        SCOPED_TRACE(screen.width());
        auto t = DealtOn(screen);
        Client &c = t->c();
        MainForm &f = *c.form;

        // 战绩 open before the offer, 历史 opened during it.
        SendClick(f.AnNiu[5]);
        Score &score = Forms::ScoreForm(c);
        ASSERT_TRUE(score.isVisible());
        Dispatch(*t, OfferFrame(kOwn, OP_PASS | OP_ANGANG, 30));
        Settle();
        ASSERT_FALSE(ClaimBar(f).isNull());
        EXPECT_FALSE(score.isVisible()) << "the sheet is too tall to stand clear of the claim buttons";
        EXPECT_TRUE(PopupClearance::Waiting(&score));
        SendClick(f.AnNiu[6]);
        Settle();
        Hero &hero = Forms::HeroForm(c);
        if (hero.isVisible())
            EXPECT_FALSE(hero.frameGeometry().intersects(ClaimBar(f)));
        else
            EXPECT_TRUE(PopupClearance::Waiting(&hero));

        // The pass answers the offer: the claim buttons go, the boards
        // come back, clear of each other.
        SendClick(f.Operation[4]);
        Settle();
        EXPECT_TRUE(ClaimBar(f).isNull());
        EXPECT_FALSE(PopupClearance::Waiting(&score));
        EXPECT_FALSE(PopupClearance::Waiting(&hero));
        EXPECT_TRUE(hero.isVisible());
        EXPECT_TRUE(!score.isVisible() || !score.frameGeometry().intersects(hero.frameGeometry()))
            << "the sheet shows only where it leaves the hero board whole";

        // The next offer: the hero board moves clear of the claim buttons or
        // waits; 历史 while it waits puts it away for good.
        Dispatch(*t, OfferFrame(kOwn, OP_PASS, 30));
        Settle();
        const bool waited = PopupClearance::Waiting(&hero);
        if (waited) {
            SendClick(f.AnNiu[6]);
            Settle();
            EXPECT_FALSE(PopupClearance::Waiting(&hero));
        } else {
            EXPECT_TRUE(hero.isVisible());
            EXPECT_FALSE(hero.frameGeometry().intersects(ClaimBar(f)));
        }
        SendClick(f.Operation[4]);
        Settle();
        EXPECT_EQ(hero.isVisible(), !waited) << "closed while it waited, it stays closed";
    }
}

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
                EXPECT_FALSE(w->frameGeometry().intersects(ClaimBar(f)));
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
        const struct {
            const char *name;
            QWidget *button;
            std::function<QWidget *()> window;
        } popups[] = {
            {"聊天", f.AnNiu[1], [&c] { return static_cast<QWidget *>(c.window.chatLog.data()); }},
            {"常用语一", f.imgword1, [&c] { return static_cast<QWidget *>(c.window.phraseWindow.data()); }},
            {"设置", f.AnNiu[3], [&c] { return static_cast<QWidget *>(c.video.settings.data()); }},
            {"退出", f.AnNiu[8], [&c] { return static_cast<QWidget *>(c.window.quitDialog.data()); }},
        };
        const QPointF bare(600 * c.window.sx, 100 * c.window.sy);
        for (const auto &p : popups) {
            for (bool cardFirst : {false, true}) {
                SCOPED_TRACE(testing::Message() << screen.width() << " " << p.name << (cardFirst ? " after the card" : " before it"));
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

} // namespace
