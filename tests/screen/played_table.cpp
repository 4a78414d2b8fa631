/*
 * Sets up and judges hands played in a real window. Open starts the server and then the table,
 * HandSettled waits on a caller's count of sheets while Progress still rises, and Verdict turns
 * the recorded failures into an exit code.
 */
#include "played_table.h"

#include "server_books.h"
#include "window/main_form.h"

#include <cstdio>

namespace ScreenCheck {

// The members' declaration order matters here: the client takes pointers to the three recorders
// declared before it, and `form` binds to the window the client already holds.
PlayedTable::PlayedTable(const Run &run, const GameServer::Options &options, platform::Clock &clock)
    : server(options), client(Client::Services{&clock, &app, &hall, &sound}), form(*client.form)
{
    app.screen = run.size;
    // The caption the hall's window has unless the hall names its own.
    client.link.hallTitle = QStringLiteral("Tolvane");
}

bool PlayedTable::Open(const QString &plugins)
{
    if (!server.Listen()) {
        std::fprintf(stderr, "the server does not listen\n");
        return false;
    }
    // Set before the table opens; the line's %2 then carries 1, or 0 without a folder.
    if (!plugins.isEmpty())
        client.results.Prop_Dir = plugins;
    return OpenTable(form, QStringLiteral("ann$pw$127.0.0.1$%1$一号桌$0$$$$$0$$$%2$0$")
                               .arg(server.Port())
                               .arg(plugins.isEmpty() ? 0 : 1));
}

GameServer::Options LeftAloneTable(std::uint32_t seed)
{
    GameServer::Options o;
    o.table = true;
    o.seed = seed;
    o.paceMs = 50;
    o.thinkTime = 1;
    o.offerSeconds = 1;
    o.timeoutLimit = 3;
    o.handPaceMs = 100;
    o.drawPauseMs = 100;
    o.robotThinkMs = 100;
    o.patienceMs = 600000;
    return o;
}

qint64 Progress(const GameServer &server, const FakeClock &clock)
{
    // 40 frames at 2.5 seconds give 2540.
    return FramesExchanged(server) + qint64(clock.now * 1000);
}

bool HandSettled(int hand, const int &sheets, const std::function<qint64()> &progress)
{
    // `sheets` is a reference, so each poll reads the caller's current count.
    Check(WaitWhileMoving([&] { return sheets >= hand; }, progress), QStringLiteral("hand %1 is settled").arg(hand));
    return sheets >= hand;
}

int Verdict()
{
    std::printf("%s\n", Failures() ? "FAILED" : "PASSED");
    return Failures() ? 1 : 0;
}

} // namespace ScreenCheck
