#pragma once

struct Client;

namespace Mod_Prop {

// Hands the frame being dispatched to the props plug-in while it runs;
// otherwise the frame is dropped.
void PassToPlugin(Client &c);

void ExitProp(Client &c, int code);

// The plug-in's link state: kind 3 is the link to the server.
void RecState(Client &c, int kind, bool flag);

} // namespace Mod_Prop
