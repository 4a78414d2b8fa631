#pragma once

struct Client;

// The timed steps of the main tick that keep time for the table and for the
// props plug-in. The plug-in steps answer true when they cut the tick short.
namespace General {
void ChoiceCountdownStep(Client &c);
void TurnCountdownStep(Client &c);
void ReadyCountdownStep(Client &c);
// The ready countdown's digits and clock picture, visible and in front, in
// the colour of the seconds left. Whatever clears the table while the
// countdown runs must not leave the player without it.
void ShowReadyCountdown(Client &c);
bool PropPumpStep(Client &c);
bool ScoreHandOffStep(Client &c);
void BoxCountdownStep(Client &c);
} // namespace General
