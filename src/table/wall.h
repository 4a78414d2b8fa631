#pragma once

#include <QPointF>

struct Client;

// The 108 tile images are the 108 places of the wall: an image's index is
// its wall place, and it keeps that index when its tile moves into a hand,
// a meld or a river.
namespace NewGame {

// Side (the screen position the wall lies in front of), stack (0 to 8 along
// the side, clockwise on the screen) and row (0 the highest on the screen)
// of a wall place.
constexpr int WallSideOf(int place) { return place / 27; }
constexpr int WallStackOf(int place) { return place % 27 / 3; }
constexpr int WallRowOf(int place) { return place % 3; }

// Sizes and places the 108 images as the wall, sets their stacking order and
// the four positions' hand and river anchors. Pictures and visibility stay.
void LayoutWall(Client &c);

// The top of the own concealed hand's row, in the tile sprites' parent's
// pixels: where the hand stands whether a hand is dealt yet or not.
double OwnHandTop(const Client &c);

// The wall's two ends for a hand: the head at the place the dice count to
// along the dealer's side of the wall (dealerPosition the dealer's screen
// position, -1 unknown: counted from the own side), the tail 105 places
// further on.
int WallHeadFor(int d0, int d1, int dealerPosition);
void SetWallEnds(Client &c, int d0, int d1, int dealerPosition);

// The hand's wall values afresh: every place back in the wall, no kong die,
// no concealed kong or peeked tile kept, no settlement row taken in.
void StartWallValues(Client &c);

// The start of a hand: the wall grows stack by stack on all four sides
// (letting the event loop run between the stacks), the hall hears that the
// hand has started, and the hand's wall values start afresh. False when
// the table was left while the wall grew: the animation stops there.
[[nodiscard]] bool BuildWall(Client &c);

} // namespace NewGame
