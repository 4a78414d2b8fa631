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

// Files the image lastDiscardImage into the river of screen position q at
// the river's cursor, records it and moves the cursor on: rows of eight,
// each tile stacked as live play lays it.
void FileIntoRiver(Client &c, int q);

// The river tile size of every screen position.
void SetRiverSizes(Client &c);

// The dispatcher's CMD_DISCARD case.
void OnDiscard(Client &c);

} // namespace Operate
