#pragma once

struct Client;

namespace AI {
// Plays for the player whose turn countdown ran out: clears the claim and
// choice controls, passes on an unanswered offer and, in the own turn,
// lays a red dragon that the turn's offer allows, or else discards the tile
// drawn last.
void AutoDiscard(Client &c);

// Whether the time-out of the own turn lays a red dragon: the turn then
// goes on with the replacement tile and a countdown of its own.
bool LaysRedDragon(Client &c);
} // namespace AI
