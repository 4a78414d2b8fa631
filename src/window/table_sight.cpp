#include "window/table_sight.h"

#include "client.h"
#include "link/other_exit.h"
#include "platform/display.h"
#include "results/horse_notice.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "window/main_form.h"
#include "window/player_card.h"
#include "window/quit_dialog.h"

namespace TableSight {

bool OutOfSight(const Client &c)
{
    if (c.link.bossHidden)
        return true;
    // The display's word counts: a window it shows is in sight, whatever
    // state the toolkit last heard of from a window manager.
    const MainForm &f = *c.form;
    return f.isMinimized() && !platform::ShownByDisplay(&f);
}

bool CanHide()
{
    return platform::MinimisingHides();
}

void PutAway(Client &c)
{
    ResultsState &r = c.results;
    if (Forms::ScoreLoaded(c) && Forms::ScoreForm(c).isVisible() && !c.table.inHand && !c.link.onlookerMode) {
        // The sheet comes back with the table; its ready clock runs on, so
        // that the others are not kept waiting for a player who is away.
        r.sheetUnseen = true;
    }
    Forms::HideBoards(c);
    if (Forms::HorseNoticeLoaded(c))
        Forms::HorseNotice(c).hide();
    if (Forms::OtherExitLoaded(c) && Forms::OtherExit(c).isVisible()) {
        r.promptUnseen = true;
        Forms::OtherExit(c).hide();
    }
    if (Forms::QuitDialogLoaded(c))
        Forms::HideQuitDialog(c);
    PlayerCard::Hide(c);
}

} // namespace TableSight
