#include "results/props_bridge.h"

#include "client.h"
#include "platform/props_plugin.h"
#include "results/treasure_boxes.h"

namespace Mod_Prop {

void PassToPlugin(Client &c)
{
    if (c.results.Prop_GameDllState > 0 && c.results.Prop_Dll)
        c.results.Prop_Dll->Rec_MSG(c.link.Msg);
}

void ExitProp(Client &c, int code)
{
    if (c.results.Prop_GameDllState <= 0)
        return;
    c.results.Prop_GameDllState = PROP_NOT_LOADED;
    c.results.Prop_PumpOn = false;
    StopBoxPhase(c, code == 0);
}

void RecState(Client &, int, bool) {}

void SetBankState(Client &c, int state)
{
    if (c.results.Prop_GameDllState > 0 && c.results.Prop_Dll)
        c.results.Prop_Dll->setbankstate(state);
}

void SetKeyDown(Client &c, int &keyCode)
{
    if (c.results.Prop_GameDllState > 0 && c.results.Prop_Dll)
        c.results.Prop_Dll->SetKeyDown(keyCode);
}

// The plug-in arrives with the props step; until then the table runs
// without it and these calls have nothing to reach.
void InitGameDll(Client &) {}
void ClearUser(Client &, int) {}
bool SetUserinfo(Client &, int) { return true; }
void RecVideoState(Client &, bool, int) {}
void ResetPropShow(Client &) {}
void Ainit(Client &, const QString &) {}
bool ShowQvVideo(Client &, int, bool) { return false; }
void InitShowEnd(Client &c) { ++c.results.showEndCalls; }
void UpdataMyProp(Client &, bool) {}

} // namespace Mod_Prop
