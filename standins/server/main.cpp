/*
 * Starts a game server for one table on the loopback address and runs it in Qt's event loop until
 * the loop is told to quit. The command line is turned into one GameServer::Options, with the
 * numbers that could upset a game checked before a server exists. The options then build the
 * current table, and its signals are printed to stdout and used to time link drops and table
 * changes. When several tables are asked for, a finished one is destroyed and a successor with the
 * next seed is bound to the same port. The callbacks reach the current table and the options by
 * reference, so they follow that replacement.
 */
#include "game_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <cstdio>
#include <ctime>

// Exit status 2 means that an argument or the script was refused before listening, 1 that the port
// could not be bound, at the start or for a later table. A run ended by --quit-after returns 0.
int main(int argc, char *argv[])
{
    // The application object comes first because the timers need its event loop and
    // applicationDirPath() needs it to exist. As the first local it is also destroyed last, after
    // the server.
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Stand-in game server for one table (loopback only)."));
    p.addHelpOption();
    // The fourth string of an option is the default that value() returns when the option is
    // absent. Options without one, such as script, ticket and drop-after, are tested with isSet()
    // instead, so a new option without a default needs that test too.
    p.addOption({QStringLiteral("port"), QStringLiteral("Port to listen on (0: any free one)."), QStringLiteral("port"), QStringLiteral("0")});
    p.addOption({QStringLiteral("script"), QStringLiteral("Frame script to replay after the login."), QStringLiteral("file")});
    p.addOption({QStringLiteral("record"), QStringLiteral("Write every frame the client sends to this file."), QStringLiteral("file")});
    p.addOption({QStringLiteral("login-result"), QStringLiteral("Result of the login answer (1 accepts)."), QStringLiteral("n"), QStringLiteral("1")});
    p.addOption({QStringLiteral("quit-after"), QStringLiteral("Stop after this many milliseconds."), QStringLiteral("ms")});
    p.addOption({QStringLiteral("verbose"), QStringLiteral("Print each frame the client sends.")});
    p.addOption({QStringLiteral("think-time"), QStringLiteral("Seconds the login answer gives the client for each turn before its automatic play."), QStringLiteral("s"), QStringLiteral("8")});
    p.addOption({QStringLiteral("timeout-limit"), QStringLiteral("Turns the client may let run out before its table hides itself (the login answer's limit)."), QStringLiteral("n"), QStringLiteral("3")});
    p.addOption({QStringLiteral("chaos"), QStringLiteral("From the seating on, disturb the link at a rate, seeded: random fields and commands, split, coalesced and cut frames, closes, resets and silences."), QStringLiteral("seed")});
    p.addOption({QStringLiteral("chaos-rate"), QStringLiteral("With --chaos, disturb one frame in N."), QStringLiteral("n"), QStringLiteral("12")});
    p.addOption({QStringLiteral("stamps"), QStringLiteral("With --verbose, end each printed frame with \" @\" and the monotonic clock's milliseconds (the server answers a login as it prints it).")});
    p.addOption({QStringLiteral("drop-after"), QStringLiteral("Drop the client's link this many milliseconds after its login."), QStringLiteral("ms")});
    p.addOption({QStringLiteral("drop-at-frame"), QStringLiteral("In every hand, drop the client's link once the hand's frame N (1: the first deal frame) has gone out; the client comes back into the hand."), QStringLiteral("n"), QStringLiteral("0")});
    p.addOption({QStringLiteral("ticket"), QStringLiteral("Reconnect ticket given with the seating."), QStringLiteral("n")});
    p.addOption({QStringLiteral("no-table"), QStringLiteral("Seat no robots and start no hands: only settle the seating.")});
    p.addOption({QStringLiteral("robot-chat"), QStringLiteral("The robots say a few lines in every hand, typed or quick phrases from chat.ini beside this program.")});
    p.addOption({QStringLiteral("tables"), QStringLiteral("Tables in a row at this address: when the client leaves one, the next (the seed plus one) takes its place for the hall's new login."), QStringLiteral("n"), QStringLiteral("1")});
    p.addOption({QStringLiteral("seed"), QStringLiteral("Seed of the seating, the dealer, the dice and the wall."), QStringLiteral("n"), QStringLiteral("1")});
    p.addOption({QStringLiteral("pace"), QStringLiteral("Milliseconds between the frames of the seating."), QStringLiteral("ms"), QStringLiteral("150")});
    p.addOption({QStringLiteral("hands"), QStringLiteral("Hands to play (0: until stopped)."), QStringLiteral("n"), QStringLiteral("0")});
    p.addOption({QStringLiteral("offer-seconds"), QStringLiteral("Countdown of each claim offer to the client."), QStringLiteral("s"), QStringLiteral("10")});
    p.addOption({QStringLiteral("hand-pace"), QStringLiteral("Milliseconds between the frames of a hand (draws and robots' moves take more)."), QStringLiteral("ms"), QStringLiteral("150")});
    p.addOption({QStringLiteral("stake"), QStringLiteral("Money per unit of the scores (1 to 32767)."), QStringLiteral("n"), QStringLiteral("100")});
    p.addOption({QStringLiteral("patience"), QStringLiteral("Milliseconds past an offer's countdown before the table plays for a silent client."), QStringLiteral("ms"), QStringLiteral("20000")});
    p.addOption({QStringLiteral("ready-patience"), QStringLiteral("Seconds the table waits for the client's ready after a hand before it sends the client away (0: for ever)."), QStringLiteral("s"), QStringLiteral("0")});
    p.addOption({QStringLiteral("move-on-unready"), QStringLiteral("After each hand one robot leaves and the next hand starts without waiting for the client's ready.")});
    p.addOption({QStringLiteral("fee"), QStringLiteral("Table fee in coins that every seat pays per hand (0: none)."), QStringLiteral("coins"), QStringLiteral("10")});
    p.addOption({QStringLiteral("min-gold"), QStringLiteral("Coins a player needs to stay for the next hand."), QStringLiteral("coins"), QStringLiteral("1000")});
    p.addOption({QStringLiteral("leave-after"), QStringLiteral("After this hand one robot leaves and a newcomer sits down (0: never)."), QStringLiteral("n"), QStringLiteral("0")});
    p.addOption({QStringLiteral("own-gold"), QStringLiteral("The client's starting coins."), QStringLiteral("coins"), QStringLiteral("66000")});
    p.addOption({QStringLiteral("robot-gold"), QStringLiteral("The three robots' starting coins."), QStringLiteral("a,b,c"), QStringLiteral("88000,52000,31000")});
    p.addOption({QStringLiteral("next-hand-delay"), QStringLiteral("Milliseconds after the ready before the next hand is arranged."), QStringLiteral("ms"), QStringLiteral("3000")});
    p.addOption({QStringLiteral("deal-delay"), QStringLiteral("Milliseconds from a hand's start to its first deal frame (the table waits seated)."),
                 QStringLiteral("ms"), QStringLiteral("2500")});
    p.addOption({QStringLiteral("shuffle-every"), QStringLiteral("Shuffle the seats before every N-th next hand (0: never)."),
                 QStringLiteral("n"), QStringLiteral("0")});
    p.addOption({QStringLiteral("red-dragons"),
                 QStringLiteral("Four red dragons in the set, in place of four tiles of the suits; each is laid alone "
                                "as a kong (the client is offered it on its turn).")});
    p.addOption({QStringLiteral("arrange-claims"),
                 QStringLiteral("Arrange the first hand: the client deals and is offered a concealed kong at once, then a "
                                "pong and a win on a robot's discards (the README names the tiles).")});
    p.addOption({QStringLiteral("pages-port"),
                 QStringLiteral("Loopback port of the page server (standins/pages/serve.py) whose page the login answer names."),
                 QStringLiteral("port"), QStringLiteral("0")});
    p.addOption({QStringLiteral("props"),
                 QStringLiteral("The table runs the props plug-in: its events, a plug-in chat line and its score frame "
                                "in every hand; its packets are answered.")});
    p.addOption({QStringLiteral("watch"),
                 QStringLiteral("Four robots play; whoever logs in watches the robot numbered %1 (an onlooker's "
                                "hall line names it).")
                     .arg(GameServer::kWatchedPlayerNo)});
    p.addOption({QStringLiteral("lian-lai"), QStringLiteral("Announce every hand as 连赖: the client plays its animation.")});
    p.addOption({QStringLiteral("report-asks"),
                 QStringLiteral("Tell how long after the table decided each question it went out to the client.")});
    // This must follow every addOption(): process() ends the program itself for --help, an unknown
    // option or a missing value, so the code below sees only options declared above.
    p.process(app);

    GameServer::Options o;
    bool ok = false;
    o.port = quint16(p.value(QStringLiteral("port")).toUInt(&ok));
    o.loginResult = p.value(QStringLiteral("login-result")).toInt();
    o.pagesPort = quint16(p.value(QStringLiteral("pages-port")).toUInt());
    o.recordPath = p.value(QStringLiteral("record"));
    o.table = !p.isSet(QStringLiteral("no-table"));
    o.seed = p.value(QStringLiteral("seed")).toUInt();
    o.robotChat = p.isSet(QStringLiteral("robot-chat"));
    // The path is built from the program's own directory, so the directory the server is started
    // from does not matter.
    o.chatIni = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("chat.ini"));
    o.paceMs = p.value(QStringLiteral("pace")).toInt();
    o.hands = p.value(QStringLiteral("hands")).toInt();
    o.arrangeClaims = p.isSet(QStringLiteral("arrange-claims"));
    o.redDragons = p.isSet(QStringLiteral("red-dragons"));
    o.props = p.isSet(QStringLiteral("props"));
    o.watch = p.isSet(QStringLiteral("watch"));
    o.offerSeconds = p.value(QStringLiteral("offer-seconds")).toInt();
    o.handPaceMs = p.value(QStringLiteral("hand-pace")).toInt();
    // A draw gives the client time to file the last discard (0.4 s); a
    // robot thinks a little longer than the pace.
    o.drawPauseMs = std::max(500, o.handPaceMs);
    // With the default pace of 150 ms a robot thinks for 600 ms and the draw pause is held up at
    // 500. A pace of 0 removes the thinking pause but leaves the draw pause at 500.
    o.robotThinkMs = 4 * o.handPaceMs;
    o.patienceMs = p.value(QStringLiteral("patience")).toInt();
    o.lianLaiAlways = p.isSet(QStringLiteral("lian-lai"));
    o.reportAsks = p.isSet(QStringLiteral("report-asks"));
    // A negative number is raised to 0, which the option defines as waiting for ever; 30 becomes
    // 30000 ms.
    o.readyPatienceMs = std::max(0, p.value(QStringLiteral("ready-patience")).toInt()) * 1000;
    o.moveOnUnready = p.isSet(QStringLiteral("move-on-unready"));
    // The clamp has to come before the narrowing: 40000 becomes 32767 here, where a bare cast to
    // 16 bits would give -25536. Zero and text that is no number both end up as 1.
    o.stake = std::int16_t(std::clamp(p.value(QStringLiteral("stake")).toInt(), 1, 32767));
    // Reads one unsigned amount and tells whether the text was a number at all. A minus sign or an
    // empty string fails, and spaces around the number are dropped, so a list may be written as
    // "1, 2, 3".
    const auto coins = [&](const QString &text, std::uint64_t *out) {
        bool good = false;
        *out = text.trimmed().toULongLong(&good);
        return good;
    };
    // From here on `good` gathers the verdict of a whole group of options, so that one message can
    // answer for them all. The && stops at the first bad amount; the fields left unread do not
    // matter, since the program then ends.
    bool good = coins(p.value(QStringLiteral("fee")), &o.fee) && coins(p.value(QStringLiteral("min-gold")), &o.minGold) &&
                coins(p.value(QStringLiteral("own-gold")), &o.ownGold);
    const QStringList robots = p.value(QStringLiteral("robot-gold")).split(QLatin1Char(','));
    // The count is checked before the loop, which tests `good` first, so no index above 2 is ever
    // written. Empty parts are kept by split(): "88000,,31000" has three parts and fails on the
    // middle one.
    good = good && robots.size() == 3;
    for (qsizetype i = 0; good && i < robots.size(); ++i)
        good = coins(robots[i], &o.robotGold[std::size_t(i)]);
    // Each toInt() overwrites `ok`, so its result has to be folded into `good` before the next
    // option is read.
    o.leaveAfter = p.value(QStringLiteral("leave-after")).toInt(&ok);
    good = good && ok && o.leaveAfter >= 0;
    o.nextHandDelayMs = p.value(QStringLiteral("next-hand-delay")).toInt(&ok);
    good = good && ok && o.nextHandDelayMs >= 0;
    o.dealDelayMs = p.value(QStringLiteral("deal-delay")).toInt(&ok);
    good = good && ok && o.dealDelayMs >= 0;
    o.shuffleEvery = p.value(QStringLiteral("shuffle-every")).toInt(&ok);
    good = good && ok && o.shuffleEvery >= 0;
    o.dropAtFrame = p.value(QStringLiteral("drop-at-frame")).toInt(&ok);
    good = good && ok && o.dropAtFrame >= 0;
    if (!good) {
        std::fprintf(stderr, "--fee, --min-gold, --own-gold, --robot-gold (three numbers), --leave-after, "
                             "--next-hand-delay, --deal-delay, --shuffle-every and --drop-at-frame take whole numbers of 0 or more\n");
        return 2;
    }
    // This and the turn limit are checked apart from the group above because 0 is not allowed for
    // them and each has an upper bound to name in its message.
    o.thinkTime = p.value(QStringLiteral("think-time")).toInt(&ok);
    if (!ok || o.thinkTime < 1 || o.thinkTime > 255) {
        std::fprintf(stderr, "--think-time takes seconds from 1 to 255\n");
        return 2;
    }
    o.timeoutLimit = p.value(QStringLiteral("timeout-limit")).toInt(&ok);
    if (!ok || o.timeoutLimit < 1 || o.timeoutLimit > 32767) {
        std::fprintf(stderr, "--timeout-limit takes a whole number from 1 to 32767\n");
        return 2;
    }
    // The rate is looked at only together with a seed, so --chaos-rate alone has no effect and is
    // not checked. Reusing `good` is possible because a false value has already ended the program.
    if (p.isSet(QStringLiteral("chaos"))) {
        o.chaosSeed = p.value(QStringLiteral("chaos")).toLongLong(&ok);
        o.chaosRate = p.value(QStringLiteral("chaos-rate")).toInt(&good);
        if (!ok || o.chaosSeed < 0 || !good || o.chaosRate < 2) {
            std::fprintf(stderr, "--chaos takes a seed of 0 or more, --chaos-rate a whole number of 2 or more\n");
            return 2;
        }
    }
    // The number is read as a signed 64-bit value and cut to 32 bits, so a ticket may be written
    // either way: -1 and 4294967295 give the same one.
    if (p.isSet(QStringLiteral("ticket")))
        o.ticket = std::uint32_t(p.value(QStringLiteral("ticket")).toLongLong());
    // The script is read and parsed whole before the server listens, so a client never meets a
    // half-valid one. All its errors are printed, each with file and line, before the program
    // gives up.
    if (p.isSet(QStringLiteral("script"))) {
        QFile f(p.value(QStringLiteral("script")));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(f.fileName()));
            return 2;
        }
        std::vector<ScriptError> errors;
        o.script = ParseScript(QString::fromUtf8(f.readAll()), &errors);
        for (const auto &e : errors)
            std::fprintf(stderr, "%s:%d: %s\n", qPrintable(f.fileName()), e.line, qPrintable(e.message));
        if (!errors.empty())
            return 2;
    }

    // The table the client sits at now; with --tables the next one opens
    // at the same address once the client has left it.
    auto server = std::make_unique<GameServer>(o);
    if (!server->Listen()) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%u\n", unsigned(o.port));
        return 1;
    }
    // Port() is asked rather than the option, since with --port 0 the number is known only after
    // Listen(). The flush matters when stdout is a pipe: without it the line would sit in the
    // buffer while the reader waits for it.
    std::printf("listening on 127.0.0.1:%u\n", unsigned(server->Port()));
    std::fflush(stdout);
    // Counts the tables still to come after the first: --tables 3 gives 2, and 0 or less gives
    // none.
    int tablesLeft = std::max(1, p.value(QStringLiteral("tables")).toInt()) - 1;
    const bool verbose = p.isSet(QStringLiteral("verbose"));
    const bool stamps = p.isSet(QStringLiteral("stamps"));
    // -1 stands for no drop at all, which keeps 0 usable as a drop in the next turn of the event
    // loop.
    const int dropAfter = p.isSet(QStringLiteral("drop-after")) ? p.value(QStringLiteral("drop-after")).toInt() : -1;
    std::function<void()> watch;
    // Connects the current table's signals, and is run again for each successor, because
    // connections die with the object that sends them. It is a std::function declared beforehand
    // so that the lambda can call itself by name.
    watch = [&] {
        // The lambdas below copy this plain pointer, so that each stays tied to the table it was
        // made for, even after `server` holds another.
        GameServer *table = server.get();
        QObject::connect(table, &GameServer::TableNews, [](const QString &line) {
            std::printf("table: %s\n", qPrintable(line));
            std::fflush(stdout);
        });
        if (verbose)
            QObject::connect(table, &GameServer::FrameReceived, [stamps](const QString &line) {
                if (stamps) {
                    timespec now{};
                    clock_gettime(CLOCK_MONOTONIC, &now);
                    // Seconds and nanoseconds are joined into milliseconds with three decimals: 12
                    // s and 345678900 ns print as 12345.679.
                    std::printf("client: %s @%.3f\n", qPrintable(line), double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6);
                } else {
                    std::printf("client: %s\n", qPrintable(line));
                }
                std::fflush(stdout);
            });
        if (dropAfter >= 0) {
            // The flag lives inside the lambda, hence `mutable`: the table's first login starts
            // the timer, and the login of a client coming back after the drop does not. A
            // successor table gets a new lambda, so its first login counts again.
            QObject::connect(table, &GameServer::FrameReceived, [table, dropAfter, dropped = false](const QString &line) mutable {
                if (dropped || !line.startsWith(QStringLiteral("CMD_LOGIN")))
                    return;
                dropped = true;
                // With the table as the timer's context, the shot is cancelled if the table is
                // destroyed before it fires.
                QTimer::singleShot(dropAfter, table, [table] {
                    std::printf("dropping the client's link\n");
                    std::fflush(stdout);
                    table->DropClient();
                });
            });
        }
        // The client's leave ends this table's game (its frame is read
        // after this signal): the next table takes over the address.
        QObject::connect(table, &GameServer::FrameReceived, table, [&, table](const QString &line) {
            if (tablesLeft <= 0 || !line.startsWith(QStringLiteral("CMD_CONTINUE")))
                return;
            // The zero timer puts the change off until the event loop runs again. By then the
            // table has handled the frame, and it is not deleted from inside its own signal. The
            // context is the application, which outlives the tables.
            QTimer::singleShot(0, &app, [&, table] {
                // The order of the tests matters. Two such frames may queue two shots, and after
                // the first has replaced the table the second holds a dead pointer, which may be
                // compared but not followed. A continue that leaves the game running fails
                // GameOver() and changes nothing.
                if (server.get() != table || !table->GameOver() || tablesLeft <= 0)
                    return;
                --tablesLeft;
                // The port is read while the old table still exists, and that table is then
                // destroyed before the new one is built, because both listen on the same address.
                const quint16 port = server->Port();
                server.reset();
                // Pins the port actually in use; with --port 0 the next table would otherwise ask
                // for any free one and the client could not find it.
                o.port = port;
                // The change stays in the shared options, so it adds up: three tables from seed 1
                // play seeds 1, 2 and 3.
                o.seed += 1;
                server = std::make_unique<GameServer>(o);
                if (!server->Listen()) {
                    std::fprintf(stderr, "cannot listen again on 127.0.0.1:%u\n", unsigned(port));
                    // Makes app.exec() return 1, so the failure becomes the program's exit status;
                    // the return below then skips connecting a table that does not listen.
                    app.exit(1);
                    return;
                }
                std::printf("the next table listens on 127.0.0.1:%u\n", unsigned(port));
                std::fflush(stdout);
                watch();
            });
        });
    };
    watch();
    // The timer reads `server` when it fires, so the summary is that of the table current at that
    // moment, not of those before it.
    if (p.isSet(QStringLiteral("quit-after")))
        QTimer::singleShot(p.value(QStringLiteral("quit-after")).toInt(), &app, [&] {
            std::printf("%s\n", qPrintable(server->Summary()));
            std::fflush(stdout);
            app.quit();
        });
    return app.exec();
}
