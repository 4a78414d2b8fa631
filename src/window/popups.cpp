#include "window/popups.h"

#include "client.h"
#include "video/settings_dialog.h"
#include "window/form_slots.h"
#include "window/main_form.h"
#include "window/player_card.h"
#include "window/popup_place.h"

namespace Operate {

void ToggleChatLog(Client &) {}
void ShowChatLog(Client &) {}

void ToggleSettings(Client &c)
{
    if (VosSet *shown = Forms::LoadedSettings(c); shown && !shown->isHidden()) {
        shown->hide();
        return;
    }
    VosSet &w = Forms::Made(c, c.video.settings);
    w.show();
    // Placed once shown, when its outer size is known.
    MainForm &f = *c.form;
    const QRectF own = PopupPlace::GeometryTw(&w);
    const QRectF table = f.WindowTw();
    const double top = f.Pic1TopTw() + f.Pic1HeightTw() + table.top() - 1.35 * own.height();
    const double left = f.Pic1LeftTw() + f.Pic1WidthTw() + table.left() - 1.1 * own.width();
    PopupPlace::MoveTw(&w, left, top);
}

} // namespace Operate

namespace Forms {

void HideChatLog(Client &) {}
void HidePhrases(Client &) {}

void HideSettings(Client &c)
{
    if (VosSet *w = LoadedSettings(c))
        w->hide();
}

void HidePlayerCard(Client &c) { PlayerCard::Hide(c); }
void ClosePlayerCard(Client &c) { PlayerCard::Close(c); }

} // namespace Forms
