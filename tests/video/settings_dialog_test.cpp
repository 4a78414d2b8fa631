// The sound and video settings dialog: its rows as loaded, each switch
// acting on the sound module or the video boxes the moment it is clicked,
// Cancel switching back the sound rows changed since the last close, the
// video switch saved in vidiosetting.ini and never switched back, and the
// settings button showing, placing and hiding it.
#include "video_fixture.h"

#include "platform/sound_buffer.h"
#include "table/ini_file.h"
#include "table/sound.h"
#include "video/seat_video_window.h"
#include "video/settings_dialog.h"
#include "video/video_boxes.h"
#include "window/chat_log.h"
#include "window/popup_clearance.h"
#include "window/popup_place.h"
#include "window/popups.h"
#include "send_click.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QScreen>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

constexpr int kOff = 134, kOn = 135, kDialect = 136, kDialectCommon = 137;

struct Settings {
    std::unique_ptr<TestClient> t;
    Client &c;
    VosSet *dlg = nullptr;

    explicit Settings(QSize screen = kLargeScreen) : t(StartedOn(screen)), c(t->c())
    {
        // The sounds the build made, found from the program's folder as the
        // client finds them.
        Mod_Sound::StartSound(c.sound, QCoreApplication::applicationDirPath());
    }
    VosSet &Open()
    {
        Operate::ToggleSettings(c);
        dlg = Forms::LoadedSettings(c);
        return *dlg;
    }
    QString IniPath() const { return QDir(t->app.ProgramDir()).filePath(QStringLiteral("vidiosetting.ini")); }
    QString IniValue() const
    {
        classIniFile ini;
        ini.INIFileName(IniPath());
        return ini.GetIniKey(QStringLiteral("vidiosetting"), QStringLiteral("vidiovalue"));
    }
    std::set<QString> Heard() const
    {
        std::set<QString> heard;
        for (const auto &b : t->sound.SoundingNow())
            heard.insert(QFileInfo(b.file).fileName());
        return heard;
    }
    bool MusicPlays() const { return Heard().count(QStringLiteral("majiang.wav")) > 0; }
};

TEST(SettingsDialog, LoadsItsRowsInPlaceWithTheirPictures)
{
    for (QSize screen : {kLargeScreen, kSmallScreen}) {
        SCOPED_TRACE(screen.width());
        Settings s(screen);
        // The function sounds already off (a failed sound device): the row
        // says so and offers to turn them on.
        s.c.sound.soundOn = false;
        s.c.video.videoOn = false;
        VosSet &d = s.Open();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("音效设置"));
        // Drawn for the large table, shrunk with the small one.
        const double k = s.c.window.sx;
        EXPECT_EQ(d.size(), QSize(qRound(221 * k), qRound(365 * k)));
        const double tops[5] = {40, 96, 152, 208, 256};
        const int pictures[5] = {kOff, kOff, kOn, kDialect, kOn};
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(Stored(d.Image1[i]), QRectF(16, tops[i], 91, 35)) << i;
            EXPECT_EQ(Stored(d.Command2[i]), QRectF(127, tops[i] + 3, 65, 30)) << i;
            EXPECT_EQ(PicId(d.Command2[i]), pictures[i]) << i;
            EXPECT_TRUE(d.Command2[i]->isVisible()) << i;
            EXPECT_FALSE(d.rowChanged[i]);
        }
        EXPECT_EQ(Stored(d.Command1[0]), QRectF(28, 320, 65, 30));
        EXPECT_EQ(Stored(d.Command1[1]), QRectF(119, 320, 65, 30));
        EXPECT_EQ(PicId(d.Command1[0]), 130);
        EXPECT_EQ(PicId(d.Command1[1]), 132);
        EXPECT_LT(d.windowOpacity(), 1.0);
    }
}

TEST(SettingsDialog, TheSettingsButtonShowsPlacesAndHidesIt)
{
    for (QSize screen : {kLargeScreen, kSmallScreen}) {
        SCOPED_TRACE(screen.width());
        Settings s(screen);
        MainForm &f = *s.c.form;
        // The chat log open first keeps its place at the table's left.
        SendClick(f.AnNiu[1]);
        const QWidget &log = Forms::ChatLog(s.c);
        ASSERT_TRUE(log.isVisible());
        const QRect logAt = PopupPlace::OuterPx(&log);

        f.AnNiu_Click(3);
        VosSet &d = *Forms::LoadedSettings(s.c);
        ASSERT_TRUE(d.isVisible());
        const QRectF own = PopupPlace::GeometryTw(&d);
        const QRectF table = f.WindowTw();
        // Near the table's lower right, its right edge 8 pixels in from the
        // table area's, ending above the own hand (its tiles' top 564, a
        // chosen tile 10 pixels higher, a gap of 4), or the nearest place
        // to that clear of what the player acts on (the clock and the wild
        // tile stand there at every moment, and it may stay open into the
        // next hand): the chat log and the phrases keep the left, and the
        // two open side by side. Where the screen ends before the table
        // does (the tests' screen is 800 pixels wide), it stands in sight.
        const double sx = s.c.window.sx, sy = s.c.window.sy;
        const double screenRight = (f.screen()->geometry().right() + 1) * 15.0;
        const QRect outer = PopupPlace::OuterPx(&d);
        for (const QRect &r : PopupClearance::Reserved(s.c))
            EXPECT_FALSE(outer.intersects(r)) << "over a reserved place at " << r.x() << "," << r.y();
        EXPECT_LE(own.bottom(), f.Pic1TopTw() + table.top() + (564 * sy - 10 - 4 * sy) * 15 + 15);
        EXPECT_LE(own.right(),
                  std::min(f.Pic1LeftTw() + table.left() + f.Pic1WidthTw() - 8 * sx * 15, screenRight) + 15);
        EXPECT_GE(own.right(), f.Pic1LeftTw() + table.left() + f.Pic1WidthTw() / 2);
        EXPECT_FALSE(PopupPlace::OuterPx(&d).intersects(PopupPlace::OuterPx(&log)));
        EXPECT_EQ(PopupPlace::OuterPx(&log), logAt) << "the chat log stays where it opened";

        f.AnNiu_Click(3);
        EXPECT_FALSE(d.isVisible());
        f.AnNiu_Click(3);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(Forms::LoadedSettings(s.c), &d);  // loaded once, then only shown and hidden

        // The bare table and the boss key hide it with the other pop-ups.
        f.Pic1_Click();
        EXPECT_FALSE(d.isVisible());
        f.AnNiu_Click(3);
        f.Pic1_KeyDown(112, 0);
        EXPECT_FALSE(d.isVisible());
    }
}

TEST(SettingsDialog, SoundRowsSwitchTheSoundModuleAndCancelSwitchesThemBack)
{
    struct Row {
        int index;
        bool SoundState::*flag;
    } rows[] = {{0, &SoundState::musicOn}, {1, &SoundState::sysSoundOn}, {2, &SoundState::soundOn}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.index);
        Settings s;
        VosSet &d = s.Open();
        SoundState &snd = s.c.sound;
        ASSERT_TRUE(snd.*r.flag);
        d.Command2_Click(r.index);
        EXPECT_FALSE(snd.*r.flag);
        EXPECT_EQ(PicId(d.Command2[std::size_t(r.index)]), kOn);
        d.Command1_Click(1);  // Cancel
        EXPECT_FALSE(d.isVisible());
        EXPECT_TRUE(snd.*r.flag);
        EXPECT_EQ(PicId(d.Command2[std::size_t(r.index)]), kOff);

        // OK keeps the change, and a later Cancel has nothing to undo.
        s.Open();
        d.Command2_Click(r.index);
        d.Command1_Click(0);
        EXPECT_FALSE(snd.*r.flag);
        s.Open();
        d.Command1_Click(1);
        EXPECT_FALSE(snd.*r.flag);

        // Twice before Cancel: back where it was, nothing undone.
        s.Open();
        d.Command2_Click(r.index);
        d.Command2_Click(r.index);
        d.Command1_Click(1);
        EXPECT_FALSE(snd.*r.flag);

        // Hidden by the table without OK or Cancel: the change is still
        // Cancel's to undo later.
        s.Open();
        d.Command2_Click(r.index);
        s.c.form->Pic1_Click();
        EXPECT_TRUE(snd.*r.flag);
        s.Open();
        d.Command1_Click(1);
        EXPECT_FALSE(snd.*r.flag);
    }
}

TEST(SettingsDialog, TheMusicStopsAndLoopsAgainAndSwitchedOffSoundsAreNotPlayed)
{
    Settings s;
    ASSERT_TRUE(s.MusicPlays());
    VosSet &d = s.Open();
    d.Command2_Click(0);
    EXPECT_FALSE(s.MusicPlays());
    d.Command2_Click(0);
    ASSERT_TRUE(s.MusicPlays());
    for (const auto &b : s.t->sound.SoundingNow()) {
        if (QFileInfo(b.file).fileName() == QStringLiteral("majiang.wav")) {
            EXPECT_TRUE(b.looping);
        }
    }
    d.Command2_Click(0);
    d.Command1_Click(1);  // Cancel brings the music back
    EXPECT_TRUE(s.MusicPlays());

    // Function sounds off: a player's tile voice is not played; on, it is.
    UserRecord man;
    man.VoiceSet = QStringLiteral("00");
    man.VoiceCode = QStringLiteral("10");
    man.Sex = 1;
    man.VoiceKind = 3;
    d.Command2_Click(2);
    s.t->sound.ClearEvents();
    Mod_Sound::PlayTileVoice(s.c.sound, man, 0x15);
    EXPECT_TRUE(s.t->sound.Events().empty());
    d.Command2_Click(2);
    Mod_Sound::PlayTileVoice(s.c.sound, man, 0x15);
    EXPECT_EQ(s.Heard(), std::set<QString>{QStringLiteral("v00101315.wav")});
}

TEST(SettingsDialog, TheFunctionSoundRowTellsARunningPlugIn)
{
    Settings s;
    PluginRecorder plugin;
    s.c.results.Prop_Dll = &plugin;
    s.c.results.Prop_GameDllState = 1;
    VosSet &d = s.Open();
    d.Command2_Click(2);
    d.Command2_Click(1);  // the system sounds tell nothing
    d.Command1_Click(1);  // nor does Cancel's undo
    EXPECT_EQ(plugin.states, (std::vector<PluginRecorder::State>{{1, false, 0}}));
    EXPECT_TRUE(s.c.sound.soundOn);
}

TEST(SettingsDialog, TheDialectRowSwitchesTheMenBetweenCommonAndOwnVoices)
{
    Settings s;
    auto &users = s.c.link.users;
    const QString own[4] = {QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("10"), QStringLiteral("20")};
    for (std::size_t k = 0; k < 4; ++k) {
        users[k].Sex = std::uint8_t(k % 2 == 0 ? 1 : 0);
        users[k].VoiceSet = QStringLiteral("01");
        users[k].VoiceCode = own[k];
        s.c.link.ownVoiceCodes[k] = own[k];
    }
    VosSet &d = s.Open();
    EXPECT_EQ(PicId(d.Command2[3]), kDialect);
    // Before any player information: the men speak with the common voice.
    d.Command2_Click(3);
    EXPECT_EQ(PicId(d.Command2[3]), kDialectCommon);
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(users[k].VoiceSet, QStringLiteral("00")) << k;
        EXPECT_EQ(users[k].VoiceCode, k % 2 == 0 ? QStringLiteral("30") : own[k]) << k;
    }
    // Now every click gives the men their own voices back.
    d.Command2_Click(3);
    EXPECT_EQ(PicId(d.Command2[3]), kDialect);
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_EQ(users[k].VoiceCode, own[k]) << k;
    users[0].VoiceCode = QStringLiteral("30");
    d.Command1_Click(1);  // two clicks: nothing to undo
    EXPECT_EQ(users[0].VoiceCode, QStringLiteral("30"));
}

TEST(SettingsDialog, TheVideoRowIsSavedAtOnceAndCancelLeavesIt)
{
    Settings s;
    ASSERT_TRUE(s.c.video.videoOn);  // the file was missing at start-up: written as on
    ASSERT_EQ(s.IniValue(), QStringLiteral("1"));
    VosSet &d = s.Open();
    EXPECT_EQ(PicId(d.Command2[4]), kOff);
    d.Command2_Click(4);
    EXPECT_FALSE(s.c.video.videoOn);
    EXPECT_FALSE(s.c.video.relayConfigured);
    EXPECT_EQ(s.IniValue(), QStringLiteral("0"));
    EXPECT_EQ(PicId(d.Command2[4]), kOn);
    d.Command1_Click(1);
    EXPECT_FALSE(s.c.video.videoOn);
    EXPECT_EQ(s.IniValue(), QStringLiteral("0"));

    // Deleted while the program runs: the click still switches, and the
    // file is written again with what it switched to.
    ASSERT_TRUE(QFile::remove(s.IniPath()));
    s.Open();
    d.Command2_Click(4);
    EXPECT_TRUE(s.c.video.videoOn);
    EXPECT_EQ(s.IniValue(), QStringLiteral("1"));
    EXPECT_EQ(PicId(d.Command2[4]), kOff);
    ASSERT_TRUE(QFile::remove(s.IniPath()));
    d.Command2_Click(4);
    EXPECT_FALSE(s.c.video.videoOn);
    EXPECT_EQ(s.IniValue(), QStringLiteral("0"));
    EXPECT_EQ(PicId(d.Command2[4]), kOn);
}

TEST(SettingsDialog, SwitchingVideoOffHidesTheBoxesAndWindowsAndOnReopensTheOfferedOnes)
{
    Settings s;
    Client &c = s.c;
    MainForm &f = *c.form;
    SeatPlayers(c);
    PluginRecorder plugin;
    c.results.Prop_Dll = &plugin;
    c.results.Prop_GameDllState = 1;
    // Boxes 1 and 2 show video, box 3 was closed by the player (its open
    // button offered); two seat windows are open.
    VideoBoxes::RevealBox(c, 1);
    VideoBoxes::RevealBox(c, 2);
    f.ImgShow[3]->show();
    VideoBoxes::ToggleSeatWindow(c, 0);
    VideoBoxes::ToggleSeatWindow(c, 2);
    plugin.states.clear();

    VosSet &d = s.Open();
    d.Command2_Click(4);
    for (int k = 1; k <= 2; ++k) {
        EXPECT_TRUE(f.vshow[k]->isHidden()) << k;
        EXPECT_TRUE(f.ImgKuang[k]->isHidden()) << k;
        EXPECT_TRUE(f.PicLocal[std::size_t(k)]->isHidden()) << k;
        // The portrait is back in the box's place, the plug-in running or not.
        EXPECT_FALSE(f.Tou[std::size_t(k)]->isHidden()) << k;
        EXPECT_TRUE(f.Tou[std::size_t(k)]->isEnabled()) << k;
    }
    EXPECT_FALSE(VideoBoxes::SeatWindowShown(c, 0));
    EXPECT_FALSE(VideoBoxes::SeatWindowShown(c, 2));
    EXPECT_NE(VideoBoxes::LoadedSeatWindow(c, 2), nullptr);  // hidden, still loaded
    EXPECT_EQ(plugin.states, (std::vector<PluginRecorder::State>{{2, true, 1}, {2, true, 2}}));

    // On again: the relay logs in anew (its address was dropped), and only
    // the box whose open button is offered comes back.
    plugin.states.clear();
    // The login goes to a loopback port where nothing listens.
    qputenv("MJ_RELAY_PORT", "1");
    c.link.serverHost.Host = QStringLiteral("127.0.0.2");
    f.P2PSocket1->RelayHost.clear();
    d.Command2_Click(4);
    qunsetenv("MJ_RELAY_PORT");
    EXPECT_TRUE(c.video.videoOn);
    EXPECT_TRUE(c.video.relayConfigured);
    EXPECT_EQ(f.P2PSocket1->RelayHost, QStringLiteral("127.0.0.2"));
    EXPECT_EQ(f.P2PSocket1->RelayPort, 1);
    EXPECT_EQ(f.P2PSocket1->UserCount, 3);
    EXPECT_TRUE(f.vshow[1]->isHidden());
    EXPECT_TRUE(f.vshow[2]->isHidden());
    EXPECT_FALSE(f.vshow[3]->isHidden());
    EXPECT_FALSE(f.ImgKuang[3]->isHidden());
    EXPECT_FALSE(f.PicLocal[3]->isHidden());
    EXPECT_TRUE(f.ImgShow[3]->isHidden());
    EXPECT_EQ(plugin.states, (std::vector<PluginRecorder::State>{{2, false, 3}}));

    // Still configured: switching off and on logs in only after the hand's
    // end cleared it; with the address kept it does not log in again.
    c.video.relayConfigured = true;
    f.P2PSocket1->RelayHost = QStringLiteral("kept");
    d.Command2_Click(4);
    c.video.relayConfigured = true;
    d.Command2_Click(4);
    EXPECT_EQ(f.P2PSocket1->RelayHost, QStringLiteral("kept"));
}

// An onlooker switches video off and on like a player, and the switch is
// saved; but he sits at no seat: switching on logs no relay session in
// under the watched player's name (it would take that player's video away)
// and shows no own camera over the watched player's portrait.
TEST(SettingsDialog, AnOnlookersVideoSwitchIsSavedAndLogsNoRelaySessionIn)
{
    auto t = std::make_unique<TestClient>();
    t->app.screen = kLargeScreen;
    // The hall's line for an onlooker ends in the watched player's number.
    t->c().form->Form_Load(QStringLiteral("alice$pw$127.0.0.1$1$一号桌$3"));
    Client &c = t->c();
    MainForm &f = *c.form;
    ASSERT_TRUE(c.link.onlookerMode);
    c.table.custom[0].UserName = QStringLiteral("bob");  // the watched player's seat
    c.video.relayConfigured = false;
    f.P2PSocket1->RelayHost.clear();
    classIniFile ini;
    ini.INIFileName(QDir(t->app.ProgramDir()).filePath(QStringLiteral("vidiosetting.ini")));
    const auto saved = [&] { return ini.GetIniKey(QStringLiteral("vidiosetting"), QStringLiteral("vidiovalue")); };

    Operate::ToggleSettings(c);
    VosSet *d = Forms::LoadedSettings(c);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(c.video.videoOn);
    SendClick(d->Command2[4]);  // off
    EXPECT_FALSE(c.video.videoOn);
    EXPECT_EQ(saved(), QStringLiteral("0"));
    EXPECT_EQ(PicId(d->Command2[4]), kOn);
    SendClick(d->Command2[4]);  // on again
    EXPECT_TRUE(c.video.videoOn);
    EXPECT_EQ(saved(), QStringLiteral("1"));
    EXPECT_EQ(PicId(d->Command2[4]), kOff);
    EXPECT_FALSE(c.video.relayConfigured);
    EXPECT_TRUE(f.P2PSocket1->RelayHost.isEmpty()) << "no relay login for an onlooker";
    EXPECT_TRUE(f.vcap1->isHidden());
}

} // namespace
