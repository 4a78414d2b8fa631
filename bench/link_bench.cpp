// The frame codec, the rings and the receive-and-dispatch path of the tick.
#include "link/commands.h"
#include "link/dispatcher.h"
#include "link/frame.h"
#include "link/frame_io.h"
#include "link/rings.h"
#include "test_client.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace {

wire::Frame Sample()
{
    RawFrame raw;
    raw.Cmd(CMD_DISCARD).Set(6, {4}).Set(14, {0x40, 0x15}).Key(0x12, 0x34);
    return raw.bytes;
}

void EncodeFrame(benchmark::State &state)
{
    wire::InfoRecord rec{CMD_CLAIM, 0, 4, 0, {8, 0x2015, 0x2015, 0x2015}};
    for (auto _ : state) {
        wire::Frame f = wire::EncodeFrame(rec, {0x12, 0x34});
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(EncodeFrame);

void DecodeHeader(benchmark::State &state)
{
    const wire::Frame f = Sample();
    for (auto _ : state) {
        wire::InfoRecord info = wire::DecodeHeader(f);
        benchmark::DoNotOptimize(info);
    }
}
BENCHMARK(DecodeHeader);

// A frame through a ring and out again, wrapping round the ring's end.
void RingFrameRoundTrip(benchmark::State &state)
{
    wire::ByteRing ring(wire::RING_SIZE);
    const wire::Frame f = Sample();
    for (auto _ : state) {
        ring.Append(f);
        wire::Frame out = ring.TakeFrame();
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * wire::FRAME_SIZE);
}
BENCHMARK(RingFrameRoundTrip);

// Socket arrivals of a given size appended byte by byte, as the arrival
// handler stores them.
void RingArrival(benchmark::State &state)
{
    wire::ByteRing ring(wire::RING_SIZE);
    const std::vector<std::uint8_t> chunk(std::size_t(state.range(0)), 0x5A);
    for (auto _ : state) {
        ring.AppendUntilFull(chunk);
        ring.read = ring.write;
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(RingArrival)->Arg(272)->Arg(4096);

void SendCommandIntoRing(benchmark::State &state)
{
    TestClient t;
    wire::InfoRecord rec{CMD_DISCARD, 0, 4, 0, {0, 0, 0, 0x4015}};
    for (auto _ : state) {
        General::SendCommand(t.c(), rec);
        t.c().link.sendRing.read = t.c().link.sendRing.write;
    }
}
BENCHMARK(SendCommandIntoRing);

// A client whose unhandled frames go to a recording plug-in, and such a
// frame.
struct PluginTable {
    PluginTable()
    {
        t.c().results.Prop_GameDllState = 1;
        t.c().results.Prop_Dll = &plugin;
        raw.Cmd(11).Key(1, 2);
    }
    TestClient t;
    PluginRecorder plugin;
    RawFrame raw;
};

// Take a frame off the ring, unpack it and dispatch it to the plug-in.
void ReceiveAndDispatch(benchmark::State &state)
{
    PluginTable table;
    auto &[t, plugin, raw] = table;
    for (auto _ : state) {
        t.c().link.recvRing.Append(raw.bytes);
        General::ReceiveFrame(t.c());
        General::DispatchCommand(t.c());
        plugin.frames.clear();
    }
}
BENCHMARK(ReceiveAndDispatch);

// A server that streams: one frame arrives through the arrival handler
// between every two ticks, and each tick takes one frame off the ring.
// One frame stored and handled each tick, for as long as the benchmark
// runs; what the plug-in is handed is dropped now and then.
void FrameEveryTick(benchmark::State &state, PluginTable &table)
{
    auto &[t, plugin, raw] = table;
    for (auto _ : state) {
        General::StoreArrival(t.c(), raw.bytes);
        t.Tick();
        if (plugin.frames.size() > 1000)
            plugin.frames.clear();
    }
    state.counters["unread"] = double(t.c().link.recvRing.Unread());
}

void ArrivalEveryTick(benchmark::State &state)
{
    PluginTable table;
    FrameEveryTick(state, table);
}
BENCHMARK(ArrivalEveryTick);

// A departure held over a hand's end, and frames of these commands that
// came behind it, taken off the ring.
void HoldADeparture(TestClient &t, std::initializer_list<int> behind = {})
{
    t.c().link.holdLeaveMsgs = true;
    RawFrame left;
    left.Cmd(CMD_PLAYER_LEFT).Set(6, {2});
    General::StoreArrival(t.c(), left.bytes);
    for (int cmd : behind) {
        RawFrame f;
        f.Cmd(cmd);
        General::StoreArrival(t.c(), f.bytes);
    }
    t.Tick(2 + 2 * int(behind.size()));
}

// The same stream while a departure is held over a hand's end: each frame
// is looked at before it is taken, and passes the held departure.
void ArrivalBehindAHeldDeparture(benchmark::State &state)
{
    PluginTable table;
    HoldADeparture(table.t);
    FrameEveryTick(state, table);
}
BENCHMARK(ArrivalBehindAHeldDeparture);

// The stream once the next hand waits behind a held departure: each frame
// is looked at against all those set aside before it, then set aside
// behind them, up to as many as the argument before they are cleared.
void ArrivalBehindAWaitingHand(benchmark::State &state)
{
    PluginTable table;
    auto &t = table.t;
    for (auto _ : state) {
        if (t.c().link.heldLeaves.size() < 2 || t.c().link.heldLeaves.size() >= std::size_t(state.range(0))) {
            state.PauseTiming();
            t.c().link.heldLeaves.clear();
            HoldADeparture(t, {CMD_HAND_START});
            state.ResumeTiming();
        }
        General::StoreArrival(t.c(), table.raw.bytes);
        t.Tick();
    }
    state.counters["held"] = double(t.c().link.heldLeaves.size());
}
BENCHMARK(ArrivalBehindAWaitingHand)->Arg(16)->Arg(200);

} // namespace
