#include "window/popups.h"

namespace Operate {

void ToggleChatLog(Client &) {}
void ShowChatLog(Client &) {}
void ToggleSettings(Client &) {}

} // namespace Operate

namespace Forms {

void HideChatLog(Client &) {}
void HidePhrases(Client &) {}
void HideSettings(Client &) {}
void HidePlayerCard(Client &) {}
void ClosePlayerCard(Client &) {}

} // namespace Forms
