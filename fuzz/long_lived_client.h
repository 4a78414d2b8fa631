// What the targets that drive a whole client share: an offscreen
// application and one client for the whole run, returned to its start
// before every input.
#pragma once

#include "platform/web_view.h"
#include "test_client.h"

#include <QApplication>

namespace fuzzing {

inline void StartOffscreenApplication(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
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
