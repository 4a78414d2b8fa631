// The quit dialog: the exit button and Esc open and close it over the
// table window, its pictures and its warning, and what hides or unloads it.
#include "../results/settlement_frames.h"
#include "results/horse_notice.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "send_click.h"
#include "table_popups.h"
#include "window/design_geometry.h"
#include "window/popup_clearance.h"
#include "window/popup_place.h"
#include "window/quit_dialog.h"
#include "window/table_controls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace {

constexpr double kPx = DesignGeometry::kTwipsPerPixel;
constexpr int kOwn = 1;

// A player in a hand, the table window shown at a known place.
std::unique_ptr<TestClient> InHand()
{
    auto t = PlayingClient(0, kOwn);
    t->c().form->SetWindowTw({1200, 900, 15600, 11940});
    t->c().form->show();
    t->hall.restored = 0;  // start-up brought the hall forward once
    return t;
}

// A key pressed in a control that has the focus.
void PressKey(QWidget *w, int key)
{
    QApplication::setActiveWindow(w->window());
    w->setFocus();
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &down);
}

bool Shown(const Client &c)
{
    return Forms::QuitDialogLoaded(c) && c.window.quitDialog->isVisible();
}

// Over the middle of the table window; for a player, lifted just clear of
// his controls that the middle would cover, no higher: the claim buttons'
// row and, above the kong button, the place the kong's choices come to,
// both kept free at every moment (a dialog opened between hands stays into
// the next), so that an offer or the choices find it out of their way.
void ExpectOverTheMiddle(const Client &c, const QWidget &d, double offY)
{
    if (c.link.onlookerMode) {
        EXPECT_LE(std::abs(offY), kPx);
        return;
    }
    const QRect at = d.frameGeometry();
    const QRect centred = at.translated(0, int(std::lround(-offY / kPx)));
    int firstMet = std::numeric_limits<int>::max();
    for (const QRect &r : PopupClearance::Reserved(c)) {
        EXPECT_FALSE(at.intersects(r)) << "over a control kept free at " << r.x() << "," << r.y();
        if (centred.intersects(r))
            firstMet = std::min(firstMet, r.top());
    }
    const int barTop = c.form->Operation[1]->mapToGlobal(QPoint(0, 0)).y();
    EXPECT_LE(firstMet, barTop) << "centred, it would lie over the claim buttons' row";
    EXPECT_LT(at.bottom(), firstMet);
    EXPECT_GE(at.bottom(), firstMet - 4) << "lifted higher than clears the controls";
}

TEST(QuitDialog, TheExitButtonAndEscToggleItOverTheMiddleOfTheTableWindow)
{
    struct Case {
        const char *name;
        bool esc;
        bool inHand, onlooker;
        bool warning;
    };
    for (const Case &k : {Case{"the button in a hand", false, true, false, true},
                          Case{"Esc in a hand", true, true, false, true},
                          Case{"the button between hands", false, false, false, false},
                          Case{"Esc, watching a hand", true, true, true, false}}) {
        SCOPED_TRACE(k.name);
        auto t = InHand();
        Client &c = t->c();
        c.table.inHand = k.inHand;
        c.link.onlookerMode = k.onlooker;
        const std::function<void()> toggle = [&] {
            if (k.esc)
                PressKey(c.form->Pic1, Qt::Key_Escape);
            else
                Q_EMIT c.form->AnNiu[8]->clicked();
        };

        toggle();
        ASSERT_TRUE(Shown(c));
        frmExit &d = Forms::QuitDialog(c);
        EXPECT_FALSE(d.isModal());
        EXPECT_TRUE(c.form->isVisible() && !c.form->isMinimized()) << "the table stays as it was";
        EXPECT_EQ(d.Label1->text(), QStringLiteral("您真的要退出吗？"));
        EXPECT_TRUE(d.Label1->isVisible());
        EXPECT_EQ(d.Label2->text(), QStringLiteral("游戏正在进行，逃跑会扣分！"));
        EXPECT_EQ(d.Label2->isVisible(), k.warning);
        const QPointF off = PopupPlace::GeometryTw(&d).center() - PopupPlace::GeometryTw(c.form.get()).center();
        EXPECT_LE(std::abs(off.x()), kPx);
        ExpectOverTheMiddle(c, d, off.y());
        const QSize whole = d.size();

        // Hidden, not unloaded; shown again, its warning follows the hand
        // as it is then.
        toggle();
        EXPECT_TRUE(Forms::QuitDialogLoaded(c));
        EXPECT_FALSE(d.isVisible());
        c.form->SetWindowTw({300, 150, 15600, 11940});
        c.table.inHand = !k.inHand;
        toggle();
        EXPECT_EQ(&Forms::QuitDialog(c), &d);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.Label2->isVisible(), c.table.inHand && !k.onlooker);
        const QPointF moved = PopupPlace::GeometryTw(&d).center() - PopupPlace::GeometryTw(c.form.get()).center();
        EXPECT_LE(std::abs(moved.x()), kPx);
        ExpectOverTheMiddle(c, d, moved.y());
        EXPECT_EQ(d.size(), whole) << "its own size, in a hand and between hands alike";
        EXPECT_TRUE(TakeSent(*t).empty());
    }
}

// Esc is the table's wherever the focus lies: in the table area, in the
// chat box (where the window puts it when it comes back), in the message
// strip, or on no control at all. Each Esc toggles the dialog once, with
// key preview on or off; other keys open nothing.
TEST(QuitDialog, EscTogglesItWhereverTheFocusLies)
{
    struct Case {
        const char *name;
        std::function<QWidget *(MainForm &)> focus;
    };
    const std::vector<Case> cases = {
        {"table area", [](MainForm &f) -> QWidget * { return f.Pic1; }},
        {"chat box", [](MainForm &f) -> QWidget * { return f.Chat; }},
        {"message strip", [](MainForm &f) -> QWidget * { return f.Sysmsg[1]; }},
        {"no control", [](MainForm &f) -> QWidget * { return &f; }},
    };
    for (const Case &k : cases) {
        for (const bool keyPreview : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (keyPreview ? ", key preview" : ""));
            auto t = InHand();
            Client &c = t->c();
            c.window.keyPreview = keyPreview;
            QWidget *w = k.focus(*c.form);
            for (const int key : {int(Qt::Key_F7), int(Qt::Key_Return), int(Qt::Key_C)}) {
                PressKey(w, key);
                EXPECT_FALSE(Forms::QuitDialogLoaded(c)) << key;
            }
            PressKey(w, Qt::Key_Escape);
            ASSERT_EQ(QApplication::focusWidget(), w);
            EXPECT_TRUE(Shown(c)) << "the first Esc opens it";
            PressKey(w, Qt::Key_Escape);
            EXPECT_FALSE(Shown(c)) << "the second closes it";
            PressKey(w, Qt::Key_Escape);
            EXPECT_TRUE(Shown(c)) << "the third opens it again";
            EXPECT_TRUE(TakeSent(*t).empty());
        }
    }
}

// The window restored from the taskbar puts the focus in the chat box; the
// player's first Esc there opens the dialog.
TEST(QuitDialog, TheFirstEscAfterTheTableComesBackOpensIt)
{
    auto t = InHand();
    Client &c = t->c();
    c.form->showMinimized();
    c.form->showNormal();
    QApplication::setActiveWindow(c.form.get());
    c.form->Form_Resize();
    QWidget *focus = QApplication::focusWidget();
    ASSERT_EQ(focus, c.form->Chat);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(focus, &down);
    EXPECT_TRUE(Shown(c));
}

// A window manager gives the shown dialog the focus: Esc there closes it
// as Esc on the table does (what the display shows, and that the table
// has the keys again, tests/screen/popups_screen.cpp checks).
TEST(QuitDialog, EscInTheDialogItselfClosesIt)
{
    auto t = InHand();
    Client &c = t->c();
    PressKey(c.form->Pic1, Qt::Key_Escape);
    ASSERT_TRUE(Shown(c));
    PressKey(c.window.quitDialog, Qt::Key_Escape);
    EXPECT_TRUE(Forms::QuitDialogLoaded(c)) << "hidden, not unloaded";
    EXPECT_FALSE(Shown(c));
    PressKey(c.window.quitDialog, Qt::Key_Return);
    EXPECT_FALSE(Shown(c)) << "other keys in the dialog open nothing";
    PressKey(c.form->Pic1, Qt::Key_Escape);
    EXPECT_TRUE(Shown(c));
    EXPECT_TRUE(TakeSent(*t).empty());
}

// The point of the table area furthest up its left half that no widget
// covers: the bare table.
QPoint BareTable(const MainForm &f)
{
    QPoint bare(f.Pic1->width() / 4, f.Pic1->height() / 2);
    while (f.Pic1->childAt(bare) && bare.y() > 10)
        bare.ry() -= 7;
    return bare;
}

// The control that takes the keys in `window` (the first in its focus
// chain that takes them from a click), or the window itself.
QWidget *KeysIn(QWidget *window)
{
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w->isVisible() && (w->focusPolicy() & Qt::ClickFocus) && w->window() == window)
            return w;
    return window;
}

// The player opens the dialog, clicks the table beside it (to look, or to
// have the keys there) and presses Esc: the click is no answer, so the
// dialog is still up, and that Esc closes it; the next opens it again.
// Wherever the click leaves the keys.
TEST(QuitDialog, AClickOnTheTableThenEscClosesIt)
{
    for (const bool keyPreview : {false, true}) {
        SCOPED_TRACE(keyPreview);
        auto t = InHand();
        Client &c = t->c();
        c.window.keyPreview = keyPreview;
        QApplication::setActiveWindow(c.form.get());
        SendClick(c.form->AnNiu[8], c.form->AnNiu[8]->rect().center(), ClickRoute::ThroughWindow);
        ASSERT_TRUE(Shown(c));
        const QPoint bare = BareTable(*c.form);
        ASSERT_EQ(c.form->Pic1->childAt(bare), nullptr);
        SendClick(c.form->Pic1, bare, ClickRoute::ThroughWindow);
        EXPECT_TRUE(Shown(c)) << "the click is no answer to the dialog";
        for (QWidget *keys : {static_cast<QWidget *>(c.form->Pic1), static_cast<QWidget *>(c.form->Chat)}) {
            PressKey(keys, Qt::Key_Escape);
            EXPECT_FALSE(Shown(c)) << "the first Esc after the click closes it";
            PressKey(keys, Qt::Key_Escape);
            EXPECT_TRUE(Shown(c));
            SendClick(c.form->Pic1, bare, ClickRoute::ThroughWindow);
        }
        EXPECT_TRUE(TakeSent(*t).empty());
    }
}

// Esc reaches the table's keys from every window of the table's own: with
// the keys in the chat log, the sheet, 历史, the phrases or 设置, it opens
// the dialog and, pressed there again, closes it; the window stays as it
// was. In the dialog itself it closes the dialog and the table has the
// keys again (a window that Esc put away, the plug-in's bank too, does
// not take the key again as its own once its control lost the focus).
TEST(QuitDialog, EscInAnyOfTheTablesWindowsReachesTheTable)
{
    auto t = InHand();
    Client &c = t->c();
    QApplication::setActiveWindow(c.form.get());
    int looked = 0;
    for (const TablePopUp &p : TablePopUps(c)) {
        SCOPED_TRACE(p.name.toStdString());
        SendClick(p.button);
        QWidget *window = p.window();
        ASSERT_TRUE(window && window->isVisible());
        if (window == c.window.quitDialog) {
            // The keys on one of its buttons, which lets the key go on up
            // to the dialog: one Esc, closed once.
            PressKey(c.window.quitDialog->pbCancel, Qt::Key_Escape);
            EXPECT_FALSE(Shown(c));
            QApplication::processEvents();
            EXPECT_EQ(QApplication::activeWindow(), c.form.get()) << "the keys are the table's again";
            continue;
        }
        ++looked;
        QWidget *keys = KeysIn(window);
        PressKey(keys, Qt::Key_Escape);
        ASSERT_EQ(QApplication::focusWidget(), keys);
        EXPECT_TRUE(Shown(c)) << "Esc opens the dialog";
        EXPECT_TRUE(window->isVisible());
        PressKey(keys, Qt::Key_Escape);
        EXPECT_FALSE(Shown(c)) << "and closes it";
        EXPECT_TRUE(window->isVisible());
        for (const int key : {int(Qt::Key_F7), int(Qt::Key_Return), int(Qt::Key_C)}) {
            PressKey(keys, key);
            EXPECT_FALSE(Shown(c)) << "other keys open nothing: " << key;
        }
        SendClick(p.button);
    }
    EXPECT_EQ(looked, 5);
    EXPECT_TRUE(TakeSent(*t).empty());
}

TEST(QuitDialog, ItsButtonsShowTheDialogPicturesAndTheShuffleTakesTheBackgroundAway)
{
    for (const bool shuffling : {false, true}) {
        SCOPED_TRACE(shuffling);
        auto t = InHand();
        Client &c = t->c();
        c.link.shuffling = shuffling;
        Operate::ToggleQuitDialog(c);
        const frmExit &d = Forms::QuitDialog(c);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("退出"));
        EXPECT_EQ(d.pbCloseMe->property("picId").toInt(), c.pics.dialogButtonPicIds[0]);
        EXPECT_EQ(d.pbCancel->property("picId").toInt(), c.pics.dialogButtonPicIds[2]);
        EXPECT_EQ(c.pics.dialogButtonPicIds[0], 130);
        EXPECT_EQ(c.pics.dialogButtonPicIds[2], 132);
        EXPECT_EQ(d.pbCloseMe->size(), QSize(65, 30));
        EXPECT_EQ(d.pbCancel->size(), QSize(65, 30));
        EXPECT_FALSE(d.pbCloseMe->pixmap().isNull());
        EXPECT_EQ(d.property("artKey").toString(), shuffling ? QString() : QStringLiteral("exit_prompt"));
        EXPECT_EQ(d.palette().brush(QPalette::Window).texture().isNull(), shuffling);
    }
}

TEST(QuitDialog, CancelUnloadsItAndChangesNothingElse)
{
    auto t = InHand();
    Client &c = t->c();
    Operate::ToggleQuitDialog(c);
    QPointer<frmExit> dialog = &Forms::QuitDialog(c);
    Q_EMIT dialog->pbCancel->clicked();
    EXPECT_FALSE(Forms::QuitDialogLoaded(c));
    EXPECT_FALSE(dialog->isVisible());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(c.table.inHand);
    EXPECT_FALSE(c.form->isMinimized());
    EXPECT_EQ(t->hall.restored, 0);
    EXPECT_EQ(t->app.ends, 0);
    EXPECT_TRUE(TakeSent(*t).empty());
    // The next toggle makes it afresh.
    Operate::ToggleQuitDialog(c);
    EXPECT_TRUE(Shown(c));
}

// A new hand leaves the dialog where the player is about to click: shown,
// it now warns, and its buttons answer; hidden, it stays loaded.
TEST(QuitDialog, ANewHandLeavesItUsableAndWarnsOfThePenalty)
{
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        auto t = InHand();
        Client &c = t->c();
        SettlementFrames::EndHand(*t);
        SendClick(c.form->AnNiu[8]);
        if (!shown)
            SendClick(c.form->AnNiu[8]);
        ASSERT_TRUE(Forms::QuitDialogLoaded(c));
        frmExit &d = Forms::QuitDialog(c);
        EXPECT_FALSE(d.Label2->isVisible()) << "between hands nothing is lost";
        TakeSent(*t);
        Dispatch(*t, HandStartFrame(kOwn, 2, 5));
        ASSERT_TRUE(c.table.inHand);
        ASSERT_TRUE(Forms::QuitDialogLoaded(c));
        EXPECT_EQ(d.isVisible(), shown);
        if (!shown)
            continue;
        EXPECT_TRUE(d.Label2->isVisible()) << "the dialog says that leaving now costs points";
        SendClick(d.pbCancel, d.pbCancel->rect().center(), ClickRoute::ThroughWindow);
        EXPECT_FALSE(Shown(c));
        EXPECT_TRUE(c.table.inHand);
        EXPECT_TRUE(TakeSent(*t).empty()) << "取消 sends nothing";
        EXPECT_EQ(t->hall.restored, 0);
    }
}

// The sheet of the hand that ended is the player's whatever he does with
// the dialog: opened as the hand ends or from the sheet, the dialog lies
// over the sheet and 取消 leaves the sheet and its running clock as they
// were, at both table sizes.
TEST(QuitDialog, CancelLeavesTheSheetAndItsClockAsTheyWere)
{
    namespace SF = SettlementFrames;
    struct Case {
        const char *name;
        bool duringNotice;  // Esc as the hand ends, else 退出 on the sheet
    };
    for (const QSize screen : {QSize(1024, 768), QSize(800, 600)})
        for (const Case &k : {Case{"Esc as the hand ends", true}, Case{"退出 on the sheet", false}}) {
            SCOPED_TRACE(screen.width());
            SCOPED_TRACE(k.name);
            auto t = PlayingClient(0, kOwn, screen);
            Client &c = t->c();
            c.form->show();
            if (k.duringNotice) {
                SF::EndHand(*t, 30, [&] { PressKey(c.form->Pic1, Qt::Key_Escape); });
            } else {
                SF::EndHand(*t);
                SendClick(c.form->AnNiu[8]);
            }
            QApplication::processEvents();
            ASSERT_TRUE(Shown(c));
            const Score &score = Forms::ScoreForm(c);
            EXPECT_TRUE(score.isVisible()) << "the dialog does not put the sheet away";
            EXPECT_TRUE(c.form->Number->isVisible());
            EXPECT_TRUE(c.link.readyTimer.on);
            const int left = c.link.countdown;
            const QString shownDigits = c.form->Number->text();

            frmExit &d = Forms::QuitDialog(c);
            SendClick(d.pbCancel, d.pbCancel->rect().center(), ClickRoute::ThroughWindow);
            QApplication::processEvents();
            EXPECT_FALSE(Shown(c));
            EXPECT_TRUE(score.isVisible()) << "取消 leaves the sheet up";
            EXPECT_TRUE(c.form->Number->isVisible() && c.form->Time_Img->isVisible()) << "and its clock";
            EXPECT_EQ(c.form->Number->text(), shownDigits);
            EXPECT_EQ(c.link.countdown, left);
            EXPECT_TRUE(c.link.readyTimer.on);
            EXPECT_FALSE(c.window.buttonPressed[2]) << "and the ready is still the player's to give";
        }
}

// The penalty is for leaving a hand under way: once the server has scored
// the hand the warning is gone, through the horse notice and the sheet,
// until the next hand starts; a dialog already up loses it with the score.
TEST(QuitDialog, TheWarningEndsWhenTheHandIsScored)
{
    namespace SF = SettlementFrames;
    struct Case {
        const char *name;
        std::function<void(TestClient &, const std::function<void()> &click)> reach;
        bool warning;
    };
    const auto scores = [](TestClient &t) {
        Dispatch(t, SF::Score8(SF::kOwn, 30, 30));
        for (int s : {SF::kRight, SF::kTop, SF::kLeft})
            Dispatch(t, SF::Score8(s, -10, -10));
    };
    const Case cases[] = {
        {"the hand under way", [](TestClient &, auto click) { click(); }, true},
        {"the hand's scores in",
         [&](TestClient &t, auto click) {
             scores(t);
             click();
         },
         false},
        {"the horse notice up",
         [](TestClient &t, auto click) {
             SF::EndHand(t, 30, [&] {
                 ASSERT_TRUE(Forms::HorseNotice(t.c()).isVisible());
                 click();
             });
         },
         false},
        {"the sheet up",
         [](TestClient &t, auto click) {
             SF::EndHand(t);
             ASSERT_TRUE(Forms::ScoreForm(t.c()).isVisible());
             click();
         },
         false},
        {"the next hand",
         [](TestClient &t, auto click) {
             SF::EndHand(t);
             Dispatch(t, HandStartFrame(kOwn, 2, 5));
             click();
         },
         true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        auto t = InHand();
        Client &c = t->c();
        std::optional<bool> warned;
        k.reach(*t, [&] {
            SendClick(c.form->AnNiu[8]);
            warned = Shown(c) && Forms::QuitDialog(c).Label2->isVisible();
        });
        ASSERT_TRUE(warned.has_value()) << "the dialog was opened";
        EXPECT_EQ(*warned, k.warning);
    }

    auto t = InHand();
    Client &c = t->c();
    SendClick(c.form->AnNiu[8]);
    ASSERT_TRUE(Forms::QuitDialog(c).Label2->isVisible());
    scores(*t);
    EXPECT_TRUE(Shown(c)) << "the dialog stays up";
    EXPECT_FALSE(Forms::QuitDialog(c).Label2->isVisible());
}

// The plug-in is told first and given a quarter of a second (the clock is
// read, not slept on); without it the leave starts at once.
TEST(QuitDialog, OkWaitsForThePlugInOnlyWhenItRuns)
{
    for (const bool plugIn : {true, false}) {
        SCOPED_TRACE(plugIn);
        auto t = InHand();
        Client &c = t->c();
        c.results.Prop_GameDllState = plugIn ? PROP_RUNNING : PROP_NOT_LOADED;
        t->clock.stepPerRead = 0.01;
        Operate::ToggleQuitDialog(c);
        const double before = t->clock.now;
        Q_EMIT Forms::QuitDialog(c).pbCloseMe->clicked();
        const double waited = t->clock.now - before;
        if (plugIn) {
            EXPECT_GT(waited, 0.25);
        } else {
            EXPECT_LT(waited, 0.1);
        }
        EXPECT_FALSE(Forms::QuitDialogLoaded(c));
        EXPECT_EQ(c.results.Prop_GameDllState, PROP_NOT_LOADED) << "the session reset closed the plug-in";
        EXPECT_EQ(t->hall.restored, 1);
    }
}

} // namespace
