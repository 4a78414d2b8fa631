// The table window's keys: the boss key F1, F1 to F6 for the props
// plug-in, Esc for the quit dialog and Alt then C for the chat log, through
// the window's own handler and those of the three controls that take the
// focus (the chat box, the table area and the message strip).
#include "window/hot_keys.h"

#include "client.h"
#include "link/countdowns.h"
#include "link/hall_link.h"
#include "platform/app.h"
#include "results/horse_notice.h"
#include "results/props_bridge.h"
#include "results/result_windows.h"
#include "window/main_form.h"
#include "window/popups.h"
#include "window/quit_dialog.h"
#include "window/table_sight.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

namespace HotKeys {

int KeyCode(const QKeyEvent &e)
{
    const int key = e.key();
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key;  // the same numbers as the characters
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return VK_F1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_ALT;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    default: return 0;
    }
}

} // namespace HotKeys

namespace {

using namespace HotKeys;

bool PlugInKey(int code)
{
    return code >= VK_F1 && code <= VK_F6;
}

// The pop-ups each handler's boss key puts away, and whether the turns
// then answer at once. The handlers differ in these only.
struct BossKeyVariant {
    bool closeCard = false, hideCard = false, hideChatLog = false, hidePhrases = false, hideSettings = false,
         hideQuit = false, closeQuit = false, hideBoards = false, hideHorseNotice = false;
    bool answerAtOnce = false;  // the think time drops to 0
    bool tellPlugIn = false;    // F1 goes to the plug-in from inside the boss key
};

constexpr BossKeyVariant kWindowVariant{.closeCard = true, .hideChatLog = true, .hidePhrases = true};
constexpr BossKeyVariant kChatVariant{.hideCard = true, .hideChatLog = true, .hideSettings = true,
                                      .hideQuit = true, .hideBoards = true, .answerAtOnce = true};
constexpr BossKeyVariant kTableVariant{.hideCard = true, .hideChatLog = true, .hideSettings = true,
                                       .hideQuit = true, .hideBoards = true, .hideHorseNotice = true,
                                       .answerAtOnce = true, .tellPlugIn = true};
constexpr BossKeyVariant kStripVariant{.closeCard = true, .hideChatLog = true, .hidePhrases = true,
                                       .hideSettings = true, .closeQuit = true, .hideBoards = true,
                                       .answerAtOnce = true, .tellPlugIn = true};

// The boss key: the pop-ups go, the table and the hall are minimised and,
// for most handlers, the following turns answer themselves at once until
// the table window is restored. F1 reaches the plug-in here only from the
// handlers that do not hand it their own key first. Where the display
// cannot take the table away it stays as it is, in play: turns answering
// themselves at once on a table in plain sight would take the player's
// game out of his hands.
void BossKey(Client &c, const BossKeyVariant &v)
{
    if (!TableSight::CanHide())
        return;
    // Whatever the handler, nothing of the game stays over the desktop.
    TableSight::PutAway(c);
    c.link.bossHidden = true;
    if (v.closeCard)
        Forms::ClosePlayerCard(c);
    if (v.hideCard)
        Forms::HidePlayerCard(c);
    if (v.hideChatLog)
        Forms::HideChatLog(c);
    if (v.hidePhrases)
        Forms::HidePhrases(c);
    if (v.hideSettings)
        Forms::HideSettings(c);
    if (v.hideQuit)
        Forms::HideQuitDialog(c);
    if (v.closeQuit && Forms::QuitDialogLoaded(c))
        Forms::UnloadQuitDialog(c);
    if (v.hideBoards)
        Forms::HideBoards(c);
    if (v.hideHorseNotice && Forms::HorseNoticeLoaded(c))
        Forms::HorseNotice(c).hide();
    if (v.answerAtOnce)
        c.link.thinkTime = 0;
    // What is open now is answered as what comes later to the hidden table.
    General::QuestionOutOfSight(c);
    if (v.tellPlugIn) {
        int f1 = VK_F1;
        Mod_Prop::SetKeyDown(c, f1);
    }
    c.form->showMinimized();
    c.form->WatchHiddenTable();
    Operate::MinimizeHall(c);
}

// Hands the key to the plug-in and reports the code it came back as.
int PassToPlugIn(Client &c, int keyCode)
{
    Mod_Prop::SetKeyDown(c, keyCode);
    return keyCode;
}

} // namespace

void MainForm::Form_KeyDown(int KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    Client &c = client_;
    if (KeyCode == VK_F1 || (PlugInKey(KeyCode) && !c.results.Prop_ChatFocus))
        KeyCode = PassToPlugIn(c, KeyCode);
    if (KeyCode == VK_F1)
        BossKey(c, kWindowVariant);
}

void MainForm::Chat_KeyDown(int KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    Client &c = client_;
    if (PlugInKey(KeyCode))
        KeyCode = PassToPlugIn(c, KeyCode);
    if (KeyCode == VK_F1)
        BossKey(c, kChatVariant);
}

void MainForm::Pic1_KeyDown(int KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    Client &c = client_;
    if (KeyCode == VK_ESCAPE) {
        Operate::ToggleQuitDialog(c);
        return;
    }
    if (KeyCode == VK_F1)
        BossKey(c, kTableVariant);
    // Alt and C in either order, with no other key between them.
    std::array<int, 2> &seen = c.window.hotKeyState;
    if (KeyCode == VK_ALT)
        seen[0] = 1;
    else if (KeyCode == VK_C)
        seen[1] = 1;
    else
        seen = {0, 0};
    // The pair opens the chat log, and once more closes it, as the 聊天
    // button does: a log the keys could not close would stay over the table.
    if (seen[0] == 1 && seen[1] == 1) {
        seen = {0, 0};
        Operate::ToggleChatLog(c);
    }
}

void MainForm::Sysmsg_KeyDown(int Index, int KeyCode, int Shift)
{
    Q_UNUSED(Index);
    Q_UNUSED(Shift);
    if (KeyCode == VK_F1)
        BossKey(client_, kStripVariant);
}

void MainForm::Chat_GotFocus()
{
    client_.results.Prop_ChatFocus = true;
}

void MainForm::Chat_LostFocus()
{
    client_.results.Prop_ChatFocus = false;
}

namespace {

// Whether `window` is one of the table's own windows: a pop-up that the
// table window (or a pop-up of it) owns.
bool OwnedBy(const QWidget *table, const QWidget *window)
{
    for (const QWidget *w = window->parentWidget(); w; w = w->parentWidget())
        if (w == table)
            return true;
    return false;
}

// Routes each key pressed in the table window to the window's handler
// (while key preview is on) and then to the handler of the control that
// has the focus; an Esc pressed in one of the table's pop-ups reaches the
// table's keys too. Each key is taken where it is first delivered, to the
// control with the focus: one that a control keeps (a web page does) is
// not lost, and one it lets go of up through its parents is not handled
// twice.
class KeyRouter : public QObject {
public:
    explicit KeyRouter(MainForm *form) : QObject(form) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Controls lose the focus while the window is taken down, when it
        // is no table window any more.
        auto *form = qobject_cast<MainForm *>(parent());
        if (!form)
            return false;
        if (watched == form->Chat && event->type() == QEvent::FocusIn)
            form->Chat_GotFocus();
        else if (watched == form->Chat && event->type() == QEvent::FocusOut)
            form->Chat_LostFocus();
        else if (event->type() == QEvent::KeyPress && watched->isWidgetType())
            return Deliver(*form, static_cast<QWidget *>(watched), KeyCode(*static_cast<QKeyEvent *>(event)));
        return false;
    }

private:
    // True when the key goes no further.
    static bool Deliver(MainForm &form, QWidget *receiver, int code)
    {
        if (!FirstReceiver(receiver))
            return false;
        QWidget *window = receiver->window();
        if (window == &form) {
            // With none of the routed controls focused the window itself
            // stands for the control.
            form.RouteKey(Routed(form, receiver) ? receiver : &form, code);
            return false;
        }
        if (code != VK_ESCAPE || !OwnedBy(&form, window))
            return false;
        form.Pic1_KeyDown(code, 0);
        // A pop-up that Esc put away (the quit dialog, the plug-in's bank)
        // took the focus with it: the table's keys go on at the table.
        if (!window->isVisible() && !form.isMinimized())
            form.activateWindow();
        // Esc means nothing else in a pop-up; let on up to the pop-up's
        // window, which then holds no focus, it would count as a key of
        // its own there and undo what it did.
        return true;
    }

    // A key goes first to the control with the focus, or to the window
    // when no control has it; from there it may travel up.
    static bool FirstReceiver(const QWidget *receiver)
    {
        const QWidget *focus = QApplication::focusWidget();
        return focus ? receiver == focus : receiver->isWindow();
    }

    static bool Routed(const MainForm &form, const QWidget *w)
    {
        if (w == form.Chat || w == form.Pic1)
            return true;
        for (const QListWidget *line : form.Sysmsg)
            if (w == line)
                return true;
        return false;
    }
};

} // namespace

void MainForm::RouteKey(QWidget *control, int KeyCode)
{
    Client &c = client_;
    if (c.window.keyPreview) {
        Form_KeyDown(KeyCode, 0);
        if (c.app.Ended())
            return;
    }
    if (control == Chat)
        Chat_KeyDown(KeyCode, 0);
    else if (control == Pic1)
        Pic1_KeyDown(KeyCode, 0);
    for (std::size_t i = 0; i < Sysmsg.size(); ++i)
        if (control == Sysmsg[i])
            Sysmsg_KeyDown(int(i), KeyCode, 0);
    // Esc is the table's, wherever the focus lies: the window comes back
    // (restored, reseated, clicked on over the quit dialog) with the chat
    // box focused or with no control focused at all, and the player's
    // Esc must not be lost there.
    if (KeyCode == VK_ESCAPE && control != Pic1)
        Pic1_KeyDown(KeyCode, 0);
}

void MainForm::ConnectKeys()
{
    // Every key of the program passes the router: the table's pop-ups are
    // windows of their own, and a key pressed in one is delivered there.
    qApp->installEventFilter(new KeyRouter(this));
    for (QListWidget *line : Sysmsg) {
        // The message strip takes the focus on a click, so its keys reach
        // its handler.
        line->setFocusPolicy(Qt::ClickFocus);
    }
}
