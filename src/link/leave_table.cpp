#include "client.h"
#include "link/command_handlers.h"
#include "link/commands.h"
#include "link/frame.h"
#include "link/hall_link.h"
#include "platform/app.h"
#include "platform/hall.h"
#include "platform/tcp_client.h"
#include "results/hero_board.h"
#include "results/props_bridge.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "table/resets.h"
#include "table/resource_pictures.h"
#include "table/waits.h"
#include "window/chat_log.h"
#include "window/main_form.h"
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
    General::WaitSeconds(c, l.afterReconnect ? 0.8f : 0.4f);
    l.g_bCanRecon = false;
    c.form->LblShuffle->hide();
    c.form->ImgShuffle->hide();
    c.form->TimerShuffle->stop();
    c.video.camToggleTicks = 0;
    c.video.camTogglePending = false;
    c.form->WebBrowser2->hide();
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

    f.Winsock1->Close();
    l.holdLeaveMsgs = false;
    l.loginSent = false;
    l.handNumber = 0;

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
