#include "client.h"
#include "link/commands.h"
#include "link/countdowns.h"
#include "link/dispatcher.h"
#include "link/frame_io.h"
#include "link/hall_link.h"
#include "link/reconnect.h"
#include "platform/app.h"
#include "platform/hall.h"
#include "platform/tcp_client.h"
#include "results/props_bridge.h"
#include "table/resets.h"
#include "table/resource_pictures.h"
#include "table/waits.h"
#include "video/local_video.h"
#include "window/bubbles.h"
#include "window/main_form.h"

#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QVariant>

namespace {

constexpr int kSendEvery = 1;
constexpr int kReceiveEvery = 2;
constexpr int kLoginAfter = 4;
constexpr int kBlinkEvery = 8;
constexpr int kCountdownWrap = 20;
constexpr int kLinkCheckEvery = 40;
constexpr int kBubbleEvery = 40;
constexpr int kChuZhengEvery = 20;
constexpr int kCameraSwitchAfter = 4;
constexpr std::int32_t kWatchdogSteps = 5000;

constexpr int kParkedA = 129;  // value(0) / 8 of the plug-in frames parked in A
constexpr int kParkedB = 386;  // ... and in B

bool Due(const wire::SoftTimer &t, int threshold)
{
    return t.on && t.ticks >= threshold;
}

// An idle counter cycles from 0 up to its threshold.
void Wrap(wire::SoftTimer &t, int threshold)
{
    if (t.ticks >= threshold)
        t.ticks = 0;
}

void Trace(Client &c, TickStep step)
{
    if (c.link.onTickStep)
        c.link.onTickStep(step);
}


void SendStep(Client &c)
{
    LinkState &l = c.link;
    Trace(c, TickStep::Send);
    // Nothing goes out between a reconnect and its session's first frame.
    if (l.sendRing.Unread() < wire::FRAME_SIZE || !c.form->Winsock1->IsConnected() ||
        l.resume != LinkState::Resume::None) {
        l.sendTimer.on = false;  // the frames stay in the ring
        return;
    }
    wire::Frame frame = l.sendRing.TakeFrame();
    const int v = (frame[wire::FrameAt::Values] << 8 | frame[wire::FrameAt::Values + 1]) / 8;
    const bool prop45 = frame[wire::FrameAt::Cmd] == CMD_PROP_45;
    if (prop45 && l.holdFrameA && v == kParkedA) {
        l.holdFrameA = false;
        l.heldFrameA = frame;
    } else if (prop45 && !c.table.inHand && l.holdFrameB && v == kParkedB) {
        l.holdFrameB = false;
        l.heldFrameB = frame;
    } else {
        c.form->Winsock1->SendData(frame);
    }
    l.sendTimer.ticks = 0;
}

// No frame for a long stretch of a hand: give the table up and go back to
// the hall.
void Watchdog(Client &c)
{
    LinkState &l = c.link;
    if (!c.table.inHand)
        return;
    if (++l.linkIdleTicks < kWatchdogSteps)
        return;
    l.linkIdleTicks = 0;
    if (!c.hall.Find(l.hallTitle)) {
        c.app.End();
        return;
    }
    // The table is given up: a hand still waiting for the plug-in is not
    // settled on the way out.
    Mod_Prop::ForgetPendingHand(c);
    if (c.results.Prop_GameDllState >= 1)
        Mod_Prop::ExitProp(c, 0);
    c.form->showMinimized();
    Operate::RestoreHall(c);
    c.table.tableCleared = false;
    Api::ResetSession(c);
    Operate::ClearTable(c);
    NewGame::ResetTable(c);
    // Written after the session reset, which empties the strip: the player
    // finds it when the table window comes back.
    c.form->Sysmsg[0]->clear();
    c.form->Sysmsg[0]->addItem(QStringLiteral("已经与服务器断开连接，请重新入座！"));
}

// Frames of the table as a departure leaves it (its next seating, its
// next hand, its end): they must find the departure done, so while one is
// held they wait behind it at the head of the ring.
bool AfterDeparture(int cmd)
{
    switch (cmd) {
    case CMD_PLAYER_LEFT:
    case CMD_SEAT_NAME:
    case CMD_PLAYER_INFO:
    case CMD_READY:
    case CMD_CONTINUE:
    case CMD_HAND_START:
    case CMD_HAND_STATE:
    case CMD_TABLE_SNAPSHOT:
    case CMD_DEAL:
    case CMD_FORCE_EXIT:
        return true;
    default:
        return false;
    }
}

// Frames set apart behind held departures: room for a few departures with
// the readies, seatings and hand starts that follow them. Beyond it the
// ring holds the rest at its head.
constexpr std::size_t kHeldLeavesMax = 64;

void Dispatch(Client &c)
{
    if (c.table.inHand)
        c.link.linkIdleTicks = 0;
    General::DispatchCommand(c);
    if (c.link.onDispatched)
        c.link.onDispatched();
}

void ReceiveStep(Client &c)
{
    LinkState &l = c.link;
    Trace(c, TickStep::Receive);
    Watchdog(c);
    if (c.app.Ended())
        return;
    if (!l.holdLeaveMsgs && !l.heldLeaves.empty()) {
        // The hold is over (the sheet is up): the departures held over the
        // hand's end go first, in the order they came, each with the
        // frames that waited for it.
        l.frameWaiting = true;
        l.Msg = l.heldLeaves.front();
        l.heldLeaves.erase(l.heldLeaves.begin());
        l.frameArrival = -1;
        General::ReadFrame(c);
        Dispatch(c);
    } else if (l.recvRing.Unread() >= wire::FRAME_SIZE) {
        l.frameWaiting = true;
        const int cmd = l.recvRing.PeekAt(wire::FrameAt::Cmd - 1) << 8 | l.recvRing.PeekAt(wire::FrameAt::Cmd);
        // The game's end waits too while the props plug-in holds the hand's
        // results: the player sees the last hand's boxes and sheet first.
        const bool sheetPending = c.results.Prop_ScoreState == 1 && c.results.Prop_GameDllState > 0;
        const bool heldDeparture = l.holdLeaveMsgs && cmd == CMD_PLAYER_LEFT;
        // A frame of the table after a departure held apart (another
        // player's ready, the next seating) waits for it.
        const bool waitsForDeparture = !l.heldLeaves.empty() && AfterDeparture(cmd);
        if (sheetPending && cmd == CMD_FORCE_EXIT) {
            // Stays at the head of the ring.
        } else if ((heldDeparture || waitsForDeparture) && l.heldLeaves.size() >= kHeldLeavesMax) {
            // Stays at the head of the ring until the frames set apart
            // before it are dispatched.
        } else if (heldDeparture || waitsForDeparture) {
            // Set apart until the sheet is up, behind the departures; the
            // hand's rows and the plug-in's frames behind them go on, or
            // the hand would never end and the hold never lift.
            l.heldLeaves.push_back(General::TakeFrameAside(c));
            const int seat = l.heldLeaves.back()[wire::FrameAt::Seat] & 15;
            if (heldDeparture && seat != c.table.custom[0].Seat && !c.form->TimerKeepAlive->isActive())
                c.form->TimerKeepAlive->start();
        } else {
            General::ReceiveFrame(c);
            Dispatch(c);
        }
    }
    if (l.recvRing.Unread() >= wire::FRAME_SIZE || (!l.holdLeaveMsgs && !l.heldLeaves.empty())) {
        l.recvTimer.ticks = 1;
    } else {
        l.frameWaiting = false;
        l.recvTimer.ticks = 0;
    }
}

void LoginStep(Client &c)
{
    LinkState &l = c.link;
    Trace(c, TickStep::Login);
    Api::PostToHall(c, WM_HALL_LOGIN);
    // A connect that fails ends the wait instead of leaving the client stuck
    // in it; the link check then finds the socket closed and takes the
    // usual way (a reconnect where one is allowed).
    const General::TableWatch watch(c);
    const bool connected = c.form->Winsock1->WaitForConnected(General::WaitLimitMs(c, l.connectTimeoutMs));
    // The hall took the player away while the connect was awaited: that
    // login is of no table now.
    if (watch.Left())
        return;
    if (connected) {
        l.loginSent = true;
        c.form->Winsock1->SendData(l.loginFrame);
        if (c.results.Prop_GameDllState >= 1)
            Mod_Prop::RecState(c, 3, true);
    }
    l.linkCheckTimer.Start();
    l.loginTimer.Stop();
}

void BlinkStep(Client &c)
{
    TableState &t = c.table;
    MainForm &f = *c.form;
    Trace(c, TickStep::Blink);
    const auto valid = [&f](int image) { return image >= 0 && image < int(f.MJ_Image.size()); };
    // The blink is for the tile just filed into its river. Once the next
    // discard lies in the centre it ends, the filed tile shown: it would
    // otherwise go on with the new discard, hiding the tile that a claim
    // offer is about.
    if (t.blinkCount >= 1 && t.pendingDiscard) {
        t.blinkCount = 0;
        if (valid(t.blinkPrevImage))
            f.MJ_Image[std::size_t(t.blinkPrevImage)]->setVisible(true);
    }
    if (t.blinkCount >= 1) {
        --t.blinkCount;
        if (valid(t.lastDiscardImage)) {
            QLabel *img = f.MJ_Image[std::size_t(t.lastDiscardImage)];
            img->setVisible(img->isHidden());
        }
        if (valid(t.blinkPrevImage) && t.blinkPrevImage != t.lastDiscardImage)
            f.MJ_Image[std::size_t(t.blinkPrevImage)]->setVisible(true);
        t.blinkPrevImage = t.lastDiscardImage;
    } else if (valid(t.lastDiscardImage)) {
        f.MJ_Image[std::size_t(t.lastDiscardImage)]->setVisible(true);
    }

    int &chat = c.window.chatBlinkCount;
    const auto &ids = c.pics.buttonPicIds;
    // Only a change of picture is loaded: the same picture loaded again
    // repaints the button for nothing, and this runs every 0.4 s all the
    // time the table waits.
    const auto showChatButton = [&f](int id) {
        if (f.AnNiu[1]->property("picId").toInt() != id)
            Image_Resource::LoadResPicture(id, "GIF", f.AnNiu[1]);
    };
    if (chat >= 1) {
        --chat;
        showChatButton(chat % 2 == 0 ? ids[3] : ids[2]);
    } else {
        showChatButton(ids[2]);
    }
    c.link.blinkTimer.ticks = 0;
}

void LinkCheckStep(Client &c)
{
    LinkState &l = c.link;
    Trace(c, TickStep::LinkCheck);
    if (!c.form->Winsock1->IsConnected()) {
        if (c.results.Prop_GameDllState >= 1)
            Mod_Prop::RecState(c, 3, false);
        if (!c.hall.Find(l.hallTitle)) {
            c.app.End();
            return;
        }
        if (l.g_bCanRecon) {
            l.loggedIn = false;
            l.linkCheckTimer.Stop();
            General::StartReconnect(c);
        } else if (General::BeforeFirstLogin(c)) {
            // The server was never reached, or dropped the link before it
            // answered the login: there is no session to wait for.
            General::GiveUpLogin(c, QStringLiteral("无法连接游戏服务器，请检查您的网络后重新进入游戏！"), true);
            return;
        }
    }
    l.linkCheckTimer.ticks = 0;
}

void CameraSwitchStep(Client &c)
{
    VideoState &v = c.video;
    if (!v.camTogglePending)
        return;
    Trace(c, TickStep::CameraSwitch);
    if (++v.camToggleTicks >= kCameraSwitchAfter) {
        v.camTogglePending = false;
        v.camToggleTicks = 0;
        Operate::ToggleLocalVideo(c, v.cameraOn, false);
    }
}

// Steps 12 and 13; the plug-in steps may cut the rest of the tick short.
// The score hand-off also runs while the hand's scores are awaited from a
// plug-in that has closed meanwhile: it then shows the sheet without them.
void LateSteps(Client &c)
{
    ResultsState &r = c.results;
    if (r.Prop_PumpOn) {
        Trace(c, TickStep::PropPump);
        if (General::PropPumpStep(c))
            return;
    }
    if (r.Prop_PumpOn || r.Prop_ScoreWait) {
        Trace(c, TickStep::ScoreHandOff);
        if (General::ScoreHandOffStep(c))
            return;
    }
    if (r.Prop_PumpOn) {
        Trace(c, TickStep::BoxCountdown);
        General::BoxCountdownStep(c);
    }
    CameraSwitchStep(c);
}

} // namespace

void MainForm::TimerBong_Timer()
{
    Client &c = client_;
    LinkState &l = c.link;
    TimerBong->stop();

    for (wire::SoftTimer *t : l.SoftTimers())
        ++t->ticks;
    ++l.chuZhengTicks;

    // Each step in its place; a step that ends the program ends the tick.
    // So does leaving the table inside a step (a handling that waits lets
    // the hall's idle request or 退出 run): the session is reset, and the
    // tick stays off until a new login starts it.
    const General::TableWatch watch(c);
    const auto ended = [&] { return c.app.Ended() || watch.Left(); };

    if (Due(l.sendTimer, kSendEvery))
        SendStep(c);
    Wrap(l.sendTimer, kSendEvery);

    if (Due(l.recvTimer, kReceiveEvery))
        ReceiveStep(c);
    Wrap(l.recvTimer, kReceiveEvery);
    if (ended())
        return;

    if (Due(l.loginTimer, kLoginAfter))
        LoginStep(c);
    Wrap(l.loginTimer, kLoginAfter);
    if (ended())
        return;

    if (Due(l.blinkTimer, kBlinkEvery))
        BlinkStep(c);
    Wrap(l.blinkTimer, kBlinkEvery);

    Trace(c, TickStep::ChoiceCountdown);
    General::ChoiceCountdownStep(c);
    if (l.chuZhengTicks >= kChuZhengEvery)
        l.chuZhengTicks = 0;

    Trace(c, TickStep::TurnCountdown);
    General::TurnCountdownStep(c);
    Wrap(l.turnTimer, kCountdownWrap);

    Trace(c, TickStep::ReadyCountdown);
    General::ReadyCountdownStep(c);
    Wrap(l.readyTimer, kCountdownWrap);

    if (Due(l.linkCheckTimer, kLinkCheckEvery))
        LinkCheckStep(c);
    Wrap(l.linkCheckTimer, kLinkCheckEvery);
    if (ended())
        return;

    if (Due(l.bubbleTimer, kBubbleEvery)) {
        Trace(c, TickStep::Bubble);
        Mod_SpeakBox::HideClaimBubble(c);
        l.bubbleTimer.ticks = 0;
    }
    Wrap(l.bubbleTimer, kBubbleEvery);

    LateSteps(c);
    if (!ended())
        TimerBong->start();
}

void MainForm::TimerKeepAlive_Timer()
{
    wire::InfoRecord rec;
    rec.Cmd = CMD_KEEPALIVE;
    rec.Seat = client_.table.custom[0].Seat;
    General::SendCommand(client_, rec);
}
