#pragma once

struct Client;

// What the server decided for the own seat, whoever made the move: the
// player's click, the automatic play, or the server itself when the
// player let its patience run out. The table follows the server.
namespace Operate {

// Closes a claim offer, a kong choice or the 出争 question that is still
// open: its buttons and pictures go, its clock stops and no answer is sent
// any more (the server has moved past it). Nothing happens when none is
// open; the ready countdown is left alone.
void CloseOpenQuestion(Client &c);

// The own tile in hand slot `slot` goes to the centre of the table as the
// own discard, the hand closes the gap and is sorted again.
void DiscardFromHand(Client &c, int slot);

// The server's CMD_DISCARD for the own seat, `tile` its tile. When the
// hand still holds the turn's 3n + 2 tiles the server discarded for the
// player: that tile leaves the hand as his own discard would. When the
// player's own discard lies in the centre but the server let another tile
// go (his came too late), the two change places.
void FollowOwnDiscard(Client &c, int tile);

} // namespace Operate
