#pragma once

#include <array>
#include <cstdint>

struct Client;

namespace Operate {

// Takes tiles out of the wall into the hand of the seat with mask `seat`:
// a deal packet of four (count 4) or a single draw (count 1; a kong's
// replacement when the claim results asked for one). Only the own seat's
// codes are read: tiles[0..3] of a packet, tiles[3] of a draw.
void DealTiles(Client &c, int seat, int count, std::array<std::int16_t, 4> &tiles);

// The wall head has just given up tile image i (which lay at keptLeft,
// keptTop in the wall): marks it taken, moves the flipped tile when the head
// met the tail, and moves the head past taken places with the own draw's
// catch-up rule.
void AfterOwnHeadTake(Client &c, int i, int keptLeft, int keptTop);

// The wall's side of a deal or draw to any seat, for a table that lays
// its tiles its own way (the watched table): the place of a kong's
// replacement, marked taken (-1 when the wall has none left); and the
// bookkeeping after the head gave tile image i to screen position p in a
// packet of `count` (4 a deal packet, 1 a draw).
int TakeReplacementPlace(Client &c);
void AfterHeadTakeBy(Client &c, int i, int keptLeft, int keptTop, int p, int count);

// The dispatcher's CMD_DEAL and CMD_DRAW cases.
void OnDeal(Client &c);
void OnDraw(Client &c);

} // namespace Operate

namespace General {
// True when the place had already left the wall; otherwise marks it taken.
// A place outside the wall counts as taken.
bool MarkWallTaken(Client &c, int position);
bool IsWallTaken(const Client &c, int position);
} // namespace General
