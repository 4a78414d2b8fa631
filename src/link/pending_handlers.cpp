#include "link/command_handlers.h"

namespace General {

// All of a chat frame's work is done while it is unpacked.
void OnChat(Client &) {}

} // namespace General
