#include "window/popups.h"

#include "window/player_card.h"
#include "window/quick_phrases.h"

namespace Operate {

void ToggleChatLog(Client &) {}
void ShowChatLog(Client &) {}
void ToggleSettings(Client &) {}

} // namespace Operate

namespace Forms {

void HideChatLog(Client &) {}
void HidePhrases(Client &c) { HidePhraseWindow(c); }
void HideSettings(Client &) {}
void HidePlayerCard(Client &c) { PlayerCard::Hide(c); }
void ClosePlayerCard(Client &c) { PlayerCard::Close(c); }

} // namespace Forms
