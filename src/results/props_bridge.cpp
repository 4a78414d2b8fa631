#include "results/props_bridge.h"

#include "client.h"
#include "platform/props_plugin.h"

namespace Mod_Prop {

namespace {
constexpr int kPropStateVideo = 2;
}

void PassToPlugin(Client &c)
{
    if (c.results.Prop_GameDllState > 0 && c.results.Prop_Dll)
        c.results.Prop_Dll->Rec_MSG(c.link.Msg);
}

void ExitProp(Client &c, int code)
{
    Q_UNUSED(code);
    if (c.results.Prop_GameDllState <= 0)
        return;
    c.results.Prop_GameDllState = PROP_NOT_LOADED;
    c.results.Prop_PumpOn = false;
}

void RecState(Client &c, int kind, bool flag)
{
    if (c.results.Prop_GameDllState > 0 && c.results.Prop_Dll)
        c.results.Prop_Dll->rec_state(kind, flag, 0);
}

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
void ResetPropShow(Client &) {}
void Ainit(Client &, const QString &) {}
bool ShowQvVideo(Client &, int, bool) { return false; }
void InitShowEnd(Client &c) { ++c.results.showEndCalls; }
void UpdataMyProp(Client &, bool) {}

// Also told while the plug-in is only loaded: the seating resets the video
// boxes whenever the instance exists.
void RecVideoState(Client &c, bool own, int k)
{
    if (!c.results.Prop_Dll)
        return;
    bool hidden = own;
    c.results.Prop_Dll->rec_state(kPropStateVideo, hidden, k);
}

} // namespace Mod_Prop
