// Arbitrary bytes from the server: cut into arrivals of arbitrary sizes,
// stored through the arrival handler, then taken off the receive ring by the
// main tick and dispatched, with and without the props plug-in running.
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
    if (size < 2)
        return 0;
    TestClient &t = fuzzing::ClientAtItsStart();
    // A fresh plug-in for every input: nothing it recorded stays.
    static PluginRecorder *fresh = nullptr;
    delete fresh;
    fresh = new PluginRecorder;
    PluginRecorder &plugin = *fresh;
    const std::uint8_t mode = data[0];
    t.c().results.Prop_GameDllState = mode & 1 ? 1 : 0;
    t.c().results.Prop_Dll = &plugin;
    t.c().link.holdLeaveMsgs = mode & 2;
    t.c().table.inHand = mode & 4;
    t.c().table.custom[0].Seat = std::uint8_t(1 << (mode >> 6));
    t.hall.present = mode & 8;
    // A watched table takes the deal, discards and claims into the onlooker
    // view, with the watched hand face down or face up.
    t.c().link.onlookerMode = mode & 16;
    t.c().link.users[0].HandShown = mode & 32 ? 1 : 0;

    // The second byte picks the arrival size; the rest is the stream.
    t.PlayStream(std::span<const std::uint8_t>(data + 2, size - 2), 1 + data[1] * 3u);
    return 0;
}
