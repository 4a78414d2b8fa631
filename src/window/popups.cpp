#include "window/popups.h"

#include "window/player_card.h"

namespace Operate {

void ToggleChatLog(Client &) {}
void ShowChatLog(Client &) {}
void ToggleSettings(Client &) {}

} // namespace Operate

namespace Forms {

void HideChatLog(Client &) {}
void HidePhrases(Client &) {}
void HideSettings(Client &) {}
void HidePlayerCard(Client &c) { PlayerCard::Hide(c); }
void ClosePlayerCard(Client &c) { PlayerCard::Close(c); }

} // namespace Forms
