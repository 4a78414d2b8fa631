#include "link/command_handlers.h"

// Entry points of the link's command handling that are not built yet.
namespace General {

void ShowIncomingChat(Client &) {}

// All of a chat frame's work is done while it is unpacked.
void OnChat(Client &) {}

} // namespace General
