#pragma once

struct Client;

namespace General {

// The hidden table is back in front of the player: what came meanwhile
// shows (the sheet, with what is left of its ready countdown; the horse
// notice while its seconds run; a prompt still waiting for its answer), and
// a question still open shows the seconds the server still gives it, so
// that the buttons the player now sees mean what they say for as long as
// they say. One the hidden table has answered is gone for good.
void TableBackInSight(Client &c);

} // namespace General
