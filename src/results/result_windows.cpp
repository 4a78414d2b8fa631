/*
 * Gives access to the four end-of-hand windows through the pointers kept in the results state. The
 * reference accessors make a missing window, while the Loaded tests and HideBoards only look at
 * the pointer. These are QPointers, which turn null when their widget is destroyed, so a destroyed
 * window counts as not made.
 */
#include "results/result_windows.h"

#include "client.h"
#include "link/other_exit.h"
#include "results/hero_board.h"
#include "results/horse_notice.h"
#include "results/score_window.h"
#include "window/form_slots.h"

namespace Forms {

Score &ScoreForm(Client &c)
{
    return Made(c, c.results.scoreForm);
}

Hero &HeroForm(Client &c)
{
    return Made(c, c.results.heroForm);
}

tipMa &HorseNotice(Client &c)
{
    return Made(c, c.results.horseNotice);
}

frmOtherExit &OtherExit(Client &c)
{
    return Made(c, c.results.otherExit);
}

bool ScoreLoaded(const Client &c)
{
    return !c.results.scoreForm.isNull();
}

bool HeroLoaded(const Client &c)
{
    return !c.results.heroForm.isNull();
}

bool HorseNoticeLoaded(const Client &c)
{
    return !c.results.horseNotice.isNull();
}

bool OtherExitLoaded(const Client &c)
{
    return !c.results.otherExit.isNull();
}

void HideBoards(Client &c)
{
    // The casts give both boards one pointer type for the loop; an unmade board arrives as null
    // and is skipped.
    for (QWidget *board : {static_cast<QWidget *>(c.results.scoreForm.data()),
                           static_cast<QWidget *>(c.results.heroForm.data())}) {
        if (board)
            board->hide();
    }
}

void UnloadOtherExit(Client &c)
{
    Unload(c.results.otherExit);
}

void UnloadAll(Client &c)
{
    Unload(c.results.scoreForm);
    Unload(c.results.heroForm);
    Unload(c.results.horseNotice);
    Unload(c.results.otherExit);
}

} // namespace Forms
