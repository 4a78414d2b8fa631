#include "client.h"
#include "link/command_handlers.h"
#include "link/commands.h"
#include "link/frame.h"
#include "link/frame_io.h"
#include "link/hall_link.h"
#include "link/reconnect.h"
#include "platform/app.h"
#include "platform/hall.h"
#include "platform/tcp_client.h"
#include "results/hero_board.h"
#include "results/props_bridge.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "table/claims.h"
#include "table/resets.h"
#include "table/resource_pictures.h"
#include "table/waits.h"
#include "window/chat_log.h"
#include "window/main_form.h"
#include "window/popups.h"
#include "window/table_controls.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

namespace Api {
namespace {

void StopLink(Client &c)
{
    c.link.StopSoftTimers();
    c.form->TimerBong->stop();
    c.form->TimerKeepAlive->stop();
}

// The seat-shuffle banner, its timer and the page shown with it belong to
// the table being left.
void EndSeatShuffle(Client &c)
{
    c.form->LblShuffle->hide();
    c.form->ImgShuffle->hide();
    c.form->TimerShuffle->stop();
    c.link.shuffleArmed = c.link.shuffling = false;
    c.form->WebBrowser2->hide();
}

// The video links of the seats come down with the table.
void TearDownVideo(Client &c)
{
    MainForm &f = *c.form;
    if (c.video.cameraOn) {
        f.vcap1->StopCapture();
        f.vcap1->hide();
        f.PicLocal[0]->hide();
        f.Tiplbl->hide();
    }
    for (int k = 1; k <= 3; ++k) {
        General::CloseVideoBox(c, k);
        f.P2PSocket1->DropPeer(k);
        c.table.custom[std::size_t(k)].UserName.clear();
    }
    f.P2PSocket1->Logout();
}

// The boards show nothing of the table that was left; boards that were
// never opened have nothing to forget.
void ClearBoards(Client &c)
{
    if (Forms::HeroLoaded(c)) {
        Hero &hero = Forms::HeroForm(c);
        hero.Num->clear();
        for (std::size_t i = 0; i < 4; ++i) {
            Image_Resource::ClearPicture(hero.Tou[i]);
            hero.ID[i]->clear();
            hero.Grade[i]->clear();
        }
        hero.hide();
    }
    if (Forms::ScoreLoaded(c)) {
        Score &score = Forms::ScoreForm(c);
        for (std::size_t i = 0; i < 4; ++i) {
            Image_Resource::ClearPicture(score.Tou[i]);
            score.ID[i]->clear();
            score.State[i]->clear();
            score.State[i + 4]->clear();
        }
        score.hide();
    }
}

// What the session knew of its table and its hands: none of it may reach
// the next table, which starts as a fresh start-up would (a stale 出争
// countdown would answer on the new link, a stale count of the others
// would keep the next table's window in the background).
void ForgetTheTable(Client &c)
{
    LinkState &l = c.link;
    l.chuZhengActive = false;
    l.chuZhengTicks = 0;
    // A table hidden by the boss key or the time-outs is left behind with
    // its hiding: the next one is in front of the player, its turns and
    // countdowns whole.
    l.bossHidden = false;
    c.window.timeoutnum = 0;
    c.results.sheetUnseen = false;
    c.results.clearAfterSheet = false;
    c.results.promptUnseen = false;
    l.chuZhengHover = {};
    l.countdown = 0;
    l.turnStamp = l.readyStamp = 0;
    l.readyHeldSince = -1;
    l.opponentCount = 0;
    l.randomSeating = false;
    l.tableClosed = false;
    l.forceExitText.clear();
    l.shuffleArmed = l.shuffling = false;
    l.shuffleStep = 0;
    l.isWealthMutiple = 0;
    l.infoFrames = {};
    l.seatNames = {};
    l.namesArrived = false;
    l.gameStarted = false;
    l.seatViewResetPending = false;
    l.readyCountdownPending = -1;
    l.maleVoiceTaken = {};
    l.femaleVoiceTaken = {};
    l.ownVoiceCodes = {};
    l.whisperPrefix.clear();
    l.whisperSeat = 0;
    l.chatOut.clear();
    // The old session's key, ticket and parked frames: nothing of them goes
    // out on the next link.
    l.frameKey = {0, 0};
    l.reconnectTicket = {};
    l.holdFrameA = l.holdFrameB = false;
    l.heldFrameA.fill(0);
    l.heldFrameB.fill(0);
    l.frameWaiting = false;
    l.linkIdleTicks = 0;
    l.loggedIn = false;
    l.g_bCanRecon = false;
    l.afterReconnect = false;
    // A reconnect under way is given up with the table; its attempt may be
    // the caller further up (its waits run the event loop), so the dialog
    // goes once that has returned, and tries nothing more meanwhile.
    if (auto *dialog = qobject_cast<frmReconnect *>(l.reconnectDialog.data())) {
        dialog->TimerReconnect->stop();
        dialog->TimerCount->stop();
        dialog->deleteLater();
    }
    l.reconnectDialog.clear();
    l.stripBeforeLoss.reset();

    TableState &t = c.table;
    t.offerPending = false;
    t.operationState = {};
    t.offerMask = 0;
    t.ownOfferMask = 0;
    t.claimAnswered = false;
    t.turnState = TURN_WAITING;
    t.kongChoices = {};
    t.kongChoiceCount = 0;
    t.chowSlots = {};
    t.discardTaken = false;
    t.hiddenKongCount = 0;
    t.ownConcealedKongCount = 0;
    t.wallPeekCount = 0;
    t.lastWasDraw = false;
    t.Fen_Num = 0;
    t.lastDiscardTile = 0;
    t.lastDiscardImage = -1;
    t.lastDiscarder = 0;
    t.blinkPrevImage = -1;
    t.blinkCount = 0;
    t.snapHeadCount = t.snapTailCount = t.snapWallIndex = 0;
    t.snapRiverCount = {};
    t.snapshotApplied = false;
    t.dealerMask = 0;
    t.dice = {};
    t.diceDouble = 0;
    t.wealthText.clear();
    t.seatFrameCount = 0;

    WindowState &w = c.window;
    w.chatBlinkCount = 0;
    w.bubbleSeat = 0;
    w.buttonHover = {};
    w.timeoutnum = 0;
    w.hotKeyState = {};
    w.savedChatText.clear();
    w.prefixCutArmed = false;

    ResultsState &r = c.results;
    r.resultRows = {};
    r.rowSeats = 0;
    r.handSettled = false;
    r.handScored = false;
    r.runningTotal = {};
    r.Prop_ScoreWait = false;
    r.Prop_ScoreMsg = false;
    r.winnerNote.clear();
    r.Prop_ScoreLines = {};
    r.Prop_ScoreGold = {};
    r.playerFaces = {};
    r.Prop_CardHover = false;
    r.Prop_CardSeat = 0;

    VideoState &v = c.video;
    v.videoPeersConnected = false;
    v.boxClosed = {};
    v.boxShown = {};
    v.peerFrameCount = {};
    v.lastVideoFrame = {};
    v.camTogglePending = false;
    v.camToggleTicks = 0;
}

} // namespace

void LeaveTable(Client &c)
{
    LinkState &l = c.link;
    // The leave frame: the command and the own seat, nothing else (no key).
    wire::Frame leave{};
    leave[wire::FrameAt::Cmd] = CMD_CONTINUE;
    leave[wire::FrameAt::Seat] = c.table.custom[0].Seat;
    if (c.video.videoOn)
        TearDownVideo(c);
    if (c.form->Winsock1->IsConnected())
        c.form->Winsock1->SendData(leave);
    StopLink(c);
    // The leave frame's time to go out; the leave goes on whatever came
    // meanwhile, since it is the leave.
    (void)General::WaitSeconds(c, l.afterReconnect ? 0.8f : 0.4f);
    l.g_bCanRecon = false;
    EndSeatShuffle(c);
    c.video.camToggleTicks = 0;
    c.video.camTogglePending = false;
}

void ResetSession(Client &c)
{
    LinkState &l = c.link;
    MainForm &f = *c.form;
    // A hand still waiting for the plug-in goes with the table, before the
    // waits below could let its boxes run on to the sheet.
    Mod_Prop::ForgetPendingHand(c);
    c.table.inHand = false;
    c.window.buttonPressed[2] = true;
    StopLink(c);
    f.imgMa->hide();
    for (QListWidget *line : f.Sysmsg)
        line->clear();
    Forms::ClearChatLog(c);
    // Leaving a table whose link was already down sends no leave frame:
    // the banner goes here all the same.
    EndSeatShuffle(c);

    f.Winsock1->Close();
    l.holdLeaveMsgs = false;
    l.heldLeaves.clear();  // departures from the table left
    l.loginSent = false;
    l.handNumber = 0;
    // What came in or was queued for the old link is no part of the next.
    General::ResetNetBuffers(c);

    for (std::size_t i = 0; i < 4; ++i) {
        Image_Resource::ClearPicture(f.Tou[i]);
        f.Nid[i]->clear();
        f.Cash[i]->clear();
        f.Level[i]->clear();
        c.table.custom[i].UserName.clear();
        c.table.custom[i].Seat = 0;
        // The account, tag, voice and player number stay with the record.
        UserRecord &u = l.users[i];
        u.NickName.clear();
        u.Face.clear();
        u.Location.clear();
        u.LevelTitle.clear();
        u.Sex = 0;
        u.Points = u.Credit = u.Gold = u.Spare1 = u.Spare2 = u.Spare3 = u.Spare4 = 0;
        u.Logins = u.Drops = u.Wins = u.Losses = 0;
        f.OK[i]->hide();
    }
    ClearBoards(c);
    // A player's card open over the table would stay over the next one,
    // with a player of this one on it.
    Forms::ClosePlayerCard(c);
    for (auto *speak : f.Speak)
        speak->hide();
    for (auto *word : f.Words_ChuZheng)
        word->hide();
    f.Words->hide();
    f.LZ_Image->hide();

    QFile::remove(QDir(c.app.ProgramDir()).filePath(QStringLiteral("info.qv")));
    c.table.tableCleared = false;
    if (c.results.Prop_GameDllState > 0)
        Mod_Prop::ExitProp(c, 0);
    f.Chat->clear();
    f.showMinimized();
    f.lbwealth->setText(QStringLiteral("0"));
    f.lbwealth->hide();
    f.Imgwealth->hide();
    l.wealthMultiples.fill(0);
    ForgetTheTable(c);
    ++l.sessionResets;
}

void BackToHallReset(Client &c)
{
    c.table.tableCleared = false;
    ResetSession(c);
    Operate::ClearTable(c);
    NewGame::ResetTable(c);
}

} // namespace Api

namespace Operate {

void ReturnToHall(Client &c)
{
    if (!c.hall.Find(c.link.hallTitle)) {
        c.app.End();
        return;
    }
    c.form->showMinimized();
    RestoreHall(c);
}

} // namespace Operate
