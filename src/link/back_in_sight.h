#pragma once

struct Client;

namespace General {

// The hidden table is back in front of the player: what came meanwhile
// shows (the sheet, with its ready countdown whole; the horse notice while
// its seconds run; a prompt still waiting for its answer), and an offer's
// or the 出争 question's clock that started out of sight, with the hidden
// table's single second, starts again with its full seconds, so that the
// buttons the player now sees mean what they say for as long as they say.
void TableBackInSight(Client &c);

} // namespace General
