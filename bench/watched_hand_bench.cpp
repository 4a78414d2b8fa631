// A watched hand replayed from the server's frames through the dispatcher
// into an onlooker's table offscreen: the deal into the four hands, then
// draws and discards round the table until the wall is nearly empty.
#include "../tests/onlooker/watch_fixture.h"

#include <benchmark/benchmark.h>

namespace {

const std::vector<int> kTwelve = {0x21, 0x22, 0x23, 0x24, 0x41, 0x42, 0x43, 0x44, 0x81, 0x82, 0x83, 0x29};

int Tile(int n) { return (n % 3 == 0 ? 0x20 : n % 3 == 1 ? 0x40 : 0x80) | (1 + n % 9); }

void WatchHand(TestClient &t)
{
    Dispatch(t, DealFrame(kTwelve));
    for (int seat : {1, 2, 4, 8})
        Dispatch(t, DrawFrame(seat, seat == 4 ? 0x25 : 0));
    Dispatch(t, DrawFrame(1));
    Dispatch(t, LaiZiFrame(0x87, 0x86));
    const int order[4] = {1, 2, 4, 8};
    for (int n = 0; n < 48; ++n) {
        const int seat = order[n % 4];
        if (n > 0)
            Dispatch(t, DrawFrame(seat, seat == 4 ? Tile(n) : 0));
        Dispatch(t, DiscardFrame(seat, Tile(n + 1)));
    }
}

void WatchedHandReplay(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto t = WatchingClient(2, 1);
        state.ResumeTiming();
        WatchHand(*t);
        state.PauseTiming();
        const bool lost = t->c().table.riverCount != std::array<int, 4>{12, 12, 12, 12};
        t.reset();
        state.ResumeTiming();
        if (lost) {
            state.SkipWithError("a discard did not reach its river");
            break;
        }
    }
}
BENCHMARK(WatchedHandReplay)->Unit(benchmark::kMillisecond);

} // namespace
