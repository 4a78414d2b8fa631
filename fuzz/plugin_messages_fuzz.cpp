// Arbitrary messages from the props plug-in (a library of its own, so its
// messages are outside bytes too): texts, tips with their geometry, packets
// for the server, whispers, keys and cards, each with what the plug-in may
// put beside it, handed out by the plug-in as the interface does and carried
// out by the main tick's pump; then its end-of-hand sheet lines and gold.
#include "results/results_state.h"
#include "long_lived_client.h"
#include "window/main_form.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Reads the input from the front; past its end every read is 0.
struct Reader {
    const std::uint8_t *at;
    std::size_t left;
    std::uint8_t Byte()
    {
        if (left == 0)
            return 0;
        --left;
        return *at++;
    }
    std::int32_t Int()
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t(Byte()) << (8 * i);
        return std::int32_t(v);
    }
    QString Text()
    {
        const std::size_t wanted = Byte();
        const std::size_t n = std::min(wanted, left);
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(at), qsizetype(n));
        at += n;
        left -= n;
        return text;
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzing::StartOffscreenApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    TestClient &t = fuzzing::ClientAtItsStart();
    // A fresh plug-in for every input: nothing it was handed stays.
    static PluginRecorder *fresh = nullptr;
    delete fresh;
    fresh = new PluginRecorder;
    PluginRecorder &plugin = *fresh;

    Reader in{data, size};
    const std::uint8_t mode = in.Byte();
    ResultsState &r = t.c().results;
    r.Prop_Dll = &plugin;
    r.Prop_GameDllState = mode & 1 ? PROP_BOXES : PROP_RUNNING;
    r.Prop_PumpOn = true;
    t.c().table.inHand = mode & 2;
    t.c().link.onlookerMode = mode & 4;
    t.c().table.custom[0].Seat = std::uint8_t(1 << (mode >> 6));
    // The sheet waits for the plug-in's lines and gold.
    if (mode & 8) {
        r.Prop_ScoreWait = true;
        r.Prop_ScoreMsg = mode & 16;
        r.Prop_ScoreState = 1;
        for (QString &line : plugin.scoreLines)
            line = in.Text();
        for (double &gold : plugin.scoreGold)
            gold = double(in.Int()) / 100.0;
    }

    // Messages, handed out in batches: a batch is what CheckSendBuff counts
    // on one tick.
    while (in.left > 0 && !t.app.Ended()) {
        const std::uint8_t head = in.Byte();
        const int batch = 1 + (head & 7);
        for (int i = 0; i < batch && in.left > 0; ++i) {
            PluginRecorder::Message m;
            const std::uint8_t kind = in.Byte();
            m.kind = int(kind % 8) - 1;
            m.text = in.Text();
            m.values.resize(in.Byte() % 8);
            for (std::int32_t &v : m.values)
                v = in.Int();
            if (kind & 0x80)
                for (std::int32_t &v : m.values2)
                    v = in.Int();
            if (m.kind == 2) {
                const std::size_t wanted = std::min<std::size_t>(in.Byte(), 272);
                const std::size_t n = std::min(wanted, in.left);
                std::memcpy(m.packet.data(), in.at, n);
                in.at += n;
                in.left -= n;
            }
            plugin.outbox.push_back(std::move(m));
        }
        t.Tick(1 + (head >> 6));
        // The tip's own timer, as its interval would have run it.
        if (head & 0x20)
            t.c().form->TimerProp_Timer();
    }
    t.Tick(2);
    return 0;
}
