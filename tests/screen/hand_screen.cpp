// Plays a hand in a real window on the virtual display against the stand-in
// server on loopback, with the real clock, and checks what the player sees:
//
// - every deliberate pause (the dice, the seat-wind draw, the turned-over
//   hand, a discard about to be filed) starts with the window on the screen
//   as it stands: the screen as the X server shows it, read by a separate
//   program while the pause blocks, equals the window drawn afresh; the
//   dice faces and the own wind were painted (a paint probe on their
//   widgets) and stay on the screen where they stand for the whole pause,
//   in every picture of a recording taken from outside while it blocks;
// - whenever the claim buttons show, the discard they are about is shown,
//   no widget lies over it, and the screen shows it as drawn;
// - the dealer marker shows its picture;
// - Esc at the first offer shows the quit dialog centred on the table
//   window, its running-away warning readable on the screen, nothing over
//   it; Esc closes it again.
//
// The table shows its web page, as it does when the login answer names one.
// Screenshots of the moments checked go into the folder named on the
// command line.
#include "game_server.h"
#include "page_server.h"
#include "screen_checks.h"
#include "send_click.h"
#include "server_books.h"
#include "test_client.h"
#include "window/design_geometry.h"
#include "window/main_form.h"
#include "window/popup_clearance.h"
#include "window/quit_dialog.h"
#include "window/stacking.h"

#include <QApplication>
#include <QProcess>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <utility>

namespace {

using ScreenCheck::AloneOnTable;
using ScreenCheck::Check;
using ScreenCheck::ChannelDistance;
using ScreenCheck::Match;
using ScreenCheck::OnScreen;
using ScreenCheck::Settle;
using ScreenCheck::WaitFor;

// The real clock; a pause calls the probe first, while it blocks. When the
// probe asks for it, the screen is recorded from outside for the whole pause
// and the pictures go to `onRecorded`.
class ProbeClock final : public platform::Clock {
public:
    double SecondsSinceMidnight() const override { return real.SecondsSinceMidnight(); }
    void Sleep(int milliseconds) override
    {
        const qint64 from = QDateTime::currentMSecsSinceEpoch();
        record = false;
        if (onPause)
            onPause(milliseconds);
        if (!record || !onRecorded) {
            real.Sleep(milliseconds);
            return;
        }
        // The client blocks from the start of this call (what the pause
        // shows was sent to the display before it) to the end of the sleep;
        // the sleep lasts until the recorder has a picture, however slowly
        // a loaded machine lets it start.
        ScreenCheck::Recorder recorder(100);
        real.Sleep(milliseconds);
        while (recorder.Pictures() == 0 && recorder.Running())
            real.Sleep(20);
        const qint64 to = QDateTime::currentMSecsSinceEpoch();
        std::vector<std::pair<qint64, QImage>> during;
        for (auto &frame : recorder.Stop())
            if (frame.first >= from && frame.first <= to)
                during.push_back(std::move(frame));
        onRecorded(milliseconds, during);
    }

    platform::SystemClock real;
    std::function<void(int)> onPause;
    std::function<void(int, const std::vector<std::pair<qint64, QImage>> &)> onRecorded;
    bool record = false;  // set by onPause: record this pause
};

// Counts the paints of a widget by the picture it showed when painted.
class PaintProbe final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints[{watched, watched->property("picId").toInt()}];
        return false;
    }
    using Counts = std::map<std::pair<QObject *, int>, int>;
    static int Of(const Counts &counts, QObject *w, int picId)
    {
        const auto it = counts.find({w, picId});
        return it == counts.end() ? 0 : it->second;
    }
    Counts paints;
};

// The visible children of the table that lie over `w`.
QStringList Covering(MainForm &f, const QWidget *w)
{
    QStringList over;
    for (QWidget *other : Stacking::BottomToTop(f.Pic1))
        if (other != w && other->isVisible() && other->geometry().intersects(w->geometry()) &&
            Stacking::IsAbove(other, w))
            over << QStringLiteral("%1 at %2,%3 %4x%5")
                        .arg(QString::fromLatin1(other->metaObject()->className()))
                        .arg(other->x())
                        .arg(other->y())
                        .arg(other->width())
                        .arg(other->height());
    return over;
}

void PressEscOnTable(MainForm &f)
{
    f.Pic1->setFocus();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(f.Pic1, &esc);
}

// The quit dialog opened by Esc during the hand: where it stands, that the
// screen shows it as drawn (nothing over it) and that the warning's letters
// are there in their colour; then Esc closes it.
void CheckQuitDialog(MainForm &f, Client &c, const QString &path)
{
    PressEscOnTable(f);
    Settle(400);
    frmExit *d = c.window.quitDialog;
    Check(d && d->isVisible() && d->Label2->isVisible(), QStringLiteral("Esc in the hand shows the quit dialog with its warning"));
    if (!d)
        return;
    // The dialog reaches the X server when a loaded machine lets it: the
    // screen is read again a few times before it counts as covered.
    const QImage drawn = ScreenCheck::Drawn(d);
    const QImage shot =
        ScreenCheck::GrabOutsideUntil([&](const QImage &s) { return Match(s, OnScreen(d), drawn) > 0.97; });
    const double same = Match(shot, OnScreen(d), drawn);
    shot.save(path);
    // Centred on the table window; in a hand lifted, where centred it would
    // lie over the player's own controls (the claim row, the kong choices'
    // places), just clear of the highest of them and no higher.
    const QRect at = OnScreen(d);
    const QPoint off = at.center() - OnScreen(&f).center();
    const QRect centred = at.translated(0, -off.y());
    const std::vector<QRect> reserved = PopupClearance::Reserved(c);
    int lowest = centred.bottom();
    for (const QRect &r : reserved)
        if (r.intersects(centred))
            lowest = std::min(lowest, r.top() - 1);
    Check(std::abs(off.x()) <= 1 && std::abs(at.bottom() - lowest) <= 4 &&
              std::none_of(reserved.begin(), reserved.end(),
                           [&](const QRect &r) { return r.intersects(at); }),
          QStringLiteral("the dialog is centred on the table window, lifted clear of the own controls only as far as they need "
                         "(off by %1,%2)")
              .arg(off.x())
              .arg(off.y()));
    Check(same > 0.97, QStringLiteral("the dialog is on the screen as drawn, nothing over it (%1%)").arg(int(same * 100)));
    const QColor ink = d->Label2->palette().color(QPalette::WindowText);
    const QRect warning = OnScreen(d->Label2);
    int letters = 0;
    for (int y = warning.top(); y <= warning.bottom(); ++y)
        for (int x = warning.left(); x <= warning.right(); ++x)
            letters += shot.rect().contains(x, y) && ChannelDistance(shot.pixel(x, y), ink.rgb()) <= 40;
    Check(letters > 150, QStringLiteral("the warning's letters show in their colour (%1 pixels)").arg(letters));
    // The second Esc goes where the player's keys go: under a window
    // manager to the window it gave the focus, through the X server.
    QWidget *focus = QApplication::focusWidget();
    if (ScreenCheck::UnderWindowManager()) {
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
        WaitFor([d] { return !d->isVisible(); });
    } else if (focus && focus->window() != &f) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(focus, &esc);
    } else {
        PressEscOnTable(f);
    }
    Settle(200);
    Check(!d->isVisible(), QStringLiteral("a second Esc hides the dialog"));
    if (d->isVisible()) {
        // Put away as the player would, so the rest of the hand is in sight.
        SendClick(d->pbCancel, QPointF(5, 5));
        Settle(200);
    }
}

bool IsFace(int picId) { return picId >= 161 && picId <= 166; }
bool IsWind(int picId) { return picId >= 345 && picId <= 348; }

} // namespace

int main(int argc, char **argv)
{
    const ScreenCheck::Run run(argc, argv);
    if (run.exitCode)
        return run.exitCode;
    std::printf("screen %s\n", qPrintable(run.tag));

    // The login answer names a page, as at a real table: the window then
    // carries the web engine's view, and with it the engine's way of
    // putting the window on the screen.
    PageServer pages;
    Check(pages.Port() != 0, QStringLiteral("the page server listens"));

    GameServer::Options o;
    o.table = true;
    o.pagesPort = pages.Port();
    o.seed = 5;
    o.hands = 1;
    o.paceMs = 50;
    o.thinkTime = 3;  // the own turns and offers run out soon; the client plays them itself
    o.timeoutLimit = 250;  // without hiding the table for the time-outs
    o.offerSeconds = 3;
    o.handPaceMs = 100;
    o.drawPauseMs = 100;
    o.robotThinkMs = 150;
    o.patienceMs = 600000;
    GameServer server(o);
    if (!server.Listen()) {
        std::fprintf(stderr, "the server does not listen\n");
        return 1;
    }

    ProbeClock clock;
    AppRecorder appRecorder;
    appRecorder.screen = run.size;
    HallRecorder hall;
    platform::RecordingSoundSystem sound;
    Client client({&clock, &appRecorder, &hall, &sound});
    client.link.hallTitle = QStringLiteral("Tolvane");
    MainForm &f = *client.form;

    PaintProbe probe;
    for (QWidget *w : {static_cast<QWidget *>(f.Sai_Image[0]), static_cast<QWidget *>(f.Sai_Image[1])})
        w->installEventFilter(&probe);
    for (std::size_t i = 0; i < 4; ++i)
        f.MJ_Image[i]->installEventFilter(&probe);

    // The pictures a recorded pause must show throughout.
    struct Expected {
        QWidget *widget;
        QImage picture;
        QString what;
    };
    std::vector<Expected> recorded;

    // The pauses: each must begin with the window on the screen as it stands.
    int pauses = 0, pausesShown = 0, diceChecked = 0, windsChecked = 0;
    bool diceShot = false, windShot = false;
    bool quitDialogOpen = false;  // it lies over the window on purpose
    clock.onPause = [&](int ms) {
        if (!f.isVisible() || quitDialogOpen)
            return;
        ++pauses;
        // The paints counted so far, before anything here paints again.
        const PaintProbe::Counts painted = std::exchange(probe.paints, {});
        // Read from outside: a grab through this process's own link to the
        // display would first send it what this process has queued.
        const QImage shot = ScreenCheck::GrabOutside();

        for (PictureImage *die : f.Sai_Image) {
            if (!die->isVisible())
                continue;
            const int pic = die->property("picId").toInt();
            const double match = Match(shot, OnScreen(die), AloneOnTable(f, die));
            Check(IsFace(pic) && PaintProbe::Of(painted, die, pic) > 0 && match > 0.9,
                  QStringLiteral("a die shows face picture %1, painted %2 times, %3% on the screen as drawn")
                      .arg(pic)
                      .arg(PaintProbe::Of(painted, die, pic))
                      .arg(int(match * 100)));
            ++diceChecked;
            if (!diceShot)
                diceShot = shot.save(run.SizePath(QStringLiteral("dice")));
        }
        for (std::size_t i = 0; i < 4; ++i) {
            PictureImage *tile = f.MJ_Image[i];
            const int pic = tile->property("picId").toInt();
            if (!tile->isVisible() || !IsWind(pic))
                continue;
            const double match = Match(shot, OnScreen(tile), AloneOnTable(f, tile));
            Check(PaintProbe::Of(painted, tile, pic) > 0 && match > 0.9,
                  QStringLiteral("the own wind (picture %1) painted %2 times, %3% on the screen as drawn")
                      .arg(pic)
                      .arg(PaintProbe::Of(painted, tile, pic))
                      .arg(int(match * 100)));
            ++windsChecked;
            if (!windShot)
                windShot = shot.save(run.SizePath(QStringLiteral("seat-wind")));
        }

        // What the pause shows: the dice and the winds, recorded throughout.
        recorded.clear();
        for (PictureImage *die : f.Sai_Image)
            if (die->isVisible())
                recorded.push_back({die, AloneOnTable(f, die), QStringLiteral("die")});
        for (std::size_t i = 0; i < 4; ++i)
            if (f.MJ_Image[i]->isVisible() && IsWind(f.MJ_Image[i]->property("picId").toInt()))
                recorded.push_back({f.MJ_Image[i], AloneOnTable(f, f.MJ_Image[i]), QStringLiteral("own wind")});
        clock.record = !recorded.empty();

        // The whole window: the screen shows it as it stands.
        const QImage drawn = ScreenCheck::Drawn(&f);
        probe.paints.clear();  // the grab painted too
        const double same = Match(shot, OnScreen(&f), drawn);
        if (same > 0.97)
            ++pausesShown;
        else
            Check(false, QStringLiteral("a pause of %1 ms began with %2% of the window on the screen as drawn")
                             .arg(ms)
                             .arg(int(same * 100)));
    };

    // Every picture of the screen taken while a dice or wind pause blocked
    // shows the faces the pause is for, where they stand.
    int recordings = 0;
    std::set<QString> savedKinds;
    clock.onRecorded = [&](int ms, const std::vector<std::pair<qint64, QImage>> &frames) {
        ++recordings;
        int shown = 0;
        QStringList wrong;
        for (const auto &[at, frame] : frames) {
            bool all = true;
            for (const Expected &e : recorded) {
                const double match = Match(frame, OnScreen(e.widget), e.picture);
                if (match <= 0.9) {
                    all = false;
                    wrong << QStringLiteral("%1 %2%").arg(e.what).arg(int(match * 100));
                }
            }
            shown += all;
        }
        // The first recording of each kind, and any that failed.
        const QString kind = recorded.empty() ? QString() : recorded.front().what;
        const bool first = savedKinds.insert(kind).second;
        if (!frames.empty() && (first || shown < int(frames.size())))
            frames.back().second.save(run.SizePath(
                QStringLiteral("pause-%1-%2").arg(recordings).arg(QString(kind).replace(u' ', u'-'))));
        Check(!frames.empty() && shown == int(frames.size()),
              QStringLiteral("a pause of %1 ms: %2 of %3 pictures recorded from outside show its %4 as drawn [%5]")
                  .arg(ms)
                  .arg(shown)
                  .arg(frames.size())
                  .arg(recorded.empty() ? QString() : recorded.front().what)
                  .arg(wrong.join(QStringLiteral(", "))));
    };

    // Whenever the claim buttons show, the discard they are about must be
    // in sight.
    int offersChecked = 0;
    std::set<int> offersSeen;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const bool buttons = std::any_of(f.Operation.begin(), f.Operation.end(),
                                         [](PictureImage *b) { return b->isVisible() && b->isEnabled(); });
        const TableState &t = client.table;
        // An offer on another seat's discard, still in the centre (the
        // buttons also show in the own turn, on no discard).
        if (!buttons || !t.pendingDiscard || t.lastDiscardImage < 0 || t.lastDiscarder == 0 ||
            offersSeen.count(t.lastDiscardImage))
            return;
        offersSeen.insert(t.lastDiscardImage);
        // Let the window paint what the offer changed.
        QCoreApplication::processEvents();
        QThread::msleep(100);
        QCoreApplication::processEvents();
        if (!std::any_of(f.Operation.begin(), f.Operation.end(), [](PictureImage *b) { return b->isVisible(); }))
            return;
        PictureImage *discard = f.MJ_Image[std::size_t(t.lastDiscardImage)];
        // What the offer changed reaches the X server when a loaded machine
        // lets it: the screen is read again a few times before the discard
        // counts as unseen.
        const QImage alone = AloneOnTable(f, discard);
        watch.stop();
        const QImage shot = ScreenCheck::GrabOutsideUntil(
            [&](const QImage &s) { return !discard->isVisible() || Match(s, OnScreen(discard), alone) > 0.9; });
        watch.start();
        const double match = Match(shot, OnScreen(discard), alone);
        const QStringList over = Covering(f, discard);
        Check(discard->isVisible() && over.isEmpty() && match > 0.9,
              QStringLiteral("offer on the discard of position %1 at %2,%3: shown %4, covered by [%5], "
                             "%6% on the screen as drawn")
                  .arg(t.lastDiscarder)
                  .arg(discard->x())
                  .arg(discard->y())
                  .arg(discard->isVisible())
                  .arg(over.join(QStringLiteral("; ")))
                  .arg(int(match * 100)));
        const QStringList overButtons = [&] {
            QStringList l;
            for (PictureImage *b : f.Operation)
                if (b->isVisible() && f.ZhiNan->isVisible() && f.ZhiNan->geometry().intersects(b->geometry()))
                    l << QString::number(b->x());
            return l;
        }();
        Check(overButtons.isEmpty(), QStringLiteral("the compass lies under no claim button"));
        const double host = Match(shot, OnScreen(f.Host), AloneOnTable(f, f.Host));
        Check(f.Host->isVisible() && !f.Host->pixmap().isNull() && host > 0.9,
              QStringLiteral("the dealer marker shows its picture (%1% on the screen as drawn)").arg(int(host * 100)));
        if (offersChecked++ == 0) {
            shot.save(run.SizePath(QStringLiteral("offer")));
            watch.stop();
            quitDialogOpen = true;
            CheckQuitDialog(f, client, run.SizePath(QStringLiteral("quit")));
            quitDialogOpen = false;
            watch.start();
        }
    });
    watch.start();

    if (!ScreenCheck::OpenTable(f, QStringLiteral("ann$pw$127.0.0.1$%1$一号桌$0$$$$$0$$$0$0$").arg(server.Port())))
        return 1;
    // However long a loaded machine makes the hand: it fails only when the
    // hand stops, no frame going out nor coming in. A pause's checks above
    // (the screen read from outside, a few times) block the client and the
    // table with it, for minutes on a loaded machine: each pause counts as
    // the hand moving.
    const auto moves = [&server, &pauses] { return FramesExchanged(server) + pauses; };
    const bool played = ScreenCheck::WaitWhileMoving([&] { return server.HandsFinished() >= 1; }, moves);
    Check(played, QStringLiteral("the hand was played (%1 frames)").arg(FramesExchanged(server)));
    watch.stop();
    ScreenCheck::GrabOutsideSaved(run.SizePath(QStringLiteral("hand-end")));

    Check(diceChecked >= 2, QStringLiteral("%1 dice checked during their pause").arg(diceChecked));
    Check(windsChecked >= 1, QStringLiteral("%1 own winds checked during their pause").arg(windsChecked));
    Check(recordings >= 2, QStringLiteral("%1 dice and wind pauses recorded from outside").arg(recordings));
    Check(offersChecked >= 1, QStringLiteral("%1 claim offers checked").arg(offersChecked));
    Check(pauses > 0 && pausesShown == pauses,
          QStringLiteral("%1 of %2 pauses began with the window on the screen").arg(pausesShown).arg(pauses));
    Check(!appRecorder.Ended() && appRecorder.boxes.empty(), QStringLiteral("the client ran on without a message"));

    std::printf("%s\n", ScreenCheck::Failures() ? "FAILED" : "PASSED");
    return ScreenCheck::Failures() ? 1 : 0;
}
