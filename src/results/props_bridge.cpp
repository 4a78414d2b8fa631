#include "results/props_bridge.h"

#include "client.h"
#include "platform/props_plugin.h"

namespace Mod_Prop {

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

void RecState(Client &, int, bool) {}

} // namespace Mod_Prop
