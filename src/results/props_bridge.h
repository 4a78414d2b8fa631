#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

struct Client;

namespace Mod_Prop {

// Hands the frame being dispatched to the props plug-in while it runs;
// otherwise the frame is dropped.
void PassToPlugin(Client &c);

// Closes the running plug-in (code 1 at the program's end, else 0); the
// instance is kept for a later start.
void ExitProp(Client &c, int code);
// The player leaves the table (or the link is given up): the hand whose
// sheet still waits for the plug-in's scores or its treasure boxes is
// dropped with its boxes, tally and prompt, so that nothing of it turns up
// after the table was left. Called before the plug-in is closed, which
// would otherwise show that sheet.
void ForgetPendingHand(Client &c);

// The program's end: the instance and its library go.
void ReleasePlugin(Client &c);

// A change of state told to the running plug-in: kind 1 the function
// sounds were switched, kind 3 the link to the server.
void RecState(Client &c, int kind, bool flag);

// Starts the plug-in when the command line asks for it; it sets
// Prop_GameDllState itself. True when the plug-in runs.
bool InitGameDll(Client &c);

// The plug-in's players: forgets screen position k; registers the player
// of position p (false when the plug-in refuses the player).
void ClearUser(Client &c, int k);
bool SetUserinfo(Client &c, int p);

// Whether the plug-in shows the video box of position k (its own picture
// when `own` is false).
void RecVideoState(Client &c, bool own, int k);

// The plug-in's prop effects of the last hand go away before a new deal.
void ResetPropShow(Client &c);
// Shows or hides the plug-in's video card of screen position k; true when
// the plug-in showed it.
bool ShowQvVideo(Client &c, int k, bool show);

// Loads the plug-in's layout file again after the seats changed; the
// plug-in's answer is not used.
void Ainit(Client &c, const QString &layoutFile);

// Hands the end of the hand to the running plug-in, which then supplies
// the scores the settlement waits for.
void InitShowEnd(Client &c);

// The plug-in's bank window while the plug-in runs: kBankOpen opens it,
// where it covers nothing the player acts on, as the table's pop-ups do;
// kBankClosed closes it.
constexpr int kBankOpen = 0, kBankClosed = 2;
void SetBankState(Client &c, int state);
// Hands a key F1 to F6 to the running plug-in, which may change the code.
void SetKeyDown(Client &c, int &keyCode);
// Tells the running plug-in to store the player's props now (the player
// leaves the table).
void UpdataMyProp(Client &c, bool flag);
// Tells the running plug-in that the table window is back, so that it
// puts its windows in place over it again.
void FixBuffPos(Client &c);

// A plug-in text: whole in the chat log, its first 45 characters (to
// which `text` is cut) in the system message strip.
void AddPropMsg(Client &c, QString &text);
// The plug-in's floating tip: `values` width, height, left, top in the
// table area's pixels; `values2` the tick interval in ms, the ticks it
// stays (below 1 on either: until something hides it), font size, colour
// (red in the low byte) and alignment (0 left, 1 right, 2 centred).
void ShowPropTip(Client &c, const QString &text, const std::vector<std::int32_t> &values,
                 const std::array<std::int32_t, 5> &values2);

// The main tick's plug-in steps. Each answers true when it cuts the rest
// of the tick short.
bool PumpMessages(Client &c);
bool HandOffScore(Client &c);

} // namespace Mod_Prop
