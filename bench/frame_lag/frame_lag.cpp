// How long each kind of server frame takes from its arrival on the socket
// to the end of its handling (what it shows is then set), over whole hands
// against the stand-in server run as a process of its own at its usual
// pace: the seat shuffle before every hand, a dropped link in every hand
// (the client reconnects and restores the table), every hand announced as
// 连赖 (its animation plays each time), and one hand played with the table
// hidden by F1. The client runs on the real clock, so every pause the table
// makes by design costs its real time.
//
// For every frame: the seconds it waited in the receive ring (behind the
// handling of earlier frames, their animations and waits) and the seconds
// its own handling took. For every question to the player (a claim offer,
// the 出争 question): how long its frame waited before the question showed
// and the seconds its clock then shows (its full seconds: a clock starts
// whole when its question shows), hence the latest its time-out can leave
// counted from the frame's arrival, beside the table's patience (the
// countdown and the patience past it, counted by the server from the
// sending); and, as the server tells it, how long after the table decided
// the question it went out. The player answers each question 1.5 s after
// it shows (with 过, or the tile drawn last in the own turn) and presses
// 继续 on each sheet.
//
//   frame_lag [--hands N] [--seed S] [--drop-at-frame K] [--offer-seconds S] [--patience MS]
#include "link/commands.h"
#include "platform/clock.h"
#include "table/claims.h"
#include "table/tiles.h"
#include "test_client.h"
#include "window/hot_keys.h"
#include "window/main_form.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

struct Lag {
    double waited = 0;    // in the ring, before its dispatch
    double handling = 0;  // its own handling
};

QString Name(int cmd)
{
    static const std::map<int, const char *> names = {
        {CMD_DEAL, "DEAL"}, {CMD_DISCARD, "DISCARD"}, {CMD_SEAT_NAME, "SEAT_NAME"}, {CMD_HAND_START, "HAND_START"},
        {CMD_DRAW, "DRAW"}, {CMD_CLAIM_OFFER, "CLAIM_OFFER"}, {CMD_CLAIM, "CLAIM"}, {CMD_CHUZHENG, "CHUZHENG"},
        {CMD_HAND_SCORE, "HAND_SCORE"}, {CMD_BUY_HORSE, "BUY_HORSE"}, {CMD_LAIZI, "LAIZI"}, {CMD_REVEAL, "REVEAL"},
        {CMD_CONTINUE, "CONTINUE"}, {CMD_SETTLEMENT, "SETTLEMENT"}, {CMD_LOGIN, "LOGIN"}, {CMD_CHAT, "CHAT"},
        {CMD_PLAYER_INFO, "PLAYER_INFO"}, {CMD_PLAYER_LEFT, "PLAYER_LEFT"}, {CMD_FORCE_EXIT, "FORCE_EXIT"},
        {CMD_READY, "READY"}, {CMD_RECONNECT_RESULT, "RECONNECT_RESULT"}, {CMD_TABLE_SNAPSHOT, "TABLE_SNAPSHOT"},
        {CMD_HAND_STATE, "HAND_STATE"}, {CMD_OWN_GOLD, "OWN_GOLD"}, {CMD_PLAYER_GOLD, "PLAYER_GOLD"}};
    const auto it = names.find(cmd);
    return it == names.end() ? QString::number(cmd) : QString::fromLatin1(it->second);
}

quint16 FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.addOption({QStringLiteral("hands"), QStringLiteral("Hands to play."), QStringLiteral("n"), QStringLiteral("4")});
    p.addOption({QStringLiteral("seed"), QStringLiteral("The table's seed."), QStringLiteral("n"), QStringLiteral("3")});
    p.addOption({QStringLiteral("drop-at-frame"), QStringLiteral("The hand's frame after which the link drops."),
                 QStringLiteral("n"), QStringLiteral("30")});
    p.addOption({QStringLiteral("offer-seconds"), QStringLiteral("Each question's countdown."), QStringLiteral("s"),
                 QStringLiteral("10")});
    p.addOption({QStringLiteral("patience"), QStringLiteral("The table's patience past a question's countdown."),
                 QStringLiteral("ms"), QStringLiteral("20000")});
    p.process(app);
    const int hands = p.value(QStringLiteral("hands")).toInt();
    const int hiddenHand = std::min(3, hands);

    const quint16 port = FreePort();
    QProcess server;
    server.setProcessChannelMode(QProcess::MergedChannels);
    QStringList overtaken;
    int lianLai = 0, shuffles = 0, reconnects = 0;
    std::vector<double> decidedToSent;  // per question, ms
    QObject::connect(&server, &QProcess::readyReadStandardOutput, [&] {
        while (server.canReadLine()) {
            const QString line = QString::fromUtf8(server.readLine()).trimmed();
            if (line.contains(QStringLiteral("plays for it")) || line.contains(QStringLiteral("refused")))
                overtaken << line;
            if (line.contains(QStringLiteral("the seats are shuffled")))
                ++shuffles;
            if (line.contains(QStringLiteral("the client is back")))
                ++reconnects;
            static const QRegularExpression sent(QStringLiteral("sent (\\d+) ms after the table decided"));
            if (const auto m = sent.match(line); m.hasMatch())
                decidedToSent.push_back(m.captured(1).toDouble());
        }
    });
    server.start(QStringLiteral(MJ_BIN_DIR "/standin-server"),
                 {QStringLiteral("--port"), QString::number(port), QStringLiteral("--seed"), p.value(QStringLiteral("seed")),
                  QStringLiteral("--hands"), QString::number(hands), QStringLiteral("--shuffle-every"), QStringLiteral("1"),
                  QStringLiteral("--drop-at-frame"), p.value(QStringLiteral("drop-at-frame")),
                  QStringLiteral("--offer-seconds"), p.value(QStringLiteral("offer-seconds")),
                  QStringLiteral("--patience"), p.value(QStringLiteral("patience")),
                  QStringLiteral("--lian-lai"), QStringLiteral("--report-asks")});
    if (!server.waitForStarted()) {
        std::fprintf(stderr, "the stand-in server does not start\n");
        return 1;
    }
    QThread::msleep(500);

    platform::SystemClock clock;
    AppRecorder recorder;
    HallRecorder hall;
    platform::RecordingSoundSystem sound;
    Client c(Client::Services{&clock, &recorder, &hall, &sound});
    c.link.hallTitle = QStringLiteral("Tolvane");
    MainForm &f = *c.form;

    std::map<QString, std::vector<Lag>> lags;
    struct Ask {
        int hand = 0;
        double waited = 0;
        int seconds = 0, shown = 0;
    };
    std::vector<Ask> asks;
    double dispatchStart = 0;
    int handsStarted = 0;
    bool over = false;
    c.link.onTickStep = [&](TickStep step) {
        if (step == TickStep::Receive)
            dispatchStart = clock.SecondsSinceMidnight();
    };
    c.link.onDispatched = [&] {
        const double end = clock.SecondsSinceMidnight();
        const int cmd = c.link.info.Cmd;
        const double arrival = c.link.frameArrival >= 0 ? c.link.frameArrival : dispatchStart;
        lags[Name(cmd)].push_back({dispatchStart - arrival, end - dispatchStart});
        const bool ownQuestion = (cmd == CMD_CLAIM_OFFER && (c.link.info.Seat & 15) == c.table.custom[POS_SELF].Seat) ||
                                 (cmd == CMD_CHUZHENG && c.link.info.value[1] == 1);
        over = over || cmd == CMD_FORCE_EXIT;
        if (cmd == CMD_LAIZI && (c.link.info.value[1] & 0xFF) >= 1)
            ++lianLai;
        if (cmd == CMD_HAND_START) {
            ++handsStarted;
            if (handsStarted == hiddenHand)
                f.Pic1_KeyDown(HotKeys::VK_F1, 0);
            else if (c.link.bossHidden)
                f.PlayerReturned();
        }
        if (!ownQuestion)
            return;
        asks.push_back({handsStarted, dispatchStart - arrival, c.link.Msg[100], c.link.countdown});
        if (c.link.bossHidden)
            return;  // the hidden table answers by itself
        QTimer::singleShot(1500, &f, [&c, &f, cmd] {
            if (cmd == CMD_CHUZHENG) {
                if (c.link.chuZhengActive)
                    f.imgChuZheng_Click(0);
                return;
            }
            if (c.table.turnState != TURN_WAITING)
                return;
            const SeatRecord &own = c.table.custom[POS_SELF];
            if (c.table.offerPending)
                f.MJ_Image_MouseDown(own.Slot[std::size_t(own.HandStart + own.HandCount - 1)].ImgIndex, 1, 0, 0, 0);
            else
                f.Operation_Click(4);
        });
    };
    c.results.onSheet = [&](const QString &) {
        QTimer::singleShot(1000, &f, [&f] { f.AnNiu_Click(2); });
    };
    if (!f.Form_Load(QStringLiteral("ann$pw$127.0.0.1$%1$桌$0$$$$$0$$$0$0$").arg(port))) {
        std::fprintf(stderr, "the client does not start\n");
        return 1;
    }
    // The reconnect dialog's attempts and the whole run end on the clock.
    QElapsedTimer run;
    run.start();
    while (!over && !recorder.Ended() && server.state() == QProcess::Running && run.elapsed() < 60000 * (hands + 2))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    server.kill();
    server.waitForFinished();

    std::printf("%d hands, %d shuffles, %d with 连赖, %d reconnects, hand %d hidden, %zu questions, %.0f s\n",
                handsStarted, shuffles, lianLai, reconnects, hiddenHand, asks.size(), run.elapsed() / 1000.0);
    std::printf("%-17s %5s %9s %9s %9s %9s\n", "frame", "n", "mean s", "max s", "waited", "handling");
    double longest = 0;
    QString longestKind;
    for (const auto &[kind, v] : lags) {
        double sum = 0, max = 0, maxWait = 0, maxHandling = 0;
        for (const Lag &l : v) {
            sum += l.waited + l.handling;
            max = std::max(max, l.waited + l.handling);
            maxWait = std::max(maxWait, l.waited);
            maxHandling = std::max(maxHandling, l.handling);
        }
        if (maxHandling > longest) {
            longest = maxHandling;
            longestKind = kind;
        }
        std::printf("%-17s %5zu %9.3f %9.3f %9.3f %9.3f\n", qPrintable(kind), v.size(), sum / double(v.size()), max,
                    maxWait, maxHandling);
    }
    double lateMax = 0, lateSum = 0, lastMax = 0;
    for (const Ask &a : asks) {
        lateMax = std::max(lateMax, a.waited);
        lateSum += a.waited;
        // The clock shows its seconds, runs down to 0, and the time-out
        // leaves at the second after.
        lastMax = std::max(lastMax, a.waited + a.shown + 1.0);
    }
    const double patience = p.value(QStringLiteral("offer-seconds")).toDouble() +
                            p.value(QStringLiteral("patience")).toDouble() / 1000.0;
    std::printf("questions: shown %.3f s after their frame's arrival on average, %.3f s at most; each clock starts\n"
                "  whole then, so the latest time-out leaves %.3f s after its frame's arrival; the table waits %.0f s\n"
                "  from its sending (%.3f s to spare)\n",
                asks.empty() ? 0.0 : lateSum / double(asks.size()), lateMax, lastMax, patience, patience - lastMax);
    for (const Ask &a : asks)
        if (a.waited >= 1.0)
            std::printf("  hand %d: waited %.2f s, %d s offered, %d shown\n", a.hand, a.waited, a.seconds, a.shown);
    double decidedMax = 0, decidedSum = 0;
    for (double ms : decidedToSent) {
        decidedMax = std::max(decidedMax, ms);
        decidedSum += ms;
    }
    std::printf("questions at the server: sent %.3f s after it decided them on average, %.3f s at most (%zu)\n",
                decidedToSent.empty() ? 0.0 : decidedSum / 1000.0 / double(decidedToSent.size()), decidedMax / 1000.0,
                decidedToSent.size());
    std::printf("longest handling of one frame: %.3f s (%s)\n", longest, qPrintable(longestKind));
    std::printf("the table played for the client %lld times%s\n", static_cast<long long>(overtaken.size()),
                overtaken.isEmpty() ? "" : ":");
    for (const QString &l : overtaken)
        std::printf("  %s\n", qPrintable(l));
    return 0;
}
