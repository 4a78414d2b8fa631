// A hand joined under way: CMD_HAND_STATE and the four CMD_TABLE_SNAPSHOT
// frames through the dispatcher into a seated client's table offscreen,
// for a full table (melds, a kong, one-tile kongs, long rivers).
#include "../tests/table/hand_fixture.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// One bit per seat: these values go into the frames as masks, not as indexes from 0 to 3.
constexpr int kOwn = 1, kRight = 2, kTop = 4, kLeft = 8;

struct Seat {
    int mask;
    std::vector<int> exposed, concealed;
    // Only a count goes into the frame; no codes are sent for the discarded tiles.
    int discards;
};

const std::vector<Seat> kSeats = {
    {kOwn, {0x41, 0x41, 0x41, 0x15}, {0x81, 0x82, 0x83, 0x25, 0x25, 0x27, 0x28, 0x29, 0x45, 0x46}, 12},
    {kRight, {0x23, 0x23, 0x23, 0x23}, {0x11, 0x11, 0x12, 0x13, 0x14, 0x84, 0x85, 0x86, 0x87, 0x88}, 11},
    {kTop, {0x87}, {0x21, 0x22, 0x24, 0x26, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39}, 12},
    {kLeft, {0x44, 0x44, 0x44, 0x89, 0x89, 0x89}, {0x42, 0x43, 0x47, 0x48, 0x49, 0x16, 0x17}, 11},
};

std::vector<RawFrame> Frames()
{
    std::vector<RawFrame> frames;
    RawFrame state;
    state.Cmd(CMD_HAND_STATE).Set(6, {kOwn}).Set(8, {0, 3, 0, 4, 0, 0x87, 0, 0x86});
    frames.push_back(state);
    // Summed over all seats before any snapshot is built, since the four frames carry the same
    // total: 1 + 55 exposed or concealed tiles + 46 discards = 102.
    int head = 1;
    for (const Seat &s : kSeats)
        head += int(s.exposed.size() + s.concealed.size()) + s.discards;
    for (const Seat &s : kSeats) {
        RawFrame f;
        f.Cmd(CMD_TABLE_SNAPSHOT).Set(6, {s.mask}).Set(7, {s.discards}).Set(10, {0, head}).Set(14, {0, 1});
        // Runs on through both loops, so concealed pairs follow the exposed ones: with four
        // exposed tiles at 16 to 23, the first concealed pair lands at 24.
        int g = 0;
        for (int code : s.exposed)
            f.Set(16 + 2 * g++, {0x20, code});
        for (int code : s.concealed)
            f.Set(16 + 2 * g++, {0x10, code});
        frames.push_back(f);
    }
    return frames;
}

void SnapshotRestore(benchmark::State &state)
{
    const std::vector<RawFrame> frames = Frames();
    for (auto _ : state) {
        state.PauseTiming();
        // A new client each round, as the frames must restore into a table not yet filled by them.
        auto t = PlayingClient(0, kOwn);
        state.ResumeTiming();
        for (const RawFrame &f : frames)
            Dispatch(*t, f);
        state.PauseTiming();
        if (CountTiles(t->c()) != 108) {
            state.SkipWithError("the restored table lost tiles");
            return;
        }
        // Destroyed while the clock is paused, so teardown stays out of the measured time.
        t.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(SnapshotRestore)->Unit(benchmark::kMicrosecond);

} // namespace
