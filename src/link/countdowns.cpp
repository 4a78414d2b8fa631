#include "link/countdowns.h"

namespace General {
void ChoiceCountdownStep(Client &) {}
void TurnCountdownStep(Client &) {}
void ReadyCountdownStep(Client &) {}
bool PropPumpStep(Client &) { return false; }
bool ScoreHandOffStep(Client &) { return false; }
void BoxCountdownStep(Client &) {}
} // namespace General
