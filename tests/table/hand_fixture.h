#pragma once

// A seated client in a hand, and the server's frames of play byte by byte
// as they travel: deal, draw, wild tile, offers, discards, claims.
#include "link/commands.h"
#include "link/rings.h"
#include "screen_sizes.h"
#include "table/tiles.h"
#include "table_fixture.h"

#include <algorithm>
#include <array>
#include <vector>

// Seated at server seat `ownIndex`, a hand started with `dealerMask`
// dealing, logged in and with the start button down (as after the ready).
inline std::unique_ptr<TestClient> PlayingClient(int ownIndex = 0, int dealerMask = 1, QSize screen = kLargeScreen)
{
    auto t = SeatedClientOn(screen);
    SeatTable(*t, ownIndex);
    RawFrame settled;
    settled.Cmd(CMD_CONTINUE).Set(6, {dealerMask}).Set(15, {2});
    Dispatch(*t, settled);
    Dispatch(*t, HandStartFrame(dealerMask, 3, 4));
    t->c().link.loggedIn = true;
    t->c().window.buttonPressed[2] = true;
    t->c().link.sendRing.read = t->c().link.sendRing.write;  // forget what start-up queued
    return t;
}

inline RawFrame DealFrame(const std::vector<int> &twelve)
{
    RawFrame f;
    f.Cmd(CMD_DEAL).Set(11, {12});
    for (std::size_t k = 0; k < twelve.size() && k < 12; ++k)
        f.Set(int(16 + 2 * k), {twelve[k] & 15, twelve[k] >> 4});
    return f;
}
inline RawFrame DrawFrame(int seat, int tile = 0)
{
    RawFrame f;
    f.Cmd(CMD_DRAW).Set(6, {seat}).Set(15, {tile});
    return f;
}
inline RawFrame LaiZiFrame(int wild, int flipped, int lianLai = 0)
{
    RawFrame f;
    f.Cmd(CMD_LAIZI).Set(11, {lianLai}).Set(13, {wild}).Set(15, {flipped});
    return f;
}
inline RawFrame OfferFrame(int seat, int mask, int seconds = 8)
{
    RawFrame f;
    f.Cmd(CMD_CLAIM_OFFER).Set(6, {seat}).Set(9, {mask}).Set(100, {seconds});
    return f;
}
inline RawFrame DiscardFrame(int seat, int tile)
{
    RawFrame f;
    f.Cmd(CMD_DISCARD).Set(6, {seat}).Set(15, {tile});
    return f;
}
inline RawFrame ClaimFrame(int seat, int op, int t1, int t2, int t3, int die = 0)
{
    RawFrame f;
    f.Cmd(CMD_CLAIM).Set(6, {seat}).Set(9, {op}).Set(11, {t1}).Set(13, {t2}).Set(15, {t3}).Set(16, {die});
    return f;
}
// Up to four hidden tiles of a seat at the hand's end, value(0) to
// value(3), and the wall tiles of the first such frame.
inline RawFrame RevealFrame(int seat, std::array<int, 4> v, std::array<int, 5> wall = {})
{
    RawFrame f;
    f.Cmd(CMD_REVEAL).Set(6, {seat});
    for (int k = 0; k < 4; ++k)
        f.Set(9 + 2 * k, {v[std::size_t(k)]});
    for (int k = 0; k < 5; ++k)
        f.Set(16 + k, {wall[std::size_t(k)]});
    return f;
}
// A seat's hidden tiles in as many frames as they take, four at a time,
// each frame's tiles used from value(3) down.
inline void RevealSeat(TestClient &t, int seat, const std::vector<int> &tiles, std::array<int, 5> wall = {})
{
    for (std::size_t k = 0; k < tiles.size(); k += 4) {
        std::array<int, 4> v{};
        for (std::size_t j = 0; j < 4 && k + j < tiles.size(); ++j)
            v[3 - j] = tiles[k + j];
        Dispatch(t, RevealFrame(seat, v, k == 0 ? wall : std::array<int, 5>{}));
    }
}

// A frame the client queued for the server, as the server reads it.
struct Sent {
    int cmd = 0;
    int seat = 0;
    std::array<int, 4> v{};
    bool operator==(const Sent &) const = default;
};
inline std::vector<Sent> TakeSent(TestClient &t)
{
    std::vector<Sent> out;
    auto &ring = t.c().link.sendRing;
    while (ring.Unread() >= wire::FRAME_SIZE) {
        const wire::Frame f = ring.TakeFrame();
        Sent s;
        s.cmd = f[3];
        s.seat = f[6];
        for (int k = 0; k < 4; ++k)
            s.v[std::size_t(k)] = f[std::size_t(8 + 2 * k)] << 8 | f[std::size_t(9 + 2 * k)];
        out.push_back(s);
    }
    return out;
}
inline Sent Pass(int seat) { return {CMD_CLAIM, seat, {OP_PASS, 0, 0, 0}}; }
inline Sent Discard(int seat, int tile) { return {CMD_DISCARD, seat, {0, 0, 0, tile | 0x4000}}; }

inline std::vector<int> OwnHand(const Client &c)
{
    const SeatRecord &s = c.table.custom[0];
    std::vector<int> hand;
    for (int k = s.HandStart; k < s.HandStart + s.HandCount; ++k)
        hand.push_back(s.Slot[std::size_t(k)].Tile);
    return hand;
}
inline std::vector<int> Sorted(std::vector<int> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// Where the 108 tiles are, as the comment on TableState says.
inline int CountTiles(const Client &c)
{
    const TableState &t = c.table;
    int n = 0;
    for (std::int16_t taken : t.wallTaken)
        n += taken == 0;
    n += t.laiZiTile >= 0 ? 1 : 0;
    for (int p = 0; p < 4; ++p)
        n += t.custom[std::size_t(p)].HandCount + 3 * t.melds[std::size_t(p)] + t.meldExtras[std::size_t(p)] +
             t.riverCount[std::size_t(p)];
    return n + (t.pendingDiscard ? 1 : 0);
}

// The deal as the server sends it: twelve own tiles, the four thirteenth
// tiles from the dealer on, the dealer's fourteenth, then the wild tile.
// `own` holds the own 13 (14 for the dealer) tiles.
inline void DealHand(TestClient &t, const std::vector<int> &own, int ownMask, int dealerMask, int wild, int flipped)
{
    Dispatch(t, DealFrame({own.begin(), own.begin() + 12}));
    int seat = dealerMask;
    for (int i = 0; i < 4; ++i) {
        Dispatch(t, DrawFrame(seat, seat == ownMask ? own[12] : 0));
        seat = seat == 8 ? 1 : seat * 2;
    }
    Dispatch(t, DrawFrame(dealerMask, dealerMask == ownMask ? own[13] : 0));
    Dispatch(t, LaiZiFrame(wild, flipped));
}

// The robots of a table seated at server seat 0 (own mask 1, the hand
// dealt) play on to the hand's end with their tiles spread as far as a
// hand takes them: each lays two red-dragon and two wild one-tile kongs and
// three pungs, and discards two rows; the left player wins on the top
// player's discard, every other hand is revealed, and each robot's 出争
// mark stands beside its seat.
inline void SpreadHandToItsEnd(TestClient &t, int wild)
{
    constexpr int right = 2, top = 4, left = 8;
    const int robots[] = {right, top, left};
    for (int r : robots) {
        for (int tile : {int(TILE_HONGZHONG), int(TILE_HONGZHONG), wild, wild}) {
            Dispatch(t, DrawFrame(r));
            Dispatch(t, ClaimFrame(r, OP_SINGLE_GANG, 0, 0, tile, 2));
        }
        Dispatch(t, DrawFrame(r));
        Dispatch(t, DiscardFrame(r, 0x11));
    }
    // Each robot pungs the discard of the one before it, three times.
    for (int tile : {0x21, 0x22, 0x23})
        for (std::size_t i = 0; i < 3; ++i) {
            const int before = robots[(i + 2) % 3];
            Dispatch(t, DrawFrame(before));
            Dispatch(t, DiscardFrame(before, tile));
            Dispatch(t, ClaimFrame(robots[i], OP_PENG, tile, tile, tile));
            Dispatch(t, DiscardFrame(robots[i], 0x31));
        }
    for (int turn = 0; turn < 10; ++turn)
        for (int r : robots) {
            Dispatch(t, DrawFrame(r));
            Dispatch(t, DiscardFrame(r, 0x32 + turn % 7));
        }
    Dispatch(t, DrawFrame(top));
    Dispatch(t, DiscardFrame(top, 0x29));
    Dispatch(t, ClaimFrame(left, OP_HU, 0, 0, 0x29));
    for (int r : robots) {
        const int p = r == right ? 3 : r == top ? 2 : 1;
        RevealSeat(t, r, std::vector<int>(std::size_t(t.c().table.custom[std::size_t(p)].HandCount), 0x41));
    }
    // Two seconds of the main tick: the win's claim bubble and word go.
    t.Tick(40);
    // The 出争 marks as they stand where a seat claimed nothing since it
    // declared (a claim's bubble takes the mark's place).
    for (int r : robots) {
        RawFrame declared;
        declared.Cmd(CMD_CHUZHENG).Set(6, {r}).Set(14, {0, 1});
        Dispatch(t, declared);
    }
}
