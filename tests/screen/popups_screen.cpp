// The windows over the table as the X server shows them, with a window
// manager and without: the player's keys and clicks go through the X
// server (xdotool), so they reach the window that has the focus, as a
// player's would.
//
// - Esc opens the quit dialog, closes it again (also once the dialog has
//   the focus), and opens it once more; with the chat box focused too. A
//   click on the table beside the dialog leaves it up, and Esc then closes
//   it; Esc in each window of the table the player clicked into opens and
//   closes it.
// - The quit dialog opened between hands stays on top when the horse
//   notice and the sheet come up after it.
// - A click on the sheet's lines moves no selection bar into view.
// - The settings window has no title bar of the window manager.
// - The end-of-game prompt and the sheet stay over the table when the
//   player clicks the table's (pressed) ready button.
// - Speech bubbles show beside their seats and are gone from the screen
//   once faded, with nothing left at the screen's edges.
// - During an offer 战绩 opens the sheet at once, the claim buttons still in
//   sight; the pass leaves it open. Esc as the hand ends: the quit dialog
//   lies over the sheet, whose clock shows, and its Cancel leaves both.
// - A doubled hand's factor 12 lies on its plaque beside 倍数.
// - With two kongs to choose from, the kong's choice tiles wait above the
//   hand: every pop-up the player then opens from the table shows whole
//   and leaves the choices on the screen as they were; so does every two
//   of them at once, and each with the player card pointed at.
// - During an offer of 碰, 杠, 胡 and 过 in a played game's second hand,
//   every pop-up of the table buttons leaves the claims and the clock in
//   sight, stays where it is while the player works in it and the turns
//   come, and opened again opens where it did.
// - With 战绩 and 设置 or 常用语 open, pointing at a portrait or a name shows
//   the player card.
// - 聊天, 常用语 and 设置 open in their place whether the own card is up or
//   not, and 设置 opened beside 聊天 opens where and as it does alone and
//   stays so once 聊天 closes.
// - 战绩 and 历史 opened before the hand holds a kong stay where they
//   opened, over none of the five kong choices the hand comes to.
// - The whole family in a hand, in two orders with the quit dialog, offers
//   and kong choices coming and going: no open pop-up moves or shrinks,
//   none lies over the player's controls, and every text in one stands 10
//   px of ink or more on the screen.
// - The windows that are not the table's own, the props plug-in's bank and
//   the seats' video windows (alone also made big), and beside each of those
//   pop-ups during the kong offer: the wild tile, the clock, the claim
//   buttons and the kong choices stay on the screen as they were.
// - What the hand's end brings comes in front, what it only fills again
//   keeps its place among the windows (the X server's stacking and the
//   screen): the sheet over 历史 opened during the horse notice; 设置 and the
//   quit dialog over the sheet 战绩 kept open through the hand's end.
// - Pop-ups opened between hands lie clear of the next hand's claim bar,
//   clock and kong choices; in that hand 过 on the own turn and a discard
//   leave 历史 open, and a click on the bare table puts it away.
//
// Screenshots go to the folder named on the command line.
#include "../results/settlement_frames.h"
#include "../table/hand_fixture.h"
#include "../table/table_fixture.h"
#include "link/other_exit.h"
#include "results/hero_board.h"
#include "results/horse_notice.h"
#include "results/list_lines.h"
#include "results/props_bridge.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "table/resets.h"
#include "plaque_ink.h"
#include "screen_checks.h"
#include "standin_props.h"
#include "table_popups.h"
#include "test_client.h"
#include "video/seat_video_window.h"
#include "video/settings_dialog.h"
#include "video/video_boxes.h"
#include "window/chat_log.h"
#include "window/main_form.h"
#include "window/player_card.h"
#include "window/popup_place.h"
#include "window/quit_dialog.h"
#include "window/speak_box.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <utility>

namespace {

using ScreenCheck::Check;
using ScreenCheck::Match;
using ScreenCheck::OnScreen;
using ScreenCheck::Settle;
using ScreenCheck::WaitFor;

QString outDir;

QImage Shot(const QString &name)
{
    return ScreenCheck::GrabOutsideSaved(QDir(outDir).filePath(name + QStringLiteral(".png")));
}

void Xdo(const QStringList &args)
{
    const int rc = QProcess::execute(QStringLiteral("xdotool"), args);
    Check(rc == 0, QStringLiteral("xdotool %1").arg(args.join(QLatin1Char(' '))));
    Settle(400);
}

void ClickAt(QPoint global)
{
    Xdo({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()), QStringLiteral("click"),
         QStringLiteral("1")});
}

void Click(const QWidget *w)
{
    ClickAt(w->mapToGlobal(w->rect().center()));
}

void Key(const QString &name)
{
    Xdo({QStringLiteral("key"), name});
}

// Share of the window's own picture that the screen shows where it stands.
double ShowsItself(const QImage &shot, QWidget *w, int rows = -1)
{
    QImage own = ScreenCheck::Drawn(w);
    QRect r = OnScreen(w);
    if (rows > 0) {
        own = own.copy(0, 0, own.width(), rows);
        r.setHeight(rows);
    }
    return Match(shot, r, own);
}

// A window that must be on the screen, or its top `rows` rows.
struct Showing {
    QWidget *w;
    int rows = -1;
};

// The screen read from outside until `shows` accepts it, once the window
// manager has done what it was asked (a pop-up unmapped, a window raised):
// what this process painted reaches the X server when a loaded machine
// lets it. Saved under `name`.
QImage ShotUntil(const QString &name, const std::function<bool(const QImage &)> &shows)
{
    ScreenCheck::WaitManagerCaughtUp();
    const QImage shot = ScreenCheck::GrabOutsideUntil(shows);
    const QString path = QDir(outDir).filePath(name + QStringLiteral(".png"));
    Check(shot.save(path), QStringLiteral("screenshot saved to %1").arg(path));
    return shot;
}

// The screen, read again until it shows each window of `showing` that is
// open as the window draws itself.
QImage ShotShowing(const QString &name, std::initializer_list<Showing> showing)
{
    return ShotUntil(name, [&](const QImage &s) {
        return std::all_of(showing.begin(), showing.end(), [&s](const Showing &x) {
            return !x.w || !x.w->isVisible() || ShowsItself(s, x.w, x.rows) > 0.9;
        });
    });
}

// A picture the checks after it compare the screen with: read again until
// it shows `w` (the table, or the window over it) all but whole as `w`
// draws itself, so that nothing on its way in or out (a pop-up put away, a
// repaint of the table) stands in it. A reference that never shows it
// fails, and the checks on it with it.
QImage Reference(const QString &name, QWidget *w)
{
    double shown = 0;
    const QImage shot = ShotUntil(name, [&](const QImage &s) { return (shown = ShowsItself(s, w)) > 0.98; });
    Check(shown > 0.98, QStringLiteral("the picture %1 shows the screen as the program draws it (%2%)").arg(name).arg(int(shown * 100)));
    return shot;
}

// Counts the paints of `w` and every widget in it, made while `after`
// holds: a look for what a change must have drawn waits for the paint
// that follows the change, not for a while.
class Paints final : public QObject {
public:
    Paints(QWidget *w, std::function<bool()> after) : w_(w), after_(std::move(after)) { qApp->installEventFilter(this); }
    ~Paints() override { qApp->removeEventFilter(this); }
    int Count() const { return count_; }

    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && watched->isWidgetType() &&
            (watched == w_ || w_->isAncestorOf(static_cast<QWidget *>(watched))) && after_())
            ++count_;
        return false;
    }

private:
    QWidget *w_;
    std::function<bool()> after_;
    int count_ = 0;
};

double SameAs(const QImage &shot, const QImage &before, const QRect &r)
{
    return Match(shot, r, before.copy(r));
}

QString Percent(double share)
{
    return QStringLiteral("%1%").arg(int(share * 100));
}

// The screen, read until it shows the open quit dialog as the dialog draws
// itself, saved under `name`; the share of the dialog it shows (none when
// the dialog is not open).
double QuitDialogOnScreen(Client &c, const QString &name)
{
    const QImage shot = ShotShowing(name, {{c.window.quitDialog}});
    return Forms::QuitDialogShown(c) ? ShowsItself(shot, c.window.quitDialog) : 0;
}

void EscToggles(Client &c, MainForm &f, const QPoint &bare)
{
    // The player clicks the bare table (which puts every pop-up away) and
    // presses Esc.
    ClickAt(f.Pic1->mapToGlobal(bare));
    const QImage before = Reference(QStringLiteral("esc-0-table"), &f);
    Key(QStringLiteral("Escape"));
    const auto shown = [&c] { return Forms::QuitDialogLoaded(c) && c.window.quitDialog->isVisible(); };
    Check(WaitFor(shown), QStringLiteral("Esc on the table opens the quit dialog"));
    Settle();
    const double open = QuitDialogOnScreen(c, QStringLiteral("esc-1-open"));
    Check(open > 0.9, QStringLiteral("the quit dialog on the screen (%1 as drawn)").arg(Percent(open)));
    const QRect place = shown() ? OnScreen(c.window.quitDialog) : QRect();

    Key(QStringLiteral("Escape"));
    Check(WaitFor([&] { return !shown(); }), QStringLiteral("Esc again closes the quit dialog"));
    // A dialog left on the screen shows at every look.
    double gone = 0;
    ShotUntil(QStringLiteral("esc-2-closed"),
              [&](const QImage &s) { return (gone = place.isEmpty() ? 0 : SameAs(s, before, place)) > 0.95; });
    Check(gone > 0.95, QStringLiteral("the table shows again where the dialog was (%1 as before)").arg(Percent(gone)));

    Key(QStringLiteral("Escape"));
    Check(WaitFor(shown), QStringLiteral("a third Esc opens it again"));
    Settle();
    if (shown()) {
        Click(c.window.quitDialog->pbCancel);
        Check(WaitFor([&] { return !shown(); }), QStringLiteral("its Cancel closes it"));
    }
}

// Esc is the table's wherever the focus lies. The chat box has it (where
// the window puts it when it comes back): Esc opens the dialog. The player
// clicks back on the table, which puts the keys in the chat box again, and
// Esc closes it.
void EscFromTheChatBox(Client &c, MainForm &f)
{
    const auto shown = [&c] { return Forms::QuitDialogLoaded(c) && c.window.quitDialog->isVisible(); };
    Click(f.Chat);
    Check(WaitFor([&f] { return QApplication::focusWidget() == f.Chat; }),
          QStringLiteral("the chat box has the keys"));
    Key(QStringLiteral("Escape"));
    Check(WaitFor(shown), QStringLiteral("Esc with the chat box focused opens the quit dialog"));
    Settle();
    const double open = QuitDialogOnScreen(c, QStringLiteral("esc-3-chat-open"));
    Check(open > 0.9, QStringLiteral("the quit dialog on the screen (%1 as drawn)").arg(Percent(open)));
    Click(f.Chat);
    Key(QStringLiteral("Escape"));
    Check(WaitFor([&] { return !shown(); }), QStringLiteral("a click on the table, then Esc closes it"));
    Settle();
    Shot(QStringLiteral("esc-4-chat-closed"));
}

QPoint OwnBackground(QWidget *w);

// Where a player clicks into `w`: its list of lines, or a spot of its own
// background that no control covers.
QPoint IntoWindow(QWidget *w)
{
    for (const QListWidget *list : w->findChildren<QListWidget *>())
        if (list->isVisible())
            return list->mapToGlobal(list->rect().center());
    return OwnBackground(w);
}

// A spot of `w`'s own background that no control covers.
QPoint OwnBackground(QWidget *w)
{
    for (int y = w->height() - 4; y > 4; y -= 3)
        for (int x = 4; x < w->width() - 4; x += 3)
            if (!w->childAt(x, y))
                return w->mapToGlobal(QPoint(x, y));
    return w->mapToGlobal(w->rect().center());
}

// The player opens the quit dialog, clicks the bare table beside it and
// presses Esc: the click is no answer, so the dialog stays up, and that
// Esc closes it (the click put it away and the Esc brought it back). Then
// Esc from each window of the table the player clicked into: it opens the
// dialog over that window and, pressed again, closes it.
void EscFromThePopUps(Client &c, MainForm &f, const QPoint &bare)
{
    const auto shown = [&c] { return Forms::QuitDialogShown(c); };
    Click(f.AnNiu[8]);
    Check(WaitFor(shown), QStringLiteral("退出 opens the quit dialog"));
    Settle();
    ClickAt(f.Pic1->mapToGlobal(bare));
    const double kept = QuitDialogOnScreen(c, QStringLiteral("esc-5-clicked-beside"));
    Check(kept > 0.9, QStringLiteral("a click on the table leaves the quit dialog up (%1 as drawn)").arg(Percent(kept)));
    const QRect place = shown() ? OnScreen(c.window.quitDialog) : QRect();
    Key(QStringLiteral("Escape"));
    Check(WaitFor([&] { return !shown(); }), QStringLiteral("the click, then Esc closes the quit dialog"));
    Settle();
    const QImage shot = Shot(QStringLiteral("esc-6-closed-after-click"));
    const double gone = place.isEmpty() ? 0 : 1 - ShowsItself(shot, c.window.quitDialog);
    Check(gone > 0.5, QStringLiteral("the dialog is off the screen (%1 unlike it)").arg(Percent(gone)));

    for (const TablePopUp &p : TablePopUps(c)) {
        if (p.button == f.AnNiu[8])
            continue;
        const QString &name = p.name;
        Click(p.button);
        Check(WaitFor([&] { return p.window() && p.window()->isVisible(); }), name + QStringLiteral(" opens"));
        QWidget *w = p.window();
        if (!w || !w->isVisible())
            continue;
        Settle(500);
        // Into the window's lines, as a player reaching for them does, or
        // onto its bare background (no switch of 设置 changes).
        ClickAt(IntoWindow(w));
        Key(QStringLiteral("Escape"));
        Check(WaitFor(shown), QStringLiteral("Esc in %1 opens the quit dialog").arg(name));
        Settle();
        const double open = QuitDialogOnScreen(c, QStringLiteral("esc-from-%1").arg(name));
        Check(open > 0.9, QStringLiteral("the quit dialog over %1 (%2 as drawn)").arg(name, Percent(open)));
        Check(w->isVisible(), name + QStringLiteral(" stays open under it"));
        Key(QStringLiteral("Escape"));
        Check(WaitFor([&] { return !shown(); }), QStringLiteral("Esc again closes the quit dialog over %1").arg(name));
        if (shown())
            Click(c.window.quitDialog->pbCancel);
        if (w->isVisible())
            Click(p.button);
        Check(WaitFor([w] { return !w->isVisible(); }), name + QStringLiteral(" closes again"));
        Settle(300);
    }
}

// The quit dialog is opened between hands; then the hand's end brings up
// the horse notice and the sheet.
void QuitDialogStaysOnTop(Client &c, MainForm &f)
{
    Click(f.AnNiu[8]);
    const auto shown = [&c] { return Forms::QuitDialogLoaded(c) && c.window.quitDialog->isVisible(); };
    Check(WaitFor(shown), QStringLiteral("the exit button opens the quit dialog"));
    Settle();

    tipMa &notice = Forms::HorseNotice(c);
    PopupPlace::CentreOverTable(c, &notice);
    notice.show();
    Settle();
    Score &sheet = Forms::ScoreForm(c);
    PopupPlace::CentreOverTable(c, &sheet);
    sheet.show();
    sheet.raise();
    Settle(800);
    const QImage shot = ShotShowing(QStringLiteral("stack-1-quit-over-sheet"), {{c.window.quitDialog}, {&sheet, 40}});
    if (!shown())
        return;
    const double dialog = ShowsItself(shot, c.window.quitDialog);
    Check(dialog > 0.9, QStringLiteral("the quit dialog stays over the horse notice and the sheet (%1 as drawn)")
                            .arg(Percent(dialog)));
    const double top = ShowsItself(shot, &sheet, 40);
    Check(top > 0.9, QStringLiteral("the sheet's top over the table (%1 as drawn)").arg(Percent(top)));

    Click(c.window.quitDialog->pbCancel);
    Check(WaitFor([&] { return !shown(); }), QStringLiteral("Cancel closes the quit dialog"));
    notice.hide();
    sheet.hide();
    Settle();
}

void SheetShowsNoSelection(Client &c)
{
    Score &sheet = Forms::ScoreForm(c);
    std::array<QStringList, 8> lists;
    for (int k = 0; k < 4; ++k) {
        for (int line = 0; line < 9; ++line)
            lists[std::size_t(k)] << QStringLiteral("第%1行 %2金币").arg(line + 1).arg((k + 1) * 100 + line);
        lists[std::size_t(k + 4)] << QStringLiteral("%1金币").arg((k - 2) * 150);
    }
    sheet.SetLists(lists);
    PopupPlace::CentreOverTable(c, &sheet);
    sheet.show();
    const QImage before = Reference(QStringLiteral("sheet-0-filled"), &sheet);
    QListWidget *clicked = sheet.State[1];
    const auto moved = [&] { return ListLines::ListIndex(clicked) == 3 && ListLines::ListIndex(sheet.State[0]) == 3; };
    const Paints paints(clicked, moved);
    ClickAt(clicked->viewport()->mapToGlobal(clicked->visualItemRect(clicked->item(3)).center()));
    Check(WaitFor(moved), QStringLiteral("the click lands on line 4 and the columns follow it"));
    // A selection bar would be drawn with the lines the click moved to:
    // the screen is read once that paint has reached the X server (a
    // later look could only find the same).
    Check(WaitFor([&] { return paints.Count() > 0; }),
          QStringLiteral("the clicked list drew itself again after the click"));
    ScreenCheck::WaitManagerCaughtUp();
    const QImage after = Shot(QStringLiteral("sheet-1-clicked"));
    for (std::size_t k = 0; k < sheet.State.size(); ++k) {
        const double same = SameAs(after, before, OnScreen(sheet.State[k]));
        Check(same > 0.99, QStringLiteral("list %1 looks as before the click: no selection bar (%2 as before)")
                               .arg(k)
                               .arg(Percent(same)));
    }
    sheet.hide();
    Settle();
}

void SettingsWithoutTitleBar(Client &c, MainForm &f)
{
    const QImage table = Reference(QStringLiteral("settings-before"), &f);
    Click(f.AnNiu[3]);
    const auto shown = [&c] { return c.video.settings && c.video.settings->isVisible(); };
    Check(WaitFor(shown), QStringLiteral("the settings button opens the settings window"));
    Settle(800);
    const QImage shot = ShotShowing(QStringLiteral("settings"), {{c.video.settings.data()}});
    if (!shown())
        return;
    VosSet *w = c.video.settings;
    // The panel is rounded: at its four corners the table shows through,
    // not the window's bare black.
    const QRect at = OnScreen(w);
    for (const QPoint corner : {at.topLeft(), at.topRight() - QPoint(1, 0), at.bottomLeft() - QPoint(0, 1),
                                at.bottomRight() - QPoint(1, 1)}) {
        const QRect spot(corner, QSize(2, 2));
        const double same = SameAs(shot, table, spot);
        Check(same > 0.7, QStringLiteral("the table shows at the settings window's corner %1,%2 (%3 as before)")
                              .arg(corner.x())
                              .arg(corner.y())
                              .arg(Percent(same)));
    }
    Check(w->frameGeometry() == w->geometry(),
          QStringLiteral("no frame around the settings window (frame %1,%2 %3x%4, window %5,%6)")
              .arg(w->frameGeometry().x())
              .arg(w->frameGeometry().y())
              .arg(w->frameGeometry().width())
              .arg(w->frameGeometry().height())
              .arg(w->geometry().x())
              .arg(w->geometry().y()));
    const double own = ShowsItself(shot, w);
    Check(own > 0.9, QStringLiteral("the settings window as drawn (%1)").arg(Percent(own)));
    Click(f.AnNiu[3]);
    Check(WaitFor([&] { return !shown(); }), QStringLiteral("the settings button closes it again"));
}

// The game is over for the player: the sheet and the prompt are up, and
// the player clicks the ready button, which is pressed and does nothing.
void EndPromptStaysOnTop(Client &c, MainForm &f)
{
    Score &sheet = Forms::ScoreForm(c);
    PopupPlace::CentreOverTable(c, &sheet);
    sheet.show();
    sheet.raise();
    Operate::ShowOtherExit(c, QStringLiteral("您的金币不够，请领取低保或充值后继续游戏！"));
    Settle(800);
    c.window.buttonPressed[2] = true;
    Click(f.AnNiu[2]);
    Settle(800);
    frmOtherExit &prompt = Forms::OtherExit(c);
    const QImage shot = ShotShowing(QStringLiteral("stack-2-end-prompt"), {{&prompt}, {&sheet, 40}});
    Check(prompt.isVisible() && sheet.isVisible(), QStringLiteral("the prompt and the sheet stay open"));
    const double own = ShowsItself(shot, &prompt);
    Check(own > 0.9, QStringLiteral("the end-of-game prompt over the table after the click (%1 as drawn)").arg(Percent(own)));
    const double top = ShowsItself(shot, &sheet, 40);
    Check(top > 0.9, QStringLiteral("the sheet over the table after the click (%1 as drawn)").arg(Percent(top)));
    Click(prompt.imgCancel);
    Check(WaitFor([&] { return !Forms::OtherExitLoaded(c); }), QStringLiteral("its Cancel closes the prompt"));
    sheet.hide();
    Settle();
}

void BubblesLeaveNothing(Client &c)
{
    const QImage before = Reference(QStringLiteral("bubbles-0-before"), c.form.get());
    for (int p = 0; p < 4; ++p)
        Mod_SpeakBox::ShowPhraseBubble(c, p, QStringLiteral("快一点出牌吧"));
    std::array<QRect, 4> places;
    for (int p = 0; p < 4; ++p) {
        frmSpeakBox *box = Mod_SpeakBox::FindSpeakBox(c, p);
        places[std::size_t(p)] = box ? OnScreen(box) : QRect();
    }
    // Each bubble fades in on the event loop: the screen is read again
    // until all four stand there, as long as a loaded machine takes.
    const auto bubblesShown = [&](const QImage &s) {
        for (const QRect &place : places)
            if (place.isEmpty() || SameAs(s, before, place) >= 0.8)
                return false;
        return true;
    };
    Settle(800);
    QImage shot = ScreenCheck::GrabOutsideUntil(bubblesShown);
    shot.save(QDir(outDir).filePath(QStringLiteral("bubbles-1-shown.png")));
    for (int p = 0; p < 4; ++p) {
        frmSpeakBox *box = Mod_SpeakBox::FindSpeakBox(c, p);
        const double same = box ? SameAs(shot, before, places[std::size_t(p)]) : 1;
        Check(box && box->isVisible() && same < 0.8,
              QStringLiteral("bubble %1 on the screen beside its seat (%2 of the table unchanged)").arg(p).arg(Percent(same)));
    }
    const auto allGone = [&c] {
        for (int p = 0; p < 4; ++p)
            if (frmSpeakBox *box = Mod_SpeakBox::FindSpeakBox(c, p); box && box->isVisible())
                return false;
        return true;
    };
    Check(WaitFor(allGone), QStringLiteral("the bubbles fade and go"));
    // A bubble left on the screen shows at every look.
    const auto tableBack = [&](const QImage &s) {
        return std::all_of(places.begin(), places.end(), [&](const QRect &place) { return SameAs(s, before, place) > 0.97; });
    };
    shot = ShotUntil(QStringLiteral("bubbles-2-gone"), tableBack);
    for (int p = 0; p < 4; ++p) {
        const double same = SameAs(shot, before, places[std::size_t(p)]);
        Check(same > 0.97, QStringLiteral("the table shows again where bubble %1 stood (%2)").arg(p).arg(Percent(same)));
    }
    const QRect topEdge(0, 0, shot.width(), 40), leftEdge(0, 0, 40, shot.height());
    const double top = SameAs(shot, before, topEdge), left = SameAs(shot, before, leftEdge);
    Check(top > 0.99 && left > 0.99,
          QStringLiteral("nothing left at the top and left edges (%1, %2 as before)").arg(Percent(top), Percent(left)));
}

// The pixels of `r` changed from `before`: something is painted there now.
bool Painted(const QImage &shot, const QImage &before, const QRect &r)
{
    return SameAs(shot, before, r) < 0.5;
}

QRect ClaimBar(const MainForm &f)
{
    return ScreenCheck::ShownOnScreen(f.Operation);
}

void SheetThroughOfferAndQuitDialog(TestClient &t, MainForm &f, const QPoint &bare)
{
    namespace SF = SettlementFrames;
    Client &c = t.c();
    t.clock.stepPerRead = 0.05;
    SeatTable(t, 0, "player1");
    RawFrame settled;
    settled.Cmd(CMD_CONTINUE).Set(6, {SF::kOwn}).Set(15, {2});
    Dispatch(t, settled);
    Dispatch(t, HandStartFrame(SF::kOwn, 3, 4));
    c.link.loggedIn = true;
    c.window.buttonPressed[2] = true;
    Dispatch(t, OfferFrame(SF::kOwn, OP_PASS | OP_ANGANG, 30));
    const QImage offer = Reference(QStringLiteral("offer-0-claim-bar"), &f);
    const QRect bar = ClaimBar(f);
    Check(!bar.isEmpty(), QStringLiteral("the offer shows the claim buttons"));

    Click(f.AnNiu[5]);
    Score &sheet = Forms::ScoreForm(c);
    Check(WaitFor([&] { return sheet.isVisible(); }), QStringLiteral("战绩 during the offer opens the sheet at once"));
    Settle(800);
    QImage shot = ShotShowing(QStringLiteral("offer-1-sheet"), {{&sheet}});
    double own = sheet.isVisible() ? ShowsItself(shot, &sheet) : 0;
    Check(own > 0.9, QStringLiteral("the sheet on the screen during the offer (%1 as drawn)").arg(Percent(own)));
    const double claims = SameAs(shot, offer, bar);
    Check(claims > 0.97, QStringLiteral("the claim buttons in sight beside it (%1 as before)").arg(Percent(claims)));

    Click(f.Operation[4]);
    Check(WaitFor([&] { return ClaimBar(f).isEmpty(); }), QStringLiteral("过 answers the offer"));
    Settle(800);
    shot = ShotShowing(QStringLiteral("offer-2-passed"), {{&sheet}});
    own = sheet.isVisible() ? ShowsItself(shot, &sheet) : 0;
    Check(own > 0.9, QStringLiteral("the sheet stays open after the offer (%1 as drawn)").arg(Percent(own)));
    Click(f.AnNiu[5]);
    Check(WaitFor([&] { return !sheet.isVisible(); }), QStringLiteral("战绩 again closes the sheet"));
    Settle(800);

    // Esc as the hand ends: the horse notice and the sheet come up under
    // the dialog.
    ClickAt(f.Pic1->mapToGlobal(bare));
    const QImage beforeEnd = Reference(QStringLiteral("end-0-table"), &f);
    Key(QStringLiteral("Escape"));
    const auto dialogShown = [&c] { return Forms::QuitDialogLoaded(c) && c.window.quitDialog->isVisible(); };
    Check(WaitFor(dialogShown), QStringLiteral("Esc opens the quit dialog"));
    SF::EndHand(t);
    Settle(800);
    shot = ShotShowing(QStringLiteral("end-1-quit-over-sheet"), {{c.window.quitDialog}, {&sheet, 40}});
    if (!dialogShown())
        return;
    const double dialog = ShowsItself(shot, c.window.quitDialog);
    Check(dialog > 0.9, QStringLiteral("the quit dialog over the sheet (%1 as drawn)").arg(Percent(dialog)));
    const double top = sheet.isVisible() ? ShowsItself(shot, &sheet, 40) : 0;
    Check(top > 0.9, QStringLiteral("the sheet came up under the dialog (its top %1 as drawn)").arg(Percent(top)));
    const QRect clock = OnScreen(f.Time_Img);
    const QRect dialogAt = OnScreen(c.window.quitDialog);
    const auto clockInSight = [&](const QImage &now) {
        return f.Number->isVisible() && !clock.intersects(OnScreen(&sheet)) && !clock.intersects(dialogAt) &&
               Painted(now, beforeEnd, clock);
    };
    Check(clockInSight(shot), QStringLiteral("the sheet's clock on the screen, uncovered"));

    Click(c.window.quitDialog->pbCancel);
    Check(WaitFor([&] { return !dialogShown(); }), QStringLiteral("取消 closes the quit dialog"));
    Settle(800);
    shot = ShotShowing(QStringLiteral("end-2-cancelled"), {{&sheet}});
    own = sheet.isVisible() ? ShowsItself(shot, &sheet) : 0;
    Check(own > 0.9, QStringLiteral("取消 leaves the sheet on the screen (%1 as drawn)").arg(Percent(own)));
    Check(clockInSight(shot) && c.link.readyTimer.on, QStringLiteral("and its clock, still counting"));
}

// Where the kong's choice tiles show on the screen.
QRect KongChoices(const MainForm &f)
{
    return ScreenCheck::ShownOnScreen(f.Gang);
}

// The sheet of a long first hand: kongs, wild-tile kongs, a robbed kong,
// each with its line in every column.
void LongSheet(Client &c)
{
    std::array<QStringList, 8> lines;
    for (int k = 0; k < 4; ++k) {
        QStringList &list = lines[std::size_t(k)];
        list << QStringLiteral("初始：5000金币") << QStringLiteral("房间底金:  10") << QStringLiteral("庄家")
             << QStringLiteral("出争　×2") << QStringLiteral("硬胡　×2") << QStringLiteral("杠上炮");
        for (int n = 0; n < 14; ++n)
            list << QStringLiteral("%1万回头杠：%2").arg(n % 9 + 1).arg(k ? -10 : 30);
        list << QStringLiteral("买马之前得分: 3000金币") << QStringLiteral("====================")
             << QStringLiteral("第一匹马:300金币") << QStringLiteral(" ：没有马可买") << QStringLiteral("====================")
             << QStringLiteral("总分：300金币") << QStringLiteral("最终分：300金币");
        lines[std::size_t(k + 4)] << QStringLiteral("最终分：%1金币").arg(k ? -100 : 300);
    }
    Forms::ScoreForm(c).SetLists(lines);
}

// A hand with two concealed kongs: the kong button lays out a choice tile
// for each, and the player, before choosing, opens the table's pop-ups one
// at a time.
void KongChoicesBesideThePopUps(TestClient &t, MainForm &f)
{
    namespace SF = SettlementFrames;
    Client &c = t.c();
    if (Forms::ScoreLoaded(c) && Forms::ScoreForm(c).isVisible()) {
        Click(f.AnNiu[5]);
        Check(WaitFor([&] { return !Forms::ScoreForm(c).isVisible(); }), QStringLiteral("战绩 closes the sheet"));
    }
    // The deal's dice run on the test's clock; the offer's seconds then
    // stand still while the pop-ups are looked at.
    t.clock.stepPerRead = 0.05;
    Dispatch(t, HandStartFrame(SF::kOwn, 3, 4));
    DealHand(t, {0x41, 0x41, 0x41, 0x41, 0x81, 0x81, 0x81, 0x81, 0x25, 0x25, 0x27, 0x28, 0x29, 0x45}, SF::kOwn,
             SF::kOwn, 0x87, 0x86);
    Check(WaitFor([&] { return f.MJ_Image[13]->isVisible(); }), QStringLiteral("the two kongs are dealt"));
    t.clock.stepPerRead = 0;
    Dispatch(t, OfferFrame(SF::kOwn, OP_PASS | OP_ANGANG, 30));
    Check(WaitFor([&] { return f.Operation[2]->isVisible(); }), QStringLiteral("the offer shows 杠"));
    Settle(500);
    Click(f.Operation[2]);
    const auto choices = [&f] { return KongChoices(f); };
    Check(WaitFor([&] { return choices().isValid(); }), QStringLiteral("杠 lays out the two choices"));
    const QImage before = Reference(QStringLiteral("kong-choices"), &f);
    const QRect waiting = choices();
    const std::vector<TablePopUp> popups = TablePopUps(c);
    int looked = 0;
    for (const TablePopUp &p : popups) {
        const QString &name = p.name;
        Click(p.button);
        Check(WaitFor([&] { return p.window() && p.window()->isVisible(); }), name + QStringLiteral(" opens"));
        QWidget *w = p.window();
        if (!w || !w->isVisible())
            continue;
        ++looked;
        Settle(500);
        const QImage shot = ShotShowing(QStringLiteral("kong-choices-%1").arg(name), {{w}});
        const double own = ShowsItself(shot, w);
        Check(own > 0.9, QStringLiteral("%1 beside the kong choices (%2 as drawn)").arg(name, Percent(own)));
        const double kept = SameAs(shot, before, waiting);
        Check(choices() == waiting && kept > 0.97,
              QStringLiteral("the kong choices in sight beside %1 (%2 as before)").arg(name, Percent(kept)));
        Click(p.button);
        Check(WaitFor([w] { return !w->isVisible(); }), name + QStringLiteral(" closes again"));
        Settle(300);
    }
    Check(looked == int(popups.size()), QStringLiteral("%1 pop-ups looked at beside the choices").arg(looked));
}

// The windows over the table that are not the table's own: the props
// plug-in's bank and the seats' video windows. During the kong offer (its
// wild tile, clock, claim buttons and choices on show), each opens clear
// of them, alone and beside every pop-up the player opens from the table;
// the two show each as it draws itself where the other leaves it.
void OthersWindowsBesideThePopUps(TestClient &t, MainForm &f)
{
    Client &c = t.c();
    c.results.Prop_Dir = QStringLiteral(MJ_PLUGIN_DIR);
    c.link.loggedIn = true;
    Check(Mod_Prop::InitGameDll(c), QStringLiteral("the stand-in plug-in started"));
    auto *plugin = dynamic_cast<StandinProps *>(c.results.Prop_Dll);
    // Every seat's video has come: the boxes show it, their buttons open
    // the seats' windows.
    for (int k = 1; k <= 3; ++k) {
        QImage picture(160, 120, QImage::Format_RGB32);
        picture.fill(QColor(40 + 60 * k, 90, 200 - 50 * k));
        QBuffer jpeg;
        jpeg.open(QIODevice::WriteOnly);
        picture.save(&jpeg, "JPEG", 95);
        c.video.lastVideoFrame[std::size_t(k)] = jpeg.data();
        VideoBoxes::RevealBox(c, k);
    }
    Settle(500);
    // What the player acts on: each as it is on the screen now.
    struct Guarded {
        QString name;
        QRect r;
    };
    std::vector<Guarded> guarded{{QStringLiteral("the wild tile"), OnScreen(f.LaiZi)},
                                 {QStringLiteral("the clock"), OnScreen(f.Time_Img)}};
    const QRect claims = ClaimBar(f), kongs = KongChoices(f);
    guarded.push_back({QStringLiteral("the claim buttons"), claims});
    guarded.push_back({QStringLiteral("the kong choices"), kongs});
    Check(f.LZ_Image->isVisible() && f.Time_Img->isVisible() && claims.isValid() && kongs.isValid(),
          QStringLiteral("the wild tile, the clock, the claim buttons and the kong choices are on show"));
    // The clock's digits stand still (the offer's seconds do not run).
    const QImage before = Shot(QStringLiteral("others-windows-before"));

    struct Opener {
        QString name;
        QWidget *button;
        std::function<QWidget *()> window;
    };
    std::vector<Opener> theirs{
        {QStringLiteral("道具仓库"), f.Bank, [plugin] { return static_cast<QWidget *>(plugin ? plugin->Bank() : nullptr); }}};
    for (int k = 1; k <= 3; ++k)
        theirs.push_back({QStringLiteral("视频%1").arg(k), f.ImCmd[std::size_t(4 * k + 1)],
                          [&c, k] { return static_cast<QWidget *>(VideoBoxes::LoadedSeatWindow(c, k)); }});
    const auto look = [&](const QString &what, std::vector<QWidget *> shown) {
        Settle(300);
        for (QWidget *w : shown)
            ScreenCheck::WaitPlaced(w);
        // A pop-up the player opens over a seat's video window lies over it
        // (the video goes on under it): the window is looked at where the
        // other leaves it, if anywhere.
        const auto where = [&](QWidget *w) {
            QRect other;
            for (QWidget *o : shown)
                if (o != w)
                    other = OnScreen(o);
            return other;
        };
        const auto seen = [&](const QImage &s, QWidget *w) {
            return where(w).contains(OnScreen(w)) ? 1.0 : ScreenCheck::ShownAsDrawn(s, w, where(w));
        };
        const QImage shot = ScreenCheck::GrabOutsideSavedUntil(
            QDir(outDir).filePath(QStringLiteral("others-%1.png").arg(what)), [&](const QImage &s) {
                return std::all_of(shown.begin(), shown.end(), [&](QWidget *w) { return seen(s, w) > 0.9; });
            });
        for (QWidget *w : shown) {
            const double own = seen(shot, w);
            Check(own > 0.9, QStringLiteral("%1: %2 as it draws itself where the other leaves it (%3)")
                                 .arg(what, w->windowTitle(), Percent(own)));
        }
        for (const Guarded &g : guarded) {
            QStringList over;
            for (const QWidget *w : shown)
                if (w->frameGeometry().intersects(g.r))
                    over << QStringLiteral("%1 at %2").arg(w->windowTitle(), ScreenCheck::Describe(w->frameGeometry()));
            const double kept = SameAs(shot, before, g.r);
            Check(over.isEmpty() && kept > 0.97, QStringLiteral("%1: %2 in sight (%3 as before) [%4]")
                                                     .arg(what, g.name, Percent(kept), over.join(QStringLiteral("; "))));
        }
    };
    const auto toggle = [](QWidget *button, const std::function<QWidget *()> &window, bool open) {
        Click(button);
        Check(WaitFor([&] { return (window() && window()->isVisible()) == open; }),
              QStringLiteral("%1 %2").arg(window() ? window()->windowTitle() : QStringLiteral("a window"),
                                          open ? QStringLiteral("opens") : QStringLiteral("closes")));
    };
    int looks = 0;
    for (const Opener &o : theirs) {
        toggle(o.button, o.window, true);
        if (QWidget *w = o.window(); w && w->isVisible()) {
            look(o.name, {w});
            ++looks;
        }
        // A seat's window made big by its own button: where that size
        // stands (the top seat's over the wild tile and the clock), it
        // moves clear of them.
        if (auto *seat = dynamic_cast<SeatVideoWindow *>(o.window()); seat && seat->isVisible()) {
            Click(seat->ImgCmd[1]);
            Check(WaitFor([seat] { return seat->CurrentSize() == SeatVideoWindow::Big; }), o.name + QStringLiteral(" grows big"));
            look(o.name + QStringLiteral("-big"), {seat});
            Click(seat->ImgCmd[2]);
            Check(WaitFor([seat] { return seat->CurrentSize() == SeatVideoWindow::Medium; }),
                  o.name + QStringLiteral(" shrinks back"));
        }
        for (const TablePopUp &p : TablePopUps(c)) {
            toggle(p.button, p.window, true);
            // 战绩 and 历史 close the bank: it is opened again beside them.
            if (!o.window() || !o.window()->isVisible())
                toggle(o.button, o.window, true);
            QWidget *w = o.window();
            QWidget *popup = p.window();
            if (w && w->isVisible() && popup && popup->isVisible()) {
                look(o.name + u'+' + p.name, {w, popup});
                ++looks;
            }
            toggle(p.button, p.window, false);
        }
        if (o.window() && o.window()->isVisible())
            toggle(o.button, o.window, false);
    }
    const int pairs = int(theirs.size() * (1 + TablePopUps(c).size()));
    Check(looks == pairs, QStringLiteral("%1 looks of %2 at the others' windows and their pairs").arg(looks).arg(pairs));
}

void PointAt(QPoint global)
{
    Xdo({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
    // A second step inside, so that the widget under it hears a move.
    Xdo({QStringLiteral("mousemove"), QString::number(global.x() + 1), QString::number(global.y() + 1)});
}

QRect ClockArea(const MainForm &f)
{
    return OnScreen(f.Time_Img) | OnScreen(f.Number);
}

bool FourClaims(const MainForm &f)
{
    return std::all_of(f.Operation.begin() + 1, f.Operation.end(), [](const QWidget *b) { return b->isVisible(); });
}

// A hand of the second game: the sheet holds the hand before's lines, and
// the offer shows 碰, 杠, 胡 and 过 with the clock. The offer's seconds stand
// still while the pop-ups are looked at.
void OfferEveryClaim(TestClient &t, MainForm &f)
{
    namespace SF = SettlementFrames;
    t.clock.stepPerRead = 0.05;
    Dispatch(t, HandStartFrame(SF::kOwn, 3, 4));
    DealHand(t, {0x41, 0x41, 0x42, 0x43, 0x81, 0x81, 0x82, 0x83, 0x25, 0x25, 0x27, 0x28, 0x29, 0x45}, SF::kOwn,
             SF::kOwn, 0x87, 0x86);
    t.clock.stepPerRead = 0;
    Dispatch(t, OfferFrame(SF::kOwn, OP_PASS | OP_PENG | OP_GANG | OP_HU, 30));
    Check(WaitFor([&f] { return FourClaims(f) && f.Time_Img->isVisible(); }),
          QStringLiteral("the offer shows 碰, 杠, 胡, 过 and the clock"));
    Settle(800);
}

// Where in a pop-up the player works: a line of a board's list, the chat
// log's or the phrases' list; elsewhere its middle.
QPoint WorkSpot(QWidget *w)
{
    QListWidget *list = nullptr;
    if (auto *sheet = qobject_cast<Score *>(w))
        list = sheet->State[1];
    else if (auto *hero = qobject_cast<Hero *>(w))
        list = hero->Num;
    else
        list = w->findChild<QListWidget *>();
    if (list && list->isVisible() && list->count() > 0) {
        const QRect line = list->visualItemRect(list->item(std::min(2, list->count() - 1)));
        if (list->viewport()->rect().contains(line.center()))
            return list->viewport()->mapToGlobal(line.center());
    }
    return OnScreen(w).center();
}

// Every pop-up of the table buttons opened during the offer of a played
// game's second hand: it leaves the claim buttons and the clock in sight
// (the sheet at 800x600 lay over them, a strip of the buttons showing); it
// stays where it is, at its size, while the player works in it and the
// turns come (过 answers, the next offer comes); and opened again, it
// opens where it did.
void PopUpsStayPutThroughTurns(TestClient &t, MainForm &f)
{
    namespace SF = SettlementFrames;
    Client &c = t.c();
    LongSheet(c);
    OfferEveryClaim(t, f);
    const QImage before = Shot(QStringLiteral("turns-0-offer"));
    const QRect bar = ClaimBar(f), clock = ClockArea(f);
    for (const TablePopUp &p : TablePopUps(c)) {
        const QString &name = p.name;
        QRect first;
        for (int time = 1; time <= 2; ++time) {
            Click(p.button);
            Check(WaitFor([&] { return p.window() && p.window()->isVisible(); }), name + QStringLiteral(" opens"));
            QWidget *w = p.window();
            if (!w || !w->isVisible())
                break;
            Settle(500);
            const QImage shot = ShotShowing(QStringLiteral("turns-%1-open-%2").arg(name).arg(time), {{w}});
            const QRect at = OnScreen(w);
            const double own = ShowsItself(shot, w);
            const double claims = SameAs(shot, before, bar), clocks = SameAs(shot, before, clock);
            Check(own > 0.9 && !at.intersects(bar) && !at.intersects(clock) && claims > 0.97 && clocks > 0.97,
                  QStringLiteral("%1 at %2 (%3 as drawn) leaves 碰杠胡过 at %4 (%5 as before) and the clock at %6 (%7)")
                      .arg(name, ScreenCheck::Describe(at), Percent(own), ScreenCheck::Describe(bar), Percent(claims),
                           ScreenCheck::Describe(clock), Percent(clocks)));
            if (time == 2) {
                Check(at == first, QStringLiteral("%1 opened again opens where it did (%2, first %3)")
                                       .arg(name, ScreenCheck::Describe(at), ScreenCheck::Describe(first)));
            } else {
                first = at;
                // The player works in it while the turns come.
                const QPoint spot = WorkSpot(w);
                // (A click on a hand of 历史 opens that hand's sheet.)
                if (qobject_cast<Score *>(w))
                    ClickAt(spot);
                else
                    PointAt(spot);
                Click(f.Operation[4]);
                Check(WaitFor([&] { return ClaimBar(f).isEmpty(); }), QStringLiteral("过 answers the offer"));
                Settle(500);
                PointAt(spot);
                Check(w->isVisible() && OnScreen(w) == first,
                      QStringLiteral("%1 in use stays at %2 as 过 clears the claims (%3)")
                          .arg(name, ScreenCheck::Describe(first), ScreenCheck::Describe(OnScreen(w))));
                Dispatch(t, OfferFrame(SF::kOwn, OP_PASS | OP_PENG | OP_GANG | OP_HU, 30));
                Check(WaitFor([&f] { return FourClaims(f); }), QStringLiteral("the next offer comes"));
                Settle(500);
                const QImage next = ShotShowing(QStringLiteral("turns-%1-next-offer").arg(name), {{w}});
                const double kept = w->isVisible() ? ShowsItself(next, w) : 0;
                Check(w->isVisible() && OnScreen(w) == first && kept > 0.9 && SameAs(next, before, bar) > 0.97,
                      QStringLiteral("%1 in use stays at %2 as the next offer comes (%3, %4 as drawn), the claims in sight")
                          .arg(name, ScreenCheck::Describe(first), ScreenCheck::Describe(OnScreen(w)), Percent(kept)));
            }
            Click(p.button);
            Check(WaitFor([w] { return !w->isVisible(); }), name + QStringLiteral(" closes again"));
            Settle(300);
        }
    }
}

// A spot of the bare table that no pop-up covers.
QPoint BareSpot(const MainForm &f, const std::vector<QRect> &covered)
{
    const QRect table = OnScreen(f.Pic1);
    for (int y = table.top() + 20; y < table.bottom() - 20; y += 17)
        for (int x = table.left() + 20; x < table.right() - 20; x += 23) {
            const QPoint at(x, y);
            if (f.Pic1->childAt(f.Pic1->mapFromGlobal(at)) ||
                std::any_of(covered.begin(), covered.end(), [&at](const QRect &r) { return r.adjusted(-6, -6, 6, 6).contains(at); }))
                continue;
            return at;
        }
    return table.topLeft() + QPoint(4, 4);
}

// The kong's choice tiles still wait above the hand: every two of the
// table's pop-ups at once, and each with the player card pointed at,
// leave the choices on the screen as they were and show as they draw
// themselves where the other leaves them.
void KongChoicesBesidePairsAndTheCard(TestClient &t, MainForm &f)
{
    Client &c = t.c();
    const auto choices = [&f] { return KongChoices(f); };
    const QRect waiting = choices();
    Check(waiting.isValid(), QStringLiteral("the kong choices still wait"));
    if (!waiting.isValid())
        return;
    const QImage before = Shot(QStringLiteral("kong-pairs-0"));
    const std::vector<TablePopUp> popups = TablePopUps(c);
    const auto open = [](const TablePopUp &p) {
        Click(p.button);
        Check(WaitFor([&] { return p.window() && p.window()->isVisible(); }), p.name + QStringLiteral(" opens"));
    };
    const auto close = [](const TablePopUp &p) {
        if (QWidget *w = p.window(); w && w->isVisible()) {
            Click(p.button);
            Check(WaitFor([w] { return !w->isVisible(); }), p.name + QStringLiteral(" closes again"));
        }
    };
    const auto look = [&](const QString &what, std::vector<QWidget *> shown) {
        Settle(400);
        std::initializer_list<Showing> none{};
        const QImage shot = ShotShowing(QStringLiteral("kong-pairs-%1").arg(what), none);
        const double kept = SameAs(shot, before, waiting);
        QStringList over;
        for (QWidget *w : shown)
            if (w->isVisible() && OnScreen(w).intersects(waiting))
                over << w->windowTitle();
        Check(choices() == waiting && kept > 0.97 && over.isEmpty(),
              QStringLiteral("%1: the kong choices in sight (%2 as before) [%3]")
                  .arg(what, Percent(kept), over.join(QStringLiteral(", "))));
        for (QWidget *w : shown) {
            if (!w->isVisible())
                continue;
            QRect other;
            for (QWidget *o : shown)
                if (o != w && o->isVisible())
                    other |= OnScreen(o);
            // One that lies wholly over the other is judged by the other's look.
            if (other.contains(OnScreen(w)))
                continue;
            const double own = ScreenCheck::ShownAsDrawn(shot, w, other);
            Check(own >= 0.9, QStringLiteral("%1: %2 shows as drawn where the other leaves it (%3)")
                                  .arg(what, w->windowTitle(), Percent(own)));
        }
    };
    for (std::size_t a = 0; a < popups.size(); ++a)
        for (std::size_t b = a + 1; b < popups.size(); ++b) {
            open(popups[a]);
            open(popups[b]);
            look(popups[a].name + QLatin1Char('+') + popups[b].name, {popups[a].window(), popups[b].window()});
            close(popups[b]);
            close(popups[a]);
        }
    // The card of a player whose portrait the pop-up leaves in sight,
    // pointed at beside each pop-up.
    for (const TablePopUp &p : popups) {
        open(p);
        Settle(300);
        const QWidget *portrait = nullptr;
        for (std::size_t seat : {2, 3, 1})
            if (!portrait && !OnScreen(p.window()).contains(OnScreen(f.Tou[seat]).center()))
                portrait = f.Tou[seat];
        if (!portrait) {
            close(p);
            continue;
        }
        PointAt(OnScreen(portrait).center());
        const QString what = p.name + QStringLiteral("+玩家卡");
        Check(WaitFor([&c] { return PlayerCard::Shown(c); }, 20000), what + QStringLiteral(": the card shows"));
        if (PlayerCard::Shown(c))
            look(what, {p.window(), f.information.data()});
        PointAt(BareSpot(f, {OnScreen(p.window())}));
        Check(WaitFor([&c] { return !PlayerCard::Shown(c); }, 20000), QStringLiteral("the bare table hides the card"));
        close(p);
    }
}

// The player card while 战绩 is open in a hand, with 设置 or 常用语 open
// beside it: pointing at any portrait or name in sight shows the card (it
// showed nothing), clear of the claims and the clock.
void CardsBesideTheSheet(TestClient &t, MainForm &f)
{
    Client &c = t.c();
    if (!FourClaims(f))
        OfferEveryClaim(t, f);
    const QRect bar = ClaimBar(f), clock = ClockArea(f);
    const std::vector<TablePopUp> popups = TablePopUps(c);
    for (const char16_t *beside : {u"设置", u"常用语一"}) {
        std::vector<QWidget *> open;
        for (const TablePopUp &p : popups)
            if (p.name == QStringLiteral("战绩") || p.name == QString::fromUtf16(beside)) {
                Click(p.button);
                Check(WaitFor([&] { return p.window() && p.window()->isVisible(); }), p.name + QStringLiteral(" opens"));
                if (QWidget *w = p.window())
                    open.push_back(w);
            }
        Settle(500);
        std::vector<QRect> covered;
        for (QWidget *w : open)
            covered.push_back(OnScreen(w));
        for (std::size_t seat = 0; seat < 4; ++seat)
            for (const QWidget *target : {static_cast<QWidget *>(f.Tou[seat]), static_cast<QWidget *>(f.Nid[seat])}) {
                const QPoint at = OnScreen(target).center();
                if (!target->isVisible() || c.link.users[seat].NickName.isEmpty() ||
                    std::any_of(covered.begin(), covered.end(), [&at](const QRect &r) { return r.contains(at); }))
                    continue;
                PointAt(BareSpot(f, covered));
                Check(WaitFor([&c] { return !PlayerCard::Shown(c); }, 20000), QStringLiteral("the bare table hides the card"));
                PointAt(at);
                const QString what = QStringLiteral("beside 战绩 and %1, seat %2's %3")
                                         .arg(QString::fromUtf16(beside))
                                         .arg(seat)
                                         .arg(QString::fromLatin1(target->metaObject()->className()));
                Check(WaitFor([&c] { return PlayerCard::Shown(c); }, 20000), what + QStringLiteral(" shows the player card"));
                if (!PlayerCard::Shown(c))
                    continue;
                Settle(300);
                QWidget *card = f.information;
                const QImage shot = ShotShowing(QStringLiteral("card-%1-%2-%3").arg(QString::fromUtf16(beside)).arg(seat).arg(
                                                    QString::fromLatin1(target->metaObject()->className())),
                                                {{card}});
                const double own = ShowsItself(shot, card);
                Check(own > 0.9 && !OnScreen(card).intersects(bar) && !OnScreen(card).intersects(clock),
                      QStringLiteral("%1: the card at %2 on the screen (%3 as drawn), clear of the claims and the clock")
                          .arg(what, ScreenCheck::Describe(OnScreen(card)), Percent(own)));
            }
        PointAt(BareSpot(f, covered));
        for (const TablePopUp &p : popups)
            if (QWidget *w = p.window(); w && w->isVisible()) {
                Click(p.button);
                Check(WaitFor([w] { return !w->isVisible(); }), p.name + QStringLiteral(" closes again"));
            }
        Settle(300);
    }
}

// 聊天, 常用语 and 设置 open where they open with no player card up when a
// card at the table's left is up (the pointer went from the portrait
// straight to the button: they stepped 170-214 px right around the own
// card, which stands there too); and 设置, opened beside 聊天, comes where
// and as it comes alone and stays so once 聊天 has closed.
void PopUpsOpenInTheirPlace(TestClient &t, MainForm &f)
{
    Client &c = t.c();
    std::map<QString, QRect> alone;
    const std::vector<TablePopUp> popups = TablePopUps(c);
    const auto find = [&popups](const QString &name) {
        return *std::find_if(popups.begin(), popups.end(), [&name](const TablePopUp &p) { return p.name == name; });
    };
    const auto open = [&](const TablePopUp &p) {
        Click(p.button);
        Check(WaitFor([&] { return p.window() && p.window()->isVisible(); }), p.name + QStringLiteral(" opens"));
        Settle(500);
        return p.window() && p.window()->isVisible() ? OnScreen(p.window()) : QRect();
    };
    const auto close = [&](const TablePopUp &p) {
        QWidget *w = p.window();
        if (!w || !w->isVisible())
            return;
        Click(p.button);
        Check(WaitFor([w] { return !w->isVisible(); }), p.name + QStringLiteral(" closes again"));
        Settle(300);
    };
    for (const QString &name : {QStringLiteral("聊天"), QStringLiteral("常用语一"), QStringLiteral("设置")}) {
        const TablePopUp &p = find(name);
        PointAt(BareSpot(f, {}));
        Check(WaitFor([&c] { return !PlayerCard::Shown(c); }, 20000), QStringLiteral("no player card"));
        alone[name] = open(p);
        close(p);
        PointAt(OnScreen(f.Tou[1]).center());
        Check(WaitFor([&c] { return PlayerCard::Shown(c); }, 20000), QStringLiteral("the left player's portrait shows his card"));
        const QRect withCard = open(p);
        Shot(QStringLiteral("place-%1-with-card").arg(name));
        Check(withCard == alone[name], QStringLiteral("%1 opens at %2 with the own card up, as at %3 without it")
                                           .arg(name, ScreenCheck::Describe(withCard), ScreenCheck::Describe(alone[name])));
        close(p);
    }
    const TablePopUp &chat = find(QStringLiteral("聊天")), &settings = find(QStringLiteral("设置"));
    PointAt(BareSpot(f, {}));
    open(chat);
    const QRect beside = open(settings);
    Shot(QStringLiteral("place-settings-beside-chat"));
    close(chat);
    QWidget *w = settings.window();
    const QImage shot = ShotShowing(QStringLiteral("place-settings-after-chat"), {{w}});
    const double own = w && w->isVisible() ? ShowsItself(shot, w) : 0;
    Check(beside == alone[settings.name] && w && w->isVisible() && OnScreen(w) == alone[settings.name] && own > 0.9,
          QStringLiteral("设置 (%1 beside 聊天) stands at %2 as alone, also once 聊天 closed: %3 (%4 as drawn)")
              .arg(ScreenCheck::Describe(beside), ScreenCheck::Describe(alone[settings.name]),
                   ScreenCheck::Describe(w ? OnScreen(w) : QRect()), Percent(own)));
    close(settings);
}

// A doubled hand's dice factor on its plaque, as the X server shows it:
// the two digits of 6 and 6 lie right of the caption 倍数 and on the plaque.
void MultiplierOnItsPlaque(TestClient &t, MainForm &f)
{
    // The hand's opening waits (the dice) run on the test's clock.
    t.clock.stepPerRead = 0.05;
    Dispatch(t, HandStartFrame(1, 6, 6, 1));
    Check(WaitFor([&f] { return f.lblDifen->isVisible() && f.lblDifen->text() == QStringLiteral("12"); }),
          QStringLiteral("a hand of doubled dice shows its factor 12"));
    // Read again until the plaque's caption and digits are there: what
    // lies outside it is judged on that picture.
    PlaqueInk ink;
    ShotUntil(QStringLiteral("multiplier"), [&](const QImage &s) {
        ink = ReadPlaque(s, OnScreen(f.imgBeishu), f.imgBeishu->grab().toImage());
        return ink.captionRight > 0 && ink.digits > 15;
    });
    Check(ink.captionRight > 0 && ink.digits > 15,
          QStringLiteral("the caption and the factor are on the screen (%1 pixels of digits)").arg(ink.digits));
    Check(ink.outside == 0 && ink.overCaption == 0,
          QStringLiteral("the factor lies on the plaque beside its caption (%1 pixels past it, %2 over 倍数)")
              .arg(ink.outside)
              .arg(ink.overCaption));
}

// The rows of `at` on `shot` that differ from `bare` (the same place drawn
// without the text), top to bottom: 0 where the text left no ink at all.
int InkRows(const QImage &shot, const QRect &at, const QImage &bare)
{
    int top = -1, bottom = -1;
    for (int y = 0; y < at.height(); ++y)
        for (int x = 0; x < at.width(); ++x)
            if (ScreenCheck::ChannelDistance(shot.pixel(at.x() + x, at.y() + y), bare.pixel(x, y)) > 60) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
    return top < 0 ? 0 : bottom - top + 1;
}

// How tall the text of `label` stands on the screen: the rows of `shot`
// over the label that differ from its window drawn without that text, 0
// where the text left no ink there. -1 where the label is not on the
// screen as its window draws it (another window lies over it) or holds no
// picture-free text to look at.
int LabelInk(const QImage &shot, QLabel *label)
{
    QWidget *window = label->window();
    const QString text = label->text();
    if (text.isEmpty() || !label->isVisible() || !label->pixmap().isNull())
        return -1;
    const QRect at = OnScreen(label) & shot.rect();
    if (at.isEmpty())
        return -1;
    const QRect local(window->mapFromGlobal(at.topLeft()), at.size());
    const QImage drawn = window->grab(local).toImage();
    if (Match(shot, at, drawn) < 0.9)
        return -1;
    label->setText(QString());
    const QImage bare = window->grab(local).toImage();
    label->setText(text);
    return InkRows(shot, at, bare);
}

// The same for a line of a list: the rows over it that differ from the
// list drawn with that line empty.
int LineInk(const QImage &shot, QListWidget *list, int row)
{
    QListWidgetItem *item = list->item(row);
    const QRect line = list->visualItemRect(item);
    if (item->text().trimmed().isEmpty() || line.top() < 0 || line.bottom() >= list->viewport()->height())
        return -1;
    QWidget *window = list->window();
    // (A line wider than the list is looked at where the list shows it.)
    const QRect at = QRect(list->viewport()->mapToGlobal(line.topLeft()), line.size()) &
                     QRect(list->viewport()->mapToGlobal(QPoint(0, 0)), list->viewport()->size()) & shot.rect();
    const QRect local(window->mapFromGlobal(at.topLeft()), at.size());
    if (at.isEmpty() || Match(shot, at, window->grab(local).toImage()) < 0.9)
        return -1;
    const QString text = item->text();
    const QSignalBlocker quiet(list->model());
    item->setText(QString());
    const QImage bare = window->grab(local).toImage();
    item->setText(text);
    return InkRows(shot, at, bare);
}

// The texts of `w` a player reads (a digit or a Chinese character in them)
// that stand under ten pixels of ink on the screen, as "text" N px; the
// first lines of each list and its last in sight stand for the others.
// Texts under `hidden` (a window that stays over it) are left out;
// `readable` counts the others on show, `measured` those looked at on the
// screen.
QStringList SmallInk(const QImage &shot, QWidget *w, const QRect &hidden, int &readable, int &measured)
{
    static const QRegularExpression read(QStringLiteral("[0-9\\x{4e00}-\\x{9fff}]"));
    QStringList small;
    readable = measured = 0;
    for (QLabel *label : w->findChildren<QLabel *>()) {
        if (!label->text().contains(read) || !label->isVisible() || OnScreen(label).intersects(hidden))
            continue;
        ++readable;
        const int ink = LabelInk(shot, label);
        measured += ink >= 0;
        if (ink >= 0 && ink < 10)
            small << QStringLiteral("\"%1\" %2 px").arg(label->text().left(16)).arg(ink);
    }
    for (QListWidget *list : w->findChildren<QListWidget *>()) {
        if (!list->isVisible() || list->count() == 0)
            continue;
        // The first three whole lines in sight that nothing stays over,
        // and the last.
        std::vector<int> rows;
        for (int r = std::max(0, list->row(list->itemAt(2, 2))); r < list->count(); ++r) {
            const QRect line = list->visualItemRect(list->item(r));
            if (line.top() >= list->viewport()->height())
                break;
            if (line.top() >= 0 && line.bottom() < list->viewport()->height() && list->item(r)->text().contains(read) &&
                !QRect(list->viewport()->mapToGlobal(line.topLeft()), line.size()).intersects(hidden)) {
                if (rows.size() == 4)
                    rows.back() = r;
                else
                    rows.push_back(r);
            }
        }
        for (int r : rows) {
            ++readable;
            const int ink = LineInk(shot, list, r);
            measured += ink >= 0;
            if (ink >= 0 && ink < 10)
                small << QStringLiteral("\"%1\" %2 px").arg(list->item(r)->text().trimmed().left(16)).arg(ink);
        }
    }
    return small;
}

// Every pop-up closed by its button, as the player closes it, and the
// player seated with lines in 战绩 whose ink is looked at, also when a part
// of the family runs alone.
void SeatedWithNothingOpen(TestClient &t)
{
    Client &c = t.c();
    for (const TablePopUp &p : TablePopUps(c))
        if (QWidget *w = p.window(); w && w->isVisible()) {
            Click(p.button);
            WaitFor([w] { return !w->isVisible(); });
        }
    SeatTable(t, 0, "player1");
    c.link.loggedIn = true;
    LongSheet(c);
}

// The family of the table's pop-ups in a hand, opened and closed by the
// player's clicks in the given `rounds` of orders (between the two, each
// pair of them both ways round, the first opened closing first, then the
// last), the quit dialog among them and by Esc, while 过 answers an offer,
// the next comes, 杠 lays out its choices and a choice takes them away.
// After every step:
// - every open pop-up stands where and as it opened (none moves or
//   shrinks), and every opening of a pop-up comes at the same place and
//   size as its first (the quit dialog included, whatever is open);
// - none lies over the own hand, the places of the claim buttons, the
//   clock, the wild tile or the kong choices;
// - the pop-up just opened is on the screen in front, as it draws itself
//   (but where the open quit dialog stays over it), and every text in it a
//   player reads stands 10 px of ink or more, measured on the screen.
void PopUpsHoldTheirPlace(TestClient &t, MainForm &f, const std::vector<int> &rounds)
{
    namespace SF = SettlementFrames;
    Client &c = t.c();
    SeatedWithNothingOpen(t);
    // The phrases (where the list was not read before) and the chat log
    // hold lines too.
    QFile::copy(QStringLiteral(MJ_CHAT_INI), t.app.folder.filePath(QStringLiteral("chat.ini")));
    for (int n = 1; n <= 12; ++n)
        Forms::AddChatLogLine(c, QStringLiteral("玩家%1说:第%1句话 123").arg(n));
    t.clock.stepPerRead = 0.05;
    Dispatch(t, HandStartFrame(SF::kOwn, 3, 4));
    DealHand(t, {0x41, 0x41, 0x41, 0x41, 0x81, 0x81, 0x81, 0x81, 0x25, 0x25, 0x27, 0x28, 0x29, 0x45}, SF::kOwn,
             SF::kOwn, 0x87, 0x86);
    Check(WaitFor([&] { return f.MJ_Image[13]->isVisible(); }), QStringLiteral("the two kongs are dealt"));
    const auto offer = [&] {
        Dispatch(t, OfferFrame(SF::kOwn, OP_PASS | OP_ANGANG, 30));
        Check(WaitFor([&] { return f.Operation[2]->isVisible() && f.Operation[4]->isVisible(); }),
              QStringLiteral("the offer shows 杠 and 过"));
    };
    // The first offer waits behind the deal's announcements, which run on
    // the test's clock (a game's first hand has more of them); the offers'
    // seconds then stand still.
    offer();
    t.clock.stepPerRead = 0;
    Settle(500);

    // What the player acts on, as the table lays it out for the hand.
    struct Reserved {
        QString name;
        QRect r;
    };
    std::vector<Reserved> reserved;
    for (std::size_t i = 1; i < f.Operation.size(); ++i)
        reserved.push_back({QStringLiteral("claim button %1").arg(i), OnScreen(f.Operation[i])});
    reserved.push_back({QStringLiteral("the clock"), OnScreen(f.Time_Img) | OnScreen(f.Number)});
    reserved.push_back({QStringLiteral("the wild tile"), OnScreen(f.LaiZi)});
    QRect hand;
    const SeatRecord &mine = c.table.custom[0];
    for (int j = 1; j < mine.HandStart + mine.HandCount && j < SeatRecord::kSlots; ++j) {
        const TileSlot &slot = mine.Slot[std::size_t(j)];
        // (A tile won from a discard still lies in the middle of the table.)
        if (slot.State != 0 && slot.ImgIndex >= 0 && slot.ImgIndex < int(f.MJ_Image.size()) &&
            f.MJ_Image[std::size_t(slot.ImgIndex)]->isVisible() &&
            OnScreen(f.MJ_Image[std::size_t(slot.ImgIndex)]).center().y() > OnScreen(f.Pic1).top() + f.Pic1->height() * 2 / 3)
            hand |= OnScreen(f.MJ_Image[std::size_t(slot.ImgIndex)]);
    }
    hand.setTop(hand.top() - 10);  // a chosen tile stands higher
    reserved.push_back({QStringLiteral("the own hand"), hand});

    const std::vector<TablePopUp> popups = TablePopUps(c);
    const TablePopUp &quit = popups.back();
    std::map<QString, QRect> own;    // where each opened first
    std::map<QString, QRect> since;  // where each open one opened
    int steps = 0;
    const auto review = [&](const QString &what) {
        ++steps;
        for (const TablePopUp &p : popups) {
            QWidget *w = p.window();
            if (!since.count(p.name))
                continue;
            // Only the player closes one.
            Check(w && w->isVisible(), QStringLiteral("%1: %2 stays open").arg(what, p.name));
            if (!w || !w->isVisible()) {
                since.erase(p.name);
                continue;
            }
            const QRect at = OnScreen(w);
            Check(at == since[p.name], QStringLiteral("%1: %2 stays at %3 (now %4)")
                                           .arg(what, p.name, ScreenCheck::Describe(since[p.name]),
                                                ScreenCheck::Describe(at)));
            QStringList over;
            for (const Reserved &r : reserved)
                if (w->frameGeometry().intersects(r.r))
                    over << QStringLiteral("%1 at %2").arg(r.name, ScreenCheck::Describe(r.r));
            Check(over.isEmpty(), QStringLiteral("%1: %2 at %3 lies over %4")
                                      .arg(what, p.name, ScreenCheck::Describe(w->frameGeometry()),
                                           over.join(QStringLiteral(", "))));
        }
    };
    const auto opened = [&](const TablePopUp &p, const QString &what) {
        QWidget *w = p.window();
        Check(WaitFor([&] { return p.window() && p.window()->isVisible(); }), what + QStringLiteral(" opens"));
        w = p.window();
        if (!w || !w->isVisible())
            return;
        ScreenCheck::WaitPlaced(w);
        Settle(300);
        const QRect at = OnScreen(w);
        if (!own.count(p.name))
            own[p.name] = at;
        Check(at == own[p.name], QStringLiteral("%1: %2 opens at %3, as first at %4")
                                     .arg(what, p.name, ScreenCheck::Describe(at), ScreenCheck::Describe(own[p.name])));
        since[p.name] = at;
        // In front of every other pop-up, but the quit dialog, which stays
        // over them all while it is open.
        QRect above;
        if (QWidget *q = quit.window(); q && q != w && q->isVisible())
            above = OnScreen(q);
        double front = 0;
        const QImage shot = ShotUntil(QStringLiteral("hold-%1").arg(steps), [&](const QImage &s) {
            return (front = ScreenCheck::ShownAsDrawn(s, w, above)) > 0.9;
        });
        Check(front > 0.9, QStringLiteral("%1: %2 in front (%3 as drawn%4)")
                               .arg(what, p.name, Percent(front),
                                    above.isNull() ? QString() : QStringLiteral(" beside the quit dialog")));
        // In front, its texts are in sight: a look that measured none of
        // them looked at nothing. (Words drawn in a picture are no text.)
        int readable = 0, measured = 0;
        const QStringList small = SmallInk(shot, w, above, readable, measured);
        Check((readable == 0 || measured > 0) && small.isEmpty(),
              QStringLiteral("%1: %2's texts under 10 px of ink (%3 of %4 looked at): %5")
                  .arg(what, p.name)
                  .arg(measured)
                  .arg(readable)
                  .arg(small.join(QStringLiteral(", "))));
        review(what);
    };
    const auto toggle = [&](const TablePopUp &p) {
        // A click on a phrase button, opening or closing the phrases (which
        // stand where the chat log does), puts the chat log away.
        if (p.name == QStringLiteral("常用语一"))
            since.erase(QStringLiteral("聊天"));
        QWidget *w = p.window();
        if (w && w->isVisible()) {
            Click(p.button);
            Check(WaitFor([w] { return !w->isVisible(); }), p.name + QStringLiteral(" closes"));
            since.erase(p.name);
            Settle(300);
            review(p.name + QStringLiteral(" closed"));
            return;
        }
        Click(p.button);
        opened(p, p.name);
    };
    // What happens on the table meanwhile, one thing after each pop-up.
    const std::vector<std::function<void()>> turns{
        [&] {
            Click(f.Operation[4]);
            Check(WaitFor([&] { return ScreenCheck::ShownOnScreen(f.Operation).isNull(); }), QStringLiteral("过 answers"));
            Settle(300);
            review(QStringLiteral("过"));
            offer();
            Settle(300);
            review(QStringLiteral("the next offer"));
        },
        [&] {
            Click(f.Operation[2]);
            Check(WaitFor([&] { return KongChoices(f).isValid(); }), QStringLiteral("杠 lays out its choices"));
            reserved.push_back({QStringLiteral("the kong choices"), KongChoices(f)});
            Settle(300);
            review(QStringLiteral("the kong choices"));
        },
        [&] {
            QWidget *w = quit.window();
            if (w && w->isVisible())
                return;
            Key(QStringLiteral("Escape"));
            opened(quit, QStringLiteral("Esc"));
            Key(QStringLiteral("Escape"));
            Check(WaitFor([&] { return !quit.window()->isVisible(); }), QStringLiteral("Esc closes the quit dialog"));
            since.erase(quit.name);
            Settle(300);
            review(QStringLiteral("Esc again"));
        },
        [&] {
            if (!KongChoices(f).isValid())
                return;
            ClickAt(OnScreen(f.Gang[0]).center());
            Check(WaitFor([&] { return !KongChoices(f).isValid(); }), QStringLiteral("a choice takes the choices away"));
            Settle(300);
            review(QStringLiteral("the kong chosen"));
            offer();
            Settle(300);
            review(QStringLiteral("the offer after the kong"));
        },
    };
    // Round 0 opens them in their order and closes the first opened first;
    // round 1 opens them the other way round and closes the last opened
    // first: between them every two meet both ways round.
    for (int round : rounds) {
        std::vector<std::size_t> order(popups.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        if (round == 1)
            std::reverse(order.begin(), order.end());
        std::size_t turn = 0;
        for (std::size_t i : order) {
            toggle(popups[i]);
            turns[turn++ % turns.size()]();
        }
        std::vector<std::size_t> closing = order;
        if (round == 1)
            std::reverse(closing.begin(), closing.end());
        for (std::size_t i : closing) {
            toggle(popups[i]);
            turns[turn++ % turns.size()]();
        }
    }
    std::printf("the pop-ups' family: %d steps looked at\n", steps);
}

// 战绩 and 历史 opened as a hand begins, before it holds the makings of a
// kong; the hand then draws its way to five kong choices (a fourth tile,
// another, three of the flipped tile, the wild tile, a red dragon). Each
// time 杠 lays them out, both boards stand where they opened and lie over
// none of the choices, which the screen shows as the table draws them.
void LaterKongChoicesBesideOpenBoards(TestClient &t, MainForm &f)
{
    namespace SF = SettlementFrames;
    Client &c = t.c();
    SeatedWithNothingOpen(t);
    // The table cleared as the player's ready clears it: the hand before
    // ended in no sheet.
    NewGame::NextHandReset(c);
    t.clock.stepPerRead = 0.05;
    Dispatch(t, HandStartFrame(SF::kOwn, 3, 4));
    DealHand(t, {0x41, 0x41, 0x41, 0x81, 0x81, 0x81, 0x86, 0x86, 0x27, 0x28, 0x29, 0x45, 0x23, 0x24}, SF::kOwn,
             SF::kOwn, 0x87, 0x86);
    Check(WaitFor([&] { return f.MJ_Image[13]->isVisible(); }), QStringLiteral("a hand without a kong is dealt"));
    const auto offer = [&](int mask) {
        Dispatch(t, OfferFrame(SF::kOwn, mask, 30));
        Check(WaitFor([&] { return f.Operation[4]->isVisible(); }), QStringLiteral("the offer shows 过"));
    };
    offer(OP_PASS);
    t.clock.stepPerRead = 0;
    Settle(500);
    std::vector<std::pair<QString, QWidget *>> boards;
    for (const std::size_t button : {std::size_t(5), std::size_t(6)}) {
        Click(f.AnNiu[button]);
        QWidget *board = button == 5 ? static_cast<QWidget *>(&Forms::ScoreForm(c)) : &Forms::HeroForm(c);
        Check(WaitFor([board] { return board->isVisible(); }), QStringLiteral("board %1 opens").arg(button));
        ScreenCheck::WaitPlaced(board);
        boards.emplace_back(button == 5 ? QStringLiteral("战绩") : QStringLiteral("历史"), board);
    }
    Settle(300);
    std::vector<QRect> opened;
    for (const auto &b : boards)
        opened.push_back(OnScreen(b.second));

    const struct {
        int out, in;
    } turns[] = {{0x45, 0x41}, {0x27, 0x81}, {0x28, 0x86}, {0x29, 0x87}, {0x23, 0x15}};
    int choices = 0;
    for (const auto &turn : turns) {
        // The server's frames of the turn settle the question that waits.
        Dispatch(t, DiscardFrame(SF::kOwn, turn.out));
        Dispatch(t, DrawFrame(2));
        Dispatch(t, DiscardFrame(2, 0x49));
        Dispatch(t, DrawFrame(SF::kOwn, turn.in));
        offer(OP_PASS | OP_ANGANG | OP_SINGLE_GANG);
        if (++choices < 2)
            continue;  // a lone kong is sent at once
        Click(f.Operation[2]);
        const auto shown = [&f] {
            return int(std::count_if(f.Gang.begin(), f.Gang.end(), [](const QWidget *g) { return g->isVisible(); }));
        };
        Check(WaitFor([&] { return shown() == choices; }), QStringLiteral("杠 lays out %1 choices").arg(choices));
        Settle(300);
        const QRect laid = KongChoices(f);
        const QRect inTable(f.mapFromGlobal(laid.topLeft()), laid.size());
        double seen = 0;
        ShotUntil(QStringLiteral("later-kong-%1").arg(choices), [&](const QImage &s) {
            return (seen = Match(s, laid, ScreenCheck::Drawn(&f).copy(inTable))) > 0.95;
        });
        Check(seen > 0.95, QStringLiteral("the %1 kong choices in sight beside the boards opened before them (%2 as drawn)")
                               .arg(choices)
                               .arg(Percent(seen)));
        for (std::size_t b = 0; b < boards.size(); ++b) {
            QWidget *w = boards[b].second;
            Check(w->isVisible() && OnScreen(w) == opened[b],
                  QStringLiteral("%1 stays at %2 (now %3)")
                      .arg(boards[b].first, ScreenCheck::Describe(opened[b]), ScreenCheck::Describe(OnScreen(w))));
            Check(!w->frameGeometry().intersects(laid),
                  QStringLiteral("%1 at %2 lies over none of %3 kong choices at %4")
                      .arg(boards[b].first, ScreenCheck::Describe(w->frameGeometry()))
                      .arg(choices)
                      .arg(ScreenCheck::Describe(laid)));
        }
    }
    for (const auto &b : boards) {
        Click(f.AnNiu[b.second == &Forms::ScoreForm(c) ? 5 : 6]);
        WaitFor([w = b.second] { return !w->isVisible(); });
    }
}

// A hand of the player's, dealt with two concealed kongs, its first offer
// (过 and 杠, the claim bar 碰 杠 胡 过) on the table, its seconds standing
// still.
void DealtHand(TestClient &t, MainForm &f)
{
    namespace SF = SettlementFrames;
    Client &c = t.c();
    t.clock.stepPerRead = 0.05;
    RawFrame ready;
    ready.Cmd(CMD_CONTINUE).Set(6, {SF::kOwn}).Set(15, {2});
    Dispatch(t, ready);
    Dispatch(t, HandStartFrame(SF::kOwn, 3, 4));
    c.link.loggedIn = true;
    c.window.buttonPressed[2] = true;
    DealHand(t, {0x41, 0x41, 0x41, 0x41, 0x81, 0x81, 0x81, 0x81, 0x25, 0x25, 0x27, 0x28, 0x29, 0x45}, SF::kOwn,
             SF::kOwn, 0x87, 0x86);
    Dispatch(t, OfferFrame(SF::kOwn, OP_PASS | OP_ANGANG, 30));
    Check(WaitFor([&] { return f.MJ_Image[13]->isVisible() && f.Operation[4]->isVisible(); }),
          QStringLiteral("the hand is dealt and its offer shows (tile %1, 过 %2, in hand %3)")
              .arg(f.MJ_Image[13]->isVisible())
              .arg(f.Operation[4]->isVisible())
              .arg(c.table.inHand));
    t.clock.stepPerRead = 0;
    Settle(500);
}

// `upper` in front of `lower` as the X server stacks them, and on the
// screen as it draws itself.
void InFront(QWidget *upper, QWidget *lower, const QString &name, const QString &what)
{
    ScreenCheck::WaitPlaced(upper);
    ScreenCheck::WaitPlaced(lower);
    Settle(300);
    const QImage shot = ShotShowing(name, {{upper}});
    const double own = upper->isVisible() ? ShowsItself(shot, upper) : 0;
    Check(upper->isVisible() && lower->isVisible() && ScreenCheck::StackedAbove(upper, lower) && own > 0.9,
          QStringLiteral("%1 (stacked %2 over %3, counted from the top; %4 as drawn)")
              .arg(what)
              .arg(ScreenCheck::StackPlace(upper))
              .arg(ScreenCheck::StackPlace(lower))
              .arg(Percent(own)));
}

void CloseBy(QWidget *button, QWidget *w)
{
    if (!w || !w->isVisible())
        return;
    Click(button);
    WaitFor([w] { return !w->isVisible(); });
    Settle(300);
}

// What the hand's end brings to the screen comes in front of what was open
// before it; what it only fills again keeps its place among the windows:
// - 历史 opened during the horse notice: the sheet arrives over it;
// - 战绩 open in the hand, 设置 opened after it: the sheet that takes the
//   hand's lines stays under 设置;
// - 战绩 open in the hand and the quit dialog over it: the dialog stays in
//   front (also on a display without a window manager).
void HandEndStacksItsWindows(TestClient &t, MainForm &f)
{
    namespace SF = SettlementFrames;
    Client &c = t.c();
    Score &sheet = Forms::ScoreForm(c);
    Hero &hero = Forms::HeroForm(c);
    CloseBy(f.AnNiu[5], &sheet);
    CloseBy(f.AnNiu[6], &hero);
    SeatTable(t, 0, "player1");

    DealtHand(t, f);
    SF::EndHand(t, 30, [&] {
        Click(f.AnNiu[6]);
        Check(WaitFor([&] { return hero.isVisible(); }), QStringLiteral("历史 opens during the horse notice"));
        ScreenCheck::WaitPlaced(&hero);
        // The player takes it in hand.
        ClickAt(OwnBackground(&hero));
    });
    Check(WaitFor([&] { return sheet.isVisible(); }), QStringLiteral("the sheet comes"));
    InFront(&sheet, &hero, QStringLiteral("stack-2-sheet-over-hero"),
            QStringLiteral("the sheet arrives in front of 历史 opened during the horse notice"));
    CloseBy(f.AnNiu[5], &sheet);
    CloseBy(f.AnNiu[6], &hero);

    DealtHand(t, f);
    Click(f.AnNiu[5]);
    Check(WaitFor([&] { return sheet.isVisible(); }), QStringLiteral("战绩 opens the sheet in the hand"));
    Click(f.AnNiu[3]);
    Check(WaitFor([&] { return c.video.settings && c.video.settings->isVisible(); }), QStringLiteral("设置 opens after it"));
    QWidget *settings = c.video.settings;
    ScreenCheck::WaitPlaced(settings);
    SF::EndHand(t);
    Check(WaitFor([&] { return !c.table.inHand; }), QStringLiteral("the hand ends"));
    Settle(800);
    InFront(settings, &sheet, QStringLiteral("stack-3-settings-over-refreshed-sheet"),
            QStringLiteral("设置 stays in front of the sheet the hand's end filled again"));
    CloseBy(f.AnNiu[3], settings);
    CloseBy(f.AnNiu[5], &sheet);

    DealtHand(t, f);
    Click(f.AnNiu[5]);
    Check(WaitFor([&] { return sheet.isVisible(); }), QStringLiteral("战绩 opens the sheet in the hand"));
    ScreenCheck::WaitPlaced(&sheet);
    Click(f.AnNiu[8]);
    Check(WaitFor([&] { return Forms::QuitDialogShown(c); }), QStringLiteral("退出 opens the quit dialog over it"));
    SF::EndHand(t);
    Check(WaitFor([&] { return !c.table.inHand; }), QStringLiteral("the hand ends"));
    Settle(800);
    if (Forms::QuitDialogShown(c)) {
        InFront(c.window.quitDialog, &sheet, QStringLiteral("stack-4-quit-over-refreshed-sheet"),
                QStringLiteral("the quit dialog stays in front of the sheet the hand's end filled again"));
        Click(c.window.quitDialog->pbCancel);
        WaitFor([&] { return !Forms::QuitDialogShown(c); });
    }
    CloseBy(f.AnNiu[5], &sheet);
}

// The part of `shot` at `r` as the table draws it there.
double AsTableDraws(const QImage &shot, MainForm &f, const QRect &r)
{
    return Match(shot, r, ScreenCheck::Drawn(&f).copy(QRect(f.mapFromGlobal(r.topLeft()), r.size())));
}

// The frames of `open` that lie over `r`, for a check's message.
QStringList Over(const std::vector<std::pair<QString, QWidget *>> &open, const QRect &r)
{
    QStringList over;
    for (const auto &[name, w] : open)
        if (w && w->isVisible() && w->frameGeometry().intersects(r))
            over << QStringLiteral("%1 at %2").arg(name, ScreenCheck::Describe(w->frameGeometry()));
    return over;
}

// The pop-ups opened between hands stay open into the next, whose controls
// come where they came before: the chat log opens clear of the claim
// buttons' places, and 常用语一, 设置 and the quit dialog opened between
// hands leave the next hand's claim bar, clock and kong choices on the
// screen as the table draws them. (Then, in that hand, 过 on the player's
// own turn and a discard leave 历史 open; a click on the bare table puts it
// away.)
void BetweenHandsPopUpsClearTheNextHand(TestClient &t, MainForm &f, const QPoint &bare)
{
    Client &c = t.c();
    Check(!c.table.inHand, QStringLiteral("between hands"));
    Click(f.AnNiu[1]);
    Check(WaitFor([&] { return c.window.chatLog && c.window.chatLog->isVisible(); }),
          QStringLiteral("聊天 opens the chat log between hands"));
    if (QWidget *log = c.window.chatLog; log && log->isVisible()) {
        ScreenCheck::WaitPlaced(log);
        QStringList over;
        for (std::size_t i = 1; i < f.Operation.size(); ++i)
            if (log->frameGeometry().intersects(OnScreen(f.Operation[i])))
                over << QStringLiteral("claim button %1 at %2").arg(i).arg(ScreenCheck::Describe(OnScreen(f.Operation[i])));
        if (log->frameGeometry().intersects(OnScreen(f.Time_Img) | OnScreen(f.Number)))
            over << QStringLiteral("the clock");
        Shot(QStringLiteral("between-1-chat-log"));
        Check(over.isEmpty(), QStringLiteral("the chat log at %1 lies clear of the next hand's places [%2]")
                                  .arg(ScreenCheck::Describe(log->frameGeometry()), over.join(QStringLiteral(", "))));
        CloseBy(f.AnNiu[1], log);
    }
    Click(f.imgword1);
    Click(f.AnNiu[3]);
    Click(f.AnNiu[8]);
    Check(WaitFor([&] {
              return c.window.phraseWindow && c.window.phraseWindow->isVisible() && c.video.settings &&
                     c.video.settings->isVisible() && Forms::QuitDialogShown(c);
          }),
          QStringLiteral("常用语一, 设置 and 退出 open between hands"));
    const std::vector<std::pair<QString, QWidget *>> open{{QStringLiteral("常用语一"), c.window.phraseWindow},
                                                          {QStringLiteral("设置"), c.video.settings},
                                                          {QStringLiteral("the quit dialog"), c.window.quitDialog}};
    for (const auto &o : open)
        if (o.second)
            ScreenCheck::WaitPlaced(o.second);

    DealtHand(t, f);
    const QRect bar = ClaimBar(f), clock = ClockArea(f);
    double barSeen = 0, clockSeen = 0;
    ShotUntil(QStringLiteral("between-2-next-offer"), [&](const QImage &s) {
        barSeen = AsTableDraws(s, f, bar);
        clockSeen = AsTableDraws(s, f, clock);
        return barSeen > 0.95 && clockSeen > 0.95;
    });
    QStringList over = Over(open, bar) + Over(open, clock);
    Check(barSeen > 0.95 && clockSeen > 0.95 && over.isEmpty(),
          QStringLiteral("the next hand's claim bar and clock in sight beside the pop-ups opened between hands (%1 and %2 as "
                         "drawn) [%3]")
              .arg(Percent(barSeen), Percent(clockSeen), over.join(QStringLiteral(", "))));
    Click(f.Operation[2]);
    Check(WaitFor([&] { return KongChoices(f).isValid(); }), QStringLiteral("杠 lays out its choices"));
    Settle(300);
    const QRect choices = KongChoices(f);
    double choicesSeen = 0;
    ShotUntil(QStringLiteral("between-3-kong-choices"),
              [&](const QImage &s) { return (choicesSeen = AsTableDraws(s, f, choices)) > 0.95; });
    over = Over(open, choices);
    Check(choicesSeen > 0.95 && over.isEmpty(),
          QStringLiteral("the kong choices in sight beside the pop-ups opened between hands (%1 as drawn) [%2]")
              .arg(Percent(choicesSeen), over.join(QStringLiteral(", "))));
    if (Forms::QuitDialogShown(c)) {
        Click(c.window.quitDialog->pbCancel);
        WaitFor([&] { return !Forms::QuitDialogShown(c); });
    }
    CloseBy(f.imgword1, c.window.phraseWindow);
    CloseBy(f.AnNiu[3], c.video.settings);

    // The own turn's offer, 历史 open.
    ClickAt(OnScreen(f.Gang[0]).center());
    Check(WaitFor([&] { return !KongChoices(f).isValid(); }), QStringLiteral("a choice takes the choices away"));
    Hero &hero = Forms::HeroForm(c);
    Click(f.AnNiu[6]);
    Check(WaitFor([&] { return hero.isVisible(); }), QStringLiteral("历史 opens in the hand"));
    Dispatch(t, OfferFrame(SettlementFrames::kOwn, OP_PASS, 30));
    Check(WaitFor([&] { return f.Operation[4]->isVisible(); }), QStringLiteral("the own turn's offer shows 过"));
    Settle(300);
    // 碰 stands idle beside it, a button all the same: its click is no
    // click on the table.
    Click(f.Operation[1]);
    QImage shot = ShotShowing(QStringLiteral("own-turn-0-idle-button"), {{&hero}});
    double own = hero.isVisible() ? ShowsItself(shot, &hero) : 0;
    Check(own > 0.9 && f.Operation[4]->isVisible(),
          QStringLiteral("a click on the idle 碰 leaves 历史 open (%1 as drawn) and the offer up").arg(Percent(own)));
    Click(f.Operation[4]);
    Check(WaitFor([&] { return ClaimBar(f).isEmpty(); }), QStringLiteral("过 answers the own turn's offer"));
    Settle(300);
    shot = ShotShowing(QStringLiteral("own-turn-1-passed"), {{&hero}});
    own = hero.isVisible() ? ShowsItself(shot, &hero) : 0;
    Check(own > 0.9, QStringLiteral("过 on the own turn leaves 历史 open (%1 as drawn)").arg(Percent(own)));
    // A tile of the own hand, standing at the table's foot.
    const SeatRecord &mine = c.table.custom[0];
    int image = -1;
    for (int j = 1; j < mine.HandStart + mine.HandCount && j < SeatRecord::kSlots; ++j) {
        const TileSlot &slot = mine.Slot[std::size_t(j)];
        if (slot.State != 0 && slot.ImgIndex >= 0 && slot.ImgIndex < int(f.MJ_Image.size()) &&
            f.MJ_Image[std::size_t(slot.ImgIndex)]->isVisible() &&
            OnScreen(f.MJ_Image[std::size_t(slot.ImgIndex)]).center().y() > OnScreen(f.Pic1).top() + f.Pic1->height() * 2 / 3)
            image = slot.ImgIndex;
    }
    Check(image >= 0, QStringLiteral("the own hand stands at the table's foot"));
    if (image >= 0) {
        const int before = mine.HandCount;
        Click(f.MJ_Image[std::size_t(image)]);
        Check(WaitFor([&] { return c.table.custom[0].HandCount < before; }), QStringLiteral("a click discards a tile"));
        Settle(300);
        shot = ShotShowing(QStringLiteral("own-turn-2-discarded"), {{&hero}});
        own = hero.isVisible() ? ShowsItself(shot, &hero) : 0;
        Check(own > 0.9, QStringLiteral("the discard leaves 历史 open (%1 as drawn)").arg(Percent(own)));
    }
    ClickAt(f.Pic1->mapToGlobal(bare));
    Check(WaitFor([&] { return !hero.isVisible(); }), QStringLiteral("a click on the bare table puts 历史 away"));
}

} // namespace

int main(int argc, char **argv)
{
    const ScreenCheck::Run run(argc, argv, "OUTPUT-FOLDER [rest|family|family-both]");
    if (run.exitCode)
        return run.exitCode;
    outDir = run.out.path();
    QDir().mkpath(outDir);
    std::printf("screen %dx%d, %s\n", run.size.width(), run.size.height(),
                ScreenCheck::UnderWindowManager() ? "with a window manager" : "bare");
    // Which checks run: every one (the default), all but the pop-ups'
    // family ("rest"), or the family alone, in both of its rounds
    // ("family-both") or in the one this display takes ("family": the
    // four displays of a run share the two rounds, each size and each
    // display meeting both).
    const QString part = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("all");
    const bool family = part != QStringLiteral("rest"), others = !part.startsWith(QStringLiteral("family"));
    const int shard = (ScreenCheck::UnderWindowManager() ? 1 : 0) ^ (run.size.width() < 1024 ? 1 : 0);
    const std::vector<int> rounds = part == QStringLiteral("family") ? std::vector<int>{shard} : std::vector<int>{0, 1};

    TestClient t;
    t.app.screen = run.size;
    Client &c = t.c();
    MainForm &f = *c.form;
    if (!ScreenCheck::OpenTable(f, QStringLiteral("player1$secret$127.0.0.1$1$一号桌$9$$$$$0$$$0$0$")))
        return 1;
    Settle(1000);

    QPoint bare(f.Pic1->width() / 4, f.Pic1->height() / 2);
    while (f.Pic1->childAt(bare) && bare.y() > 10)
        bare.ry() -= 7;

    QElapsedTimer took;
    took.start();
    if (others) {
        EscToggles(c, f, bare);
        EscFromTheChatBox(c, f);
        EscFromThePopUps(c, f, bare);
        QuitDialogStaysOnTop(c, f);
        SheetShowsNoSelection(c);
        SettingsWithoutTitleBar(c, f);
        EndPromptStaysOnTop(c, f);
        BubblesLeaveNothing(c);
        MultiplierOnItsPlaque(t, f);
        SheetThroughOfferAndQuitDialog(t, f, bare);
        KongChoicesBesideThePopUps(t, f);
        KongChoicesBesidePairsAndTheCard(t, f);
        OthersWindowsBesideThePopUps(t, f);
        PopUpsStayPutThroughTurns(t, f);
        CardsBesideTheSheet(t, f);
        PopUpsOpenInTheirPlace(t, f);
        HandEndStacksItsWindows(t, f);
        BetweenHandsPopUpsClearTheNextHand(t, f, bare);
        std::printf("the table's windows: %lld s\n", took.restart() / 1000);
    }
    if (family) {
        PopUpsHoldTheirPlace(t, f, rounds);
        LaterKongChoicesBesideOpenBoards(t, f);
        std::printf("the pop-ups' family: %lld s\n", took.restart() / 1000);
    }

    std::printf("%s\n", ScreenCheck::Failures() ? "FAILED" : "PASSED");
    std::fflush(stdout);
    return ScreenCheck::Failures() ? 1 : 0;
}
