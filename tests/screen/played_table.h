#pragma once
// What the checks that play hands in a real window share: the stand-in
// server on loopback, a client with recording services laid out for the
// run's screen, and the table started from the hall's command line, as the
// hall starts it.
#include "game_server.h"
#include "screen_checks.h"
#include "test_client.h"

#include <QString>

#include <cstdint>
#include <functional>

class MainForm;

namespace ScreenCheck {

class PlayedTable {
public:
    // The server with `options` (not yet listening) and the client on
    // `clock`, which the check keeps: the real one, one it holds still, or
    // one that moves as it is read.
    PlayedTable(const Run &run, const GameServer::Options &options, platform::Clock &clock);
    PlayedTable(const PlayedTable &) = delete;
    PlayedTable &operator=(const PlayedTable &) = delete;

    // The server listens and the table starts from the hall's line for it,
    // with the props plug-in from `plugins` where a folder is named. False,
    // the reason printed, when either fails; once started, its window being
    // exposed is a check of the list.
    bool Open(const QString &plugins = {});

    GameServer server;
    AppRecorder app;
    HallRecorder hall;
    platform::RecordingSoundSystem sound;
    Client client;
    MainForm &form;
};

// A table whose player lets his turns run out: a second to think, the
// third time-out in a row hiding the table, the robots quick; the table
// waits as long as the check needs for the client.
GameServer::Options LeftAloneTable(std::uint32_t seed);

// How far a game played on a clock that moves as it is read has gone, for
// a wait that follows it (WaitWhileMoving): the frames exchanged, and a
// thousand to the clock's second, as a turn or a countdown the client waits
// out moves the game on though no frame goes.
qint64 Progress(const GameServer &server, const FakeClock &clock);

// Waits, as long as the game moves on (`progress`), until `sheets` (the
// sheets the client has shown) counts hand `hand`'s; the wait is a check of
// the list. False when the game stopped before.
bool HandSettled(int hand, const int &sheets, const std::function<qint64()> &progress);

// Prints the verdict, PASSED or FAILED; what main returns.
int Verdict();

} // namespace ScreenCheck
