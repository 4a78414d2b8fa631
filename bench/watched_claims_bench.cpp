// A watched table's claims through the dispatcher into the onlooker view,
// offscreen: a pung of a discard, an exposed kong, a concealed kong and a
// red-dragon kong, each laid from the tiles already on the table.
#include "../tests/onlooker/claim_fixture.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void WatchedClaims(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto table = std::make_unique<onlooker_test::WatchedTable>();
        onlooker_test::WatchedTable &w = *table;
        Client &c = w.c();
        w.DealAll(13);
        w.Deal(2, {0x24});
        w.Discard(2, 0x24);
        state.ResumeTiming();
        w.Pung(1, 0x24);
        state.PauseTiming();
        w.Discard(1, 0x41);
        w.Deal(0, {0x26});
        w.Discard(0, 0x26);
        state.ResumeTiming();
        w.Claim(3, OP_GANG, 0x26, 0x26, 0x26, 2);
        state.PauseTiming();
        w.Deal(2, {0x27});
        state.ResumeTiming();
        w.Claim(2, OP_ANGANG, 0x27, 0x27, 0x27, 3);
        state.PauseTiming();
        w.Deal(1, {TILE_HONGZHONG});
        state.ResumeTiming();
        w.Claim(1, OP_SINGLE_GANG, 0, 0, TILE_HONGZHONG, 4);
        state.PauseTiming();
        if (CountTiles(c) != 108) {
            state.SkipWithError("the watched table lost tiles");
            return;
        }
        table.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(WatchedClaims)->Unit(benchmark::kMicrosecond);

} // namespace
