// The main tick's plug-in steps: the plug-in's outgoing messages, and the
// hand-over of its end-of-hand scores before the settlement sheet.
#include "results/props_bridge.h"

#include "client.h"
#include "link/frame_io.h"
#include "platform/props_plugin.h"
#include "results/settlement.h"
#include "results/treasure_boxes.h"
#include "table/text_helpers.h"
#include "window/chat_log.h"
#include "window/main_form.h"
#include "window/player_card.h"


#include <cmath>

namespace Mod_Prop {
namespace {

constexpr int kLogColumns = 44;
constexpr int kStripChars = 45;
// Ten seconds of 50 ms ticks: the longest the sheet waits for the
// plug-in's scores.
constexpr int kScoreWaitTicks = 200;

bool Running(const ResultsState &r)
{
    return (r.Prop_GameDllState == PROP_RUNNING || r.Prop_GameDllState == PROP_BOXES) && r.Prop_Dll;
}

// The message text read as a number, rounded halves to even; a text that
// is no number reads as 0, as a number out of range does.
int TextNumber(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::fabs(v) > 32767)
        return 0;
    return int(std::nearbyint(v));
}

void Carry(Client &c)
{
    ResultsState &r = c.results;
    MainForm &f = *c.form;
    switch (r.Prop_MsgKind) {
    case platform::PropsPlugin::PROPMSG_TEXT:
        if (!r.Prop_MsgText.isEmpty()) {
            AddPropMsg(c, r.Prop_MsgText);
            r.Prop_MsgText.clear();
        }
        return;
    case platform::PropsPlugin::PROPMSG_TIP:
        if (!r.Prop_MsgText.isEmpty() && r.Prop_MsgValues.size() == 4) {
            ShowPropTip(c, r.Prop_MsgText, r.Prop_MsgValues, r.Prop_MsgValues2);
            r.Prop_MsgText.clear();
            r.Prop_MsgValues.clear();
            r.Prop_MsgValues2 = {};
        }
        return;
    case platform::PropsPlugin::PROPMSG_PACKET:
        General::QueueFrame(c, r.Prop_MsgPacket);
        return;
    case platform::PropsPlugin::PROPMSG_WHISPER: {
        const int k = TextNumber(r.Prop_MsgText);
        if (k >= 1 && k <= 3)
            f.Tou_Click(k);
        return;
    }
    case platform::PropsPlugin::PROPMSG_KEY:
        f.Pic1_KeyDown(TextNumber(r.Prop_MsgText), 0);
        return;
    case platform::PropsPlugin::PROPMSG_CARD: {
        const int k = TextNumber(r.Prop_MsgText);
        if (k >= 0 && k <= 3) {
            const bool shown = PlayerCard::Shown(c);
            f.Tou_MouseMove(k, 0, 0, 0, 0);
            // The plug-in's card, not the player's: the next countdown closes it.
            if (!shown && PlayerCard::Shown(c))
                c.window.cardUnasked = true;
        }
        return;
    }
    default:
        return;
    }
}

// The sheet after the plug-in had its say; the plug-in is told the next
// hand may begin.
void SettleAndContinue(Client &c)
{
    Operate::ShowSettlement(c);
    if (Running(c.results))
        InitShowNext(c, false);
}

} // namespace

void AddPropMsg(Client &c, QString &text)
{
    Forms::AddChatLogText(c, text, kLogColumns);
    text.truncate(kStripChars);
    c.form->PostSystemMessage(text);
}

bool PumpMessages(Client &c)
{
    ResultsState &r = c.results;
    if (!Running(r))
        return false;
    const int n = r.Prop_Dll->CheckSendBuff();
    for (int i = 0; i < n; ++i) {
        r.Prop_MsgKind = -1;
        if (!Running(r))
            return true;
        r.Prop_Dll->GetSendBuff(r.Prop_MsgPicture, r.Prop_MsgText, r.Prop_MsgPacket, r.Prop_MsgKind,
                                r.Prop_MsgValues, r.Prop_MsgValues2);
        Carry(c);
    }
    return false;
}

bool HandOffScore(Client &c)
{
    ResultsState &r = c.results;
    if (!r.Prop_ScoreWait)
        return false;
    if (!Running(r)) {
        r.Prop_ScoreWait = false;
        r.Prop_ScoreMsg = false;
        // The rows went to the plug-in, which closed before it answered:
        // the sheet is still due, without the plug-in's lines. Otherwise it
        // ran when the rows came.
        if (r.propSheetDue)
            SettleAndContinue(c);
        return true;
    }
    if (r.Prop_ScoreMsg) {
        if (r.Prop_Dll->GetScoreInfo(r.Prop_ScoreLines, r.Prop_ScoreGold, r.Prop_BaoInfo) != 1) {
            // A plug-in that never hands its scores over would hold the
            // sheet, the totals and the next hand for ever: after a while
            // the hand is settled without its lines.
            if (++r.scoreWaitTicks < kScoreWaitTicks)
                return false;
            r.Prop_ScoreLines = {};
            r.Prop_ScoreGold = {};
            r.Prop_BaoInfo = {};
        } else if (r.Prop_GameDllState == PROP_BOXES) {
            r.Prop_ScoreMsg = false;
            r.Prop_ScoreWait = false;
            r.Prop_BoxChosen = false;
            PlayBaoXiang(c);
            return false;
        }
        r.Prop_ScoreMsg = false;
        r.Prop_ScoreWait = false;
        r.Prop_BoxChosen = false;
        SettleAndContinue(c);
        return false;
    }
    r.Prop_ScoreWait = false;
    SettleAndContinue(c);
    return false;
}

} // namespace Mod_Prop
