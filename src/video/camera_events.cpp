#include "client.h"
#include "results/props_bridge.h"
#include "video/local_video.h"
#include "video/video_boxes.h"
#include "window/main_form.h"
#include "window/stacking.h"

#include <QTimer>

namespace {

// A link below this state carries nothing; at kEveryFrame it takes every
// own frame, else the first kFirstFrames and then one in kEvery.
constexpr int kLinked = 10;
constexpr int kEveryFrame = 15;
constexpr int kFirstFrames = 3;
constexpr int kLastSkipped = 22;

QTimer *RepaintTimer(MainForm &f, int k)
{
    switch (k) {
    case 1:
        return f.Timer_Vshow1;
    case 2:
        return f.Timer_Vshow2;
    default:
        return f.Timer_Vshow3;
    }
}

} // namespace

void MainForm::ConnectVideo()
{
    connect(vcap1, &platform::VideoCapture::FrameCaptured, this, &MainForm::vcap1_FrameCaptured);
    connect(P2PSocket1, &platform::P2PSocket::FrameArrived, this, &MainForm::P2PSocket1_FrameArrived);
    connect(P2PSocket1, &platform::P2PSocket::PeerRequest, this, &MainForm::P2PSocket1_PeerRequest);
    connect(P2PSocket1, &platform::P2PSocket::StateChanged, this, &MainForm::P2PSocket1_StateChanged);
    for (int k = 1; k <= 3; ++k)
        connect(RepaintTimer(*this, k), &QTimer::timeout, this, [this, k] { Timer_Vshow_Timer(k); });
}

void MainForm::vcap1_FrameCaptured(const QByteArray &frame)
{
    VideoState &v = client_.video;
    v.lastVideoFrame[0] = frame;
    const int n = P2PSocket1->UserCount;
    for (int slot = 1; slot <= n; ++slot) {
        const int state = P2PSocket1->SlotState(slot);
        if (state < kLinked)
            continue;
        if (state == kEveryFrame) {
            P2PSocket1->SendFrame(slot, frame);
            continue;
        }
        // Counters exist for the three slots the table uses.
        if (slot >= int(v.peerFrameCount.size()))
            continue;
        int &count = v.peerFrameCount[std::size_t(slot)];
        if (count < kFirstFrames) {
            P2PSocket1->SendFrame(slot, frame);
            ++count;
        } else if (count <= kLastSkipped) {
            ++count;
        } else {
            count = kFirstFrames;
            P2PSocket1->SendFrame(slot, frame);
        }
    }
    VideoBoxes::ShowInSeatWindow(client_, 0, frame);
}

void MainForm::P2PSocket1_FrameArrived(int slot, const QByteArray &frame)
{
    Client &c = client_;
    VideoState &v = c.video;
    const QString peer = P2PSocket1->UserID(slot);
    int k = 0;
    for (int p = 1; p <= 3 && k == 0; ++p)
        if (c.table.custom[std::size_t(p)].UserName == peer)
            k = p;
    if (k == 0)
        return;
    const auto i = std::size_t(k);
    const bool open = P2PSocket1->SlotState(slot) >= kLinked && !v.boxClosed[i];
    // A closed box of position 1 keeps the frame it had when it was
    // closed; the other positions keep every frame that arrives.
    if (k != 1 || open)
        v.lastVideoFrame[i] = frame;
    if (!open)
        return;
    platform::VideoViewer *view = vshow[k];
    // The first frame only reveals the box; its repaint paints it.
    if (view->isHidden() && !v.boxShown[i])
        VideoBoxes::RevealBox(c, k);
    else
        view->ShowFrame(frame);
    VideoBoxes::ShowInSeatWindow(c, k, frame);
}

void MainForm::P2PSocket1_PeerRequest(int slot, int code)
{
    if (code != 14 && code != 15)
        return;
    P2PSocket1->SendFormat(slot, vcap1->CaptureFormat());
    P2PSocket1->SendSize(slot, vcap1->CaptureSize);
    // Before the camera's first frame there is nothing to send: an empty
    // frame would open the peer's box on a black picture.
    if (!client_.video.lastVideoFrame[0].isEmpty())
        P2PSocket1->SendFrame(slot, client_.video.lastVideoFrame[0]);
}

// Nothing waits for the relay's state.
void MainForm::P2PSocket1_StateChanged(int) {}

void MainForm::Timer_Vshow_Timer(int k)
{
    RepaintTimer(*this, k)->stop();
    if (!PicLocal[std::size_t(k)]->isHidden())
        vshow[k]->ShowFrame(client_.video.lastVideoFrame[std::size_t(k)]);
}
