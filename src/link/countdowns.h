#pragma once

struct Client;

// The timed steps of the main tick that keep time for the table and for the
// props plug-in. The plug-in steps answer true when they cut the tick short.
namespace General {
void ChoiceCountdownStep(Client &c);
void TurnCountdownStep(Client &c);
void ReadyCountdownStep(Client &c);
bool PropPumpStep(Client &c);
bool ScoreHandOffStep(Client &c);
void BoxCountdownStep(Client &c);
} // namespace General
