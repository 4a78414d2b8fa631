/*
 * Starts, feeds and stops the props plug-in for the table, with its instance, loader and state
 * kept in c.results. InitGameDll loads and initialises it and sets one of two running states; the
 * plain forwards then do nothing unless Running holds, while a few calls ask only that the
 * instance exists. ExitProp ends the run but keeps the instance, so a later InitGameDll starts it
 * without loading; ReleasePlugin drops it. The other functions reset boxes, tip and score state
 * around a hand, and show a tip on the table.
 */
#include "results/props_bridge.h"

#include "client.h"
#include "platform/app.h"
#include "platform/props_loader.h"
#include "platform/props_plugin.h"
#include "results/treasure_boxes.h"
#include "table/seat.h"
#include "window/design_geometry.h"
#include "window/main_form.h"
#include "window/popup_clearance.h"
#include "window/popup_scale.h"
#include "window/stacking.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace Mod_Prop {
namespace {

// Both states count as running, with or without boxes; the pointer is checked too because
// ReleasePlugin clears it without touching the state.
bool Running(const ResultsState &r)
{
    return (r.Prop_GameDllState == PROP_RUNNING || r.Prop_GameDllState == PROP_BOXES) && r.Prop_Dll;
}

QString PluginDir(Client &c)
{
    if (!c.results.Prop_Dir.isEmpty())
        return c.results.Prop_Dir;
    return QDir(c.app.ProgramDir()).filePath(QStringLiteral("plugin/tools"));
}

// The windows the table owns that are on show: its pop-ups and whatever
// the plug-in opened over it.
std::vector<QWidget *> ShownOverTable(const Client &c)
{
    std::vector<QWidget *> shown;
    // Looks at the form's direct children; isWindow() leaves out the labels and pictures that are
    // drawn inside the form.
    for (QObject *child : c.form->children())
        if (auto *w = qobject_cast<QWidget *>(child); w && w->isWindow() && w->isVisible())
            shown.push_back(w);
    return shown;
}

void HideBoxes(MainForm &f)
{
    for (PictureImage *box : f.ImgProp) {
        box->hide();
        box->setEnabled(false);
    }
}

void ClearTip(MainForm &f)
{
    f.LbProp->clear();
    f.LbProp->hide();
}

} // namespace

void PassToPlugin(Client &c)
{
    if (c.results.Prop_GameDllState > 0 && c.results.Prop_Dll)
        c.results.Prop_Dll->Rec_MSG(c.link.Msg);
}

// True once the plug-in runs. The bank button and key preview are switched on before the first
// check, so they stay on after a failure as well.
bool InitGameDll(Client &c)
{
    ResultsState &r = c.results;
    MainForm &f = *c.form;
    f.Bank->show();
    Stacking::BringToFront(f.Bank);
    c.window.keyPreview = true;
    r.Prop_TallyNames = {};

    if (!r.Prop_Dll) {
        if (!c.link.loggedIn) {
            r.Prop_GameDllState = PROP_DISABLED;
            return false;
        }
        const QString file = platform::PropsPluginFile(PluginDir(c));
        if (!QFileInfo::exists(file)) {
            r.Prop_GameDllState = PROP_DISABLED;
            return false;
        }
        platform::LoadedPropsPlugin loaded = platform::LoadPropsPlugin(file);
        r.Prop_Loader = std::move(loaded.loader);
        r.Prop_Dll = loaded.plugin;
    }
    // Catches a load that gave no instance, and also an instance kept from an earlier run when the
    // player is no longer logged in.
    if (!r.Prop_Dll || !c.link.loggedIn) {
        r.Prop_GameDllState = PROP_DISABLED;
        return false;
    }

    // Running is false from here until Initdll has succeeded, so forwards made in the meantime do
    // not reach a half-started plug-in.
    r.Prop_GameDllState = PROP_DISABLED;
    // Layout 1 is the full-size table, where sy is exactly 1.0; another factor, such as 0.8, gives
    // 2.
    int layout = c.window.sy == 1.0 ? 1 : 2;
    int initArg = r.Prop_InitArg;
    if (!r.Prop_Dll->Initdll(r.Prop_UserName, r.Prop_Password, QStringLiteral("DLL"), &f,
                             QStringLiteral("orbelq"), r.Prop_Dll, layout, initArg)) {
        r.Prop_PumpOn = false;
        r.Prop_GameDllState = PROP_NOT_LOADED;
        // The pointer goes before the loader is released, so that it never points into an unloaded
        // library.
        r.Prop_Dll = nullptr;
        platform::ReleasePropsPlugin(r.Prop_Loader);
        return false;
    }
    r.Prop_GameDllState = r.Prop_Dll->GetBaoInfo(r.boxLayout) ? PROP_BOXES : PROP_RUNNING;
    HideBoxes(f);
    r.Prop_PumpOn = true;
    return true;
}

// A second call returns at the state check, so InitExit is sent once per run. The plug-in is told
// first, while the state still says it is running.
void ExitProp(Client &c, int code)
{
    ResultsState &r = c.results;
    if (r.Prop_GameDllState != PROP_RUNNING && r.Prop_GameDllState != PROP_BOXES)
        return;
    if (r.Prop_Dll)
        r.Prop_Dll->InitExit(code);
    r.Prop_GameDllState = PROP_NOT_LOADED;
    r.Prop_PumpOn = false;
    MainForm &f = *c.form;
    f.TimerProp->stop();
    r.Prop_TipOn = false;
    // Closed between the rows and the sheet: the sheet still comes, except
    // at the program's end.
    StopBoxPhase(c, code == 0);
    ClearTip(f);
}

// Drops a hand whose sheet has not come yet. The box phase is stopped with false, so no sheet
// follows, and the form may already be gone.
void ForgetPendingHand(Client &c)
{
    ResultsState &r = c.results;
    r.Prop_ScoreWait = false;
    r.Prop_ScoreMsg = false;
    r.propSheetDue = false;
    StopBoxPhase(c, false);
    if (c.form) {
        c.form->TimerProp->stop();
        r.Prop_TipOn = false;
        ClearTip(*c.form);
    }
}

// Sends no InitExit and leaves the state as it is; ExitProp has to come first if the plug-in is to
// be told.
void ReleasePlugin(Client &c)
{
    ResultsState &r = c.results;
    r.Prop_Dll = nullptr;
    platform::ReleasePropsPlugin(r.Prop_Loader);
}

void RecState(Client &c, int kind, bool flag)
{
    if (Running(c.results))
        c.results.Prop_Dll->rec_state(kind, flag, 0);
}

void SetBankState(Client &c, int state)
{
    if (!Running(c.results))
        return;
    if (state != kBankOpen || !c.form) {
        c.results.Prop_Dll->setbankstate(state);
        return;
    }
    // The plug-in places its bank where it likes, knowing nothing of the
    // clock, the claim buttons or the wild tile; to the player it is one of
    // the table's pop-ups, and it opens clear of them as they do (at the
    // size its plug-in made it).
    const std::vector<QWidget *> before = ShownOverTable(c);
    c.results.Prop_Dll->setbankstate(state);
    for (QWidget *w : ShownOverTable(c))
        if (std::find(before.begin(), before.end(), w) == before.end())
            PopupClearance::Open(c, w);
}

void SetKeyDown(Client &c, int &keyCode)
{
    if (Running(c.results))
        c.results.Prop_Dll->SetKeyDown(keyCode);
}

void ClearUser(Client &c, int k)
{
    if (Running(c.results))
        c.results.Prop_Dll->ClearUser(k);
}

// Called by the player-information handling, which asks only that the
// instance exists.
bool SetUserinfo(Client &c, int p)
{
    ResultsState &r = c.results;
    // Having no plug-in, or a position outside 0 to 3, counts as success.
    if (!r.Prop_Dll || p < 0 || p > 3)
        return true;
    const auto i = std::size_t(p);
    UserRecord &u = c.link.users[i];
    SeatRecord &seat = c.table.custom[i];
    // A seat without a mask yet gets one worked out from its position. That one is for the call
    // alone: the write-back below is for seats that already had a mask.
    std::uint8_t mask = seat.Seat != 0 ? std::uint8_t(seat.Seat) : std::uint8_t(General::IndexToMask(p));
    int position = p;
    const bool ok = r.Prop_Dll->SetUserinfo(u.NickName, seat.UserName, mask, position, u.Credit != 0, u.Sex,
                                            u.NameTag, u.Face);
    if (seat.Seat != 0)
        seat.Seat = mask;
    return ok;
}

// Also told while the plug-in is only loaded: the seating resets the video
// boxes whenever the instance exists.
void RecVideoState(Client &c, bool own, int k)
{
    if (!c.results.Prop_Dll)
        return;
    bool hidden = own;
    c.results.Prop_Dll->rec_state(platform::PropsPlugin::PROPSTATE_VIDEO, hidden, k);
}

void ResetPropShow(Client &c)
{
    ResultsState &r = c.results;
    // Any value but 0 means the reset has been done, so repeated calls cost nothing until the
    // field is set back to 0.
    if (r.Prop_ShowReset)
        return;
    r.Prop_ShowReset = -1;
    MainForm &f = *c.form;
    for (PictureImage *box : f.ImgProp) {
        if (box->isVisible() || box->isEnabled()) {
            box->hide();
            box->setEnabled(false);
        }
    }
    if (f.LbProp->isVisible())
        ClearTip(f);
    if (Running(r))
        InitShowNext(c, true);
    r.Prop_ScoreLines = {};
    r.Prop_ScoreGold = {};
}

// Hiding the card asks only that one is shown; the caller checks that.
bool ShowQvVideo(Client &c, int k, bool show)
{
    if (!c.results.Prop_Dll)
        return false;
    return c.results.Prop_Dll->ShowQvVideo(k, show, 0);
}

void Ainit(Client &c, const QString &layoutFile)
{
    if (Running(c.results))
        c.results.Prop_Dll->Ainit(layoutFile);
}

// Marks the sheet as due and clears the last hand's lines, amounts and box data even when no
// plug-in runs; the plug-in is told last, after the old data is gone.
void InitShowEnd(Client &c)
{
    ++c.results.showEndCalls;
    ResultsState &r = c.results;
    r.propSheetDue = true;
    r.scoreWaitTicks = 0;
    r.Prop_ScoreGold = {};
    r.Prop_ScoreLines = {};
    r.Prop_BaoInfo = {};
    if (Running(r))
        r.Prop_Dll->InitShowEnd();
}

void UpdataMyProp(Client &c, bool flag)
{
    if (Running(c.results))
        c.results.Prop_Dll->UpdataMyProp(flag);
}

void FixBuffPos(Client &c)
{
    if (Running(c.results))
        c.results.Prop_Dll->FixBuffPos();
}

// Needs exactly four values for the label's place. In values2, the entries are timer interval,
// tick count, font size, colour and alignment, in that order.
void ShowPropTip(Client &c, const QString &text, const std::vector<std::int32_t> &values,
                 const std::array<std::int32_t, 5> &values2)
{
    if (values.size() != 4)
        return;
    MainForm &f = *c.form;
    ResultsState &r = c.results;
    TextLabel *tip = f.LbProp;
    tip->hide();
    DesignGeometry::Move(tip, values[2], values[3], values[0], values[1]);
    QFont font = tip->font();
    // A size the font cannot take leaves the label's own.
    if (values2[2] >= 1 && values2[2] <= 200)
        font.setPointSizeF(values2[2]);
    tip->setFont(font);
    // Red is in the lowest byte, then green, then blue: 33023 (0x80FF) gives red 255, green 128,
    // blue 0. The unsigned cast keeps the shifts well defined for a negative number.
    const std::uint32_t colour = std::uint32_t(values2[3]);
    QPalette palette = tip->palette();
    palette.setColor(QPalette::WindowText, QColor(int(colour & 0xFF), int(colour >> 8 & 0xFF), int(colour >> 16 & 0xFF)));
    tip->setPalette(palette);
    tip->setAlignment(values2[4] == 1   ? Qt::AlignRight | Qt::AlignVCenter
                      : values2[4] == 2 ? Qt::AlignHCenter | Qt::AlignVCenter
                                        : Qt::AlignLeft | Qt::AlignVCenter);
    tip->setText(text);
    tip->show();
    Stacking::BringToFront(tip);
    // Without a positive interval and tick count the tip is shown but no timer is started for it.
    if (values2[0] < 1 || values2[1] < 1)
        return;
    f.TimerProp->setInterval(values2[0]);
    r.Prop_TipTime = values2[1];
    // Counting starts afresh for each timed tip, so ticks used up by an earlier one do not shorten
    // it.
    r.Prop_TipTicks = 0;
    r.Prop_TipOn = true;
    f.TimerProp->start();
}

} // namespace Mod_Prop

