// The windows over the table belong to the table window, so that a window
// manager keeps them above it; the ones that wait for an answer are marked
// to stay above the others.
#include "window_fixture.h"

#include "link/other_exit.h"
#include "results/hero_board.h"
#include "results/horse_notice.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "video/settings_dialog.h"
#include "window/chat_log.h"
#include "window/form_slots.h"
#include "window/player_card.h"
#include "window/popup_stack.h"
#include "window/quick_phrases.h"
#include "window/quit_dialog.h"
#include "window/speak_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>

#include <functional>

namespace {

TEST(PopupStack, EveryWindowOverTheTableIsOwnedByItWithoutAFrame)
{
    auto t = StartedOn(kLargeScreen);
    Client &c = t->c();
    struct Case {
        const char *name;
        std::function<QWidget *()> window;
        bool asksAnswer;
    };
    const Case cases[] = {
        {"the sheet", [&] { return static_cast<QWidget *>(&Forms::ScoreForm(c)); }, false},
        {"the hero board", [&] { return static_cast<QWidget *>(&Forms::HeroForm(c)); }, false},
        {"the horse notice", [&] { return static_cast<QWidget *>(&Forms::HorseNotice(c)); }, false},
        {"the settings", [&] { return static_cast<QWidget *>(&Forms::Made(c, c.video.settings)); }, false},
        {"the chat log", [&] { return static_cast<QWidget *>(&Forms::ChatLog(c)); }, false},
        {"the quick phrases", [&] { return static_cast<QWidget *>(&Forms::PhraseWindow(c)); }, false},
        {"the player card", [&] { return static_cast<QWidget *>(&PlayerCard::Form(c)); }, false},
        {"a speech bubble",
         [&] {
             Mod_SpeakBox::CreateSpeakBox(c, 2);
             return static_cast<QWidget *>(Mod_SpeakBox::FindSpeakBox(c, 2));
         },
         false},
        {"the quit dialog", [&] { return static_cast<QWidget *>(&Forms::QuitDialog(c)); }, true},
        {"the end-of-game prompt", [&] { return static_cast<QWidget *>(&Forms::OtherExit(c)); }, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        QWidget *w = k.window();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isWindow());
        EXPECT_EQ(w->parentWidget(), c.form.get());
        // Only these two kinds are kept over their owner by the window
        // system; a plain window of an owner is not.
        EXPECT_TRUE(w->windowType() == Qt::Tool || w->windowType() == Qt::Dialog) << int(w->windowType());
        EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint) << "no title bar of the window manager";
        EXPECT_EQ(PopupStack::IsAnswerWindow(w), k.asksAnswer);
        if (k.asksAnswer) {
            EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint) << "over the windows that stay on top too";
        }
    }
}

TEST(PopupStack, WindowsShownAfterTheAnswerWindowLeaveIt)
{
    // What the window system shows is checked on a real display
    // (tests/screen/popups_screen.cpp); here: the answer window is asked
    // to come up again after another pop-up is shown, and only then.
    auto t = StartedOn(kLargeScreen);
    Client &c = t->c();
    c.form->show();
    frmExit &dialog = Forms::QuitDialog(c);
    dialog.show();
    QApplication::processEvents();
    int raised = 0;
    struct Counter : QObject {
        int &n;
        explicit Counter(int &count) : n(count) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::ZOrderChange)
                ++n;
            return false;
        }
    } counter(raised);
    dialog.installEventFilter(&counter);
    Score &sheet = Forms::ScoreForm(c);
    sheet.show();
    QApplication::processEvents();
    const int afterSheet = raised;
    EXPECT_GT(afterSheet, 0) << "the sheet shown: the dialog comes up again";
    Forms::HorseNotice(c).hide();
    QApplication::processEvents();
    EXPECT_EQ(raised, afterSheet) << "hiding a window raises nothing";
    dialog.hide();
    sheet.hide();
    sheet.show();
    QApplication::processEvents();
    EXPECT_EQ(raised, afterSheet) << "a hidden answer window stays down";
}

} // namespace
