/*
 * Carries a sheet between the Score window and "info.qv" beside the program, saving the page on
 * show and loading a stored one back into the window.
 */
#include "results/hand_history.h"

#include "client.h"
#include "platform/app.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "table/ini_file.h"

namespace Operate {

namespace {
classIniFile HistoryFile(Client &c)
{
    classIniFile file;
    file.INIFileName(Ini::JoinPath(c.app.ProgramDir(), QStringLiteral("info.qv")));
    return file;
}
} // namespace

void SaveHandHistory(Client &c, int n)
{
    SheetPage page = Forms::ScoreForm(c).Page();
    for (std::size_t i = 0; i < 4; ++i) {
        page.names[i] = c.results.playerFaces[i].name;
        page.picIndex[i] = c.results.playerFaces[i].PicIndex;
    }
    classIniFile file = HistoryFile(c);
    HandHistory::Save(file, n, page);
}

void LoadHandHistory(Client &c, int n)
{
    if (n == 0)
        return;
    Score &score = Forms::ScoreForm(c);
    SheetPage page = score.Page();
    // An avatar saved as empty leaves the page's number alone, so without this the previously
    // shown hand's avatar would stay.
    page.picIndex = {};
    HandHistory::Load(HistoryFile(c), n, page);
    score.SetPage(page);
}

} // namespace Operate
