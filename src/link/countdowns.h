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

// The question still open (an offer, an own turn or its kong choice, the
// 出争 question) as the table hides and comes back. Hidden, it is answered
// as the hidden table answers the questions that come later, after its
// single second; back in sight, it shows the seconds it still has,
// counted from when it was put on the table.
bool QuestionOpen(const Client &c);
void QuestionOutOfSight(Client &c);
void QuestionBackInSight(Client &c);
} // namespace General
