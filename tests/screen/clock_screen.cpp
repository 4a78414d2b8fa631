// Plays hands in a real window against the stand-in server on loopback, on
// the real clock, and reads from the X server's screen, from outside the
// client, the first value of every clock the player meets: each question
// (the own turn, a claim offer, the kong choices, the 出争 question) and
// the sheet's countdown to the next hand. Each clock shows its full seconds
// when its question or the sheet appears.
//
// The table deals its frames at once, so they wait behind the table's
// animations as they do on a busy machine: every hand is announced as 连赖,
// the first hand offers the player a concealed kong (its die tumbles before
// the replacement tile's question), a pong and a win; the seats are
// shuffled between hands; the link drops in every hand (the questions
// come again after the reconnect); in the second hand the player hides the
// table with F1 at a question and comes back. The table runs the props
// plug-in, whose treasure boxes come before the horse notice and the sheet.
// Under a window manager, the manager is held still from the horse notice
// on until a while after the sheet was asked to show, as a busy machine
// holds it: the sheet reaches the screen seconds after the client showed
// it, and its clock must not have counted them.
//
// The player answers every question once its first value is read: 胡, 杠
// (the first of its choices), 碰, else the tile drawn last in his own turn,
// else 过; 出争 he declines; on the sheet he presses 继续.
//
//   clock_screen OUTPUT-FOLDER
#include "played_table.h"
#include "quick_table.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "screen_checks.h"
#include "send_click.h"
#include "server_books.h"
#include "link/commands.h"
#include "results/horse_notice.h"
#include "table/claims.h"
#include "table/tiles.h"
#include "window/main_form.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QKeyEvent>
#include <QProcess>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

using ScreenCheck::Check;
using ScreenCheck::OnScreen;

// The digits' ink on the screen: the clock's green or red.
bool Ink(QRgb p)
{
    const int r = qRed(p), g = qGreen(p), b = qBlue(p);
    return (g > 150 && r < 110 && b < 110) || (r > 150 && g < 110 && b < 110);
}

// The value the countdown's digits show on the screen, read by drawing each
// value as the label draws it (its font, size and alignment) and taking the
// one whose ink covers the screen's best; none where no value matches.
std::optional<int> ReadClock(const QImage &shot, const QLabel *number)
{
    const QRect at = OnScreen(number);
    std::vector<QPoint> seen;
    for (int y = at.top(); y <= at.bottom(); ++y)
        for (int x = at.left(); x <= at.right(); ++x)
            if (shot.rect().contains(x, y) && Ink(shot.pixel(x, y)))
                seen.emplace_back(x - at.left(), y - at.top());
    if (seen.size() < 8)
        return std::nullopt;
    std::optional<int> best;
    double bestScore = 0.6;
    for (int value = 0; value <= 20; ++value) {
        QLabel probe;
        probe.setFont(number->font());
        probe.setAlignment(number->alignment());
        probe.resize(number->size());
        probe.setText(QString::number(value));
        QImage drawn(number->size(), QImage::Format_ARGB32);
        drawn.fill(Qt::transparent);
        probe.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        int both = 0, drawnInk = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                drawnInk += qAlpha(drawn.pixel(x, y)) > 128;
        for (const QPoint &p : seen)
            both += qAlpha(drawn.pixel(p)) > 128;
        // Shared ink over all ink (of either picture).
        const double score = double(both) / double(drawnInk + int(seen.size()) - both);
        if (score > bestScore) {
            bestScore = score;
            best = value;
        }
    }
    return best;
}

struct Reading {
    QString what;
    int full = 0;
    std::optional<int> first;
};

} // namespace

int main(int argc, char **argv)
{
    const ScreenCheck::Run run(argc, argv);
    if (run.exitCode)
        return run.exitCode;

    constexpr int kHands = 2, kOfferSeconds = 10, kReadySeconds = 15;
    GameServer::Options o = QuickTable(11, kHands + 1);
    o.offerSeconds = kOfferSeconds;
    o.lianLaiAlways = true;
    o.arrangeClaims = true;
    o.shuffleEvery = 1;
    o.dropAtFrame = 40;
    o.timeoutLimit = 30000;
    o.props = true;
    platform::SystemClock clock;
    ScreenCheck::PlayedTable played(run, o, clock);
    GameServer &server = played.server;
    Client &c = played.client;
    MainForm &f = played.form;

    std::vector<Reading> readings;
    const auto note = [&](const QString &what, int full, std::optional<int> first) {
        readings.push_back({what, full, first});
        std::printf("%s: first value %s of %d\n", qPrintable(what), first ? qPrintable(QString::number(*first)) : "none",
                    full);
        Check(first == full, QStringLiteral("%1: the clock's first value on the screen is its full %2 seconds")
                                 .arg(what)
                                 .arg(full));
    };
    // A question's clock has just been set: what the player sees first is
    // its next paint (made now, as the table's pauses make theirs), read
    // from outside while the table waits.
    const auto readQuestion = [&](const QString &what, int full) {
        f.repaint();
        QGuiApplication::sync();
        std::optional<int> first;
        ScreenCheck::GrabOutsideUntil([&](const QImage &shot) {
            first = ReadClock(shot, f.Number);
            return first.has_value();
        });
        note(what, full, first);
    };

    // The player's answer, once the clock is read: 胡, 杠, 碰, the tile
    // drawn last in his own turn, else 过; the kong's choices: the first.
    const auto answer = [&] {
        if (c.link.bossHidden)
            return;
        if (c.link.chuZhengActive) {
            SendClick(f.imgChuZheng[0], f.imgChuZheng[0]->rect().center(), ClickRoute::ThroughWindow);
            return;
        }
        if (!c.link.turnTimer.on || c.table.turnState != TURN_WAITING)
            return;
        const auto lit = [&](int i) { return c.table.operationState[std::size_t(i)] == 2 && f.Operation[std::size_t(i)]->isVisible(); };
        QWidget *target = nullptr;
        for (int i : {3, 2, 1})
            if (!target && lit(i))
                target = f.Operation[std::size_t(i)];
        const SeatRecord &own = c.table.custom[POS_SELF];
        if (!target && c.table.offerPending)
            target = f.MJ_Image[std::size_t(own.Slot[std::size_t(own.HandStart + own.HandCount - 1)].ImgIndex)];
        if (!target && lit(4))
            target = f.Operation[4];
        if (!target)
            return;
        const double asked = c.link.questionAskedAt;
        SendClick(target, target->rect().center(), ClickRoute::ThroughWindow);
        // 杠 with more than one kong: its choices come with a clock of
        // their own.
        if (target == f.Operation[2] && c.link.questionAskedAt != asked && f.Gang[0]->isVisible()) {
            readQuestion(QStringLiteral("hand %1: the kong choices").arg(server.HandsFinished() + 1),
                         c.link.thinkTime / 2);
            SendClick(f.Gang[0], f.Gang[0]->rect().center(), ClickRoute::ThroughWindow);
        }
    };

    // The hand in which the player hides the table at its first question.
    constexpr int kHidingHand = 2;
    bool hidden = false, backAgain = false;
    double lastAsked = c.link.questionAskedAt;
    c.link.onDispatched = [&] {
        if (c.link.questionAskedAt == lastAsked)
            return;
        lastAsked = c.link.questionAskedAt;
        const int hand = server.HandsFinished() + 1;
        const int cmd = c.link.info.Cmd;
        const QString what = cmd == CMD_CHUZHENG ? QStringLiteral("hand %1: the 出争 question").arg(hand)
                             : c.table.offerPending ? QStringLiteral("hand %1: an own turn").arg(hand)
                                                    : QStringLiteral("hand %1: a claim offer").arg(hand);
        if (c.link.bossHidden)
            return;  // the hidden table's second answers it
        readQuestion(what, c.link.questionSeconds);
        // Without a window manager nothing can take the table off the
        // screen, and F1 leaves it in play.
        if (hand == kHidingHand && !hidden && ScreenCheck::UnderWindowManager()) {
            hidden = true;
            QTimer::singleShot(0, &f, [&] {
                f.activateWindow();
                f.Pic1->setFocus();
                QKeyEvent down(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
                QApplication::sendEvent(f.Pic1, &down);
                Check(c.link.bossHidden, QStringLiteral("F1 hides the table"));
                const QString why = ScreenCheck::BringBack(f, [&] { return !c.link.bossHidden; });
                Check(why.isEmpty(), QStringLiteral("the table is back (%1)").arg(why));
                backAgain = true;
            });
            return;
        }
        QTimer::singleShot(0, &f, answer);
    };

    // The window manager, held still from the horse notice on (once the
    // notice is on the screen) until a while after the sheet was shown.
    const QString manager = qEnvironmentVariable("MJ_WINDOW_MANAGER_PID");
    bool managerHeld = false;
    const auto holdManager = [&](bool hold) {
        if (manager.isEmpty() || hold == managerHeld)
            return;
        managerHeld = hold;
        QProcess::execute(QStringLiteral("kill"), {hold ? QStringLiteral("-STOP") : QStringLiteral("-CONT"), manager});
    };
    int sheets = 0, heldForSheet = 0;
    QTimer noticeWatch;
    noticeWatch.setInterval(20);
    QObject::connect(&noticeWatch, &QTimer::timeout, [&] {
        if (!c.results.horseNoticeUp || heldForSheet > sheets || !Forms::HorseNoticeLoaded(c))
            return;
        const QWindow *notice = Forms::HorseNotice(c).windowHandle();
        if (!notice || !notice->isExposed())
            return;
        heldForSheet = sheets + 1;
        holdManager(true);
    });
    noticeWatch.start();

    // The sheet: the screen is recorded from outside from the hand's end
    // on, and the clock is read in the first picture that shows the sheet.
    std::unique_ptr<ScreenCheck::Recorder> recorder;
    int kongs = 0, lianLai = 0, shuffles = 0, reconnects = 0;
    const auto handEnds = [&] {
        const wire::InfoRecord &info = c.link.info;
        if (!recorder && info.Cmd == CMD_HAND_SCORE)
            recorder = std::make_unique<ScreenCheck::Recorder>(250);
        lianLai += info.Cmd == CMD_LAIZI && (info.value[1] & 255) >= 1;
        kongs += info.Cmd == CMD_CLAIM && c.link.Msg[16] != 0 &&
                 (info.value[0] == OP_GANG || info.value[0] == OP_ANGANG || info.value[0] == OP_SINGLE_GANG);
        shuffles += info.Cmd == CMD_CONTINUE && info.value[3] == 0 && info.value[2] == 1;
        reconnects += info.Cmd == CMD_RECONNECT_RESULT;
    };
    const auto onDispatched = c.link.onDispatched;
    c.link.onDispatched = [&, onDispatched] {
        handEnds();
        onDispatched();
    };
    c.results.onSheet = [&](const QString &) {
        const int hand = ++sheets;
        Score &score = Forms::ScoreForm(c);
        QTimer::singleShot(2500, &f, [&] { holdManager(false); });
        QTimer::singleShot(0, &f, [&, hand] {
            const QRect sheetRect = OnScreen(&score);
            const QImage sheetDrawn = ScreenCheck::Drawn(&score);
            // Until a picture after the sheet's paint is in.
            ScreenCheck::WaitExposed(&score);
            const int before = recorder ? recorder->Pictures() : 0;
            ScreenCheck::WaitFor([&] { return recorder && recorder->Pictures() >= before + 4; });
            ScreenCheck::Settle(1200);
            std::optional<int> first;
            bool seen = false;
            if (recorder) {
                for (const auto &[ms, shot] : recorder->Stop()) {
                    if (ScreenCheck::Match(shot, sheetRect, sheetDrawn) > 0.8) {
                        seen = true;
                        first = ReadClock(shot, f.Number);
                        if (hand == 1)
                            shot.save(run.out.filePath(QStringLiteral("sheet-appears-%1.png").arg(run.tag)));
                        break;
                    }
                }
                recorder.reset();
            }
            Check(seen, QStringLiteral("hand %1: the sheet appears on the screen").arg(hand));
            note(QStringLiteral("hand %1: the sheet's countdown").arg(hand), kReadySeconds, first);
            if (hand < kHands && c.link.readyTimer.on)
                SendClick(f.AnNiu[2], f.AnNiu[2]->rect().center(), ClickRoute::ThroughWindow);
        });
    };

    if (!played.Open(QStringLiteral(MJ_PLUGIN_DIR)))
        return 1;
    const auto moves = [&] { return FramesExchanged(server) + qint64(readings.size()); };
    Check(ScreenCheck::WaitWhileMoving([&] { return sheets >= kHands && !recorder; }, moves),
          QStringLiteral("%1 hands played").arg(kHands));
    holdManager(false);
    Check(backAgain || !ScreenCheck::UnderWindowManager(), QStringLiteral("the player hid the table and came back"));
    Check(heldForSheet >= kHands || manager.isEmpty(),
          QStringLiteral("the window manager was held still at every hand's end (%1)").arg(heldForSheet));

    Check(lianLai >= kHands, QStringLiteral("every hand announced as 连赖 (%1)").arg(lianLai));
    Check(kongs >= 1, QStringLiteral("a kong with its die (%1)").arg(kongs));
    Check(shuffles >= 1, QStringLiteral("a seat shuffle (%1)").arg(shuffles));
    Check(reconnects >= 1, QStringLiteral("a reconnect (%1)").arg(reconnects));
    std::printf("%zu clocks read\n", readings.size());
    return ScreenCheck::Verdict();
}
