/*
 * Runs the video side of a hand: the own camera, the login at the relay and the links to the other
 * three players. LoginVideoServer has to come before ConnectVideoPeers, since it sets the relay's
 * slot count and clears the flag that holds back a second round of requests. CloseAllVideo takes
 * boxes, links, camera and login down and resets the state they share, while ToggleLocalVideo only
 * changes what is shown at the own portrait.
 */
#include "client.h"
#include "results/props_bridge.h"
#include "video/local_video.h"
#include "video/video_boxes.h"
#include "window/design_geometry.h"
#include "window/main_form.h"
#include "window/stacking.h"

#include <QLineEdit>

namespace DG = DesignGeometry;

namespace Operate {

namespace {

constexpr int kDefaultRelayPort = 8888;
constexpr int kRelaySlots = 3;

// An onlooker sits at no seat: the own box would show his camera over the
// watched player's avatar, and a relay login under the watched player's
// name would take that player's video session away from him.
bool VideoTakesPart(const Client &c)
{
    return c.video.videoOn && !c.link.onlookerMode;
}

bool PluginRuns(const Client &c)
{
    return c.results.Prop_GameDllState > 0;
}

} // namespace

// A variable that is unset, not a number or outside 1 to 65535 gives the default: 9000 is used as
// it is, 70000 becomes 8888.
int RelayPort()
{
    bool ok = false;
    const int port = qEnvironmentVariableIntValue("MJ_RELAY_PORT", &ok);
    return ok && port > 0 && port < 65536 ? port : kDefaultRelayPort;
}

void StartLocalCamera(Client &c)
{
    VideoState &v = c.video;
    if (!VideoTakesPart(c))
        return;
    MainForm &f = *c.form;
    f.PicLocal[0]->hide();
    f.vcap1->hide();
    if (v.cameraOn)
        return;
    f.vcap1->OpenDevice();
    const QWidget *tou = f.Tou[0];
    DG::Move(f.vcap1, DG::Left(tou), DG::Top(tou), DG::Width(tou), DG::Height(tou) - 7 * c.window.sx);
    // The frame reaches 10 beyond the camera picture at the left and top, 5 at the right (15 - 10)
    // and 25 at the bottom (35 - 10).
    DG::Move(f.Proponeself, DG::Left(f.vcap1) - 10, DG::Top(f.vcap1) - 10, DG::Width(f.vcap1) + 15,
             DG::Height(f.vcap1) + 35);
    f.Proponeself->setEnabled(true);
    Stacking::BringToFront(f.Proponeself);
    f.vcap1->CaptureOption4 = true;
    f.vcap1->CaptureOption2 = true;
    f.vcap1->CaptureSize = 2;
    f.vcap1->CaptureOption1 = false;
    // 0 means the capture runs. Only then is cameraOn set, so after a failure the next call tries
    // again.
    if (f.vcap1->StartCapture() == 0) {
        v.cameraOn = true;
        DG::SetTop(f.PicLocal[0], DG::Top(f.vcap1) + DG::Height(f.vcap1));
        v.camTogglePending = true;
        v.camToggleTicks = 0;
    } else {
        v.cameraOn = false;
        f.vcap1->hide();
        f.PicLocal[0]->hide();
        f.PostSystemMessage(QStringLiteral("您没有视频设备或您的视频源正在使用。"));
    }
}

void LoginVideoServer(Client &c)
{
    if (!VideoTakesPart(c))
        return;
    platform::P2PSocket &relay = *c.form->P2PSocket1;
    relay.RelayHost = c.link.serverHost.Host;
    relay.RelayPort = RelayPort();
    relay.UserCount = kRelaySlots;
    relay.Login(c.table.custom[0].UserName);
    c.video.videoPeersConnected = false;
}

// Goes up from slot 1 and stops at the first that carries the player's name or, unless slot k
// itself carries it, at the first idle one (state 0 or less). If neither turns up, the answer is
// k. With k = 3, slot 1 linked to someone else and slot 2 idle, the result is 2.
int PeerSlotFor(Client &c, int k)
{
    const platform::P2PSocket &relay = *c.form->P2PSocket1;
    const QString &name = c.table.custom[std::size_t(k)].UserName;
    for (int j = 1; j <= kRelaySlots; ++j) {
        if (relay.UserID(j) == name)
            return j;
        if (relay.UserID(k) != name && relay.SlotState(j) <= 0)
            return j;
    }
    return k;
}

void ConnectVideoPeers(Client &c)
{
    VideoState &v = c.video;
    if (v.videoPeersConnected)
        return;
    // Set before the test for video, so a call made while video is off also uses up the one round
    // until the next login.
    v.videoPeersConnected = true;
    if (!VideoTakesPart(c))
        return;
    platform::P2PSocket &relay = *c.form->P2PSocket1;
    for (int k = 1; k <= 3; ++k) {
        const int s = PeerSlotFor(c, k);
        if (relay.SlotState(s) < 10 && s <= relay.UserCount)
            relay.ConnectPeer(s, c.table.custom[std::size_t(k)].UserName);
    }
}

void CloseAllVideo(Client &c)
{
    VideoState &v = c.video;
    if (!v.videoOn)
        return;
    MainForm &f = *c.form;
    platform::P2PSocket &relay = *f.P2PSocket1;
    // Links are found by user name, so the seats must still hold this hand's players when this
    // runs.
    for (int k = 1; k <= 3; ++k) {
        const auto i = std::size_t(k);
        const QString name = c.table.custom[i].UserName;
        VideoBoxes::HideBox(c, k);
        for (int j = 1; j <= kRelaySlots; ++j)
            if (relay.UserID(j) == name)
                relay.DropPeer(j);
        v.boxShown[i] = false;
        v.boxClosed[i] = false;
        v.peerFrameCount[i] = 0;
        // Hidden, not closed: the enlarge button shows it again as it was.
        VideoBoxes::HideSeatWindow(c, k);
        v.lastVideoFrame[i].clear();
    }
    // A button lit when its box went away would come back lit.
    VideoBoxes::UnlightButtons(c);
    if (v.cameraOn) {
        f.vcap1->StopCapture();
        VideoBoxes::OwnVideoOff(c);
        f.ImgShow[0]->hide();
    }
    relay.Logout();
    v.relayConfigured = false;
    v.cameraOn = false;
}

// A true hide wins over on; with both false nothing changes.
void ToggleLocalVideo(Client &c, bool on, bool hide)
{
    MainForm &f = *c.form;
    if (hide) {
        VideoBoxes::OwnVideoOff(c);
        return;
    }
    if (!on)
        return;
    f.Tou[0]->show();
    if (PluginRuns(c))
        Mod_Prop::RecVideoState(c, false, 0);
    f.vcap1->show();
    f.PicLocal[0]->show();
    Stacking::BringToFront(f.vcap1);
}

} // namespace Operate
