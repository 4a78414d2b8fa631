#pragma once

struct Client;

namespace General {
// Hands a lost link to the reconnect dialog, which retries on its own timers.
void StartReconnect(Client &c);
}
