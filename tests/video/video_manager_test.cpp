// The hand's video: what the table asks of the camera and the relay at the
// deal, the discards and the hand's score, and what it does with frames.
#include "../table/hand_fixture.h"
#include "loopback.h"
#include "link/command_handlers.h"
#include "send_click.h"
#include "video/local_video.h"
#include "video/seat_video_window.h"
#include "video/video_boxes.h"
#include "window/design_geometry.h"
#include "video_fakes.h"

#include <QListWidget>
#include <QRegularExpression>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

RawFrame HandScoreFrame(int seat)
{
    RawFrame f;
    f.Cmd(CMD_HAND_SCORE).Set(6, {seat}).Set(10, {0, 1});
    return f;
}

QByteArray Jpeg(const QString &label)
{
    return platform::VideoCapture::EncodeFrame(TestPattern::Picture(label, 0), {160, 120});
}

QStringList Lines(MainForm &f)
{
    QStringList out;
    for (QListWidget *l : f.Sysmsg)
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
    return out;
}

// The user names of relay slots 1 to 3.
std::array<QString, 4> Users(const QString &s1, const QString &s2, const QString &s3)
{
    return {QString(), s1, s2, s3};
}

const QString kNoCamera = QStringLiteral("您没有视频设备或您的视频源正在使用。");

struct VideoHand : ::testing::Test {
    void SetUp() override
    {
        t = PlayingClient();
        f = t->c().form.get();
        delete f->P2PSocket1;
        relay = new RecordingRelay(f->Pic1);
        f->P2PSocket1 = relay;
        UseCamera(true);
        for (int k = 1; k <= 3; ++k)
            names << c().table.custom[std::size_t(k)].UserName;
    }
    Client &c() { return t->c(); }
    void UseCamera(bool present)
    {
        f->vcap1->SetSource(std::make_unique<RecordingCamera>(camera, present));
        camera.clear();
    }
    void Deal() { Dispatch(*t, DealFrame({0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x21, 0x22, 0x23})); }
    void Discard() { Dispatch(*t, DiscardFrame(2, 0x31)); }
    int SentOn(int slot) const
    {
        return int(relay->calls.filter(QRegularExpression(QStringLiteral("^SendFrame %1 ").arg(slot))).size());
    }

    std::unique_ptr<TestClient> t;
    MainForm *f = nullptr;
    RecordingRelay *relay = nullptr;
    QStringList camera;
    QStringList names;  // positions 1 to 3
};

} // namespace

TEST_F(VideoHand, TheDealStartsTheCameraAndLogsInTheFirstDiscardLinksTheScoreClosesAll)
{
    ASSERT_TRUE(c().video.videoOn);
    Deal();
    EXPECT_EQ(camera, QStringList({"Open", "Start"}));
    EXPECT_EQ(relay->calls, QStringList({"Login alice 127.0.0.1:8888 x3"}));
    EXPECT_TRUE(c().video.cameraOn);
    EXPECT_TRUE(f->vcap1->Capturing());
    EXPECT_FALSE(f->vcap1->isHidden());
    EXPECT_FALSE(f->PicLocal[0]->isHidden());
    EXPECT_EQ(DesignGeometry::Top(f->PicLocal[0]), DesignGeometry::Top(f->vcap1) + DesignGeometry::Height(f->vcap1));
    EXPECT_TRUE(c().video.camTogglePending);
    EXPECT_FALSE(Lines(*f).contains(kNoCamera));

    relay->calls.clear();
    Discard();
    Discard();  // later discards of the hand ask for nothing
    EXPECT_EQ(relay->calls, QStringList({"ConnectPeer 1 " + names[0], "ConnectPeer 2 " + names[1],
                                         "ConnectPeer 3 " + names[2]}));

    // The hand's end: each position's slot dropped, the camera stopped (the
    // device stays open), the relay left.
    relay->calls.clear();
    camera.clear();
    c().video.lastVideoFrame[2] = "x";
    c().video.peerFrameCount[1] = 7;
    c().video.boxShown[3] = c().video.boxClosed[3] = true;
    f->vshow[2]->show();
    Dispatch(*t, HandScoreFrame(1));
    EXPECT_EQ(relay->calls, QStringList({"DropPeer 1", "DropPeer 2", "DropPeer 3", "Logout"}));
    EXPECT_EQ(camera, QStringList({"Stop"}));
    EXPECT_FALSE(c().video.cameraOn);
    EXPECT_FALSE(c().video.relayConfigured);
    EXPECT_TRUE(f->vcap1->isHidden());
    EXPECT_FALSE(f->Tou[0]->isHidden());
    EXPECT_TRUE(f->vshow[2]->isHidden());
    EXPECT_TRUE(c().video.lastVideoFrame[2].isEmpty());
    EXPECT_EQ(c().video.peerFrameCount[1], 0);
    EXPECT_FALSE(c().video.boxShown[3] || c().video.boxClosed[3]);

    // The next hand starts it all again.
    relay->calls.clear();
    camera.clear();
    Deal();
    EXPECT_EQ(camera, QStringList({"Open", "Start"}));
    Discard();
    EXPECT_EQ(relay->calls.size(), 4);
}

TEST_F(VideoHand, WithVideoOffNothingIsAskedButTheFirstDiscardStillCounts)
{
    c().video.videoOn = false;
    Deal();
    Discard();
    Dispatch(*t, HandScoreFrame(1));
    EXPECT_TRUE(relay->calls.isEmpty());
    EXPECT_TRUE(camera.isEmpty());
    EXPECT_TRUE(c().video.videoPeersConnected);
    // Switched on within the hand: no peers until the next deal's login.
    c().video.videoOn = true;
    Discard();
    EXPECT_TRUE(relay->calls.filter(QStringLiteral("ConnectPeer")).isEmpty());
}

TEST_F(VideoHand, WithoutACameraTheViewStaysHiddenAndEachDealSaysSo)
{
    UseCamera(false);
    Deal();
    EXPECT_FALSE(c().video.cameraOn);
    EXPECT_TRUE(f->vcap1->isHidden());
    EXPECT_TRUE(f->PicLocal[0]->isHidden());
    EXPECT_EQ(Lines(*f).count(kNoCamera), 1);
    EXPECT_FALSE(c().video.camTogglePending);
    // The relay is still joined, and the hand's end still leaves it.
    EXPECT_EQ(relay->calls.filter(QStringLiteral("Login")).size(), 1);
    Dispatch(*t, HandScoreFrame(1));
    EXPECT_TRUE(camera.filter(QStringLiteral("Stop")).isEmpty());
    EXPECT_EQ(relay->calls.filter(QStringLiteral("Logout")).size(), 1);
    Deal();
    EXPECT_EQ(Lines(*f).count(kNoCamera), 2);
}

TEST_F(VideoHand, ThePreviewComesBackFourTicksAfterTheCameraStarts)
{
    Deal();
    f->vcap1->hide();  // as an own profile frame would hide it
    t->Tick(3);
    EXPECT_TRUE(f->vcap1->isHidden());
    t->Tick(1);
    EXPECT_FALSE(f->vcap1->isHidden());
    EXPECT_FALSE(c().video.camTogglePending);
}

TEST_F(VideoHand, APeerGetsTheSlotThatCarriesItsNameOrTheFirstFreeOne)
{
    struct Case {
        const char *what;
        std::array<QString, 4> user;
        std::array<int, 4> state;
        int position;
        int slot;
    };
    const QString p1 = QStringLiteral("p1");
    const Case cases[] = {
        {"all free: the first free slot", Users({}, {}, {}), {}, 2, 1},
        {"the own slot carries the name", Users(p1, {}, {}), {0, 10, 0, 0}, 1, 1},
        {"a free slot ahead of the one with the name wins", Users({}, {}, p1), {0, 0, 0, 10}, 1, 1},
        {"the name in a later slot, none free before", Users("x", p1, {}), {0, 5, 5, 0}, 1, 2},
        {"nothing free, no name: the position's own slot", Users("x", "y", "z"), {0, 5, 5, 5}, 3, 3},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        c().table.custom[std::size_t(k.position)].UserName = p1;
        relay->user = k.user;
        relay->state = k.state;
        EXPECT_EQ(Operate::PeerSlotFor(c(), k.position), k.slot);
        c().table.custom[std::size_t(k.position)].UserName = names[k.position - 1];
    }

    // A linked slot gets no new request; nor does a slot beyond UserCount.
    c().table.custom[1].UserName = p1;
    relay->user = Users(p1, {}, {});
    relay->state = {0, 10, 0, 0};
    relay->UserCount = 2;
    relay->calls.clear();
    c().video.videoPeersConnected = false;
    Operate::ConnectVideoPeers(c());
    EXPECT_EQ(relay->calls, QStringList({"ConnectPeer 2 " + names[1]}));
}

TEST_F(VideoHand, OwnFramesGoOutThreeThenOneInTwentyOneUnlessTheLinkTakesEvery)
{
    Deal();
    relay->UserCount = 3;
    relay->state = {0, 10, 15, 5};
    // The capture's pace is the test's: each tick is one captured frame.
    for (int i = 0; i < 50; ++i)
        f->vcap1->CaptureTick();
    // Frames 1, 2, 3, then 24 and 45 on the counted link.
    EXPECT_EQ(SentOn(1), 5);
    EXPECT_EQ(SentOn(2), 50);
    EXPECT_EQ(SentOn(3), 0);
    EXPECT_EQ(c().video.peerFrameCount[1], 8);
    EXPECT_EQ(c().video.peerFrameCount[2], 0);
    EXPECT_FALSE(c().video.lastVideoFrame[0].isEmpty());

    // A link that took every frame counts on from where it stood.
    relay->calls.clear();
    relay->state = {0, 15, 10, 0};
    c().video.peerFrameCount[2] = 2;
    for (int i = 0; i < 22; ++i)
        f->vcap1->CaptureTick();
    EXPECT_EQ(SentOn(1), 22);
    EXPECT_EQ(c().video.peerFrameCount[1], 8);
    EXPECT_EQ(SentOn(2), 2);  // its third frame, then one 21 frames later
}

TEST_F(VideoHand, TheCaptureReportsOneFramePerTickOfItsOwnTimer)
{
    int frames = 0;
    QObject::connect(f->vcap1, &platform::VideoCapture::FrameCaptured, [&](const QByteArray &frame) {
        ++frames;
        QImage img;
        EXPECT_TRUE(img.loadFromData(frame, "JPEG"));
        EXPECT_EQ(img.size(), QSize(160, 120));
    });
    f->vcap1->CaptureTick();  // not capturing: nothing
    EXPECT_EQ(frames, 0);
    f->vcap1->CaptureSize = 2;
    ASSERT_EQ(f->vcap1->StartCapture(), 0);
    ASSERT_TRUE(WaitUntil([&] { return frames >= 3; }));
    f->vcap1->StopCapture();
    const int stopped = frames;
    WaitUntil([] { return false; }, 3 * platform::VideoCapture::kFrameIntervalMs);
    EXPECT_EQ(frames, stopped);
}

TEST_F(VideoHand, AFirstFrameRevealsTheBoxAndTheRepaintPaintsIt)
{
    relay->user = Users({}, {}, names[1]);  // position 2's player in slot 3
    relay->state = {0, 0, 0, 10};
    const QByteArray first = Jpeg(QStringLiteral("ONE")), second = Jpeg(QStringLiteral("TWO"));
    platform::VideoViewer *box = f->vshow[2];

    f->P2PSocket1_FrameArrived(3, first);
    EXPECT_EQ(c().video.lastVideoFrame[2], first);
    EXPECT_TRUE(c().video.boxShown[2]);
    EXPECT_FALSE(box->isHidden());
    EXPECT_FALSE(f->ImgKuang[2]->isHidden());
    EXPECT_FALSE(f->PicLocal[2]->isHidden());
    EXPECT_EQ(box->FramesShown(), 0);  // painted by the repaint, not now
    EXPECT_TRUE(f->Timer_Vshow2->isActive());
    ASSERT_TRUE(WaitUntil([&] { return box->FramesShown() == 1; }));
    EXPECT_FALSE(f->Timer_Vshow2->isActive());
    EXPECT_FALSE(box->Picture().isNull());

    f->P2PSocket1_FrameArrived(3, second);
    EXPECT_EQ(box->FramesShown(), 2);
    EXPECT_EQ(c().video.lastVideoFrame[2], second);

    // The panel hidden again before the repaint: nothing is painted.
    box->hide();
    c().video.boxShown[2] = false;
    f->P2PSocket1_FrameArrived(3, first);
    f->PicLocal[2]->hide();
    f->Timer_Vshow_Timer(2);
    EXPECT_EQ(box->FramesShown(), 2);
}

TEST_F(VideoHand, FramesOfStrangersUnlinkedSlotsAndClosedBoxes)
{
    const QByteArray kept = Jpeg(QStringLiteral("KEPT")), fresh = Jpeg(QStringLiteral("NEW"));
    relay->user = Users(names[0], names[1], QStringLiteral("stranger"));
    relay->state = {0, 5, 5, 10};

    f->P2PSocket1_FrameArrived(3, fresh);  // a name at no seat: dropped
    for (int k = 1; k <= 3; ++k)
        EXPECT_TRUE(c().video.lastVideoFrame[std::size_t(k)].isEmpty());

    // Not linked: position 1 keeps nothing, the others keep but show nothing.
    f->P2PSocket1_FrameArrived(1, fresh);
    f->P2PSocket1_FrameArrived(2, fresh);
    EXPECT_TRUE(c().video.lastVideoFrame[1].isEmpty());
    EXPECT_EQ(c().video.lastVideoFrame[2], fresh);
    EXPECT_TRUE(f->vshow[1]->isHidden() && f->vshow[2]->isHidden());

    // Closed by the user: position 1 keeps the frame it had, 2 takes each.
    relay->state = {0, 10, 10, 10};
    c().video.lastVideoFrame[1] = kept;
    c().video.boxClosed[1] = c().video.boxClosed[2] = true;
    f->P2PSocket1_FrameArrived(1, fresh);
    f->P2PSocket1_FrameArrived(2, kept);
    EXPECT_EQ(c().video.lastVideoFrame[1], kept);
    EXPECT_EQ(c().video.lastVideoFrame[2], kept);
    EXPECT_FALSE(c().video.boxShown[1] || c().video.boxShown[2]);

    // Two positions with one name: the lower one takes the frame.
    c().table.custom[3].UserName = names[0];
    c().video.boxClosed[1] = false;
    f->P2PSocket1_FrameArrived(1, fresh);
    EXPECT_TRUE(c().video.boxShown[1]);
    EXPECT_FALSE(c().video.boxShown[3]);
}

// An onlooker's table shows the watched player at the own seat: a relay
// login there would be under that player's name and take his video
// session from him, and the onlooker's camera would stand over his avatar.
TEST_F(VideoHand, AnOnlookerTakesNoVideoSessionAndFilmsNothing)
{
    c().link.onlookerMode = true;
    Deal();
    Discard();
    EXPECT_TRUE(relay->calls.filter(QRegularExpression(QStringLiteral("^(Login|ConnectPeer)"))).isEmpty())
        << relay->calls.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(camera.isEmpty());
    EXPECT_FALSE(c().video.cameraOn);
    EXPECT_TRUE(f->vcap1->isHidden());
}

TEST_F(VideoHand, AStreamRequestIsAnsweredWithFormatSizeAndTheLastOwnFrame)
{
    f->vcap1->CaptureSize = 2;
    f->P2PSocket1_PeerRequest(2, 14);  // before any own frame: no frame to send
    c().video.lastVideoFrame[0] = "last";
    f->P2PSocket1_PeerRequest(1, 15);
    f->P2PSocket1_PeerRequest(1, 3);  // other codes ask for nothing
    EXPECT_EQ(relay->calls,
              QStringList({"SendFormat 2 1", "SendSize 2 2", "SendFormat 1 1", "SendSize 1 2", "SendFrame 1 last"}));
}

TEST_F(VideoHand, APlayerWhoLeavesTakesTheBoxFrameAndCountWithHim)
{
    c().video.lastVideoFrame[2] = "x";
    c().video.peerFrameCount[2] = 5;
    c().video.boxShown[2] = true;
    f->vshow[2]->show();
    General::CloseVideoBox(c(), 2);
    EXPECT_TRUE(c().video.lastVideoFrame[2].isEmpty());
    EXPECT_EQ(c().video.peerFrameCount[2], 0);
    EXPECT_FALSE(c().video.boxShown[2]);
    EXPECT_TRUE(f->vshow[2]->isHidden());
}

// The own window shows the camera's frames while the own video runs.
// Switched off by the player's own button or by the hand's end, the window
// goes with the camera view: left open it would keep the last frame, as if
// the camera still filmed. The enlarge button opens it again once the own
// video is back.
TEST_F(VideoHand, SwitchingTheOwnVideoOffTakesItsWindowAway)
{
    const std::vector<std::pair<const char *, std::function<void()>>> ways = {
        {"the own video button", [this] { SendClick(f->ImCmd[3]); }},
        {"the hand's end", [this] { Dispatch(*t, HandScoreFrame(1)); }},
    };
    for (const auto &[how, switchOff] : ways) {
        SCOPED_TRACE(how);
        Deal();
        ASSERT_TRUE(f->vcap1->Capturing());
        SendClick(f->ImCmd[1]);  // 放大
        ASSERT_TRUE(VideoBoxes::SeatWindowShown(c(), 0));
        f->vcap1->CaptureTick();
        EXPECT_FALSE(VideoBoxes::LoadedSeatWindow(c(), 0)->vshow->isHidden()) << "the camera's frame in the window";

        switchOff();
        EXPECT_FALSE(f->vcap1->Capturing());
        EXPECT_TRUE(f->vcap1->isHidden());
        EXPECT_FALSE(VideoBoxes::SeatWindowShown(c(), 0)) << "a window left with the last frame";
        EXPECT_FALSE(f->Tou[0]->isHidden());

        if (c().video.cameraOn) {
            SendClick(f->ImgShow[0]);  // the own video on again
            ASSERT_TRUE(f->vcap1->Capturing());
            SendClick(f->ImCmd[1]);
            EXPECT_TRUE(VideoBoxes::SeatWindowShown(c(), 0));
            SendClick(f->ImCmd[3]);
            EXPECT_FALSE(VideoBoxes::SeatWindowShown(c(), 0));
        }
        Dispatch(*t, HandScoreFrame(1));
    }
}
