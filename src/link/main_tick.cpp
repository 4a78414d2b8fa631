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

#include <algorithm>
#include <optional>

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

int CommandOf(const wire::Frame &f)
{
    return f[wire::FrameAt::CmdHigh] << 8 | f[wire::FrameAt::Cmd];
}

// The frames of a hand's first moments: once one of them waits, the table
// has moved on to its next hand.
bool OpensAHand(int cmd)
{
    return cmd == CMD_HAND_START || cmd == CMD_HAND_STATE || cmd == CMD_TABLE_SNAPSHOT || cmd == CMD_DEAL;
}

// Frames that the ending hand still needs while departures are held: its
// scores and rows, and what the plug-in makes of them. They pass the frames
// set aside, or the hand would never end and the hold never lift.
bool PassesTheHeld(int cmd)
{
    switch (General::HandlingOf(cmd)) {
    case General::Handling::HandScore:
    case General::Handling::Settlement:
    case General::Handling::Reveal:
    case General::Handling::BuyHorse:
    case General::Handling::PropScore:
    case General::Handling::PropFrame:
    case General::Handling::HandOver:
        return true;
    default:
        return false;
    }
}

// Whether a frame must wait behind those already set aside. Everything
// after a held departure must find it done, and keeps the server's order
// (a ready, a seating, a chat line or a gold update names players of the
// table as the departure leaves it; a draw or an offer belongs to the hand
// that waits), except what the ending hand needs; and once the next hand
// waits, nothing passes: its plug-in frames and its rows are its own.
bool WaitsBehindHeld(const LinkState &l, int cmd)
{
    // The answers to a login or a reconnect go on: the link needs them to
    // go on at all.
    if (l.heldLeaves.empty() || cmd == CMD_LOGIN || cmd == CMD_RECONNECT_RESULT)
        return false;
    if (!PassesTheHeld(cmd))
        return true;
    return std::any_of(l.heldLeaves.begin(), l.heldLeaves.end(),
                       [](const wire::HeldFrame &f) { return OpensAHand(CommandOf(f.bytes)); });
}

// Frames set apart behind held departures: room for a few departures with
// the seatings and the whole start of a next hand that follow them (the
// table goes no further without the own seat's answer). Beyond it the ring
// holds the rest at its head.
constexpr std::size_t kHeldLeavesMax = 256;

void Dispatch(Client &c)
{
    if (c.table.inHand)
        c.link.linkIdleTicks = 0;
    General::DispatchCommand(c);
    if (c.link.onDispatched)
        c.link.onDispatched();
}

// Whether the props plug-in still holds the hand's results: the game's end
// waits for the player to see the last hand's boxes and sheet.
bool SheetPending(const Client &c)
{
    return c.results.Prop_ScoreState == 1 && c.results.Prop_GameDllState > 0;
}

// The frame set aside that may be dispatched now, if any. Once the hold is
// over they all go, in the order they came. While it is on (again: a hand
// of the frames set aside has ended) a departure at their head still
// waits, and of the frames behind it only what the ending hand needs goes
// on, never a frame of a hand that waits.
std::optional<std::size_t> NextHeld(const Client &c)
{
    const LinkState &l = c.link;
    if (l.heldLeaves.empty())
        return std::nullopt;
    const int head = CommandOf(l.heldLeaves.front().bytes);
    if (!l.holdLeaveMsgs ||
        (head != CMD_PLAYER_LEFT && !(head == CMD_FORCE_EXIT && SheetPending(c))))
        return 0;
    for (std::size_t i = 1; i < l.heldLeaves.size(); ++i) {
        const int cmd = CommandOf(l.heldLeaves[i].bytes);
        if (OpensAHand(cmd))
            return std::nullopt;
        if (PassesTheHeld(cmd))
            return i;
    }
    return std::nullopt;
}

void ReceiveStep(Client &c)
{
    LinkState &l = c.link;
    Trace(c, TickStep::Receive);
    Watchdog(c);
    if (c.app.Ended())
        return;
    if (const std::optional<std::size_t> held = NextHeld(c)) {
        // The departures held over the hand's end go first once the hold is
        // over, in the order they came, each with the frames that waited
        // for it.
        l.frameWaiting = true;
        l.Msg = l.heldLeaves[*held].bytes;
        l.frameArrival = l.heldLeaves[*held].arrival;
        l.heldLeaves.erase(l.heldLeaves.begin() + std::ptrdiff_t(*held));
        General::ReadFrame(c);
        Dispatch(c);
    } else if (l.recvRing.Unread() >= wire::FRAME_SIZE) {
        l.frameWaiting = true;
        const int cmd = l.recvRing.PeekAt(wire::FrameAt::CmdHigh) << 8 | l.recvRing.PeekAt(wire::FrameAt::Cmd);
        const bool heldDeparture = l.holdLeaveMsgs && cmd == CMD_PLAYER_LEFT;
        // A frame behind a departure held apart (another player's ready,
        // the next seating, the next hand and all that comes with it) waits
        // for it.
        const bool waitsForDeparture = WaitsBehindHeld(l, cmd);
        if (SheetPending(c) && cmd == CMD_FORCE_EXIT) {
            // Stays at the head of the ring.
        } else if ((heldDeparture || waitsForDeparture) && l.heldLeaves.size() >= kHeldLeavesMax) {
            // Stays at the head of the ring until the frames set apart
            // before it are dispatched.
        } else if (heldDeparture || waitsForDeparture) {
            // Set apart until the sheet is up, behind the departures, in
            // the order the frames came.
            l.heldLeaves.push_back(General::TakeFrameAside(c));
            const int seat = l.heldLeaves.back().bytes[wire::FrameAt::Seat] & 15;
            if (heldDeparture && seat != c.table.custom[0].Seat && !c.form->TimerKeepAlive->isActive())
                c.form->TimerKeepAlive->start();
        } else {
            General::ReceiveFrame(c);
            Dispatch(c);
        }
    }
    if (l.recvRing.Unread() >= wire::FRAME_SIZE || NextHeld(c)) {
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
