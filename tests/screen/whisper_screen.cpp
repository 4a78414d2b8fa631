// A whisper written as a player writes one, in a real window against the
// stand-in server on loopback, on the real clock while a hand is dealt and
// played: the X server's own pointer (xdotool) opens the chat log with 聊天
// (its window takes the keyboard), rests on the left player's picture
// until his card shows (at 1024x768 it stands over the picture) and clicks
// there; then, as most players do before they type, it clicks into the
// chat box, right inside that prefix; its keyboard types a line and Enter.
// The table shows its web page, as it does when the login answer names
// one. Checked:
//
// - the click puts 你对 name 说: in the chat box, the click into it leaves
//   it whole, the typed keys land after it, and the line goes out as a
//   whisper to that player's seat, the text as the client composes it (own
//   name, 对, name, 说:, the line), as the server reads it;
// - the server sends the line back to its speaker, and his chat log shows
//   it, ahead of the public line he sends next;
// - the whisper's line stands in the chat log on the X server's screen at
//   10 px of ink or more;
// - the player card, shown by the pointer on a picture, goes from the
//   screen when the pointer moves straight onto a table button, and then
//   when it leaves the table for another program's window (without a
//   window manager) or when another program takes the keyboard, the
//   pointer staying on the picture (with one): it never stays over
//   another program.
//
// Screenshots from outside go into the folder named on the command line.
#include "game_server.h"
#include "page_server.h"
#include "screen_checks.h"
#include "table/gbk.h"
#include "test_client.h"
#include "window/chat_log.h"
#include "window/main_form.h"
#include "window/player_card.h"
#include "window/table_controls.h"

#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QSignalBlocker>
#include <QWindow>

#include <cstdio>

namespace {

using ScreenCheck::Check;
using ScreenCheck::OnScreen;
using ScreenCheck::WaitFor;

// The X server's own pointer and keyboard. However long a loaded machine
// takes to run the program, it is waited for.
void Xdo(const QStringList &args)
{
    QProcess x;
    x.start(QStringLiteral("xdotool"), args);
    Check(x.waitForFinished(-1) && x.exitCode() == 0, QStringLiteral("xdotool %1").arg(args.join(QLatin1Char(' '))));
}

// The chat frame's text, as the server's description of a frame shows its
// payload from byte 16.
QString PayloadHex(const QString &text)
{
    return QStringLiteral("@16=") + QString::fromLatin1(QByteArray::fromStdString(Gbk::Encode(text)).toHex());
}

void MoveTo(const QPoint &at)
{
    Xdo({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
}

// Where, on the screen, the caret stands before character `position` of
// the box's text, read without moving the caret.
QPoint CaretOnScreen(QLineEdit *box, int position)
{
    const QSignalBlocker quiet(box);
    const int caret = box->cursorPosition();
    box->setCursorPosition(position);
    const QPoint at = box->mapToGlobal(box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center());
    box->setCursorPosition(caret);
    return at;
}

QStringList LogLines(Client &c)
{
    QStringList lines;
    for (int i = 0; Forms::ChatLogLoaded(c) && i < c.window.chatLog->Text1->count(); ++i)
        lines << c.window.chatLog->Text1->item(i)->text();
    return lines;
}

} // namespace

int main(int argc, char **argv)
{
    const ScreenCheck::Run run(argc, argv);
    if (run.exitCode)
        return run.exitCode;
    std::printf("screen %s %s\n", qPrintable(run.tag), ScreenCheck::UnderWindowManager() ? "wm" : "bare");

    PageServer pages;
    Check(pages.Port() != 0, QStringLiteral("the page server listens"));

    GameServer::Options o;
    o.table = true;
    o.pagesPort = pages.Port();
    o.seed = 7;
    o.paceMs = 10;
    // The hands play on under the talk (no end of the game asks for an
    // answer meanwhile), and the turns that run out do not hide the table.
    o.handPaceMs = o.drawPauseMs = o.robotThinkMs = 200;
    // The deal comes some seconds after the seating, as the player reads
    // the table: until then, at 1024x768, the left player's card stands
    // over his picture, so the click goes through the card (in a hand it
    // stands below the picture; at 800x600 the open chat log keeps it
    // off). The line back comes as the hand is dealt and played.
    o.dealDelayMs = 15000;
    o.timeoutLimit = 250;
    GameServer server(o);
    if (!server.Listen()) {
        std::fprintf(stderr, "the server does not listen\n");
        return 1;
    }
    QStringList chatsIn;
    QObject::connect(&server, &GameServer::FrameReceived, [&](const QString &line) {
        if (line.startsWith(QStringLiteral("CMD_CHAT ")))
            chatsIn << line;
    });

    // The keys and buttons this program hears: each comes to one of its
    // windows once.
    struct InputCount : QObject {
        qsizetype presses = 0;
        qsizetype releases = 0;
        bool eventFilter(QObject *watched, QEvent *e) override
        {
            presses += e->type() == QEvent::KeyPress && watched->isWindowType();
            releases += e->type() == QEvent::MouseButtonRelease && watched->isWindowType();
            return false;
        }
    } keys;
    qApp->installEventFilter(&keys);

    // The real clock, as a player's: the table's own waits (the wall being
    // built, a claim's animation) run their seconds inside the event loop,
    // and the keys, the click and the line back are handled meanwhile. A
    // clock standing still would hold the table in the first such wait for
    // good, and every wait of this check with it.
    platform::SystemClock clock;
    AppRecorder app;
    app.screen = run.size;
    HallRecorder hall;
    platform::RecordingSoundSystem sound;
    Client client({&clock, &app, &hall, &sound});
    client.link.hallTitle = QStringLiteral("Tolvane");
    Client &c = client;
    MainForm &f = *c.form;
    if (!ScreenCheck::OpenTable(f, QStringLiteral("ann$pw$127.0.0.1$%1$一号桌$0$$$$$0$$$0$0$").arg(server.Port())))
        return 1;
    Check(WaitFor([&] {
              return c.table.custom[1].Seat != 0 && !c.link.users[0].NickName.isEmpty() &&
                     !c.link.users[1].NickName.isEmpty() && f.Tou[1]->isVisible() && !f.Tou[1]->pixmap().isNull();
          }),
          QStringLiteral("seated beside the robots, the left player's picture shown"));
    ScreenCheck::WaitManagerCaughtUp();
    ScreenCheck::WaitExposed(&f);
    const QString own = c.link.users[0].NickName;
    const QString left = c.link.users[1].NickName;
    const int leftSeat = c.table.custom[1].Seat;

    // The chat log first, as a player reads it before he answers.
    const QPoint chatButton = OnScreen(f.AnNiu[1]).center();
    Xdo({QStringLiteral("mousemove"), QString::number(chatButton.x()), QString::number(chatButton.y())});
    Xdo({QStringLiteral("click"), QStringLiteral("1")});
    Check(WaitFor([&] { return Forms::ChatLogLoaded(c) && c.window.chatLog->isVisible(); }) &&
              ScreenCheck::WaitExposed(c.window.chatLog),
          QStringLiteral("聊天 opens the chat log"));
    ScreenCheck::WaitManagerCaughtUp();

    // The pointer rests on the left player's picture, which shows his card,
    // and the player clicks once he sees it. Where the card stands over the
    // picture, he clicks the part of the picture it covers (the card stays
    // while the pointer stays with its player): the click goes through it.
    // Whether it stood there, read on the X server.
    const QString prefix = QStringLiteral("你对%1说:").arg(left);
    const QPoint picture = OnScreen(f.Tou[1]).center();
    Xdo({QStringLiteral("mousemove"), QString::number(picture.x()), QString::number(picture.y())});
    Check(WaitFor([&] { return PlayerCard::Shown(c); }) && ScreenCheck::WaitExposed(f.information),
          QStringLiteral("the pointer on %1's picture shows the card").arg(left));
    ScreenCheck::WaitManagerCaughtUp();
    QPoint click = picture;
    const QRect covered = OnScreen(f.Tou[1]) & ScreenCheck::OnServer(f.information);
    if (!covered.isEmpty() && !covered.contains(picture)) {
        click = covered.center();
        Xdo({QStringLiteral("mousemove"), QString::number(click.x()), QString::number(click.y())});
    }
    ScreenCheck::GrabOutsideSaved(run.DisplayPath(QStringLiteral("whisper-card")));
    const qsizetype released = keys.releases;
    Xdo({QStringLiteral("click"), QStringLiteral("1")});
    // The button comes back up in whichever window took the click; a
    // click on the picture has by then put the prefix in the box.
    const bool prefixed = WaitFor([&] { return keys.releases > released; }) && f.Chat->text() == prefix;
    Check(prefixed, QStringLiteral("the click on %1's picture puts [%2] in the box (the card %3 under the pointer)")
                        .arg(left, f.Chat->text(),
                             ScreenCheck::OnServer(f.information).contains(click) ? QStringLiteral("stands")
                                                                                   : QStringLiteral("does not stand")));
    if (!prefixed) {
        std::printf("%d failure(s)\n", ScreenCheck::Failures());
        return 1;
    }

    // The player clicks into the box to type, and the click lands on the
    // prefix, between its first two characters.
    const QPoint intoPrefix = CaretOnScreen(f.Chat, 1);
    Check(OnScreen(f.Chat).contains(intoPrefix), QStringLiteral("the prefix stands in the box on the screen"));
    const qsizetype boxReleased = keys.releases;
    MoveTo(intoPrefix);
    Xdo({QStringLiteral("click"), QStringLiteral("1")});
    Check(WaitFor([&] { return keys.releases > boxReleased; }) && f.Chat->text() == prefix,
          QStringLiteral("the click into the prefix leaves the box as it was: [%1]").arg(f.Chat->text()));

    // Typed keys go to the window that the X server gives the keyboard: one
    // of this program's, which then hears every key, or they are lost to it.
    // Once heard, they show in the box when the box has the focus.
    const QString line = QStringLiteral("see you later");
    ScreenCheck::WaitManagerCaughtUp();
    Xdo({QStringLiteral("type"), line});
    QProcess focus;
    focus.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
    focus.waitForFinished(-1);
    const WId keyboard = focus.readAllStandardOutput().trimmed().toULongLong();
    bool ours = false;
    for (const QWindow *w : QGuiApplication::allWindows())
        ours = ours || (w->handle() && w->winId() == keyboard);
    Check(ours, QStringLiteral("the keyboard is with a window of the client (0x%1)").arg(keyboard, 0, 16));
    const bool heard = ours && WaitFor([&] { return keys.presses >= line.size(); });
    const bool typed = heard && WaitFor([&] { return f.Chat->text() == prefix + line; });
    const QImage drawnBox = ScreenCheck::Drawn(f.Chat);
    ScreenCheck::GrabOutsideSavedUntil(run.DisplayPath(QStringLiteral("whisper-typed")), [&](const QImage &shot) {
        return ScreenCheck::Match(shot, OnScreen(f.Chat), drawnBox) > 0.97;
    });
    Check(typed, QStringLiteral("the typed keys land in the box after the prefix: [%1]").arg(f.Chat->text()));
    Xdo({QStringLiteral("key"), QStringLiteral("Return")});
    const QString sent = own + QStringLiteral("对%1说:").arg(left) + line;
    const auto whisperIn = [&] {
        for (const QString &in : chatsIn)
            if (in.contains(QStringLiteral(" v=0,%1,0,0 ").arg(leftSeat)) && in.contains(PayloadHex(sent)))
                return true;
        return false;
    };
    const bool arrived = typed && WaitFor(whisperIn);
    Check(arrived, QStringLiteral("the typed line reaches the server as a whisper to %1 (seat %2): [%3]")
                       .arg(left)
                       .arg(leftSeat)
                       .arg(chatsIn.join(QStringLiteral(" | "))));
    // A public line after it: once it is back, the whisper, sent back
    // before it, stands above it in the strip.
    const QString back = QStringLiteral("你对%1说:").arg(left) + line;
    const QString after = QStringLiteral("ok");
    bool shown = false;
    if (arrived && WaitFor([&] { return c.link.chatAllowed; })) {
        Xdo({QStringLiteral("type"), after});
        Xdo({QStringLiteral("key"), QStringLiteral("Return")});
        const QString afterBack = QStringLiteral(" 你说道: ") + after;
        shown = WaitFor([&] { return LogLines(c).endsWith(afterBack); }) &&
                LogLines(c).mid(LogLines(c).size() - 2) == QStringList{u' ' + back, afterBack};
    }
    Check(shown, QStringLiteral("the whisper comes back to its speaker, before the next line: the log holds [%1]")
                     .arg(LogLines(c).join(QStringLiteral(" | "))));
    Check(f.Chat->text().isEmpty(), QStringLiteral("the box is empty again [%1]").arg(f.Chat->text()));

    // What the player reads: the whisper's line in the chat log on the X
    // server's screen, its characters at least 10 px tall. A hand's start
    // puts the log away, as it does every pop-up of the last hand, and
    // the player opens it again with 聊天. A log that shows nothing there
    // (no line, covered, not painted) has no ink.
    const int row = int(LogLines(c).lastIndexOf(u' ' + back));
    const auto whisperInk = [&](const QImage &shot) {
        if (row < 0 || !Forms::ChatLogLoaded(c) || !c.window.chatLog->isVisible())
            return ScreenCheck::LineInk{-1, QStringLiteral("no whisper line in an open log")};
        return ScreenCheck::ListLineInk(shot, c.window.chatLog->Text1, row);
    };
    QImage shot;
    for (int opening = 0; opening < 3 && whisperInk(shot).pixels < 10; ++opening) {
        if (!c.window.chatLog->isVisible()) {
            Xdo({QStringLiteral("mousemove"), QString::number(chatButton.x()), QString::number(chatButton.y())});
            Xdo({QStringLiteral("click"), QStringLiteral("1")});
            if (WaitFor([&] { return c.window.chatLog->isVisible(); }))
                ScreenCheck::WaitExposed(c.window.chatLog);
            ScreenCheck::WaitManagerCaughtUp();
        }
        shot = ScreenCheck::GrabOutsideUntil([&](const QImage &s) { return whisperInk(s).pixels >= 10; });
    }
    Check(shot.save(run.DisplayPath(QStringLiteral("whisper-back"))),
          QStringLiteral("screenshot saved to %1").arg(run.DisplayPath(QStringLiteral("whisper-back"))));
    const ScreenCheck::LineInk ink = whisperInk(shot);
    Check(ink.pixels >= 10, QStringLiteral("the whisper reads in the chat log on the screen: %1").arg(ink.said));

    // The player card goes once the player is done with the table. The chat
    // log goes first (聊天 again): it is no part of what is looked at here.
    // (The next hand's start may put it away meanwhile, and 聊天 then opens
    // it again.)
    for (int k = 0; k < 3 && c.window.chatLog->isVisible(); ++k) {
        const qsizetype released = keys.releases;
        MoveTo(chatButton);
        Xdo({QStringLiteral("click"), QStringLiteral("1")});
        WaitFor([&] { return keys.releases > released; });
    }
    // The card as the screen shows it: where it stood, what it painted.
    QRect cardAt;
    QImage cardDrawn;
    const auto cardUp = [&](const QString &how) {
        // Moves within the picture, for a card that went meanwhile.
        for (const QPoint step : {QPoint(4, 4), QPoint(2, 2), QPoint(0, 0)})
            MoveTo(picture + step);
        const bool shown = WaitFor([&] { return PlayerCard::Shown(c); }) && ScreenCheck::WaitExposed(f.information);
        ScreenCheck::WaitManagerCaughtUp();
        cardAt = ScreenCheck::OnServer(f.information);
        cardDrawn = ScreenCheck::Drawn(f.information);
        const QImage seen = ScreenCheck::GrabOutsideUntil(
            [&](const QImage &s) { return ScreenCheck::Match(s, cardAt, cardDrawn) > 0.9; });
        const double match = ScreenCheck::Match(seen, cardAt, cardDrawn);
        Check(shown && match > 0.9, QStringLiteral("%1: the pointer on %2's picture shows the card on the screen "
                                                   "(%3 of it shows at %4%5)")
                                        .arg(how, left)
                                        .arg(match, 0, 'f', 2)
                                        .arg(ScreenCheck::Describe(cardAt))
                                        .arg(shown ? QString() : QStringLiteral(", not shown by the table")));
    };
    const auto cardGone = [&](const QString &how, const QString &shotName) {
        const bool hidden = WaitFor([&] { return !PlayerCard::Shown(c); });
        const QImage seen = ScreenCheck::GrabOutsideSavedUntil(
            run.DisplayPath(shotName), [&](const QImage &s) { return ScreenCheck::Match(s, cardAt, cardDrawn) < 0.5; });
        const double still = ScreenCheck::Match(seen, cardAt, cardDrawn);
        Check(hidden && still < 0.5, QStringLiteral("%1: the card is gone from the screen (%2 of it still shows at %3)")
                                        .arg(how)
                                        .arg(still, 0, 'f', 2)
                                        .arg(ScreenCheck::Describe(cardAt)));
    };

    cardUp(QStringLiteral("before a table button"));
    MoveTo(OnScreen(f.AnNiu[1]).center());
    cardGone(QStringLiteral("the pointer straight from the picture onto 聊天"), QStringLiteral("card-button"));

    // Another program, in a corner clear of the picture and the card.
    // Without a window manager the pointer leaves the table for it, the
    // keyboard staying with the table; with one, it takes the keyboard.
    cardUp(QStringLiteral("before another program"));
    QProcess other;
    other.start(QStringLiteral("xmessage"),
                {QStringLiteral("-title"), QStringLiteral("other-program"), QStringLiteral("-geometry"),
                 QStringLiteral("+%1+%2").arg(run.size.width() - 200).arg(run.size.height() - 80),
                 QStringLiteral("another program")});
    QProcess find;
    find.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--name"),
                                           QStringLiteral("^other-program$")});
    find.waitForFinished(-1);
    const QString otherId = QString::fromLatin1(find.readAllStandardOutput()).split(u'\n').value(0).trimmed();
    Check(!otherId.isEmpty(), QStringLiteral("another program's window is on the screen"));
    if (!otherId.isEmpty()) {
        ScreenCheck::WaitManagerCaughtUp();
        if (!ScreenCheck::UnderWindowManager()) {
            // The pointer leaves the table for the other program's window,
            // the table keeping the keyboard.
            QProcess where;
            where.start(QStringLiteral("xdotool"),
                        {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), otherId});
            where.waitForFinished(-1);
            QPoint otherAt;
            QSize otherSize;
            for (const QString &kv : QString::fromLatin1(where.readAllStandardOutput()).split(u'\n')) {
                const int value = kv.section(u'=', 1).toInt();
                if (kv.startsWith(QStringLiteral("X=")))
                    otherAt.setX(value);
                else if (kv.startsWith(QStringLiteral("Y=")))
                    otherAt.setY(value);
                else if (kv.startsWith(QStringLiteral("WIDTH=")))
                    otherSize.setWidth(value);
                else if (kv.startsWith(QStringLiteral("HEIGHT=")))
                    otherSize.setHeight(value);
            }
            MoveTo(QRect(otherAt, otherSize).center());
            cardGone(QStringLiteral("the pointer leaves the table for another program"),
                     QStringLiteral("card-other-pointer"));
        } else {
            // The other program takes the keyboard, as Alt-Tab gives it; the
            // pointer stays on the picture.
            Xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), otherId});
            cardGone(QStringLiteral("another program takes the keyboard"), QStringLiteral("card-other-keyboard"));
        }
    }
    other.kill();
    other.waitForFinished(-1);

    std::printf("%d failure(s)\n", ScreenCheck::Failures());
    return ScreenCheck::Failures() == 0 ? 0 : 1;
}
