#include "link/countdowns.h"

#include <QListWidget>

#include "client.h"
#include "link/command_handlers.h"
#include "link/commands.h"
#include "link/frame_io.h"
#include "platform/app.h"
#include "platform/clock.h"
#include "results/props_bridge.h"
#include "results/settlement.h"
#include "results/treasure_boxes.h"
#include "table/auto_discard.h"
#include "table/claims.h"
#include "table/countdown_clock.h"
#include "table/resets.h"
#include "table/resource_pictures.h"
#include "table/tiles.h"
#include "window/hot_keys.h"
#include "window/main_form.h"
#include "window/quit_dialog.h"
#include "window/seat_shuffle.h"

#include <QListWidget>

#include <algorithm>

namespace General {

namespace {

constexpr int kChuZhengEvery = 20;
constexpr int kTimeoutCap = 255;

// A second has passed since the stamp; a reading below the stamp means the
// clock went past midnight, which counts as a second too.
bool SecondPassed(double now, double stamp)
{
    const double d = now - stamp;
    return d >= 1.0 || d < 0;
}

void WarningSound(Client &c)
{
    if (!c.sound.soundOn)
        return;
    Mod_Sound::PlaySound(c.sound, c.sound.soundFiles[SND_WARNING], 0);
    Mod_Sound::SetVolume(c.sound, 3000);
}

void HideCountdown(Client &c)
{
    c.form->Time_Img->hide();
    c.form->Number->hide();
}

// What came of the time-outs, for the strip: in one row of it, so that the
// last chat line stays in sight above it (on the small table the full
// wording would take both rows and wipe the chat out), the first wording
// that a row holds readably.
QString TimeOutLine(const Client &c)
{
    const QStringList wordings =
        c.link.bossHidden ? QStringList{QStringLiteral("您已连续超时%1次，牌桌已隐藏，回到牌桌即恢复"),
                                        QStringLiteral("连续超时%1次，牌桌已隐藏，回到牌桌即恢复"),
                                        QStringLiteral("超时%1次，牌桌已隐藏，回桌即恢复"),
                                        QStringLiteral("超时%1次，牌桌已隐藏")}
                          : QStringList{QStringLiteral("您已连续超时%1次，由系统代您出牌"),
                                        QStringLiteral("超时%1次，由系统代您出牌")};
    for (const QString &wording : wordings) {
        const QString line = wording.arg(c.window.timeoutnum);
        if (c.form->StripRowHolds(line))
            return line;
    }
    return wordings.back().arg(c.window.timeoutnum);
}

// Repeated time-outs: the player has left the table alone, so the table
// hides itself as by the boss key in the table area (the pop-ups go, the
// table and the hall are minimised, the plug-in hears F1), and the turns
// answer at once until the table is restored. The strip says what came of
// it, read on coming back; where the display cannot hide the table it
// stays in sight and in play, and the line does not claim otherwise.
// Nor does it hide under a player whose quit dialog is up: he is at the
// table, deciding, and his answer must find the dialog where he left it.
void BossAfterTimeouts(Client &c)
{
    if (!Forms::QuitDialogShown(c))
        c.form->Pic1_KeyDown(HotKeys::VK_F1, 0);
    if (c.app.Ended())
        return;
    c.form->ShowSystemText(TimeOutLine(c));
}

} // namespace

bool QuestionOpen(const Client &c)
{
    const LinkState &l = c.link;
    return l.chuZhengActive || (l.turnTimer.on && c.table.turnState < TURN_HANDLING);
}

void QuestionOutOfSight(Client &c)
{
    LinkState &l = c.link;
    if (!QuestionOpen(c) || l.countdown <= 1)
        return;
    l.countdown = 1;
    l.turnStamp = c.clock.SecondsSinceMidnight();
    l.chuZhengTicks = 0;
    ShowSecond(c);
}

void QuestionBackInSight(Client &c)
{
    LinkState &l = c.link;
    if (!QuestionOpen(c))
        return;
    double since = c.clock.SecondsSinceMidnight() - l.questionAskedAt;
    if (since < 0)
        since += 86400.0;  // midnight passed since it was asked
    const int whole = int(since);
    if (l.questionSeconds - whole < 1)
        return;  // its time is up: the hidden table's second answers it
    l.countdown = l.questionSeconds - whole;
    // Its seconds fall due as they would have in sight, from its asking.
    l.turnStamp = c.clock.SecondsSinceMidnight() - (since - whole);
    l.chuZhengTicks = 0;
    constexpr unsigned kRed = 0xFF, kGreen = 0xFF00;
    ShowCountdown(c, l.countdown, l.countdown <= 5 ? kRed : kGreen);
}

void ChoiceCountdownStep(Client &c)
{
    LinkState &l = c.link;
    if (l.chuZhengTicks < kChuZhengEvery || !l.loggedIn || !l.chuZhengActive)
        return;
    if (!SecondPassed(c.clock.SecondsSinceMidnight(), l.turnStamp))
        return;
    if (l.countdown > 0) {
        --l.countdown;
        ShowSecond(c);
        if (l.countdown <= 5)
            WarningSound(c);
    } else {
        l.chuZhengActive = false;
        wire::InfoRecord rec;
        rec.Cmd = CMD_CHUZHENG;
        rec.Seat = c.table.custom[POS_SELF].Seat;
        rec.value[1] = 0;  // the answer 过
        rec.value[3] = 1;
        SendCommand(c, rec);
        l.chuZhengHover = {false, false};
        for (PictureImage *answer : c.form->imgChuZheng)
            answer->hide();
        HideCountdown(c);
        l.countdown = l.thinkTime;
    }
    l.chuZhengTicks = 0;
}

void TurnCountdownStep(Client &c)
{
    LinkState &l = c.link;
    if (!l.loggedIn || !l.turnTimer.on)
        return;
    const double now = c.clock.SecondsSinceMidnight();
    if (!SecondPassed(now, l.turnStamp))
        return;
    l.turnStamp = now;
    if (l.countdown > 0) {
        --l.countdown;
        ShowSecond(c);
        if (l.countdown <= 5)
            WarningSound(c);
    } else {
        // A question put on a link since lost is no time-out of the
        // player's: no answer could have reached the server on it. A
        // time-out that lays a red dragon does not end the turn: the
        // replacement tile brings it back, and the turn counts once, when
        // it runs out for good.
        const bool turnGoesOn = c.table.turnState < TURN_HANDLING && AI::LaysRedDragon(c);
        if (l.timeoutLimit > 0 && l.resume == LinkState::Resume::None && !turnGoesOn) {
            if (c.window.timeoutnum < kTimeoutCap)
                ++c.window.timeoutnum;
            if (!l.bossHidden && c.window.timeoutnum >= l.timeoutLimit)
                BossAfterTimeouts(c);
        }
        if (c.table.turnState < TURN_HANDLING) {
            c.table.turnState = TURN_TIMED_OUT;
            HideCountdown(c);
            l.countdown = l.thinkTime;
            l.turnTimer.on = false;
            AI::AutoDiscard(c);
        }
    }
    l.turnTimer.ticks = 0;
}

void ReadyCountdownStep(Client &c)
{
    Operate::SheetHoldStep(c);
    // The clear that waited for the sheet, now that it is on the screen
    // (or will not come), unless the table was cleared meanwhile.
    if (c.results.clearAfterSheet && !Operate::SheetComing(c)) {
        c.results.clearAfterSheet = false;
        if (!c.table.tableCleared)
            ClearWhenOthersReady(c);
    }
    LinkState &l = c.link;
    if (!l.loggedIn || !l.readyTimer.on || Operate::SheetOnItsWay(c))
        return;
    const double now = c.clock.SecondsSinceMidnight();
    if (!SecondPassed(now, l.readyStamp))
        return;
    l.readyStamp = now;
    if (l.countdown > 0) {
        --l.countdown;
        ShowReadyCountdown(c);
    } else {
        HideCountdown(c);
        if (!c.table.tableCleared) {
            Image_Resource::LoadResPicture(c.pics.buttonPicIds[6], "GIF", c.form->AnNiu[2]);
            c.window.buttonPressed[2] = true;
            NewGame::NextHandReset(c);
        }
        Operate::DeclareReady(c);
        l.readyTimer.on = false;
    }
    l.readyTimer.ticks = 0;
}

bool PropPumpStep(Client &c)
{
    return Mod_Prop::PumpMessages(c);
}

bool ScoreHandOffStep(Client &c)
{
    return Mod_Prop::HandOffScore(c);
}

void BoxCountdownStep(Client &c)
{
    if (c.results.Prop_BoxCountdown)
        Mod_Prop::BoxCountdownTick(c);
}

} // namespace General
