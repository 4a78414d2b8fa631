/*
 * Runs through the sheet, horse notice, prompt and question in turn; the notice and the prompt
 * need both their flag and a loaded window.
 */
#include "link/back_in_sight.h"

#include "client.h"
#include "link/countdowns.h"
#include "link/other_exit.h"
#include "results/horse_notice.h"
#include "results/result_windows.h"
#include "results/settlement.h"
#include "window/main_form.h"

#include <utility>

namespace General {

void TableBackInSight(Client &c)
{
    ResultsState &r = c.results;
    Operate::ShowUnseenSheet(c);
    if (r.horseNoticeUp && Forms::HorseNoticeLoaded(c))
        Forms::HorseNotice(c).show();
    // The flag is cleared even when the prompt is not loaded.
    if (std::exchange(r.promptUnseen, false) && Forms::OtherExitLoaded(c)) {
        QWidget &prompt = Forms::OtherExit(c);
        prompt.show();
        prompt.raise();
    }
    QuestionBackInSight(c);
}

} // namespace General
