#pragma once

struct Client;

namespace Operate {

// A discard of the seat with mask `seat`: its voice, and for another seat
// the tile face up in the table's centre, pending until the next deal or
// draw files it into the seat's river.
void ShowDiscard(Client &c, int seat, int tile);

// The step of every deal and draw call that files the pending discard into
// its river. The own discard waits for the seat that plays after the own
// seat (screen position 3).
void RiverStep(Client &c, int seat, int count);

// The dispatcher's CMD_DISCARD case.
void OnDiscard(Client &c);

} // namespace Operate
