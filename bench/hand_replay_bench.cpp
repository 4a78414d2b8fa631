// One whole hand replayed from the server's frames through the dispatcher
// into a table window offscreen (no timers run; pauses cost no time), and
// the pointer-move path over the own hand.
#include "../tests/table/hand_fixture.h"
#include "table/seat.h"
#include "window/main_form.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int kOwn = 1, kRight = 2, kTop = 4, kLeft = 8;
const std::vector<int> kHand = {0x41, 0x41, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83, 0x25, 0x25, 0x27, 0x28, 0x29, 0x45};

// Draws cycle through the suits so the own hand keeps changing.
int DrawnTile(int n) { return (n % 3 == 0 ? 0x20 : n % 3 == 1 ? 0x40 : 0x80) | (1 + n % 9); }

int FirstOwnImage(const Client &c)
{
    const SeatRecord &own = c.table.custom[0];
    return own.Slot[std::size_t(own.HandStart + own.HandCount - 1)].ImgIndex;
}

// The deal, the wild tile and forty-eight turns in seat order: each seat
// draws and discards (the own seat by a click), the left seat pungs one
// discard and the top seat kongs another and draws its replacement.
void PlayHand(TestClient &t)
{
    Client &c = t.c();
    DealHand(t, kHand, kOwn, kOwn, 0x87, 0x86);
    const int order[4] = {kOwn, kRight, kTop, kLeft};
    auto next = [&](int seat) { return order[(std::find(order, order + 4, seat) - order + 1) % 4]; };
    int n = 0;
    int seat = kOwn;
    bool drawn = true;  // the dealer starts with fourteen
    for (int turn = 0; turn < 48; ++turn) {
        int tile = DrawnTile(n++);
        if (!drawn)
            Dispatch(t, DrawFrame(seat, seat == kOwn ? tile : 0));
        drawn = false;
        if (seat == kOwn) {
            Dispatch(t, OfferFrame(kOwn, OP_PASS));
            const int image = FirstOwnImage(c);
            tile = c.table.custom[0].Slot[std::size_t(General::FindHandSlot(c.table.custom[0], image))].Tile;
            c.form->MJ_Image_MouseDown(image, 1, 0, 0, 0);
        }
        Dispatch(t, DiscardFrame(seat, tile));
        if (turn == 14 && seat == kTop) {
            Dispatch(t, ClaimFrame(kLeft, OP_PENG, tile, tile, tile));
            seat = kLeft;
            drawn = true;
            continue;
        }
        if (turn == 25 && seat == kRight) {
            Dispatch(t, ClaimFrame(kTop, OP_GANG, tile, tile, tile, 3));
            seat = kTop;
            continue;  // its replacement is its draw
        }
        seat = next(seat);
    }
    t.c().link.sendRing.read = t.c().link.sendRing.write;
}

void HandReplay(benchmark::State &state)
{
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto t = PlayingClient(0, kOwn);
        const int before = t->c().link.recvRing.read;
        state.ResumeTiming();
        PlayHand(*t);
        state.PauseTiming();
        frames = (t->c().link.recvRing.read - before + t->c().link.recvRing.Size()) % t->c().link.recvRing.Size() / 272;
        const bool lost = CountTiles(t->c()) != 108;
        t.reset();
        state.ResumeTiming();
        if (lost) {
            state.SkipWithError("a tile was lost");
            break;
        }
    }
    state.counters["frames"] = frames;
}
BENCHMARK(HandReplay)->Unit(benchmark::kMillisecond);

// The pointer resting on a raised tile: nothing is moved or reloaded.
void PointerRestsOnARaisedTile(benchmark::State &state)
{
    auto t = PlayingClient(0, kOwn);
    DealHand(*t, kHand, kOwn, kOwn, 0x87, 0x86);
    const int image = FirstOwnImage(t->c());
    t->c().form->MJ_Image_MouseMove(image, 0, 0, 5, 5);
    for (auto _ : state)
        t->c().form->MJ_Image_MouseMove(image, 0, 0, 5, 5);
}
BENCHMARK(PointerRestsOnARaisedTile);

// The pointer moving from one hand tile to the next and back.
void PointerCrossesTwoTiles(benchmark::State &state)
{
    auto t = PlayingClient(0, kOwn);
    DealHand(*t, kHand, kOwn, kOwn, 0x87, 0x86);
    const SeatRecord &own = t->c().table.custom[0];
    const int a = own.Slot[std::size_t(own.HandStart)].ImgIndex;
    const int b = own.Slot[std::size_t(own.HandStart + 1)].ImgIndex;
    for (auto _ : state) {
        t->c().form->MJ_Image_MouseMove(a, 0, 0, 5, 5);
        t->c().form->MJ_Image_MouseMove(b, 0, 0, 5, 5);
    }
}
BENCHMARK(PointerCrossesTwoTiles);

// The pointer over the bare table with no tile raised.
void PointerOverTheTable(benchmark::State &state)
{
    auto t = PlayingClient(0, kOwn);
    DealHand(*t, kHand, kOwn, kOwn, 0x87, 0x86);
    for (auto _ : state)
        t->c().form->Pic1_MouseMove(0, 0, 500, 300);
}
BENCHMARK(PointerOverTheTable);

} // namespace
