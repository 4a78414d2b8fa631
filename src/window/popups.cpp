#include "window/popups.h"

#include "client.h"
#include "video/settings_dialog.h"
#include "window/chat_log.h"
#include "window/form_slots.h"
#include "window/main_form.h"
#include "window/player_card.h"
#include "window/popup_clearance.h"
#include "window/popup_place.h"
#include "window/quick_phrases.h"

namespace {

// Placed afresh at every opening beside the table, where it covers
// nothing the player acts on. (Over the lower middle of the table it hid
// the own hand, and on the small layout the phrase buttons too.)
void PlaceChatLog(Client &c, QWidget *log)
{
    PopupPlace::BesideTable(c, log);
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
    PopupClearance::Open(c, &Forms::ChatLog(c), PlaceChatLog);
}

void ToggleSettings(Client &c)
{
    if (VosSet *shown = Forms::LoadedSettings(c); shown && !shown->isHidden()) {
        shown->hide();
        return;
    }
    // Beside the table like the chat log, and clear of it when the log is
    // open: at the lower right it lay over the clock and the end of the
    // own hand.
    PopupClearance::Open(c, &Forms::Made(c, c.video.settings), PopupPlace::BesideTable);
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
