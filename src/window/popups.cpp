#include "window/popups.h"

#include "client.h"
#include "results/score_window.h"
#include "video/settings_dialog.h"
#include "window/chat_log.h"
#include "window/design_geometry.h"
#include "window/form_slots.h"
#include "window/main_form.h"
#include "window/player_card.h"
#include "window/popup_clearance.h"
#include "window/popup_place.h"
#include "window/quick_phrases.h"
#include "window/show_in_place.h"

#include <cmath>

namespace {

// Placed afresh at every opening beside the table, where it covers
// nothing the player acts on. (Over the lower middle of the table it hid
// the own hand, and on the small layout the phrase buttons too.)
void PlaceChatLog(Client &c, QWidget *log)
{
    PopupPlace::BesideTable(c, log);
}

// Beside the sheet where the table has room; where it has none (the small
// table), it lies as high as the table goes, over the sheet's top (its
// names and a hand's first lines) rather than its foot, where it hid the
// own column's 总分 and 最终分. A sheet shortened beside other pop-ups
// starts lower down: at its own top the log still reached the totals.
void OffSheetTotals(Client &c, QWidget *log)
{
    const QWidget *sheet = c.results.scoreForm.data();
    if (!sheet || !sheet->isVisible())
        return;
    const QRectF at = PopupPlace::GeometryTw(log);
    const QRectF over = PopupPlace::GeometryTw(sheet);
    if (!at.intersects(over) || at.top() <= over.top())
        return;
    const MainForm &f = *c.form;
    const double tableTop = f.WindowTw().top() + f.Pic1TopTw();
    const QRect outer = PopupPlace::OuterPx(log);
    const QRect high(QPoint(outer.left(), int(std::ceil(tableTop / DesignGeometry::kTw))), outer.size());
    if (PopupClearance::ClearOfControls(c, high) == high.topLeft())
        log->move(high.topLeft());
    else
        PopupPlace::MoveTw(log, at.left(), over.top());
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
    QWidget *log = &Forms::ChatLog(c);
    ShowInPlace::Open(log, [&] { PopupClearance::Open(c, log, PlaceChatLog); });
    OffSheetTotals(c, &Forms::ChatLog(c));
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
    QWidget *settings = &Forms::Made(c, c.video.settings);
    ShowInPlace::Open(settings, [&] { PopupClearance::Open(c, settings, PopupPlace::BesideTable); });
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
