#pragma once
// What the real-window tests share: a printed check list, waits that keep
// the event loop running, and comparisons of the screen with what a widget
// should show there.
#include <QApplication>
#include <QByteArray>
#include <QColor>
#include <QEvent>
#include <QObject>
#include <QDir>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class MainForm;
class QLabel;
class QListWidget;
class QScreen;
class QWidget;

namespace ScreenCheck {

// A check's run, as every main begins it: the one argument (the folder for its
// pictures, or the file where `usage` names one), the application and the
// screen. When the argument is missing it prints the usage and `exitCode`
// is 2; without a screen it says so and `exitCode` is 1; main returns
// `exitCode` when it is not 0.
class Run {
public:
    Run(int &argc, char **argv, const char *usage = "OUTPUT-FOLDER");
    Run(const Run &) = delete;
    Run &operator=(const Run &) = delete;

    int exitCode = 0;
    QScreen *screen = nullptr;
    QSize size;   // the screen's
    QString tag;  // the screen's size, "1024x768"
    QDir out;     // the folder named on the command line

    // `name`-1024x768.png in `out`.
    QString SizePath(const QString &name) const;
    // `name`-1024x768-wm.png (-bare without a window manager) in `out`.
    QString DisplayPath(const QString &name) const;

private:
    std::optional<QApplication> app_;
};

// Prints "ok" or "FAIL" and the text; a failure is counted.
void Check(bool ok, const QString &what);
int Failures();

// Runs the event loop until `done` holds or `ms` pass; true when it held.
// By default only a program or a display that stopped misses it: a wait
// for what must come takes as long as a loaded machine makes it.
bool WaitFor(const std::function<bool()> &done, int ms = 120000);
// Runs the event loop until `done` holds, for as long as the work it waits
// for goes on, however slowly a loaded machine lets it: false only when
// `progress` (a count of what the program does: frames sent, paints,
// ticks) stood still for `stillMs`, as no working program does.
bool WaitWhileMoving(const std::function<bool()> &done, const std::function<qint64()> &progress,
                     int stillMs = 120000);
// Runs the event loop for `ms`, so that the window system paints what
// changed and the peers go on.
void Settle(int ms = 600);
// Runs the event loop until the display exposes `w`'s window, or `ms`
// pass (by default only a display that stopped misses it); true when it
// did.
bool WaitExposed(const QWidget *w, int ms = 120000);
// Starts the table from the hall's command line `line`. False, the reason
// printed, when start-up ended the program; once started, its window being
// exposed is a check of the list.
bool OpenTable(MainForm &f, const QString &line);

// The whole screen as it is now.
QImage Grab();
QRect OnScreen(const QWidget *w);
// Where the shown ones of `widgets` (the claim buttons, the kong's choice
// tiles) lie on the screen together; empty where none shows.
template <typename Widgets>
QRect ShownOnScreen(const Widgets &widgets)
{
    QRect r;
    for (const QWidget *w : widgets)
        if (w->isVisible())
            r |= OnScreen(w);
    return r;
}
// "x,y wxh", for a check's message.
QString Describe(const QRect &r);

int ChannelDistance(QRgb a, QRgb b);
// Share of the pixels of `r` in `shot` that match, within a small
// tolerance, the same pixels of `expected`, which was drawn for `r`,
// leaving out those within `leaveOut` (where something may cover it).
double Match(const QImage &shot, const QRect &r, const QImage &expected, const QRect &leaveOut = QRect());
// What `w` paints, in the screen's pixel format.
QImage Drawn(QWidget *w);
// Share of `w` that `shot` shows as `w` paints itself where it stands,
// leaving out `leaveOut` (Match of Drawn(w) at OnScreen(w)).
double ShownAsDrawn(const QImage &shot, QWidget *w, const QRect &leaveOut = QRect());

// A picture of the table as `w` alone would leave it: the table's own
// picture under the rectangle, the widget's picture drawn over it.
QImage AloneOnTable(MainForm &f, const QLabel *w);

// The screen as the X server shows it, read by a separate program while
// this process waits: nothing of this process is painted for the grab, so
// it shows what a player sees, not what the widgets think they look like.
QImage GrabOutside();
// The same, saved to `path` (the save is checked).
QImage GrabOutsideSaved(const QString &path);
// The screen read from outside until `shows` accepts it: what this process
// painted reaches the X server when a loaded machine lets it, so a check
// reads it again, at most `looks` times, before it counts a thing unseen.
// The last picture read.
QImage GrabOutsideUntil(const std::function<bool(const QImage &)> &shows, int looks = 10);
// The same, the last picture read saved to `path` (the save is checked).
QImage GrabOutsideSavedUntil(const QString &path, const std::function<bool(const QImage &)> &shows, int looks = 10);

// Pictures of the screen taken by a separate program every `everyMs`
// milliseconds while this process goes on or blocks, for what a pause
// shows while this process runs no events.
class Recorder {
public:
    // Which pictures it keeps: every one, or only one that shows something
    // the one before did not (read at its pace however slowly a loaded
    // machine writes them).
    enum class Keep { Every, Changes };
    explicit Recorder(int everyMs = 100, Keep keep = Keep::Every);
    ~Recorder();
    Recorder(const Recorder &) = delete;
    Recorder &operator=(const Recorder &) = delete;

    // Ends the recording; the pictures, oldest first, with the wall-clock
    // milliseconds (QDateTime::currentMSecsSinceEpoch) each was taken at.
    std::vector<std::pair<qint64, QImage>> Stop();
    // Pictures taken so far (the last may still be being written).
    int Pictures() const;
    // The recording program runs (it has not failed or ended).
    bool Running() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Runs `seen` whenever the watched object gets an event of the given type.
class EventProbe : public QObject {
public:
    EventProbe(QEvent::Type type, std::function<void()> seen) : type_(type), seen_(std::move(seen)) {}

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == type_)
            seen_();
        return false;
    }

private:
    QEvent::Type type_;
    std::function<void()> seen_;
};

// Whether the test runs under a window manager (tests/screen/on_display.sh --wm).
bool UnderWindowManager();

// The player brings `window` forward through the window manager, as a
// click on its task does (which also lifts it out of its minimised state).
void ActivateFromOutside(QWidget *window);
// The player clicks the middle of `w` with the real pointer of the X
// server (xdotool): the click reaches whatever the screen shows there, as
// a player's does.
void ClickFromOutside(const QWidget *w);

// The player brings the hidden table back through the window manager
// (ActivateFromOutside). Runs the event loop until `back` holds, or until
// the manager has carried out the activation (it answered a request asked
// after it) and the table's own check of the display, which looks each
// second while the table is hidden, has looked three times since: it
// finds the table shown at its second look in a row. Empty when `back`
// held; else what happened, for a failure's message.
QString BringBack(MainForm &f, const std::function<bool()> &back);
// Where the X server has `window` now, read from outside (xdotool): a
// window manager carries out a move or a resize when a loaded machine lets
// it, and until then the screen shows the window where it was.
QRect OnServer(const QWidget *window);
// Runs the event loop until the window manager (where there is one) has
// done every map, move and resize the program asked of it so far and the
// program has heard back, or `ms` pass; true when it has.
bool WaitManagerCaughtUp(int ms = 120000);
// Runs the event loop until the X server has `window` where and as large
// as the program last put it (OnScreen), the window manager caught up, or
// `ms` pass; true when it has.
bool WaitPlaced(const QWidget *window, int ms = 120000);

// Where `w`'s window stands in the X server's stacking, read from outside
// (`xwininfo -root -children`, which lists the root's windows top first;
// under a window manager the frame that holds it): 0 on top, -1 where it
// is not on the server.
int StackPlace(const QWidget *w);
// Whether the X server stacks `upper`'s window above `lower`'s.
bool StackedAbove(const QWidget *upper, const QWidget *lower);

// The screen now, saved to `path` (the save is checked).
QImage GrabSaved(const QString &path);

// Share of the pixels of `r` on the screen that `keep` accepts.
double Share(const QImage &shot, const QRect &r, const std::function<bool(QRgb)> &keep);

// How tall text stands on the screen: the rows of `r` on `shot` in which
// `ink` accepts a pixel, from the first to the last; 0 where none.
int InkRows(const QImage &shot, const QRect &r, const std::function<bool(QRgb)> &ink);
// Pixels of text in colour `text` over `back`, as a player sees its
// letters: at least half-way from the background to the text's colour.
std::function<bool(QRgb)> InkOver(QRgb text, QRgb back);
// How tall the digits and the Chinese characters of `text`, drawn in
// `font` as one line in `line` (a rectangle of the screen, the text
// starting at its first column with ink), stand on `shot`: each run of
// digits and each of characters measured over its own columns, the least
// of them. -1 where the line shows no ink; 0 where a run's columns show
// none (cut off, or elided).
int LeastInk(const QImage &shot, const QRect &line, const QFont &font, const QString &text,
             const std::function<bool(QRgb)> &ink);
// The same, each kind apart: the least height of the runs of digits and,
// apart, of the Chinese characters (-1 for a kind the text does not hold,
// 0 where a run's columns show none); `inked` false where the line shows
// no ink at all.
struct KindInk {
    bool inked = false;
    int digits = -1;
    int characters = -1;
};
KindInk InkOfKinds(const QImage &shot, const QRect &line, const QFont &font, const QString &text,
                   const std::function<bool(QRgb)> &ink);
// InkOfKinds of `text` in `font` drawn in `colour` at `at` on `shot`, where
// `bare` (as large as `at`) is the same place drawn without the text: a
// pixel is ink where it stands nearer the text's colour than what lies
// under the text there, whatever picture that is.
// Where `inked` is given, it gets the rectangle of the screen the ink
// covers (empty where there is none).
KindInk InkOverBare(const QImage &shot, const QRect &at, const QImage &bare, QRgb colour, const QFont &font,
                    const QString &text, QRect *inked = nullptr);
// LeastInk of `text` in `font` over the colour most of `r` shows (the
// background), its ink the colour farthest from it, with a note for a
// check's message: the text and its height, "道具 ×5 9 px".
struct LineInk {
    int pixels = -1;
    QString said;
};
LineInk TextInk(const QImage &shot, const QRect &r, const QFont &font, const QString &text);
// TextInk of the line `row` of `list` where the list shows it; -1 where
// the line is not in sight whole.
LineInk ListLineInk(const QImage &shot, const QListWidget *list, int row);
// TextInk of a label's text where it shows.
LineInk LabelInk(const QImage &shot, const QLabel *label);

// Checks that tile sprite `image` is shown and that the screen shows at
// least 90% of it as drawn (nothing covers it).
void CheckTileDrawn(const QImage &shot, MainForm &f, int image, const QString &what);

} // namespace ScreenCheck
