#pragma once

struct Client;

namespace Operate {

// The settlement sheet of the hand, built from `resultRows` once the four
// rows are in.
void ShowSettlement(Client &c);

} // namespace Operate
