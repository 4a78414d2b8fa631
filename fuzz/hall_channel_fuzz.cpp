// Arbitrary bytes from the hall's socket, in arbitrary pieces: every whole
// message is taken off the front and handed to a long-lived client's window
// procedure, whose answers (state queries, leaving the table, a new
// connection and login) then run their course over a few ticks.
#include "link/hall_link.h"
#include "platform/hall_channel.h"
#include "platform/web_view.h"
#include "test_client.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: the fuzzer ends the process with exit().
    static QApplication *app = new QApplication(*argc, *argv);
    Q_UNUSED(app);
    platform::WebView::SetEngineAllowed(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Never destroyed, as the application: at exit the network's
    // globals are gone before a socket still looking up its host would be.
    static TestClient &t = []() -> TestClient & {
        auto *client = new TestClient;
        client->MarkStart();
        return *client;
    }();
    t.ResetToStart();
    t.app.ends = 0;
    t.clock.stepPerRead = 0.05;
    t.hall.present = true;

    QByteArray pending;
    std::size_t at = 0;
    while (at < size && !t.app.Ended()) {
        const std::size_t n = std::min<std::size_t>(1 + data[at] % 17, size - at);
        pending.append(reinterpret_cast<const char *>(data + at), qsizetype(n));
        at += n;
        while (const auto m = hall_channel::TakeMessage(pending)) {
            if (hall_channel::Encode(*m).size() != hall_channel::kMessageSize)
                __builtin_trap();
            Api::WndProc(t.c(), m->msg);
            t.Tick(2);
        }
        if (pending.size() >= hall_channel::kMessageSize)
            __builtin_trap();
    }
    return 0;
}
