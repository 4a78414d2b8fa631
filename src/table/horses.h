#pragma once

#include <array>
#include <cstdint>

struct Client;

namespace Operate {

// The dealer's two horses, taken from the wall head and laid face up side
// by side at the horse spot. values[1] and values[3] hold the horses' tile
// codes and come back holding their tile numbers.
void ShowBuyHorse(Client &c, std::array<std::int16_t, 4> &values);

} // namespace Operate
