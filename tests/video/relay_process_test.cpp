// Two tables through the relay program on loopback: each logs in at the
// deal with its own test-pattern camera, links at the first discard, and
// shows the other's pattern in the box of the other's seat.
#include "../table/hand_fixture.h"
#include "loopback.h"
#include "platform/camera_source.h"
#include "send_click.h"
#include "video/local_video.h"
#include "video/settings_dialog.h"
#include "window/popups.h"


#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The relay program on a free port, ended with the test.
class RelayProcess {
public:
    RelayProcess()
    {
        process_.setProgram(QStringLiteral(MJ_BIN_DIR "/standin-relay"));
        process_.setArguments({QStringLiteral("--port"), QStringLiteral("0")});
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start();
    }
    ~RelayProcess()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }
    int WaitForPort()
    {
        const QRegularExpression listening(QStringLiteral("relay listening on 127\\.0\\.0\\.1:(\\d+)"));
        WaitUntil([&] {
            output_ += process_.readAll();
            return listening.match(QString::fromUtf8(output_)).hasMatch();
        });
        const auto m = listening.match(QString::fromUtf8(output_));
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    }
    QString Output()
    {
        output_ += process_.readAll();
        return QString::fromUtf8(output_);
    }

private:
    QProcess process_;
    QByteArray output_;
};

// A table whose own player is `own` and whose position `at` holds `other`.
std::unique_ptr<TestClient> Table(const QString &own, int at, const QString &other)
{
    auto t = PlayingClient();
    t->c().table.custom[0].UserName = own;
    t->c().table.custom[std::size_t(at)].UserName = other;
    t->c().form->vcap1->SetSource(platform::MakePatternCamera(own.toUpper()));
    return t;
}

// The pattern's red bar shows in the picture (the fifth of eight bars).
bool ShowsRedBar(const QImage &picture)
{
    if (picture.isNull())
        return false;
    const int x = picture.width() * 5 / 8 + picture.width() / 16;
    for (int y : {picture.height() / 8, picture.height() * 7 / 8}) {
        const QColor px = picture.pixelColor(x, y);
        if (px.red() > 180 && px.green() < 80 && px.blue() < 80)
            return true;
    }
    return false;
}

// Alice and Bob at their own tables, each with the other beside him, both
// linked to one relay program; the relay's port reaches the clients as
// the environment gives it.
class RelayTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        const int port = relay.WaitForPort();
        ASSERT_GT(port, 0) << relay.Output().toStdString();
        qputenv("MJ_RELAY_PORT", QByteArray::number(port));
        alice = Table(QStringLiteral("alice"), 1, QStringLiteral("bob"));
        bob = Table(QStringLiteral("bob"), 3, QStringLiteral("alice"));
    }
    void TearDown() override { qunsetenv("MJ_RELAY_PORT"); }

    // The same hand dealt at both tables.
    void Deal()
    {
        const RawFrame deal = DealFrame({0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x21, 0x22, 0x23});
        for (TestClient *t : {alice.get(), bob.get()})
            Dispatch(*t, deal);
    }
    // The first discard, from the top seat, at both tables: the video
    // starts with it.
    void FirstDiscard()
    {
        for (TestClient *t : {alice.get(), bob.get()})
            Dispatch(*t, DiscardFrame(2, 0x31));
    }

    RelayProcess relay;
    std::unique_ptr<TestClient> alice, bob;
};

} // namespace

TEST_F(RelayTables, EachTableShowsTheOthersPatternInItsBox)
{
    Deal();
    for (TestClient *t : {alice.get(), bob.get()})
        EXPECT_TRUE(t->c().video.cameraOn);
    FirstDiscard();

    platform::VideoViewer *aliceSeesBob = alice->c().form->vshow[1];
    platform::VideoViewer *bobSeesAlice = bob->c().form->vshow[3];
    // Waits for the pictures themselves: the first frames to arrive may come
    // before a camera has filmed anything.
    ASSERT_TRUE(WaitUntil([&] { return ShowsRedBar(aliceSeesBob->Picture()) && ShowsRedBar(bobSeesAlice->Picture()); }))
        << relay.Output().toStdString() << " alice slot 1: " << alice->c().form->P2PSocket1->SlotState(1)
        << " bob slot 3: " << bob->c().form->P2PSocket1->SlotState(3) << " alice sent "
        << alice->c().video.lastVideoFrame[0].size() << " count " << alice->c().video.peerFrameCount[1];
    EXPECT_TRUE(alice->c().video.boxShown[1]);
    EXPECT_TRUE(bob->c().video.boxShown[3]);
    EXPECT_FALSE(aliceSeesBob->isHidden());
    // Nobody else sent anything: the other boxes stay closed.
    EXPECT_TRUE(alice->c().form->vshow[2]->isHidden());
    EXPECT_TRUE(bob->c().form->vshow[1]->isHidden());

    // The hand's end takes both off the relay.
    for (TestClient *t : {alice.get(), bob.get()})
        Dispatch(*t, RawFrame().Cmd(CMD_HAND_SCORE).Set(6, {1}).Set(10, {0, 1}));
    EXPECT_TRUE(WaitUntil([&] { return relay.Output().count(QStringLiteral("logged out")) == 2; }))
        << relay.Output().toStdString();
    EXPECT_TRUE(aliceSeesBob->isHidden());
}

// Video switched off and on again in the settings in the middle of a hand:
// the other player's box comes back with his live picture in that hand,
// not only at the next deal.
TEST_F(RelayTables, VideoSwitchedBackOnInAHandBringsTheOthersBoxBack)
{
    Deal();
    FirstDiscard();
    platform::VideoViewer *aliceSeesBob = alice->c().form->vshow[1];
    ASSERT_TRUE(WaitUntil([&] { return ShowsRedBar(aliceSeesBob->Picture()); })) << relay.Output().toStdString();

    Client &c = alice->c();
    Operate::ToggleSettings(c);
    VosSet *settings = Forms::LoadedSettings(c);
    ASSERT_NE(settings, nullptr);
    SendClick(settings->Command2[4]);
    ASSERT_FALSE(c.video.videoOn);
    EXPECT_TRUE(aliceSeesBob->isHidden());

    const int shownBefore = aliceSeesBob->FramesShown();
    SendClick(settings->Command2[4]);
    ASSERT_TRUE(c.video.videoOn);
    EXPECT_TRUE(WaitUntil([&] { return !aliceSeesBob->isHidden() && aliceSeesBob->FramesShown() > shownBefore; }))
        << relay.Output().toStdString();
    EXPECT_TRUE(ShowsRedBar(aliceSeesBob->Picture()));
    EXPECT_FALSE(c.form->vcap1->isHidden());  // the own camera is back too
}
