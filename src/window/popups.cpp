#include "window/popups.h"

#include "client.h"
#include "results/score_window.h"
#include "video/settings_dialog.h"
#include "window/chat_log.h"
#include "window/form_slots.h"
#include "window/main_form.h"
#include "window/player_card.h"
#include "window/popup_clearance.h"
#include "window/popup_place.h"
#include "window/quick_phrases.h"
#include "window/show_in_place.h"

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
    // Beside the table, where it covers nothing the player acts on (over
    // the lower middle of the table it hid the own hand, and on the small
    // layout the phrase buttons too).
    QWidget *log = &Forms::ChatLog(c);
    ShowInPlace::Open(log, [&] { PopupClearance::Open(c, log, PopupPlace::BesideTable); });
}

void ToggleSettings(Client &c)
{
    if (VosSet *shown = Forms::LoadedSettings(c); shown && !shown->isHidden()) {
        shown->hide();
        return;
    }
    // At the table's right, the chat log and the phrases keeping the left
    // (the clearance keeps it off the clock and the claim buttons there).
    QWidget *settings = &Forms::Made(c, c.video.settings);
    ShowInPlace::Open(settings, [&] { PopupClearance::Open(c, settings, PopupPlace::BesideTableRight); });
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
