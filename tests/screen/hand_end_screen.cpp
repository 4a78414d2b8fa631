// The hand's end as the X server shows it, read by a separate program
// every few tens of milliseconds, two hands at the tests' pace: from the
// horse notice until the sheet stands drawn over the table, every pixel of
// every picture is as it was with the notice up, as the table draws itself
// (the notice gone, the sheet not yet there) or as the screen is once the
// sheet has come. A window mapped and then moved or resized before it
// painted carries the table along in its rectangle: the table moved or
// doubled, or the window manager's frame as a white band, pixels of none of
// them. The player turns the wheel over the sheet's lists and over the own
// hand as the sheet comes: the lists may scroll, the table must not move.
//
// With "props" the table runs the props plug-in: its treasure boxes come
// before the notice, the player has opened the chat log, 战绩 and 历史 in
// the hand, and three hands end. Whatever the order, no picture shows the
// screen torn between two moments: the table cleared for the next hand
// round the sheet's place while inside it the finished hand, the notice or
// the clock still stand.
//
//   hand_end_screen OUTPUT-FOLDER [props]
//
// Pictures of any fault go to the folder named on the command line.
#include "played_table.h"
#include "quick_table.h"
#include "results/hero_board.h"
#include "results/horse_notice.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "screen_checks.h"
#include "window/chat_log.h"
#include "window/main_form.h"

#include <QDateTime>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QProcess>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using ScreenCheck::Check;
using ScreenCheck::Describe;
using ScreenCheck::OnScreen;

// Pixels within this of a reference count as that reference's.
constexpr int kSame = 12;
// A picture may differ from them in a few pixels (a letter's edge).
constexpr int kStrayPixels = 40;
// More than this on each side of the sheet's edge make a torn picture.
constexpr int kTornPixels = 200;

// What a recorded picture shows that none of the references do, leaving
// out `leaveOut`.
struct Stray {
    int pixels = 0;
    QRect where;
};

Stray StrayPixels(const QImage &shot, const std::vector<const QImage *> &references,
                  const std::vector<QRect> &leaveOut)
{
    Stray s;
    for (int y = 0; y < shot.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x) {
            const auto same = [&](const QImage *r) {
                return ScreenCheck::ChannelDistance(line[x], r->pixel(x, y)) <= kSame;
            };
            if (std::any_of(references.begin(), references.end(), same) ||
                std::any_of(leaveOut.begin(), leaveOut.end(), [x, y](const QRect &r) { return r.contains(x, y); }))
                continue;
            ++s.pixels;
            s.where |= QRect(x, y, 1, 1);
        }
    }
    return s;
}

// The rows at which a line of colour `line` runs across `within`.
QStringList LineRows(const QImage &shot, const QRect &within, QRgb line)
{
    QStringList rows;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        const auto same = [line](QRgb p) { return ScreenCheck::ChannelDistance(p, line) <= kSame; };
        if (ScreenCheck::Share(shot, QRect(within.left(), y, within.width(), 1), same) > 0.9)
            rows << QString::number(y);
    }
    return rows;
}

// A picture torn between two moments: round the sheet's place the table as
// it stands once the sheet has come (and as it never stood before), while
// inside that place the screen still holds what it held before (and what
// the sheet never shows).
struct Torn {
    int newOutside = 0;
    int oldInside = 0;
    QRect where;
};

Torn TornPixels(const QImage &shot, const QRect &sheet, const std::vector<const QImage *> &old,
                const std::vector<const QImage *> &now, const std::vector<QRect> &leaveOut)
{
    Torn t;
    for (int y = 0; y < shot.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x) {
            if (std::any_of(leaveOut.begin(), leaveOut.end(), [x, y](const QRect &r) { return r.contains(x, y); }))
                continue;
            const auto same = [&](const QImage *r) {
                return ScreenCheck::ChannelDistance(line[x], r->pixel(x, y)) <= kSame;
            };
            const bool isOld = std::any_of(old.begin(), old.end(), same);
            const bool isNew = std::any_of(now.begin(), now.end(), same);
            if (sheet.contains(x, y)) {
                if (isOld && !isNew) {
                    ++t.oldInside;
                    t.where |= QRect(x, y, 1, 1);
                }
            } else if (isNew && !isOld) {
                ++t.newOutside;
            }
        }
    }
    return t;
}

// The screen as the table draws itself, no window over it.
QImage TableOnScreen(MainForm &f, QSize screen)
{
    QImage out(screen, QImage::Format_RGB32);
    out.fill(Qt::black);
    QPainter p(&out);
    p.drawImage(f.mapToGlobal(QPoint(0, 0)), ScreenCheck::Drawn(&f));
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    const ScreenCheck::Run run(argc, argv, "OUTPUT-FOLDER [props]");
    if (run.exitCode)
        return run.exitCode;
    const bool props = argc > 2 && QString::fromLocal8Bit(argv[2]) == QStringLiteral("props");
    const int hands = props ? 3 : 2;

    GameServer::Options o = QuickTable(7, hands + 1);
    o.timeoutLimit = 30000;
    o.props = props;
    FakeClock clock;
    constexpr double kPlaying = 0.05;
    clock.stepPerRead = kPlaying;
    ScreenCheck::PlayedTable played(run, o, clock);
    GameServer &server = played.server;
    Client &c = played.client;
    MainForm &f = played.form;

    enum class Stage { Playing, NoticeUp, Released, SheetUp };
    Stage stage = Stage::Playing;
    std::unique_ptr<ScreenCheck::Recorder> recorder;
    QImage before, tableBefore;
    // The part of the chat log open from before that the notice covers
    // shows once the notice goes, and no picture of the table, the notice
    // or the sheet shows it (the sheet's clear closes the log).
    std::vector<QRect> logs;
    qint64 releasedAt = 0;
    int sheets = 0;
    bool dealt = false;  // this hand's tiles are in the own hand

    tipMa &notice = Forms::HorseNotice(c);
    ScreenCheck::EventProbe noticeShown(QEvent::Show, [&] {
        // The notice's seconds wait while the recorder starts.
        clock.stepPerRead = 0;
        stage = Stage::NoticeUp;
        recorder = std::make_unique<ScreenCheck::Recorder>(20, ScreenCheck::Recorder::Keep::Changes);
    });
    notice.installEventFilter(&noticeShown);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (stage != Stage::NoticeUp || !recorder || recorder->Pictures() == 0)
            return;
        stage = Stage::Released;
        before = ScreenCheck::GrabOutsideUntil([&](const QImage &s) { return ScreenCheck::ShownAsDrawn(s, &notice) > 0.9; });
        tableBefore = TableOnScreen(f, run.size);
        logs.clear();
        if (c.window.chatLog && c.window.chatLog->isVisible())
            logs.push_back(OnScreen(c.window.chatLog.data()) & OnScreen(&notice));
        releasedAt = QDateTime::currentMSecsSinceEpoch();
        clock.stepPerRead = kPlaying;
    });
    poll.start(20);
    c.results.onSheet = [&](const QString &) {
        ++sheets;
        dealt = false;
        clock.stepPerRead = 0;
        stage = Stage::SheetUp;
        // The player turns the wheel over the table as the sheet comes: over
        // where its lists stand and over the own hand, before the client
        // has painted it. What the client asked of the display so far goes
        // out first, so the turns meet the windows as the player sees them.
        xcb_flush(qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection());
        Score &score = Forms::ScoreForm(c);
        QStringList args;
        for (const QPoint at : {OnScreen(score.State[1]).center(), OnScreen(score.State[6]).center(),
                                QPoint(OnScreen(f.Pic1).center().x(), OnScreen(f.Sysmsg[0]).top() - 40)}) {
            args << QStringLiteral("mousemove") << QString::number(at.x()) << QString::number(at.y())
                 << QStringLiteral("click") << QStringLiteral("--repeat") << QStringLiteral("3")
                 << QStringLiteral("5") << QStringLiteral("click") << QStringLiteral("4");
        }
        QProcess::execute(QStringLiteral("xdotool"), args);
    };
    // With props, the player opens the chat log, 战绩 and 历史 once his
    // tiles are dealt; the hand waits for him on a clock held still.
    c.link.onDispatched = [&] {
        if (props && !dealt && c.table.inHand && c.table.custom[0].HandCount > 0) {
            dealt = true;
            clock.stepPerRead = 0;
        }
    };
    const auto press = [&](QWidget *button, const std::function<QWidget *()> &opened, const QString &name) {
        const QPoint at = OnScreen(button).center();
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()),
                                                      QString::number(at.y()), QStringLiteral("click"),
                                                      QStringLiteral("1")});
        const bool open = ScreenCheck::WaitFor([&] { return opened() && opened()->isVisible(); }) &&
                          ScreenCheck::WaitPlaced(opened());
        Check(open, QStringLiteral("%1 opens before the hand's end").arg(name));
    };
    const auto openWindows = [&](int hand) {
        if (!ScreenCheck::WaitFor([&] { return dealt; })) {
            Check(false, QStringLiteral("hand %1 is dealt").arg(hand));
            return;
        }
        press(f.AnNiu[5], [&]() -> QWidget * { return c.results.scoreForm.data(); }, QStringLiteral("战绩"));
        press(f.AnNiu[6], [&]() -> QWidget * { return c.results.heroForm.data(); }, QStringLiteral("历史"));
        press(f.AnNiu[1], [&]() -> QWidget * { return c.window.chatLog.data(); }, QStringLiteral("聊天"));
        clock.stepPerRead = kPlaying;
    };
    if (!played.Open(props ? QStringLiteral(MJ_PLUGIN_DIR) : QString()))
        return 1;

    const auto frames = [&] { return ScreenCheck::Progress(server, clock); };
    int looks = 0;
    for (int hand = 1; hand <= hands; ++hand) {
        if (props)
            openWindows(hand);
        if (!ScreenCheck::HandSettled(hand, sheets, frames))
            break;
        Score &score = Forms::ScoreForm(c);
        ScreenCheck::WaitManagerCaughtUp();
        // Once it has come to rest: the sheet and the table each as they
        // draw themselves now.
        const QRect sheetRect = OnScreen(&score);
        const QRect tableRect = OnScreen(&f);
        QImage after, table;
        double sheetShown = 0, tableShown = 0;
        ScreenCheck::WaitFor([&] {
            after = ScreenCheck::GrabOutside();
            table = TableOnScreen(f, run.size);
            sheetShown = ScreenCheck::ShownAsDrawn(after, &score);
            tableShown = ScreenCheck::Match(after, tableRect, table.copy(tableRect), sheetRect);
            return sheetShown > 0.95 && tableShown > 0.97;
        });
        const qint64 afterAt = QDateTime::currentMSecsSinceEpoch();
        const auto pictures = recorder->Stop();
        recorder.reset();
        after.save(run.DisplayPath(QStringLiteral("hand%1-sheet").arg(hand)));
        if (tableShown <= 0.97)
            table.save(run.DisplayPath(QStringLiteral("hand%1-table-drawn").arg(hand)));
        Check(sheetShown > 0.95, QStringLiteral("hand %1: the sheet at %2 as it draws itself, after the wheel: %3%")
                                     .arg(hand)
                                     .arg(Describe(sheetRect))
                                     .arg(int(sheetShown * 100)));
        Check(tableShown > 0.97, QStringLiteral("hand %1: the table round it as it draws itself, after the wheel: %2%")
                                     .arg(hand)
                                     .arg(int(tableShown * 100)));

        // The sheet's lists scroll under the wheel: once the sheet has drawn
        // its frame, what they show is the sheet's.
        std::vector<QRect> lists;
        for (const QListWidget *list : score.State)
            lists.push_back(OnScreen(list));
        const auto sheetDrawn = [&](const QImage &shot) {
            int same = 0, all = 0;
            for (int y = sheetRect.top(); y <= sheetRect.bottom(); y += 2)
                for (int x = sheetRect.left(); x <= sheetRect.right(); x += 2)
                    if (std::none_of(lists.begin(), lists.end(), [x, y](const QRect &r) { return r.contains(x, y); })) {
                        ++all;
                        same += ScreenCheck::ChannelDistance(shot.pixel(x, y), after.pixel(x, y)) <= kSame ? 1 : 0;
                    }
            return all && same > all * 98 / 100;
        };
        // What the hand's end writes on the table as it goes: the coins and
        // titles under the names, the message lines, the countdown.
        std::vector<QRect> labels;
        for (std::size_t k = 0; k < 4; ++k)
            for (const QWidget *w : {static_cast<const QWidget *>(f.Nid[k]), static_cast<const QWidget *>(f.Cash[k]),
                                     static_cast<const QWidget *>(f.Level[k])})
                labels.push_back(OnScreen(w));
        for (const QWidget *w : {static_cast<const QWidget *>(f.Sysmsg[0]), static_cast<const QWidget *>(f.Sysmsg[1]),
                                 static_cast<const QWidget *>(f.Number), static_cast<const QWidget *>(f.Time_Img)})
            labels.push_back(OnScreen(w));
        // The others' ready marks come when they say so, the notice up or not.
        for (const QWidget *mark : f.OK)
            labels.push_back(OnScreen(mark));
        // The past hands' board takes this hand's row as the sheet is made.
        std::vector<QRect> changing;
        if (Forms::HeroLoaded(c) && Forms::HeroForm(c).isVisible())
            changing.push_back(OnScreen(&Forms::HeroForm(c)));
        // The bottom panel's gold line: the first row above the message
        // lines that is gold at the table's left edge.
        int lineY = OnScreen(f.Sysmsg[0]).top();
        while (lineY > 0 && !(qRed(table.pixel(2, lineY)) > 180 && qGreen(table.pixel(2, lineY)) > 140 &&
                              qBlue(table.pixel(2, lineY)) < 130))
            --lineY;
        const QRgb lineColour = table.pixel(2, lineY);
        QStringList moved, torn;
        int looked = 0;
        for (const auto &[at, shot] : pictures) {
            if (at < releasedAt || at > afterAt)
                continue;
            ++looked;
            {
                std::vector<QRect> still = labels;
                still.insert(still.end(), changing.begin(), changing.end());
                const Torn t = TornPixels(shot, sheetRect, {&before, &tableBefore}, {&after, &table}, still);
                if (t.newOutside > kTornPixels && t.oldInside > kTornPixels) {
                    const QString name =
                        run.DisplayPath(QStringLiteral("hand%1-torn-at%2ms").arg(hand).arg(at - releasedAt));
                    shot.save(name);
                    torn << QStringLiteral("%1 ms after the notice: the table round the sheet's place as after it "
                                           "(%2 pixels), inside it as before (%3 pixels in %4) (%5)")
                                .arg(at - releasedAt)
                                .arg(t.newOutside)
                                .arg(t.oldInside)
                                .arg(Describe(t.where))
                                .arg(name);
                }
            }
            std::vector<QRect> leaveOut = labels;
            leaveOut.insert(leaveOut.end(), logs.begin(), logs.end());
            if (sheetDrawn(shot))
                leaveOut.insert(leaveOut.end(), lists.begin(), lists.end());
            const Stray s = StrayPixels(shot, {&before, &tableBefore, &after, &table}, leaveOut);
            if (s.pixels <= kStrayPixels)
                continue;
            const QString name = run.DisplayPath(QStringLiteral("hand%1-at%2ms").arg(hand).arg(at - releasedAt));
            shot.save(name);
            const QRect column(s.where.left(), 0, s.where.width(), run.size.height());
            moved << QStringLiteral("%1 ms after the notice: %2 pixels in %3 show none of the table, the notice and "
                                    "the sheet; the bottom panel's line (y %4) runs across them at %5 (%6)")
                         .arg(at - releasedAt)
                         .arg(s.pixels)
                         .arg(Describe(s.where))
                         .arg(lineY)
                         .arg([&] {
                             const QStringList rows = LineRows(shot, column, lineColour);
                             return rows.isEmpty() ? QStringLiteral("no row") : QStringLiteral("y ") + rows.join(u',');
                         }())
                         .arg(name);
        }
        before.save(run.DisplayPath(QStringLiteral("hand%1-notice").arg(hand)));
        looks += looked;
        Check(torn.isEmpty(), QStringLiteral("hand %1: from the horse notice to the sheet, %2 of %3 pictures show the "
                                             "screen of one moment, none torn round the sheet's place%4")
                                  .arg(hand)
                                  .arg(looked - torn.size())
                                  .arg(looked)
                                  .arg(torn.isEmpty() ? QString() : QStringLiteral(":\n  ") + torn.join(QStringLiteral("\n  "))));
        Check(moved.isEmpty(), QStringLiteral("hand %1: from the horse notice to the sheet, %2 of %3 pictures show "
                                              "nothing of the table moved or doubled%4")
                                   .arg(hand)
                                   .arg(looked - moved.size())
                                   .arg(looked)
                                   .arg(moved.isEmpty() ? QString() : QStringLiteral(":\n  ") + moved.join(QStringLiteral("\n  "))));
        clock.stepPerRead = kPlaying;
        stage = Stage::Playing;
    }

    std::printf("%d hand ends, %d pictures looked at\n", sheets, looks);
    return ScreenCheck::Verdict();
}
