// The framed window's caption strip: the two buttons' pictures as the
// pointer moves, presses and leaves, what their clicks do, the drag strip,
// what minimising and restoring the window change, and the bare table's
// click that clears the pop-up windows away.
#include "window_fixture.h"
#include "results/hero_board.h"
#include "results/horse_notice.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "window/quit_dialog.h"
#include "send_click.h"
#include "window/main_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

namespace {

const QSize kFramed{1280, 1024};

QString Art(const QWidget *w) { return w->property("artKey").toString(); }

void Mouse(QWidget *w, QEvent::Type type, Qt::MouseButton button = Qt::NoButton, QPointF at = {-1, -1},
           Qt::MouseButtons held = Qt::NoButton)
{
    if (at.x() < 0)
        at = QPointF(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent e(type, at, w->mapToGlobal(at), button, held | button, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void MoveOver(QWidget *w) { Mouse(w, QEvent::MouseMove); }

void Click(QWidget *w, Qt::MouseButton button = Qt::LeftButton, QPointF at = {-1, -1})
{
    Mouse(w, QEvent::MouseButtonPress, button, at);
    Mouse(w, QEvent::MouseButtonRelease, button, at);
}

// Records the window's close requests and keeps the window open.
class CloseCatcher : public QObject {
public:
    int closes = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::Close)
            return false;
        ++closes;
        e->ignore();
        return true;
    }
};

// A speech bubble as the table's windows know it: by its caption, with its
// fade-in timer.
struct Bubble {
    QWidget window;
    QTimer *fade = new QTimer(&window);
    Bubble()
    {
        window.setWindowTitle(QStringLiteral("speakbox"));
        fade->setObjectName(QStringLiteral("tmrFadeIn"));
        fade->start(1000);
        window.setWindowOpacity(0.5);
        window.show();
    }
};

TEST(CaptionButtons, FirstLitButtonStaysLitUntilThePointerCrossesTheFrameOrStrip)
{
    auto t = StartedOn(kFramed);
    MainForm &f = *t->c().form;
    bool &normal = t->c().window.captionButtonsNormal;
    ASSERT_TRUE(normal);

    MoveOver(f.ImgClose[0]);
    EXPECT_EQ(Art(f.ImgClose[0]), QStringLiteral("close_hover"));
    EXPECT_FALSE(normal);
    // Straight from the lit close button onto the minimise button.
    MoveOver(f.ImgMin[0]);
    EXPECT_EQ(Art(f.ImgClose[0]), QStringLiteral("close_hover"));
    EXPECT_EQ(Art(f.ImgMin[0]), QStringLiteral("min_normal"));

    struct Way {
        const char *what;
        QWidget *over;
        QPointF at;
    } ways[] = {{"the drag strip", f.LbMove, {40, 5}}, {"the frame", &f, {3, 400}}};
    for (const Way &w : ways) {
        SCOPED_TRACE(w.what);
        Mouse(w.over, QEvent::MouseMove, Qt::NoButton, w.at);
        EXPECT_TRUE(normal);
        EXPECT_EQ(Art(f.ImgClose[0]), QStringLiteral("close_normal"));
        EXPECT_EQ(Art(f.ImgMin[0]), QStringLiteral("min_normal"));
        MoveOver(f.ImgMin[0]);
        EXPECT_EQ(Art(f.ImgMin[0]), QStringLiteral("min_hover"));
        EXPECT_EQ(Art(f.ImgClose[0]), QStringLiteral("close_normal"));
    }
    EXPECT_FALSE(f.LbMove->testAttribute(Qt::WA_SetCursor)) << "the strip shows the normal arrow";
}

TEST(CaptionButtons, PressedPictureWhileDownHoverPictureOnRelease)
{
    auto t = StartedOn(kFramed);
    MainForm &f = *t->c().form;
    auto catcher = std::make_unique<CloseCatcher>();
    f.installEventFilter(catcher.get());
    struct Case {
        std::array<PictureImage *, 4> &button;
        const char *pressed, *hover;
    } cases[] = {{f.ImgClose, "close_pressed", "close_hover"}, {f.ImgMin, "min_pressed", "min_hover"}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.pressed);
        // Released outside the button: no click, the hover picture all the same.
        Mouse(k.button[0], QEvent::MouseButtonPress, Qt::LeftButton);
        EXPECT_EQ(Art(k.button[0]), QString::fromLatin1(k.pressed));
        Mouse(k.button[0], QEvent::MouseButtonRelease, Qt::LeftButton, {40, 40});
        EXPECT_EQ(Art(k.button[0]), QString::fromLatin1(k.hover));
    }
    EXPECT_EQ(catcher->closes, 0);
    EXPECT_FALSE(f.isMinimized());
}

// The caption's close is the exit button: it opens the quit dialog (and
// closes it again), in a hand or between hands; it never closes the window
// itself, so no hand is left without the question.
TEST(CaptionButtons, CloseOpensTheQuitDialogMinimiseMinimises)
{
    for (const bool inHand : {true, false}) {
        SCOPED_TRACE(inHand ? "in a hand" : "between hands");
        auto t = StartedOn(kFramed);
        MainForm &f = *t->c().form;
        t->c().table.inHand = inHand;
        CloseCatcher catcher;
        f.installEventFilter(&catcher);
        Click(f.ImgClose[0]);
        EXPECT_EQ(catcher.closes, 0) << "the window is not closed";
        ASSERT_TRUE(Forms::QuitDialogLoaded(t->c()));
        EXPECT_TRUE(Forms::QuitDialog(t->c()).isVisible());
        EXPECT_EQ(Forms::QuitDialog(t->c()).Label2->isVisible(), inHand);
        EXPECT_FALSE(t->c().window.leavingTable);
        Click(f.ImgClose[0]);
        EXPECT_FALSE(Forms::QuitDialog(t->c()).isVisible()) << "the same toggle as the exit button";

        Click(f.ImgMin[0]);
        EXPECT_TRUE(f.isMinimized());
        EXPECT_EQ(catcher.closes, 0);
        f.removeEventFilter(&catcher);
    }
}

TEST(DragStrip, LeftDragMovesTheWindowOtherButtonsDoNothing)
{
    auto t = StartedOn(kFramed);
    MainForm &f = *t->c().form;
    const QRectF start = f.WindowTw();

    Mouse(f.LbMove, QEvent::MouseButtonPress, Qt::RightButton, {100, 8});
    Mouse(f.LbMove, QEvent::MouseMove, Qt::NoButton, {160, 48}, Qt::RightButton);
    Mouse(f.LbMove, QEvent::MouseButtonRelease, Qt::RightButton, {160, 48});
    EXPECT_EQ(f.WindowTw(), start);
    EXPECT_FALSE(f.LbMove->testAttribute(Qt::WA_SetCursor)) << "no move pointer for a right press";

    Mouse(f.LbMove, QEvent::MouseButtonPress, Qt::LeftButton, {100, 8});
    EXPECT_EQ(f.LbMove->cursor().shape(), Qt::SizeAllCursor);
    Mouse(f.LbMove, QEvent::MouseMove, Qt::NoButton, {160, 48}, Qt::LeftButton);
    Mouse(f.LbMove, QEvent::MouseButtonRelease, Qt::LeftButton, {160, 48});
    EXPECT_EQ(f.WindowTw(), start.translated(60 * 15, 40 * 15));
    EXPECT_EQ(f.pos(), QPoint(60, 40));
    EXPECT_EQ(f.WindowTw().size(), QSizeF(15600, 11940));

    // Later moves without the button leave the window where it is.
    Mouse(f.LbMove, QEvent::MouseMove, Qt::NoButton, {20, 8});
    EXPECT_EQ(f.pos(), QPoint(60, 40));
}

TEST(DragStrip, AWindowMovedByTheSystemKeepsItsPlaceInTwips)
{
    auto t = StartedOn(kFramed);
    MainForm &f = *t->c().form;
    f.move(37, 21);
    EXPECT_EQ(f.WindowTw(), QRectF(37 * 15, 21 * 15, 15600, 11940));
    // A place in twips that is not whole pixels stays as it was given.
    f.SetWindowTw(QRectF(1007, 22, 15600, 11940));
    EXPECT_EQ(f.WindowTw().topLeft(), QPointF(1007, 22));
}

TEST(FormResize, RestoringEndsTheHidingAndWakesTheTable)
{
    struct Case {
        int handNumber;
        bool bubblesReset;
    } cases[] = {{0, false}, {3, true}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.handNumber);
        auto t = StartedOn(kFramed);
        Client &c = t->c();
        MainForm &f = *c.form;
        c.link.handNumber = k.handNumber;
        f.showMinimized();
        Bubble bubble;  // a phrase arrived while the table was down
        c.window.timeoutnum = 3;
        c.link.thinkTime = 0;
        c.link.bossHidden = true;
        const int hallDown = t->hall.minimized;

        f.showNormal();
        EXPECT_EQ(c.window.timeoutnum, 0);
        EXPECT_EQ(c.link.thinkTime, 8);
        EXPECT_FALSE(c.link.bossHidden);
        EXPECT_EQ(t->hall.minimized, hallDown + 1) << "restoring the table minimises the hall";
        EXPECT_EQ(bubble.window.isVisible(), !k.bubblesReset);
        EXPECT_EQ(bubble.fade->isActive(), !k.bubblesReset);
        EXPECT_NEAR(bubble.window.windowOpacity(), k.bubblesReset ? 0.0 : 0.5, 0.01);
        EXPECT_EQ(bool(bubble.window.windowFlags() & Qt::WindowStaysOnTopHint), k.bubblesReset);
        EXPECT_TRUE(c.app.Ended() == false);
    }
}

// The plug-in's windows follow the table back, and only a running
// plug-in is told; minimising tells it nothing.
TEST(FormResize, RestoringTellsARunningPluginToPlaceItsWindowsAgain)
{
    for (const int state : {PROP_RUNNING, PROP_BOXES, PROP_NOT_LOADED, PROP_DISABLED}) {
        SCOPED_TRACE(state);
        auto t = StartedOn(kFramed);
        Client &c = t->c();
        PluginRecorder plugin;
        c.results.Prop_Dll = &plugin;
        c.results.Prop_GameDllState = state;
        c.form->showMinimized();
        EXPECT_EQ(plugin.fixBuffPos, 0);
        c.form->showNormal();
        EXPECT_EQ(plugin.fixBuffPos, state > 0 ? 1 : 0);
        c.results.Prop_Dll = nullptr;
        c.results.Prop_GameDllState = PROP_NOT_LOADED;
    }
}

TEST(FormResize, MinimisingHidesTheBubblesEvenWhileOneFadesIn)
{
    auto t = StartedOn(kFramed);
    Client &c = t->c();
    c.link.handNumber = 1;
    c.link.thinkTime = 15;
    Bubble fading, shown;
    shown.fade->stop();
    c.form->showMinimized();
    EXPECT_FALSE(fading.window.isVisible());
    EXPECT_FALSE(shown.window.isVisible());
    EXPECT_EQ(c.link.thinkTime, 15) << "minimising is not a restore";
}

TEST(FormResize, RestoringWithoutTheHallEndsTheClient)
{
    auto t = StartedOn(kFramed);
    t->c().form->showMinimized();
    t->hall.present = false;
    t->c().form->showNormal();
    EXPECT_TRUE(t->c().app.Ended());
}

// The quit dialog waits for its answer: a click beside it is none.
TEST(BareTable, AClickOnTheTableHidesThePopUpsButTheQuitDialogAClickOnAControlNone)
{
    auto t = StartedOn(kFramed);
    Client &c = t->c();
    MainForm &f = *c.form;
    Operate::ToggleQuitDialog(c);
    QWidget *popups[] = {&Forms::ScoreForm(c), &Forms::HeroForm(c), &Forms::HorseNotice(c), &Forms::QuitDialog(c)};
    for (QWidget *w : popups)
        w->show();

    Click(f.imgLocation);
    for (QWidget *w : popups)
        EXPECT_TRUE(w->isVisible()) << w->metaObject()->className();
    Click(f.Pic1, Qt::RightButton, {500, 400});
    for (QWidget *w : popups)
        EXPECT_TRUE(w->isVisible()) << w->metaObject()->className();

    ASSERT_EQ(f.Pic1->childAt(500, 400), nullptr) << "the point is bare table";
    Click(f.Pic1, Qt::LeftButton, {500, 400});
    for (QWidget *w : popups)
        EXPECT_EQ(w->isVisible(), w == &Forms::QuitDialog(c)) << w->metaObject()->className();
}

// A control on the table that is off (an idle claim button beside a lit
// 过, a treasure box already opened) hands its press on to the table area,
// as the window system delivers it: that press is on the control, and puts
// no pop-up away; one on the bare table beside it does.
TEST(BareTable, APressOnAControlThatIsOffIsNoClickOnTheTable)
{
    auto t = StartedOn(kFramed);
    Client &c = t->c();
    MainForm &f = *c.form;
    f.show();
    Hero &hero = Forms::HeroForm(c);
    PictureImage *idle = f.Operation[1];
    idle->setEnabled(false);
    idle->show();
    QApplication::processEvents();
    const QPointF bare(500, 400);
    ASSERT_EQ(f.Pic1->childAt(bare.toPoint()), nullptr) << "the point is bare table";
    struct Case {
        const char *where;
        QWidget *target;
        QPointF at;
        bool stays;
    };
    for (const Case &k : {Case{"the idle claim button", static_cast<QWidget *>(idle), QPointF(idle->rect().center()), true},
                          Case{"the bare table", static_cast<QWidget *>(f.Pic1), bare, false}}) {
        SCOPED_TRACE(k.where);
        hero.show();
        SendClick(k.target, k.at, ClickRoute::ThroughWindow);
        QApplication::processEvents();
        EXPECT_EQ(hero.isVisible(), k.stays);
    }
}

TEST(BareTable, AClickBeforeAnyPopUpWasMadeMakesNone)
{
    auto t = StartedOn(kFramed);
    Client &c = t->c();
    Click(c.form->Pic1, Qt::LeftButton, {500, 400});
    EXPECT_FALSE(Forms::ScoreLoaded(c));
    EXPECT_FALSE(Forms::HeroLoaded(c));
    EXPECT_FALSE(Forms::HorseNoticeLoaded(c));
    EXPECT_FALSE(Forms::QuitDialogLoaded(c));
}

} // namespace
