// CMD_READY: the server passes on each player's declaration that he is ready
// for the next hand.
#include "client.h"
#include "link/command_handlers.h"
#include "table/countdown_clock.h"
#include "table/gbk.h"
#include "table/picture_ids.h"
#include "table/resets.h"
#include "table/resource_pictures.h"
#include "results/settlement.h"
#include "window/main_form.h"
#include "window/stacking.h"

#include <span>

namespace General {

namespace {

constexpr std::size_t kAccountAt = 16;
constexpr std::size_t kAccountBytes = 16;
constexpr int kContinuePicture = 6;  // the continue button, normal state

} // namespace

void OnReady(Client &c)
{
    LinkState &l = c.link;
    MainForm &f = *c.form;
    const QString account = Gbk::DecodeSingleByte(std::span(l.Msg).subspan(kAccountAt, kAccountBytes));

    // The server echoes the own declaration too, so position 0 takes part.
    // An empty name marks nobody.
    if (l.info.value[3] == 1 && !account.isEmpty()) {
        for (std::size_t i = 0; i < 4; ++i) {
            if (c.table.custom[i].UserName == account && !f.Nid[i]->text().isEmpty()) {
                f.OK[i]->show();
                Stacking::BringToFront(f.OK[i]);
            }
        }
    }

    ClearWhenOthersReady(c);
}

// The three others ready after at least one hand: clear the table for the
// next hand now. The own ready frame still goes out when the next-hand
// countdown ends. While the props plug-in still holds the hand's results
// (its treasure boxes over the finished hand), or the sheet is still being
// made (the others may be quicker than the horse notice), the table waits:
// the settlement run asks again once the sheet is shown. A sheet shown and
// not yet on the screen holds the clear too, until the main tick finds it
// there: cleared first, the table round the sheet's place would show the
// next hand's while inside it the finished hand still stood.
void ClearWhenOthersReady(Client &c)
{
    LinkState &l = c.link;
    MainForm &f = *c.form;
    if (c.results.Prop_ScoreState == 1 || c.results.propSheetDue || c.results.sheetInMaking)
        return;
    if (f.OK[1]->isHidden() || f.OK[2]->isHidden() || f.OK[3]->isHidden() || !l.gameStarted)
        return;
    c.results.clearAfterSheet = Operate::SheetComing(c);
    if (c.results.clearAfterSheet)
        return;
    Image_Resource::LoadResPicture(c.pics.buttonPicIds[kContinuePicture], "GIF", f.AnNiu[2]);
    // While the own ready is still to come, the strip asks the player to
    // press 继续: the button stays free, and a press says ready at once
    // instead of being lost until the countdown ends.
    c.window.buttonPressed[2] = !l.readyTimer.on;
    NewGame::NextHandReset(c);
    // The reset hides the countdown, yet the own ready still comes from
    // it: the player goes on seeing the seconds left.
    if (l.readyTimer.on)
        ShowReadyCountdown(c);
}

} // namespace General
