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

// The seconds a question of the server (a claim offer, the 出争 question)
// leaves the player: `seconds` from the frame's arrival on the socket, the
// whole seconds it waited behind the table's pauses taken off, never below
// one. The turn clock's stamp is set so that its seconds fall due counted
// from that arrival.
int SecondsFromArrival(Client &c, int seconds);

// The question still open (an offer, an own turn or its kong choice, the
// 出争 question) as the table hides and comes back. Hidden, it is answered
// as the hidden table answers the questions that come later, after its
// single second; back in sight, it shows the seconds the server still
// gives it, counted from its frame's arrival.
bool QuestionOpen(const Client &c);
void QuestionOutOfSight(Client &c);
void QuestionBackInSight(Client &c);
} // namespace General
