#pragma once

struct Client;

// What the onlooker view's displays share.
namespace Onlooker {

// The watched player shows the hand to onlookers (the visible-hand mode).
bool HandShown(const Client &c);

// The picture of a tile of the watched hand: its standing face while the
// hand is shown, else the standing back (also for a code that names no
// tile).
int WatchedPicture(const Client &c, int code);

} // namespace Onlooker
