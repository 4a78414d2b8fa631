// The main tick's props pump: an idle plug-in (nothing queued), and a burst
// of texts and packets fetched and carried out in one tick.
#include "results/props_bridge.h"
#include "test_client.h"
#include "window/chat_log.h"

#include <QListWidget>

#include <benchmark/benchmark.h>

namespace {

struct Running {
    Running()
    {
        t.c().results.Prop_Dll = &plugin;
        t.c().results.Prop_GameDllState = PROP_RUNNING;
        t.c().results.Prop_PumpOn = true;
    }
    PluginRecorder plugin;
    TestClient t;
};

void PropPumpIdle(benchmark::State &state)
{
    Running r;
    for (auto _ : state)
        benchmark::DoNotOptimize(Mod_Prop::PumpMessages(r.t.c()));
}
BENCHMARK(PropPumpIdle);

// A burst of `range(0)` messages, half texts and half packets to the server.
void PropPumpBurst(benchmark::State &state)
{
    Running r;
    Client &c = r.t.c();
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        r.plugin.outbox.clear();
        for (int i = 0; i < n; ++i) {
            PluginRecorder::Message m;
            m.kind = i % 2 ? platform::PropsPlugin::PROPMSG_PACKET : platform::PropsPlugin::PROPMSG_TEXT;
            m.text = QStringLiteral("道具消息 %1").arg(i);
            m.packet[3] = 45;
            r.plugin.outbox.push_back(m);
        }
        c.link.sendRing.Clear();
        Forms::ChatLog(c).Text1->clear();
        state.ResumeTiming();
        Mod_Prop::PumpMessages(c);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(PropPumpBurst)->Arg(8)->Arg(32);

} // namespace
