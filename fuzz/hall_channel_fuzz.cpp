// Arbitrary bytes from the hall's socket, in arbitrary pieces: every whole
// message is taken off the front and handed to a long-lived client's window
// procedure, whose answers (state queries, leaving the table, a new
// connection and login) then run their course over a few ticks.
#include "link/hall_link.h"
#include "platform/hall_channel.h"
#include "long_lived_client.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzing::StartOffscreenApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    TestClient &t = fuzzing::ClientAtItsStart();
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
