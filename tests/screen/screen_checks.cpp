/*
 * Puts the client's window on a real X display, waits for it to come to rest, photographs the
 * display and measures the picture against what the widgets themselves would paint. A test builds
 * Run first, since everything else needs its application object, then waits, grabs, and hands the
 * picture to the comparing and ink-measuring functions. Pictures come from inside the client or
 * from the separate grabber program, once or as a recording. Window places and stacking are asked
 * of the server through xdotool and xwininfo, so they do not rest on the client's own idea.
 * Verdicts go through Check, whose failure count decides the test's exit code.
 */
#include "screen_checks.h"

#include "window/main_form.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace ScreenCheck {

namespace {
// Shared by the whole process: Check raises it, nothing here resets it, and a test's main reads it
// through Failures().
int failures = 0;
} // namespace

// A failed check is counted and the run goes on, so a caller that needs the condition for its next
// step must test it again itself.
void Check(bool ok, const QString &what)
{
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.toUtf8().constData());
    // Flushed line by line, so the results so far are out even if the test crashes or hangs
    // afterwards.
    std::fflush(stdout);
    if (!ok)
        ++failures;
}

int Failures()
{
    return failures;
}

// A constructor cannot return a failure, so it leaves one in exitCode: 2 for a missing folder
// argument, 1 for no screen. The caller must look at it before using size, tag or out, which are
// set last. argc is a reference because QApplication keeps referring to it for as long as it
// lives.
Run::Run(int &argc, char **argv, const char *usage)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s %s\n", argv[0], usage);
        exitCode = 2;
        return;
    }
    // The application must exist before the screen is asked for; primaryScreen() has nothing to
    // report earlier.
    app_.emplace(argc, argv);
    screen = QGuiApplication::primaryScreen();
    if (!screen) {
        std::fprintf(stderr, "no screen\n");
        exitCode = 1;
        return;
    }
    size = screen->size();
    tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    out = QDir(QString::fromLocal8Bit(argv[1]));
}

QString Run::SizePath(const QString &name) const
{
    // On a 1024x768 screen "restored" becomes restored-1024x768.png, so runs at several sizes can
    // share one folder.
    return out.filePath(QStringLiteral("%1-%2.png").arg(name, tag));
}

// Adds how the display is run to the name, so a run with a window manager does not overwrite the
// picture of one without.
QString Run::DisplayPath(const QString &name) const
{
    const QString display = UnderWindowManager() ? QStringLiteral("wm") : QStringLiteral("bare");
    return out.filePath(QStringLiteral("%1-%2-%3.png").arg(name, tag, display));
}

// The condition is tested before the clock, so one that already holds succeeds even with no time
// allowed, and one that comes true during the last pause still counts.
bool WaitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // processEvents returns at once when nothing is pending; without this pause the loop would
        // keep a processor busy.
        QThread::msleep(5);
    }
    return true;
}

// Gives up on standstill, not on total time: each change of progress() restarts the clock. With
// stillMs at 2000, a job that advances once a second may run for a minute, while one that stops is
// given up about two seconds after its last step.
bool WaitWhileMoving(const std::function<bool()> &done, const std::function<qint64()> &progress, int stillMs)
{
    qint64 last = progress();
    QElapsedTimer still;
    still.start();
    // The loop waits for the next event, at the latest this timer's.
    QTimer wake;
    // Without this timer a quiet program would sleep in WaitForMoreEvents and the standstill would
    // go unnoticed.
    wake.start(5);
    while (!done()) {
        const qint64 now = progress();
        if (now != last) {
            last = now;
            still.restart();
        } else if (still.elapsed() > stillMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The native window may not exist yet, so its handle is fetched anew at each look.
bool WaitExposed(const QWidget *w, int ms)
{
    return WaitFor([w] { return w->windowHandle() && w->windowHandle()->isExposed(); }, ms);
}

// False means that start-up itself ended the program. A window that is not exposed in time is a
// failed check, but the table still counts as open.
bool OpenTable(MainForm &f, const QString &line)
{
    if (!f.Form_Load(line)) {
        std::fprintf(stderr, "start-up ended the program\n");
        return false;
    }
    Check(WaitExposed(&f), QStringLiteral("the window is exposed"));
    return true;
}

// Lets timers and repaints run for the full time, where a plain sleep would freeze the client.
void Settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

// Window 0 is the whole desktop. The common format lets pixels from different sources be compared
// directly.
QImage Grab()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// Waiting for the process does not run the client's event loop, so the client paints nothing
// meanwhile. What it should show must be painted beforehand, for example through Settle. A failed
// grab is a failed check and gives a null image.
QImage GrabOutside()
{
    QProcess grab;
    grab.start(QStringLiteral(MJ_ROOT_GRAB), {QStringLiteral("-")});
    // However long a loaded machine takes to start and run it: the program
    // ends by itself, after one picture.
    if (!grab.waitForFinished(-1) || grab.exitCode() != 0) {
        Check(false, QStringLiteral("the screen read from outside the client (%1)").arg(grab.errorString()));
        return {};
    }
    return QImage::fromData(grab.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_RGB32);
}

QImage GrabOutsideSaved(const QString &path)
{
    const QImage shot = GrabOutside();
    Check(shot.save(path), QStringLiteral("screenshot saved to %1").arg(path));
    return shot;
}

// Hands back the last picture whether or not it satisfied `shows`, so the caller has to judge it
// once more. Three looks mean at most two pauses of 300 ms between them.
QImage GrabOutsideUntil(const std::function<bool(const QImage &)> &shows, int looks)
{
    QImage shot;
    for (int look = 0; look < looks; ++look) {
        if (look > 0)
            Settle(300);
        shot = GrabOutside();
        if (shows(shot))
            break;
    }
    return shot;
}

// Saves just the final picture, which on failure is the one that shows what was wrong.
QImage GrabOutsideSavedUntil(const QString &path, const std::function<bool(const QImage &)> &shows, int looks)
{
    const QImage shot = GrabOutsideUntil(shows, looks);
    Check(shot.save(path), QStringLiteral("screenshot saved to %1").arg(path));
    return shot;
}

// Members are destroyed in reverse order, so the process object goes before the folder it writes
// into is removed.
struct Recorder::Private {
    QTemporaryDir dir;
    QProcess grab;
};

Recorder::Recorder(int everyMs, Keep keep)
    : d(std::make_unique<Private>())
{
    d->grab.start(QStringLiteral(MJ_ROOT_GRAB), {keep == Keep::Every ? QStringLiteral("--every") : QStringLiteral("--changes"),
                                                 QString::number(everyMs), d->dir.path()});
    Check(d->grab.waitForStarted(-1), QStringLiteral("the screen recorder started"));
}

// For a recorder that was not stopped, as when a test returns early. After a completed Stop() the
// process is gone and nothing is left to do.
Recorder::~Recorder()
{
    if (d->grab.state() != QProcess::NotRunning) {
        d->grab.kill();
        d->grab.waitForFinished(5000);
    }
}

// Ends the recording and returns the pictures oldest first, with the millisecond each was taken
// at. With --changes the grabber writes out its waiting pictures before it exits, hence the long
// wait before it is killed.
std::vector<std::pair<qint64, QImage>> Recorder::Stop()
{
    // The recorder ends at the end of its input, after the picture it is taking.
    d->grab.closeWriteChannel();
    if (!d->grab.waitForFinished(10000))
        d->grab.kill();
    std::vector<std::pair<qint64, QImage>> out;
    const QDir dir(d->dir.path());
    // The pattern passes over the ".part" files of pictures still being written.
    for (const QString &name : dir.entryList({QStringLiteral("*.png")}, QDir::Files)) {
        const QImage shot(dir.filePath(name));
        // The file name is the time: 12345.png was taken at 12345. A picture that cannot be read
        // is dropped.
        if (!shot.isNull())
            out.emplace_back(QFileInfo(name).baseName().toLongLong(), shot.convertToFormat(QImage::Format_RGB32));
    }
    std::sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return out;
}

// Counts finished files, so with --changes it can lag behind what has already been seen on the
// screen.
int Recorder::Pictures() const
{
    return int(QDir(d->dir.path()).entryList({QStringLiteral("*.png")}, QDir::Files).size());
}

bool Recorder::Running() const
{
    return d->grab.state() == QProcess::Running;
}

// Rests on the environment variable alone; the display itself is not asked.
bool UnderWindowManager()
{
    return !qEnvironmentVariableIsEmpty("MJ_WINDOW_MANAGER");
}

// The window needs its native handle by now. The result is not checked, and the window manager may
// act after this returns, so callers wait for the effect.
void ActivateFromOutside(QWidget *window)
{
    const QString id = QString::number(window->windowHandle()->winId());
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), id});
}

void ClickFromOutside(const QWidget *w)
{
    // The middle of the widget in screen coordinates; whatever lies on top there receives the
    // click.
    const QPoint at = w->mapToGlobal(w->rect().center());
    const int rc = QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()),
                                                                 QString::number(at.y()), QStringLiteral("click"),
                                                                 QStringLiteral("1")});
    Check(rc == 0, QStringLiteral("the pointer clicks at %1,%2").arg(at.x()).arg(at.y()));
}

// Empty when the table came back, otherwise a sentence telling how far it got, meant for a check's
// message.
QString BringBack(MainForm &f, const std::function<bool()> &back)
{
    auto *check = f.findChild<QTimer *>(QStringLiteral("tmrHiddenTableCheck"), Qt::FindDirectChildrenOnly);
    int looks = 0;
    QMetaObject::Connection counting;
    if (check)
        counting = QObject::connect(check, &QTimer::timeout, [&looks] { ++looks; });
    ActivateFromOutside(&f);
    const bool managerDone = WaitManagerCaughtUp();
    // Looks made before the manager caught up may have seen the old state, so the count starts
    // again here.
    looks = 0;
    // Ends on success, after three fresh looks, when no timer is there or running, or at WaitFor's
    // own time limit.
    WaitFor([&] { return back() || looks >= 3 || !check || !check->isActive(); });
    // The slot refers to the local counter, so it must be cut before this function returns.
    QObject::disconnect(counting);
    if (back())
        return {};
    return QStringLiteral("the window manager %1 the activation, the table looked at the display %2 times since%3")
        .arg(managerDone ? QStringLiteral("carried out") : QStringLiteral("never answered after"))
        .arg(looks)
        .arg(check && check->isActive() ? QString() : QStringLiteral(", and looks no more"));
}

// The window's place as the server holds it, to set against OnScreen, which is the program's
// belief. A null rectangle means the window could not be asked about.
QRect OnServer(const QWidget *window)
{
    QProcess x;
    x.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"),
                                        QString::number(window->windowHandle()->winId())});
    if (!x.waitForFinished(-1) || x.exitCode() != 0)
        return {};
    QMap<QString, int> v;
    for (const QByteArray &line : x.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> kv = line.trimmed().split('=');
        // A line such as X=100 is kept under "X"; lines that are not one name and one value are
        // skipped.
        if (kv.size() == 2)
            v[QString::fromLatin1(kv[0])] = kv[1].toInt();
    }
    return QRect(v.value(QStringLiteral("X")), v.value(QStringLiteral("Y")), v.value(QStringLiteral("WIDTH")),
                 v.value(QStringLiteral("HEIGHT")));
}

namespace {

// What `xwininfo ARGS` prints.
QByteArray WindowInfo(const QStringList &args)
{
    // Empty on failure, which the two readers below turn into no children and id 0.
    QProcess x;
    x.start(QStringLiteral("xwininfo"), args);
    if (!x.waitForFinished(-1) || x.exitCode() != 0)
        return {};
    return x.readAllStandardOutput();
}

// The window ids a listing of children holds, in its order.
std::vector<quint64> ListedChildren(const QByteArray &listing)
{
    // An indented line that begins with 0x1e00003 and a space yields that id; the flag below
    // ignores lines ahead of the children's heading.
    static const QRegularExpression child(QStringLiteral("^\\s+(0x[0-9a-fA-F]+) "));
    std::vector<quint64> ids;
    bool inChildren = false;
    for (const QByteArray &line : listing.split('\n')) {
        if (line.contains("child"))
            inChildren = true;
        else if (const QRegularExpressionMatch m = child.match(QString::fromLatin1(line)); inChildren && m.hasMatch())
            ids.push_back(m.captured(1).toULongLong(nullptr, 16));
    }
    return ids;
}

// The id after `label` ("Parent window id:") in a listing; 0 where none.
quint64 ListedId(const QByteArray &listing, const char *label)
{
    const qsizetype at = listing.indexOf(label);
    if (at < 0)
        return 0;
    const QByteArray rest = listing.mid(at + qsizetype(std::strlen(label))).trimmed();
    return rest.left(rest.indexOf(' ')).toULongLong(nullptr, 16);
}

} // namespace

// Place among the root's children, 0 being the topmost as xwininfo lists them, or -1 when it
// cannot be told.
int StackPlace(const QWidget *w)
{
    if (!w || !w->isVisible() || !w->windowHandle())
        return -1;
    // Up from the window to the root's child that holds it.
    quint64 id = w->windowHandle()->winId();
    // A window manager usually puts the window inside a frame, and then it is the frame that
    // stands in the root's list. On a bare display the first parent is the root and the window's
    // own id is kept. The depth limit ends the climb if the root is not reached.
    for (int depth = 0; id && depth < 8; ++depth) {
        const QByteArray up = WindowInfo({QStringLiteral("-id"), QString::number(id), QStringLiteral("-children")});
        const quint64 parent = ListedId(up, "Parent window id:");
        if (!parent)
            return -1;
        if (parent == ListedId(up, "Root window id:"))
            break;
        id = parent;
    }
    const std::vector<quint64> top = ListedChildren(WindowInfo({QStringLiteral("-root"), QStringLiteral("-children")}));
    const auto at = std::find(top.begin(), top.end(), id);
    return at == top.end() ? -1 : int(at - top.begin());
}

// False also when either place is unknown, so it does not prove the opposite order.
bool StackedAbove(const QWidget *upper, const QWidget *lower)
{
    const int u = StackPlace(upper), l = StackPlace(lower);
    return u >= 0 && l >= 0 && u < l;
}

namespace {

// A window manager carries out what the program asked of its windows (a
// map, a move, a size) in the order asked, and tells each back. Between
// two of them the program's idea of a window and the X server both show a
// step it has already left behind: they agree, and a check would judge a
// place the window is only passing through. Asked after them, a frame
// extents request for a window it does not manage is answered (by a
// property set on that window) once the manager has done all of them.
class ManagerBarrier {
public:
    ManagerBarrier()
    {
        // The program's own connection, so the server receives the question after the requests
        // already sent on it; a second connection would give no such order. Elsewhere than on X11
        // there is none.
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        conn_ = x11 ? x11->connection() : nullptr;
        if (!conn_)
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
        request_ = Atom("_NET_REQUEST_FRAME_EXTENTS");
        extents_ = Atom("_NET_FRAME_EXTENTS");
        // Never mapped: the manager answers for it without taking it on.
        probe_ = xcb_generate_id(conn_);
        xcb_create_window(conn_, XCB_COPY_FROM_PARENT, probe_, root_, -10, -10, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    }

    // Runs the event loop until the manager has done what the program
    // asked before this call, and the program has heard it; false after
    // `ms` (a manager that stopped).
    bool Pass(int ms)
    {
        // With no X connection or no atoms there is nothing to wait for, and that counts as
        // passed.
        if (!conn_ || !request_ || !extents_)
            return true;
        // Removes the answer to an earlier call, which would otherwise end this wait at once.
        xcb_delete_property(conn_, probe_, extents_);
        xcb_client_message_event_t ask{};
        ask.response_type = XCB_CLIENT_MESSAGE;
        ask.format = 32;
        ask.window = probe_;
        ask.type = request_;
        // Sent to the root with the event masks a window manager listens for there.
        xcb_send_event(conn_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char *>(&ask));
        xcb_flush(conn_);
        if (!WaitFor([this] { return Answered(); }, ms))
            return false;
        // What the manager told before its answer came in before it, too.
        QCoreApplication::processEvents();
        return true;
    }

private:
    // A failed lookup gives XCB_ATOM_NONE, which Pass takes as nothing to wait for.
    xcb_atom_t Atom(const char *name) const
    {
        xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(conn_, xcb_intern_atom(conn_, 0, std::uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return atom;
    }

    // Asks the server each time, since the probe window selects no events that would announce the
    // change. Type none means the property is not there yet.
    bool Answered() const
    {
        xcb_get_property_reply_t *r =
            xcb_get_property_reply(conn_, xcb_get_property(conn_, 0, probe_, extents_, XCB_ATOM_CARDINAL, 0, 4), nullptr);
        const bool set = r && r->type != XCB_ATOM_NONE;
        std::free(r);
        return set;
    }

    // Borrowed from Qt, so it is not closed here.
    xcb_connection_t *conn_ = nullptr;
    xcb_window_t root_ = 0, probe_ = 0;
    xcb_atom_t request_ = XCB_ATOM_NONE, extents_ = XCB_ATOM_NONE;
};

} // namespace

bool WaitManagerCaughtUp(int ms)
{
    if (!UnderWindowManager())
        return true;
    // Built at the first call, when the application must already exist, and kept so that later
    // calls reuse one probe window.
    static ManagerBarrier barrier;
    return barrier.Pass(ms);
}

// The limit applies to each of the two waits, so it can take about twice `ms`. A hidden window
// counts as placed.
bool WaitPlaced(const QWidget *window, int ms)
{
    return WaitManagerCaughtUp(ms) &&
           WaitFor([window] { return !window->isVisible() || OnServer(window) == OnScreen(window); }, ms);
}

QString Describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QRect OnScreen(const QWidget *w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// The largest difference of the three colours, alpha ignored: (250,10,10) against (240,10,40)
// gives 30.
int ChannelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// Share of compared pixels that agree, from 0 to 1; 4500 of 5000 give 0.9. Pixels off the picture
// or inside `leaveOut`, which is in screen coordinates, count neither way. With nothing to compare
// the result is 0, so an absent widget fails instead of passing.
double Match(const QImage &shot, const QRect &r, const QImage &expected, const QRect &leaveOut)
{
    int same = 0, all = 0;
    for (int y = 0; y < r.height() && y < expected.height(); ++y)
        for (int x = 0; x < r.width() && x < expected.width(); ++x) {
            const QPoint at = r.topLeft() + QPoint(x, y);
            if (!shot.rect().contains(at) || leaveOut.contains(at))
                continue;
            ++all;
            // A difference of 12 still counts as the same colour, 13 does not.
            if (ChannelDistance(shot.pixel(at), expected.pixel(x, y)) <= 12)
                ++same;
        }
    return all ? double(same) / all : 0.0;
}

// Has the widget paint itself into a picture, so windows covering it on the display do not matter.
QImage Drawn(QWidget *w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

double ShownAsDrawn(const QImage &shot, QWidget *w, const QRect &leaveOut)
{
    return Match(shot, OnScreen(w), Drawn(w), leaveOut);
}

// What the label's place looks like with nothing but the table behind it, so a neighbour lying
// over it lowers the match. The label's geometry also picks the piece of the table's picture,
// which shows through the transparent parts of the label's own.
QImage AloneOnTable(MainForm &f, const QLabel *w)
{
    const QRect r = w->geometry();
    QImage out(r.size(), QImage::Format_RGB32);
    out.fill(Qt::black);
    QPainter p(&out);
    p.drawPixmap(QPoint(0, 0), f.Pic1->Picture(), r);
    const QImage pic = w->pixmap().toImage();
    // Scaled as the label scales it.
    if (w->hasScaledContents())
        p.drawImage(0, 0, pic.scaled(r.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    else
        p.drawImage(0, 0, pic);
    return out;
}

QImage GrabSaved(const QString &path)
{
    const QImage shot = Grab();
    Check(shot.save(path), QStringLiteral("screenshot saved to %1").arg(path));
    return shot;
}

double Share(const QImage &shot, const QRect &r, const std::function<bool(QRgb)> &keep)
{
    int yes = 0, all = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            if (!shot.rect().contains(x, y))
                continue;
            ++all;
            yes += keep(shot.pixel(x, y)) ? 1 : 0;
        }
    return all ? double(yes) / all : 0.0;
}

// The index is not checked here, so the caller passes one that exists. Visibility is asked
// separately because a match alone does not prove that this widget made the pixels.
void CheckTileDrawn(const QImage &shot, MainForm &f, int image, const QString &what)
{
    const PictureImage *tile = f.MJ_Image[std::size_t(image)];
    const double match = Match(shot, OnScreen(tile), AloneOnTable(f, tile));
    Check(tile->isVisible() && match > 0.9,
          QStringLiteral("%1: image %2, %3% on the screen as drawn").arg(what).arg(image).arg(int(match * 100)));
}

// Height from the first inked row to the last, gaps included: ink in rows 3 and 9 alone gives 7.
// No ink gives 0.
int InkRows(const QImage &shot, const QRect &r, const std::function<bool(QRgb)> &ink)
{
    const QRect box = r & shot.rect();
    int top = -1, bottom = -1;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (ink(shot.pixel(x, y))) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
    return top < 0 ? 0 : bottom - top + 1;
}

// For black on white, grey 100 is ink (100 against 155) and grey 128 is not (128 against 127). A
// tie is background.
std::function<bool(QRgb)> InkOver(QRgb text, QRgb back)
{
    return [text, back](QRgb p) { return ChannelDistance(p, text) < ChannelDistance(p, back); };
}

// The lower of the two kinds' heights: digits 9 and characters 12 give 9. No ink at all gives -1.
int LeastInk(const QImage &shot, const QRect &line, const QFont &font, const QString &text,
             const std::function<bool(QRgb)> &ink)
{
    const KindInk kinds = InkOfKinds(shot, line, font, text, ink);
    if (!kinds.inked)
        return -1;
    // A kind that does not occur is negative, so the larger value is the one that was measured.
    if (kinds.digits < 0 || kinds.characters < 0)
        return std::max(kinds.digits, kinds.characters);
    return std::min(kinds.digits, kinds.characters);
}

// Finds where the text begins in the picture, lets the font's metrics tell which columns each run
// of digits or Chinese characters takes, and measures the inked height there. The font must be the
// one on the screen, or the columns drift.
KindInk InkOfKinds(const QImage &shot, const QRect &line, const QFont &font, const QString &text,
                   const std::function<bool(QRgb)> &ink)
{
    KindInk kinds;
    const QRect box = line & shot.rect();
    if (box.isEmpty())
        return kinds;
    // A row inked across nearly the whole line is a rule (a cell's edge),
    // not a letter: it is left out.
    QImage plain = shot.copy(box);
    // A colour taken from the line itself that `ink` rejects, so painting over a rule with it
    // leaves no ink behind.
    QRgb blank = 0;
    bool found = false;
    for (int y = 0; y < plain.height() && !found; ++y)
        for (int x = 0; x < plain.width() && !found; ++x)
            if (!ink(plain.pixel(x, y))) {
                blank = plain.pixel(x, y);
                found = true;
            }
    for (int y = 0; y < plain.height(); ++y) {
        int inked = 0;
        for (int x = 0; x < plain.width(); ++x)
            inked += ink(plain.pixel(x, y)) ? 1 : 0;
        // Nine tenths: of 200 pixels, 180 inked make a rule and 179 do not.
        if (inked * 10 >= plain.width() * 9)
            for (int x = 0; x < plain.width(); ++x)
                plain.setPixel(x, y, blank);
    }
    // The leftmost inked column is taken as the start of the text. Rules have to be gone by now,
    // since one would begin at the cell's edge.
    int start = -1;
    for (int x = 0; x < plain.width() && start < 0; ++x)
        for (int y = 0; y < plain.height() && start < 0; ++y)
            if (ink(plain.pixel(x, y)))
                start = x;
    if (start < 0)
        return kinds;
    kinds.inked = true;
    // 0 none, 1 a digit, 2 a Chinese character.
    const auto kind = [](QChar ch) { return ch.isDigit() ? 1 : ch.script() == QChar::Script_Han ? 2 : 0; };
    const QFontMetrics metrics(font);
    // "第12局" splits into three runs: 第, 12 and 局. Other characters are not measured, but their
    // width still moves the runs after them.
    for (qsizetype from = 0; from < text.size();) {
        const int k = kind(text.at(from));
        qsizetype to = from + 1;
        while (to < text.size() && kind(text.at(to)) == k)
            ++to;
        if (k != 0) {
            // The run's own columns, a pixel in from each side: the
            // neighbours' edges stay out of it.
            const int left = start + metrics.horizontalAdvance(text.left(from)) + 1;
            // The last column is inclusive: with start 10 and advances 20 and 36 the run fills
            // columns 30 to 45, and 31 to 44 are measured.
            const int right = start + metrics.horizontalAdvance(text.left(to)) - 2;
            const int rows = InkRows(plain, QRect(QPoint(left, 0), QPoint(right, plain.height() - 1)), ink);
            int &least = k == 1 ? kinds.digits : kinds.characters;
            // Negative means no run of this kind yet. A run with no ink counts as 0 rows, so
            // letters that are missing show in the result.
            least = least < 0 ? rows : std::min(least, rows);
        }
        from = to;
    }
    return kinds;
}

// For text over a picture, where no single background colour exists. `bare` is the same place
// without the text, its corner matching that of `at`; `inked`, if given, receives the bounds of
// the ink in screen coordinates.
KindInk InkOverBare(const QImage &shot, const QRect &at, const QImage &bare, QRgb colour, const QFont &font,
                    const QString &text, QRect *inked)
{
    QRect covered;
    // What is ink is decided pixel by pixel against what lies under it;
    // the letters are then measured on that mask.
    QImage mask(at.size(), QImage::Format_RGB32);
    mask.fill(Qt::white);
    for (int y = 0; y < at.height() && y < bare.height(); ++y)
        for (int x = 0; x < at.width() && x < bare.width(); ++x) {
            const QPoint p = at.topLeft() + QPoint(x, y);
            if (!shot.rect().contains(p))
                continue;
            const QRgb seen = shot.pixel(p);
            // A pixel that looks as it does without the text is at distance 0 from it and so
            // cannot be ink.
            if (ChannelDistance(seen, colour) < ChannelDistance(seen, bare.pixel(x, y))) {
                mask.setPixel(x, y, qRgb(0, 0, 0));
                covered |= QRect(p, QSize(1, 1));
            }
        }
    if (inked)
        *inked = covered;
    return InkOfKinds(mask, mask.rect(), font, text, [](QRgb p) { return qRed(p) == 0; });
}

LineInk ListLineInk(const QImage &shot, const QListWidget *list, int row)
{
    const QListWidgetItem *item = list->item(row);
    if (!item)
        return {-1, QStringLiteral("no line %1").arg(row)};
    const QString text = item->text();
    const QRect at = list->visualItemRect(item);
    // A line cut off by scrolling would measure too low, so it is reported instead of measured.
    if (!list->viewport()->rect().contains(at))
        return {-1, QStringLiteral("\"%1\" not in sight whole").arg(text.trimmed())};
    // Without a font of its own the item would report a default one, not the list's that it is
    // drawn in.
    const QFont font = item->data(Qt::FontRole).isValid() ? item->font() : list->font();
    return TextInk(shot, QRect(list->viewport()->mapToGlobal(at.topLeft()), at.size()), font, text);
}

// Needs no colours from the caller: both are read off the picture.
LineInk TextInk(const QImage &shot, const QRect &r, const QFont &font, const QString &text)
{
    const QRect line = r & shot.rect();
    // The background is the colour most of the line shows.
    QHash<QRgb, int> counts;
    for (int y = line.top(); y <= line.bottom(); ++y)
        for (int x = line.left(); x <= line.right(); ++x)
            ++counts[shot.pixel(x, y)];
    QRgb back = 0;
    int most = 0;
    for (auto c = counts.constBegin(); c != counts.constEnd(); ++c)
        if (c.value() > most) {
            most = c.value();
            back = c.key();
        }
    // The text's own colour (a selected line's too) is the one farthest
    // from the background.
    QRgb colour = back;
    // The blended shades at the letters' edges lie nearer the background and lose to the full
    // colour.
    for (auto c = counts.constBegin(); c != counts.constEnd(); ++c)
        if (ChannelDistance(c.key(), back) > ChannelDistance(colour, back))
            colour = c.key();
    const int pixels = LeastInk(shot, line, font, text, InkOver(colour, back));
    return {pixels, QStringLiteral("\"%1\" %2 px").arg(text.trimmed()).arg(pixels)};
}

LineInk LabelInk(const QImage &shot, const QLabel *label)
{
    if (!label->isVisible())
        return {-1, QStringLiteral("\"%1\" not shown").arg(label->text())};
    // Cut to the window, so what the display shows beyond its edge is not taken for the label's
    // text.
    return TextInk(shot, OnScreen(label).intersected(OnScreen(label->window())), label->font(), label->text());
}

} // namespace ScreenCheck
