#include "window/popups.h"

#include "client.h"
#include "video/settings_dialog.h"
#include "window/chat_log.h"
#include "window/form_slots.h"
#include "window/main_form.h"
#include "window/player_card.h"
#include "window/popup_place.h"
#include "window/quick_phrases.h"

namespace {

// Placed afresh at every opening beside the table, where it covers
// nothing the player acts on. (Over the lower middle of the table it hid
// the own hand, and on the small layout the phrase buttons too.)
void PlaceChatLog(Client &c, Talk &log)
{
    PopupPlace::BesideTable(c, &log);
}

} // namespace

namespace Operate {

void ToggleChatLog(Client &c)
{
    Talk &log = Forms::ChatLog(c);
    if (log.isVisible()) {
        log.hide();
        return;
    }
    ShowChatLog(c);
}

void ShowChatLog(Client &c)
{
    Talk &log = Forms::ChatLog(c);
    log.show();
    log.raise();
    PlaceChatLog(c, log);
}

void ToggleSettings(Client &c)
{
    if (VosSet *shown = Forms::LoadedSettings(c); shown && !shown->isHidden()) {
        shown->hide();
        return;
    }
    VosSet &w = Forms::Made(c, c.video.settings);
    w.show();
    // Placed once shown, when its outer size is known: beside the table
    // like the chat log. At the lower right it lay over the clock and the
    // end of the own hand.
    PopupPlace::BesideTable(c, &w);
}

} // namespace Operate

namespace Forms {

void HideChatLog(Client &c)
{
    if (ChatLogLoaded(c))
        c.window.chatLog->hide();
}
void HidePhrases(Client &c) { HidePhraseWindow(c); }

void HideSettings(Client &c)
{
    if (VosSet *w = LoadedSettings(c))
        w->hide();
}

void HidePlayerCard(Client &c) { PlayerCard::Hide(c); }
void ClosePlayerCard(Client &c) { PlayerCard::Close(c); }

} // namespace Forms
