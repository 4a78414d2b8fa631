#pragma once

struct Client;

// Where the tiles of a seat lie on the table, from its anchors (HandX,
// HandY) and the tile size of its position as it is set now. One place for
// the live hand flow and for a table rebuilt from a snapshot, so that both
// lay the same tile in the same spot.
namespace TilePlaces {

// Hand anchors of the four positions on the 1024 x 768 layout.
inline constexpr int kHandAnchor[4][2] = {{19, 564}, {163, 192}, {842, 122}, {942, 560}};
// How far a chosen tile of the own hand stands above the others, in pixels.
inline constexpr int kOwnTileRaise = 10;

// The tile size of every position as its concealed hand stands, and as
// its melds lie.
void SetHandSizes(Client &c);
void SetMeldSizes(Client &c);

struct Place {
    double left, top;
};

// Slot v of the concealed hand of screen position p.
Place HandSlot(Client &c, int p, int v);

// The same with the standing hand's tile size, whatever size is set now.
Place StandingHandSlot(Client &c, int p, int v);

// Slot i of the melds of screen position p (the melds' tile size set).
Place MeldSlot(Client &c, int p, int i);

// The n-th (from 0) one-tile kong of the red dragon, or of the wild tile
// when `wild`, of screen position p; each lies 18 rows above the one before.
Place SingleKong(Client &c, int p, bool wild, int n);

// A tile added to the pung of screen position p whose middle tile is in
// slot `mid`: it lies raised over that tile.
Place AddedKong(Client &c, int p, int mid);

} // namespace TilePlaces
