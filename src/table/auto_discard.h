#pragma once

struct Client;

namespace AI {
// Plays for the player whose turn countdown ran out: clears the claim and
// choice controls, passes on an unanswered offer and, in the own turn,
// discards the tile drawn last.
void AutoDiscard(Client &c);
} // namespace AI
