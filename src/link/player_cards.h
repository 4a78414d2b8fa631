#pragma once

#include <QStringView>

#include <cstddef>
#include <cstdint>

struct Client;

// What a player's profile shows at the table, the table's rules that come
// with it, and the voices the seating gives out.
namespace General {

// Portrait 0 to 19 of a face code: "m1".."m10" give 0 to 9, "w1".."w10"
// 10 to 19. A code without a number of 1 to 10 gets the first portrait of
// its set.
int PortraitNumber(QStringView face);

// Portrait, name, coins and level of screen position p from its user
// record, in sight, and the name and portrait kept for the settlement
// sheet.
void ShowPlayerCard(Client &c, int p);

// Position p's card holds a player whose seat is not known yet: his
// portrait and captions stay out of sight (the captions keep his name,
// which marks the position taken) until the seating shows him in his
// own place.
void KeepCardOutOfSight(Client &c, int p);

// The dice-doubling and wealth-multiplier rules of the profile being
// dispatched.
void ShowTableRules(Client &c, int p);

// The table's wealth factor: the smallest multiplier above 0.
void ShowWealthFactor(Client &c);

// Gives each of the four players a voice of their sex, each slot once.
void AssignVoices(Client &c);

// Bytes 234-237 of a profile: the wealth multiplier, 0 off.
std::int32_t WealthMultiplierOf(Client &c);
// A wealth multiplier in four little-endian bytes from `at`: values below
// 2^31; anything above is no multiplier (0).
std::int32_t WealthMultiplierAt(Client &c, std::size_t at);

} // namespace General
