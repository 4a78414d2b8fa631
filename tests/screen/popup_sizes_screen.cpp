// The pop-up windows over a hand in play, opened the way a player opens
// them: the real pointer of the X server (xdotool) clicks the table
// buttons and the phrase buttons and rests on the avatars. For each
// pop-up, read from the X server's screen by a separate program:
//
// - it lies wholly on the screen, and its window (frame included) covers
//   none of what the player acts on or watches to act: the own hand (a
//   chosen tile stands higher), the clock, the two message lines, the
//   phrase buttons 常用语一/二 and the claim buttons on show; those look on
//   the screen as they did before it opened;
// - it is on the screen as it draws itself (nothing cuts it), and every
//   control and every caption of it lies inside it;
// - on the small layout it is smaller than on the large one, by the
//   table's factor.
//
// While the phrase window is open the real pointer switches its list with
// 常用语二 and closes it. After the checks the hand plays on by itself (the
// clock is run fast until the hand's scores arrive), and the horse notice
// and the settlement sheet are checked the same way when they show.
//
// Screenshots go into the folder named on the command line.
#include "game_server.h"
#include "results/fitted_label.h"
#include "results/horse_notice.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "screen_checks.h"
#include "test_client.h"
#include "video/settings_dialog.h"
#include "window/chat_log.h"
#include "window/main_form.h"
#include "window/player_card.h"
#include "window/quick_phrases.h"
#include "window/quit_dialog.h"
#include "window/window_art.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

using ScreenCheck::Check;
using ScreenCheck::ChannelDistance;
using ScreenCheck::OnScreen;
using ScreenCheck::Settle;
using ScreenCheck::WaitFor;

// The real clock, run faster once asked: the hand then plays itself out
// in seconds, each turn's countdown running out at once.
class FastClock final : public platform::Clock {
public:
    double SecondsSinceMidnight() const override
    {
        const double now = real.SecondsSinceMidnight();
        if (fastSince < 0)
            return now + gained;
        return now + gained + (now - fastSince) * (kSpeed - 1);
    }
    void Sleep(int milliseconds) override { real.Sleep(milliseconds); }
    void Fast(bool on)
    {
        const double now = real.SecondsSinceMidnight();
        if (on && fastSince < 0) {
            fastSince = now;
        } else if (!on && fastSince >= 0) {
            gained += (now - fastSince) * (kSpeed - 1);
            fastSince = -1;
        }
    }

    static constexpr double kSpeed = 40;
    platform::SystemClock real;
    double fastSince = -1, gained = 0;
};

// The real pointer of the X server.
void Pointer(const QStringList &args)
{
    QProcess x;
    x.start(QStringLiteral("xdotool"), args);
    Check(x.waitForFinished(10000) && x.exitCode() == 0,
          QStringLiteral("xdotool %1").arg(args.join(QLatin1Char(' '))));
}

void MoveTo(const QPoint &at)
{
    Pointer({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    Settle(150);
    // A second step inside, so that the widget under it hears a move.
    Pointer({QStringLiteral("mousemove"), QString::number(at.x() + 1), QString::number(at.y() + 1)});
    Settle(350);
}

void ClickAt(const QPoint &at)
{
    MoveTo(at);
    Pointer({QStringLiteral("click"), QStringLiteral("1")});
    Settle(500);
}

void Click(const QWidget *w) { ClickAt(OnScreen(w).center()); }

struct Area {
    QString name;
    QRect r;
};

// What the player acts on, on the screen now.
std::vector<Area> Guarded(MainForm &f, Client &c)
{
    std::vector<Area> areas;
    // The melds from slot 1 and the concealed tiles after them.
    QRect hand;
    const SeatRecord &own = c.table.custom[0];
    for (int j = 1; j < own.HandStart + own.HandCount && j < SeatRecord::kSlots; ++j) {
        const TileSlot &slot = own.Slot[std::size_t(j)];
        if (slot.State != 0 && slot.ImgIndex >= 0 && slot.ImgIndex < int(f.MJ_Image.size()) &&
            f.MJ_Image[std::size_t(slot.ImgIndex)]->isVisible())
            hand |= OnScreen(f.MJ_Image[std::size_t(slot.ImgIndex)]);
    }
    // A chosen tile stands higher.
    hand.setTop(hand.top() - 10);
    areas.push_back({QStringLiteral("the own hand"), hand});
    if (f.Time_Img->isVisible())
        areas.push_back({QStringLiteral("the clock"), OnScreen(f.Time_Img) | OnScreen(f.Number)});
    areas.push_back({QStringLiteral("the message lines"), OnScreen(f.Sysmsg[0]) | OnScreen(f.Sysmsg[1])});
    areas.push_back({QStringLiteral("常用语一/二"), OnScreen(f.imgword1) | OnScreen(f.imgword2)});
    QRect claims;
    for (PictureImage *b : f.Operation)
        if (b->isVisible())
            claims |= OnScreen(b);
    if (!claims.isNull())
        areas.push_back({QStringLiteral("the claim buttons"), claims});
    return areas;
}

// Share of the pixels of `r` on the screen that show what the table
// window draws there itself (`table`, drawn with its top-left corner at
// `origin`), leaving out `skip` (the countdown's digits, which go on
// counting).
double AsTableDraws(const QImage &shot, const QRect &r, const QImage &table, QPoint origin, const QRect &skip)
{
    int same = 0, all = 0;
    const QRect in = r & shot.rect() & table.rect().translated(origin);
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x) {
            if (skip.contains(x, y))
                continue;
            ++all;
            same += ChannelDistance(shot.pixel(x, y), table.pixel(x - origin.x(), y - origin.y())) <= 24;
        }
    return all ? double(same) / all : 1.0;
}

// A caption that does not fit its label is cut on the screen.
QStringList CutCaptions(const QWidget *popup)
{
    QStringList cut;
    for (const QWidget *w : popup->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(popup) || w->parentWidget() != popup)
            continue;
        // A click area without a picture shows nothing to cut.
        const auto *picture = qobject_cast<const PictureImage *>(w);
        if (!(picture && picture->pixmap().isNull()) && !popup->rect().contains(w->geometry()))
            cut << QStringLiteral("%1 at %2,%3 %4x%5 outside")
                       .arg(QString::fromLatin1(w->metaObject()->className()))
                       .arg(w->x())
                       .arg(w->y())
                       .arg(w->width())
                       .arg(w->height());
        const auto *label = qobject_cast<const QLabel *>(w);
        // A name label draws a long name in a smaller font.
        const auto *fitted = dynamic_cast<const FittedLabel *>(w);
        const QFontMetrics metrics(fitted ? fitted->ShownFont() : w->font());
        if (label && !label->text().isEmpty() &&
            metrics.horizontalAdvance(label->text()) > label->contentsRect().width() + 1)
            cut << QStringLiteral("\"%1\" wider than its label").arg(label->text());
    }
    return cut;
}

class PopupChecks {
public:
    PopupChecks(MainForm &f, Client &c, QDir out, QString tag) : f_(f), c_(c), out_(std::move(out)), tag_(std::move(tag)) {}

    // `design`: the pop-up's size on the large layout.
    void Check(const QString &name, QWidget *popup, QSize design)
    {
        Settle(300);
        if (!popup || !popup->isVisible()) {
            ScreenCheck::Check(false, QStringLiteral("%1 is shown").arg(name));
            return;
        }
        // What the table draws itself, taken right before the screen, so
        // that both show the same moment of the table.
        const QImage table = f_.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage after = ScreenCheck::GrabOutsideSaved(
            out_.filePath(QStringLiteral("%1-%2.png").arg(QString(name).replace(QLatin1Char(' '), QLatin1Char('-')), tag_)));
        const QRect frame = popup->frameGeometry();
        const QRect screen = after.rect();
        ScreenCheck::Check(screen.contains(frame), QStringLiteral("%1 at %2,%3 %4x%5 lies on the %6x%7 screen")
                                                        .arg(name)
                                                        .arg(frame.x())
                                                        .arg(frame.y())
                                                        .arg(frame.width())
                                                        .arg(frame.height())
                                                        .arg(screen.width())
                                                        .arg(screen.height()));
        const QRect digits = f_.Number->isVisible() ? OnScreen(f_.Number).adjusted(-4, -4, 4, 4) : QRect();
        for (const Area &a : guarded_) {
            const double same = AsTableDraws(after, a.r, table, OnScreen(&f_).topLeft(), digits);
            ScreenCheck::Check(!frame.intersects(a.r) && same > 0.97,
                               QStringLiteral("%1 covers nothing of %2 (%3,%4 %5x%6): %7% of it as the table draws it")
                                   .arg(name, a.name)
                                   .arg(a.r.x())
                                   .arg(a.r.y())
                                   .arg(a.r.width())
                                   .arg(a.r.height())
                                   .arg(int(same * 100)));
        }
        const QImage drawn = popup->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const double match = ScreenCheck::Match(after, OnScreen(popup), drawn);
        ScreenCheck::Check(match > 0.9, QStringLiteral("%1 is on the screen as drawn, nothing cut (%2%)").arg(name).arg(int(match * 100)));
        const QStringList cut = CutCaptions(popup);
        ScreenCheck::Check(cut.isEmpty(), QStringLiteral("%1: every control and caption inside [%2]").arg(name, cut.join(QStringLiteral("; "))));
        const double s = c_.window.sx;
        const QSize want(int(design.width() * s + 0.5), int(design.height() * s + 0.5));
        ScreenCheck::Check(std::abs(popup->width() - want.width()) <= 1 && std::abs(popup->height() - want.height()) <= 1,
                           QStringLiteral("%1 measures %2x%3, its design's %4x%5 by the layout's %6")
                               .arg(name)
                               .arg(popup->width())
                               .arg(popup->height())
                               .arg(design.width())
                               .arg(design.height())
                               .arg(s));
    }

    void Guard() { guarded_ = Guarded(f_, c_); }
    void Guard(std::vector<Area> areas) { guarded_ = std::move(areas); }

private:
    MainForm &f_;
    Client &c_;
    QDir out_;
    QString tag_;
    std::vector<Area> guarded_;
};

} // namespace

int main(int argc, char **argv)
{
    const ScreenCheck::Run run(argc, argv);
    if (run.exitCode)
        return run.exitCode;
    std::printf("screen %s%s\n", qPrintable(run.tag),
                ScreenCheck::UnderWindowManager() ? " with a window manager" : "");

    GameServer::Options o;
    o.table = true;
    o.seed = 3;
    o.hands = 2;  // the sheet, not the table's end, closes the first hand
    o.arrangeClaims = true;  // the client deals and is offered claims at once
    o.paceMs = 20;
    o.thinkTime = 40;
    o.offerSeconds = 40;  // time to look at every pop-up before the turn runs out
    o.timeoutLimit = 255;  // turns that run out never hide the table
    o.handPaceMs = o.drawPauseMs = o.robotThinkMs = 40;
    o.dealDelayMs = 300;
    o.patienceMs = 600000;
    GameServer server(o);
    if (!server.Listen()) {
        std::fprintf(stderr, "the server does not listen\n");
        return 1;
    }

    FastClock clock;
    AppRecorder appRecorder;
    appRecorder.screen = run.size;
    // The phrases the lists show.
    QFile::copy(QStringLiteral(MJ_CHAT_INI), appRecorder.folder.filePath(QStringLiteral("chat.ini")));
    HallRecorder hall;
    platform::RecordingSoundSystem sound;
    Client client({&clock, &appRecorder, &hall, &sound});
    client.link.hallTitle = QStringLiteral("Tolvane");
    MainForm &f = *client.form;

    if (!ScreenCheck::OpenTable(f, QStringLiteral("ann$pw$127.0.0.1$%1$一号桌$0$$$$$0$$$0$0$").arg(server.Port())))
        return 1;
    const auto offered = [&f] {
        return f.Operation[4]->isVisible() && f.Time_Img->isVisible() && f.Number->isVisible();
    };
    Check(WaitFor(offered, 60000), QStringLiteral("the own turn comes with claim buttons and the clock"));
    Settle(800);

    PopupChecks checks(f, client, run.out, run.tag);
    checks.Guard();
    const QPoint bare = OnScreen(f.Pic1).topLeft() + QPoint(int(600 * client.window.sx), int(100 * client.window.sy));
    MoveTo(bare);
    ScreenCheck::GrabOutsideSaved(run.SizePath(QStringLiteral("table")));

    // The chat log, from its table button, and closed by it.
    Click(f.AnNiu[1]);
    checks.Check(QStringLiteral("chat log"), client.window.chatLog, {320, 180});
    Click(f.AnNiu[1]);
    Check(!client.window.chatLog || !client.window.chatLog->isVisible(), QStringLiteral("聊天 closes the chat log again"));

    // The quick phrases: 常用语一 opens list 1; 常用语二, pressed by the
    // real pointer where it shows on the screen, switches to list 2 and
    // then closes the window.
    Click(f.imgword1);
    huifu *phrases = client.window.phraseWindow;
    checks.Check(QStringLiteral("quick phrases"), phrases, {320, 180});
    Click(f.imgword2);
    Check(phrases && phrases->isVisible() && phrases->List2->isVisible() && !phrases->List1->isVisible(),
          QStringLiteral("常用语二 switches the open window to list 2"));
    Click(f.imgword2);
    Check(phrases && !phrases->isVisible(), QStringLiteral("常用语二 again closes it"));

    // The settings, from 设置, and closed by it.
    Click(f.AnNiu[3]);
    checks.Check(QStringLiteral("settings"), client.video.settings, {221, 365});
    Click(f.AnNiu[3]);
    Check(!client.video.settings || client.video.settings->isHidden(), QStringLiteral("设置 closes the settings again"));

    // The quit prompt, from 退出, and closed by it.
    Click(f.AnNiu[8]);
    checks.Check(QStringLiteral("quit prompt"), client.window.quitDialog, WindowArt::Size(QStringLiteral("exit_prompt")));
    Click(f.AnNiu[8]);
    Check(!client.window.quitDialog || !client.window.quitDialog->isVisible(), QStringLiteral("退出 closes the prompt again"));

    // The player cards: the pointer on the own avatar and on the right
    // player's (the card nearest the clock); the bare table hides them.
    for (int seat : {0, 3, 1}) {
        MoveTo(OnScreen(f.Tou[std::size_t(seat)]).center());
        checks.Check(QStringLiteral("player card %1").arg(seat), f.information, {220, 330});
        MoveTo(bare);
        Check(!PlayerCard::Shown(client), QStringLiteral("the bare table hides card %1").arg(seat));
    }

    // The hand plays on by itself, fast, until its scores come; the horse
    // notice and then the sheet are checked as they show.
    bool noticeChecked = false, sheetChecked = false;
    QTimer watch;
    watch.setInterval(25);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (client.link.holdLeaveMsgs || !client.table.inHand)
            clock.Fast(false);
        if (!noticeChecked && Forms::HorseNoticeLoaded(client) && client.results.horseNotice->isVisible()) {
            noticeChecked = true;
            watch.stop();
            // The wait of the notice goes on meanwhile: these checks run in it.
            checks.Guard(Guarded(f, client));
            checks.Check(QStringLiteral("horse notice"), client.results.horseNotice, {230, 197});
            watch.start();
        }
        if (noticeChecked && !sheetChecked && client.results.scoreForm && client.results.scoreForm->isVisible()) {
            sheetChecked = true;
            watch.stop();
            Settle(300);
            checks.Guard(Guarded(f, client));
            checks.Check(QStringLiteral("settlement sheet"), client.results.scoreForm, {639, 480});
        }
    });
    watch.start();
    clock.Fast(true);
    Check(WaitFor([&] { return sheetChecked; }, 240000), QStringLiteral("the hand ended with the sheet"));
    watch.stop();

    Check(!appRecorder.Ended() && appRecorder.boxes.empty(), QStringLiteral("the client ran on without a message"));
    std::printf("%s\n", ScreenCheck::Failures() ? "FAILED" : "PASSED");
    return ScreenCheck::Failures() ? 1 : 0;
}
