// What the targets that drive a whole client share: an offscreen
// application and one client for the whole run, returned to its start
// before every input.
#pragma once

#include "platform/web_view.h"
#include "test_client.h"

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace fuzzing {

// The client writes into its folder at every hand's end (the hand
// history, saved and synced to disk): the run keeps its temporary files in
// memory when the system offers a memory file system, in a folder of its
// own that goes when the run ends.
inline void KeepTemporaryFilesInMemory()
{
    static char dir[] = "/dev/shm/mj-fuzz-XXXXXX";
    if (::access("/dev/shm", W_OK) != 0 || !::mkdtemp(dir))
        return;
    qputenv("TMPDIR", dir);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    });
}

// The client lives for the whole run and keeps what it made on first use,
// so after many inputs the fuzzer sees more allocations than frees and runs
// each such input a second time to look for a leak (a thousand times over in
// every job of a forked run), while the sanitizer's leak check is off in
// these runs anyway. Leak checking per input is therefore off unless the
// command line asks for it: a flag given there comes later and wins. A
// growing run shows in the fuzzer's rss figure instead.
inline void LeakCheckOffByDefault(int *argc, char ***argv)
{
    static std::vector<char *> args;
    static char flag[] = "-detect_leaks=0";
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + (args.empty() ? 0 : 1), flag);
    args.push_back(nullptr);
    *argc = int(args.size()) - 1;
    *argv = args.data();
}

inline void StartOffscreenApplication(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    KeepTemporaryFilesInMemory();
    LeakCheckOffByDefault(argc, argv);
    // Never destroyed: the fuzzer ends the process with exit(), after which
    // the application's clean-up would run on torn-down thread storage.
    static QApplication *app = new QApplication(*argc, *argv);
    Q_UNUSED(app);
    // Pages the inputs name are never fetched: the engine's processes
    // would take the run over.
    platform::WebView::SetEngineAllowed(false);
}

// Building the client's window is the slow part, so one client serves the
// whole run: the windows an input made go with it and every subsystem's
// state starts afresh. Never destroyed, as the application: at exit the
// network's globals are gone before a socket still looking up its host
// would be.
inline TestClient &ClientAtItsStart()
{
    static TestClient &t = []() -> TestClient & {
        auto *client = new TestClient;
        client->MarkStart();
        return *client;
    }();
    t.ResetToStart();
    t.app.ends = 0;
    // Every reading moves the clock on, so the animations' event-loop
    // waits end at once instead of waiting for a clock that stands still.
    t.clock.stepPerRead = 0.05;
    return t;
}

} // namespace fuzzing
