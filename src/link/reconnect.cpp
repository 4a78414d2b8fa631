#include "link/reconnect.h"

namespace General {
void StartReconnect(Client &) {}
}
