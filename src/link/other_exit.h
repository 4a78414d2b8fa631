#pragma once

struct Client;

namespace Operate {
// The notice that the server ended the game, with its text in
// `link.forceExitText`: back to the hall, or stay at the table. The window
// itself is not built yet; until it is, nothing is shown.
void ShowOtherExit(Client &c);
}
