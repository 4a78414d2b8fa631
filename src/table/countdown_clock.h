#pragma once

struct Client;

// The countdown clock on the table: the clock picture and its digits, for
// the questions of a turn and for the ready countdown between hands.
namespace General {
// The countdown label shows `seconds` in the given RGB colour (0xFF red,
// 0xFF00 green), in front of the clock picture, both shown.
void ShowCountdown(Client &c, int seconds, unsigned rgb);
// Red in the last five seconds, green before.
void ShowSecond(Client &c);
// A question's clock (a claim offer, the kong choices, the 出争 question)
// starts now, as the question is put on the table, with its full `seconds`
// (the hidden table's single second while the table is hidden), shown in
// the given colour; its next second passes a whole second from now.
void StartQuestionClock(Client &c, int seconds, unsigned rgb);
// The seconds left as ShowSecond colours them, with the digits and the clock
// picture shown and in front: whatever clears the table while the ready
// countdown runs must not leave the player without it.
void ShowReadyCountdown(Client &c);

// A card on show never hides the countdown: one the props plug-in opened
// closes, one the player asked for moves off the clock (above it, else
// below it, else beside it).
void KeepClockClear(Client &c);
} // namespace General
