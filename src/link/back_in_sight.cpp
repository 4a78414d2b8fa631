#include "link/back_in_sight.h"

#include "client.h"
#include "link/other_exit.h"
#include "results/horse_notice.h"
#include "results/result_windows.h"
#include "results/settlement.h"
#include "table/claims.h"
#include "window/main_form.h"

#include <utility>

namespace General {

namespace {

constexpr unsigned kGreen = 0xFF00;

void RestartUnseenClock(Client &c)
{
    LinkState &l = c.link;
    if (!std::exchange(l.clockUnseen, false))
        return;
    const bool offerOpen = l.turnTimer.on && c.table.turnState == TURN_WAITING;
    if (!offerOpen && !l.chuZhengActive)
        return;
    l.chuZhengTicks = 0;
    StartCountdown(c, l.clockSeconds, kGreen);
}

} // namespace

void TableBackInSight(Client &c)
{
    ResultsState &r = c.results;
    Operate::ShowUnseenSheet(c);
    if (r.horseNoticeUp && Forms::HorseNoticeLoaded(c))
        Forms::HorseNotice(c).show();
    if (std::exchange(r.promptUnseen, false) && Forms::OtherExitLoaded(c)) {
        QWidget &prompt = Forms::OtherExit(c);
        prompt.show();
        prompt.raise();
    }
    RestartUnseenClock(c);
}

} // namespace General
