#include "client.h"
#include "link/command_line.h"
#include "link/frame_io.h"
#include "link/hall_link.h"
#include "link/login_frame.h"
#include "link/proxy_link.h"
#include "platform/app.h"
#include "platform/hall.h"
#include "platform/tcp_client.h"
#include "results/props_bridge.h"
#include "results/result_windows.h"
#include "table/ini_file.h"
#include "table/picture_ids.h"
#include "table/sound.h"
#include "video/video_boxes.h"
#include "window/control_setup.h"
#include "window/layout.h"
#include "window/main_form.h"
#include "window/quick_phrases.h"
#include "window/quit_dialog.h"
#include "window/speak_box.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QListWidget>
#include <QTimer>

namespace {

constexpr int kRelayPort = 8888;
constexpr int kRelaySlots = 3;

// The video switch beside the program; missing, it is written as on.
bool ReadVideoSwitch(Client &c)
{
    const QString dir = c.app.ProgramDir();
    classIniFile ini;
    ini.INIFileName(QDir(dir).filePath(QStringLiteral("vidiosetting.ini")));
    if (c.form->Is_File_Exist(dir, QStringLiteral("vidiosetting.ini")))
        return ini.GetIniKey(QStringLiteral("vidiosetting"), QStringLiteral("vidiovalue")).trimmed().toInt() != 0;
    ini.WriteIniKey(QStringLiteral("vidiosetting"), QStringLiteral("vidiovalue"), QStringLiteral("1"));
    return true;
}

// The quit dialog's question, for a close of the window: shown, and kept
// shown when it already is (the exit button's toggle would hide it).
void AskToQuit(Client &c)
{
    if (Forms::QuitDialogShown(c))
        c.window.quitDialog->raise();
    else
        Operate::ToggleQuitDialog(c);
}

} // namespace

bool MainForm::Is_File_Exist(const QString &path, const QString &fileName) const
{
    // Exactly that name, case included.
    return QDir(path).entryList({fileName}, QDir::Files | QDir::Hidden).contains(fileName);
}

bool MainForm::Form_Load(const QString &commandLine)
{
    Client &c = client_;
    LinkState &l = c.link;
    General::ResetNetBuffers(c);

    const platform::InstanceCheck instance = c.app.CheckInstance();
    if (instance.outcome == platform::InstanceLock::Outcome::Taken) {
        Operate::EndToHall(c, QStringLiteral("Morvane游戏已经运行！"), QStringLiteral("警告"));
        return false;
    }
    if (instance.outcome == platform::InstanceLock::Outcome::Failed) {
        // Not a second instance: the check itself could not be made.
        Operate::EndToHall(c,
                           QStringLiteral("无法打开锁文件 %1：%2").arg(instance.lockFile, instance.failure),
                           QStringLiteral("警告"));
        return false;
    }
    l.holdLeaveMsgs = false;
    WebBrowser2->hide();
    l.thinkTime = 8;
    c.window.captionButtonsNormal = true;

    // The window for the screen, then the sound, the pictures and the seats.
    SizeToScreen(c.app.ScreenSize());
    P2PSocket1->hide();
    l.StopSoftTimers();
    l.loginSent = false;
    Mod_Sound::StartSound(c.sound, c.app.ProgramDir());
    TimerShuffle->stop();
    LblShuffle->hide();
    ImgShuffle->hide();
    c.table.tableCleared = false;
    l.linkIdleTicks = 0;
    l.gameStarted = false;
    l.frameWaiting = false;
    c.window.chatBlinkCount = 0;
    c.video.camTogglePending = false;
    c.video.camToggleTicks = 0;
    c.pics = Image_Resource::InitResourceIds(c.window.sx);
    NewGame::LayoutSeats(c);
    for (std::size_t k = 0; k < l.shuffleTexts.size(); ++k)
        l.shuffleTexts[k] = QStringLiteral("正在随机换座中") + QString(int(k) + 2, u'.');
    l.shuffleArmed = l.shuffling = false;
    l.handNumber = 0;
    c.table.lastDiscardImage = -1;
    c.table.blinkPrevImage = -1;

    const std::optional<HallCommandLine> cl = ParseHallCommandLine(commandLine);
    if (!cl) {
        c.app.MessageBox(QStringLiteral("本游戏需从游戏大厅中启动！"), QStringLiteral("警告"));
        c.app.End();
        return false;
    }
    l.onlookerMode = cl->onlookerMode;
    if (l.onlookerMode)
        l.users[0].PlayerNo = double(cl->PlayerNo);  // the player to watch
    c.table.custom[0].UserName = cl->UserName;
    c.results.Prop_UserName = cl->UserName;
    c.results.Prop_Password = cl->Password;
    c.results.Prop_swicth = cl->PropSwitch;
    c.results.Prop_InitArg = cl->PropInitArg;
    l.serverHost = {cl->ServerHost, cl->ServerPort};
    l.proxyKind = cl->ConnectMode;
    l.proxyHost = {cl->ProxyHost, cl->ProxyPort};
    l.proxyAuth = {cl->ProxyUser, cl->ProxyPassword};
    // Long place names get a smaller font to stay on the strip.
    if (c.window.SmallScreen())
        ControlSetup::SetFontSize(Location, 10);
    if (cl->PlaceText.size() > 10)
        ControlSetup::SetFontSize(Location, Location->font().pointSizeF() - 2);
    Location->setText(cl->PlaceText);

    c.video.videoOn = c.video.relayConfigured = ReadVideoSwitch(c);
    if (c.video.videoOn) {
        P2PSocket1->RelayHost = l.serverHost.Host;
        P2PSocket1->RelayPort = kRelayPort;
        P2PSocket1->UserCount = kRelaySlots;
    }

    Sysmsg[0]->clear();
    Sysmsg[0]->addItem(QStringLiteral("正在连接服务器..."));
    TimerBong->stop();
    l.linkReady = true;
    l.loginUser = cl->UserName;
    l.loginPassword = cl->Password;
    l.loginFrame = wire::BuildLoginFrame(l.loginUser, l.loginPassword);

    // The hall is known before the connect: a proxy that cannot be reached
    // fails right inside it, and the client then goes back to that hall.
    if (cl->OwnCaptionMode) {
        setWindowTitle(cl->OwnCaption);
        l.hallTitle = cl->HallTitle;
        l.thinkTime = 15;
    } else {
        l.hallTitle = QStringLiteral("Tolvane");
    }

    if (cl->ConnectMode == wire::CONNECT_DIRECT) {
        Winsock1->Connect(l.serverHost.Host, l.serverHost.Port);
        TimerBong->start();
        l.loginTimer.Start();
    } else if (cl->ConnectMode == wire::CONNECT_SOCKS5) {
        l.loginTimer.Stop();
        Mod_Proxy::ConnectViaProxy(c);
        if (c.app.Ended())
            return false;
    }

    Operate::RestoreHall(c);
    if (c.app.Ended())
        return false;

    show();
    NewGame::LayoutCentre(c);
    c.table.custom[0].Seat = 0;
    l.afterReconnect = false;
    if (l.onlookerMode)
        l.handNumber = 0;
    // From here on the hall's messages reach the table window.
    c.hall.SetReceiver([&c](std::uint32_t msg) { Api::WndProc(c, msg); });
    return true;
}

void MainForm::Form_Unload()
{
    Client &c = client_;
    c.hall.SetReceiver(nullptr);
    Mod_Sound::EndSound(c.sound);
    P2PSocket1->Logout();
    if (c.video.cameraOn) {
        vcap1->StopCapture();
        vcap1->CloseDevice();
    }
    if (c.link.reconnectDialog)
        delete c.link.reconnectDialog.data();
    // The speech bubbles first, then the other windows.
    Mod_SpeakBox::UnloadSpeakBoxes(c);
    Forms::UnloadPhrases(c);
    Forms::UnloadQuitDialog(c);
    Forms::UnloadAll(c);
    VideoBoxes::UnloadVideoWindows(c);
    if (c.results.Prop_GameDllState > 0)
        Mod_Prop::ExitProp(c, 1);
    Mod_Prop::ReleasePlugin(c);
}

void MainForm::closeEvent(QCloseEvent *event)
{
    Client &c = client_;
    if (c.window.leavingTable) {
        event->ignore();  // the leave under way ends the table's part
        return;
    }
    if (c.table.inHand) {
        // Running away from a hand costs points: the window's close asks
        // the quit dialog's question first, and only its OK leaves.
        event->ignore();
        AskToQuit(c);
        return;
    }
    Form_Unload();
    QWidget::closeEvent(event);
    QApplication::quit();
}
