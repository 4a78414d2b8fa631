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

// Over the lower middle of the table, placed afresh at every opening: from
// the table area's corner on screen, 0.30 and 0.66 of the table area's
// size; on the small layout 0.27 and 0.60 of the whole window's.
void PlaceChatLog(Client &c, Talk &log)
{
    const MainForm &f = *c.form;
    const QRectF window = f.WindowTw();
    const double x0 = window.left() + f.Pic1LeftTw();
    const double y0 = window.top() + f.Pic1TopTw();
    if (c.window.sy < 1.0)
        PopupPlace::MoveTw(&log, x0 + 0.27 * window.width(), y0 + 0.60 * window.height());
    else
        PopupPlace::MoveTw(&log, x0 + 0.30 * f.Pic1WidthTw(), y0 + 0.66 * f.Pic1HeightTw());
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
