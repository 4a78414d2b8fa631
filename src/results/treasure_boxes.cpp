#include "results/treasure_boxes.h"

#include "client.h"
#include "platform/props_plugin.h"
#include "window/main_form.h"

#include <QTimer>

namespace Mod_Prop {

int PlayBaoXiang(Client &) { return 0; }
void BoxCountdownTick(Client &) {}
void OpenBaoXiang(Client &, int) {}
int ShowBaoPrize(Client &, int) { return 0; }
bool TallyTick(Client &) { return false; }
int GetShowLen(const QString &) { return 0; }
int BoxPick(double) { return 0; }
void RunBoxMotion(Client &) {}
void UnloadBoxes(Client &) {}
void StopBoxPhase(Client &, bool) {}

void ShowGif(Client &c, int kind, bool show)
{
    if (c.results.Prop_GameDllState > 0 && c.results.Prop_Dll)
        c.results.Prop_Dll->ShowGif(kind, show);
}

void InitShowNext(Client &c, bool next)
{
    if (c.results.Prop_GameDllState > 0 && c.results.Prop_Dll)
        c.results.Prop_Dll->InitShowNext(next);
}

} // namespace Mod_Prop

void MainForm::ImgProp_Click(int Index)
{
    Q_UNUSED(Index);
}

void MainForm::TimerProp_Timer()
{
    Client &c = client_;
    TimerProp->stop();
    if (Mod_Prop::TallyTick(c))
        return;
    ResultsState &r = c.results;
    if (r.Prop_TipOn) {
        if (++r.Prop_TipTicks == r.Prop_TipTime) {
            LbProp->clear();
            LbProp->hide();
            r.Prop_TipTicks = 0;
            r.Prop_TipOn = false;
            return;
        }
    }
    // Once started the timer keeps ticking until a tip or a tally ends.
    TimerProp->start();
}
