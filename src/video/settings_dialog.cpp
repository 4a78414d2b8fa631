/*
 * Runs a small frameless dialog that switches sound, voice and video settings in the shared Client
 * state as soon as a row button is clicked. The constructor builds part of the controls; Form_Load
 * must follow, since it makes the remaining row buttons and sets the pictures from the current
 * state. Command2_Click marks the row in rowChanged and runs its method, and on Cancel
 * Command1_Click runs the marked rows again. The video row reaches furthest: it writes an ini
 * file, takes down or restores the boxes on the main form and logs the peer socket out or in.
 */
#include "video/settings_dialog.h"

#include "client.h"
#include "platform/app.h"
#include "results/props_bridge.h"
#include "table/ini_file.h"
#include "table/resource_pictures.h"
#include "video/seat_video_window.h"
#include "video/video_art.h"
#include "video/local_video.h"
#include "video/video_boxes.h"
#include "window/control_setup.h"
#include "window/design_geometry.h"
#include "window/main_form.h"
#include "window/stacking.h"
#include "window/table_controls.h"

#include <QBitmap>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPalette>

namespace DG = DesignGeometry;
using Stacking::BringToFront;

namespace {

constexpr int kPropStateSound = 1;
constexpr int kRelaySlots = 3;
const QString kIniName = QStringLiteral("vidiosetting.ini");
const QString kSection = QStringLiteral("vidiosetting");
const QString kKey = QStringLiteral("vidiovalue");

constexpr double kRowTop[5] = {40, 96, 152, 208, 256};
constexpr double kLabelLeft = 16, kLabelWidth = 91, kLabelHeight = 35;
constexpr double kButtonWidth = 65, kButtonHeight = 30;

// Picture entries of the dialog buttons: off (a click turns the row off),
// on, and the dialect's two.
constexpr int kTurnOff = 4, kTurnOn = 5, kDialectOwn = 6, kDialectCommon = 7;

// VideoRow calls this first in both directions, so the stored value follows the click before any
// box changes.
void WriteVideoSwitch(Client &c, bool on)
{
    classIniFile ini;
    ini.INIFileName(QDir(c.app.ProgramDir()).filePath(kIniName));
    ini.WriteIniKey(kSection, kKey, on ? QStringLiteral("1") : QStringLiteral("0"));
}

// Asks for the widget's own hidden flag, not isVisible: a box that was shown still counts while
// its parent window is hidden. Null counts as not shown.
bool Shows(const QWidget *w)
{
    return w && !w->isHidden();
}

} // namespace

// Leaves Command2[1] to Command2[4] null until Form_Load makes them, so the row methods must not
// run before it. Labels and buttons are children of the dialog and are deleted with it; client is
// kept by reference and has to outlive it.
VosSet::VosSet(Client &client, QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), client_(client)
{
    setWindowTitle(QStringLiteral("音效设置"));
    setVisible(false);
    setFixedSize(221, 365);
    QPalette palette = this->palette();
    palette.setBrush(QPalette::Window, VideoArt::Picture(QStringLiteral("vos_back")));
    setPalette(palette);
    setAutoFillBackground(true);
    setProperty("artKey", QStringLiteral("vos_back"));

    for (std::size_t i = 0; i < Image1.size(); ++i) {
        auto *label = new PictureImage(this);
        label->SetStretch(true);
        const QString key = QStringLiteral("vos_row%1").arg(i);
        label->setPixmap(VideoArt::Picture(key));
        label->setProperty("artKey", key);
        DG::Set(label, {kLabelLeft, kRowTop[i], kLabelWidth, kLabelHeight});
        Image1[i] = label;
    }
    // Row button 0 belongs to the design; the others are made at load.
    Command2[0] = ControlSetup::DialogButton(this, {0, 0, kButtonWidth, kButtonHeight});
    connect(Command2[0], &PictureImage::clicked, this, [this] { Command2_Click(0); });
    for (std::size_t i = 0; i < Command1.size(); ++i) {
        Command1[i] = ControlSetup::DialogButton(this, {0, 0, kButtonWidth, kButtonHeight});
        connect(Command1[i], &PictureImage::clicked, this, [this, i] { Command1_Click(int(i)); });
    }
}

void VosSet::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The panel's picture has rounded corners, and a window is square:
    // outside the picture's shape the window would show its bare (black)
    // background. The window takes the picture's shape at its own size.
    const QImage panel = VideoArt::Picture(QStringLiteral("vos_back"))
                             .toImage()
                             .scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A mask has one bit per pixel, while the smoothly scaled edge has half-transparent ones; the
    // threshold puts each of those either in or out.
    setMask(QBitmap::fromImage(panel.createAlphaMask(Qt::ThresholdAlphaDither)));
}

// Meant to run once for a dialog: a second run would put another set of buttons for rows 1 to 4
// over the first. The sound and video flags and users[0] must be filled in before, because the
// pictures are chosen from them here.
void VosSet::Form_Load()
{
    Client &c = client_;
    // See-through as the table shows through it.
    setWindowOpacity(200.0 / 255.0);
    DG::Move(Command1[0], 28, 320, kButtonWidth, kButtonHeight);
    // The second button starts 1.4 button widths after the first: 28 + 1.4 * 65 = 119, a gap of 26
    // from the first one's right edge at 93.
    DG::Move(Command1[1], 28 + 1.4 * kButtonWidth, 320, kButtonWidth, kButtonHeight);
    Image_Resource::LoadResPicture(c.pics.dialogButtonPicIds[0], "GIF", Command1[0]);
    Image_Resource::LoadResPicture(c.pics.dialogButtonPicIds[2], "GIF", Command1[1]);
    for (std::size_t i = 1; i < Command2.size(); ++i) {
        Command2[i] = ControlSetup::DialogButton(this, {0, 0, kButtonWidth, kButtonHeight});
        connect(Command2[i], &PictureImage::clicked, this, [this, i] { Command2_Click(int(i)); });
        Command2[i]->show();
    }
    const bool commonVoices = c.link.users[0].VoiceSet == QStringLiteral("00");
    for (std::size_t i = 0; i < Command2.size(); ++i) {
        rowChanged[i] = false;
        // The button follows its label: 16 + 91 + 20 = 127 from the left, and 3 below the label's
        // top, which roughly centres a button 30 high beside a label 35 high.
        DG::Move(Command2[i], DG::Left(Image1[i]) + DG::Width(Image1[i]) + 20, DG::Top(Image1[i]) + 3,
                 kButtonWidth, kButtonHeight);
        const int entry = commonVoices ? kDialectCommon : kDialectOwn;
        // All five buttons get a dialect picture here; the calls below replace it on rows 0, 1, 2
        // and 4, so they must come after this loop.
        Image_Resource::LoadResPicture(c.pics.dialogButtonPicIds[std::size_t(entry)], "GIF", Command2[i]);
    }
    // Each switch row shows what is true: with no sound device the sounds
    // are off from the start, and a row that read "on" would lie.
    SetRowPicture(0, c.sound.musicOn);
    SetRowPicture(1, c.sound.sysSoundOn);
    SetRowPicture(2, c.sound.soundOn);
    SetRowPicture(4, c.video.videoOn);
}

// Callers change the state first and pass the new value. Row 3 does not come through here, as it
// has two pictures of its own.
void VosSet::SetRowPicture(int row, bool on)
{
    const int entry = on ? kTurnOff : kTurnOn;
    Image_Resource::LoadResPicture(client_.pics.dialogButtonPicIds[std::size_t(entry)], "GIF",
                                   Command2[std::size_t(row)]);
}

void VosSet::Command2_Click(int Index)
{
    if (Index < 0 || Index > 4)
        return;
    // Flipped, not set, because a sound row is a toggle: two clicks restore the old state and
    // leave false, three leave true, and Cancel then has one toggle to run.
    rowChanged[std::size_t(Index)] = !rowChanged[std::size_t(Index)];
    switch (Index) {
    case 0: MusicRow(); return;
    case 1: SysSoundRow(); return;
    case 2: SoundRow(true); return;
    case 3: DialectRow(); return;
    case 4: VideoRow(); return;
    }
}

// Cancel calls the row methods directly, since Command2_Click would flip the marks it is reading.
// The marks of rows 0 to 3 are cleared last for the same reason.
void VosSet::Command1_Click(int Index)
{
    if (Index < 0 || Index > 1)
        return;
    hide();
    if (Index == 1) {
        if (rowChanged[0])
            MusicRow();
        if (rowChanged[1])
            SysSoundRow();
        if (rowChanged[2])
            SoundRow(false);
        if (rowChanged[3])
            DialectRow();
    }
    for (std::size_t i = 0; i < 4; ++i)
        rowChanged[i] = false;
}

// Acts on playback at once, not just on the flag, so a Cancel that undoes a switch-off starts the
// music file with a new PlaySound call.
void VosSet::MusicRow()
{
    SoundState &s = client_.sound;
    if (s.musicOn) {
        s.musicOn = false;
        Mod_Sound::StopSound(s);
    } else {
        s.musicOn = true;
        Mod_Sound::PlaySound(s, s.soundFiles[SND_MUSIC], 1);
        Mod_Sound::SetVolume(s, 3000);
    }
    SetRowPicture(0, s.musicOn);
}

void VosSet::SysSoundRow()
{
    SoundState &s = client_.sound;
    s.sysSoundOn = !s.sysSoundOn;
    SetRowPicture(1, s.sysSoundOn);
}

// tellPlugin is true for a click on the row and false from Cancel. The flag is flipped first, so
// RecState gets the new state.
void VosSet::SoundRow(bool tellPlugin)
{
    Client &c = client_;
    c.sound.soundOn = !c.sound.soundOn;
    SetRowPicture(2, c.sound.soundOn);
    if (tellPlugin)
        Mod_Prop::RecState(c, kPropStateSound, c.sound.soundOn);
}

void VosSet::DialectRow()
{
    Client &c = client_;
    auto &users = c.link.users;
    const bool common = users[0].VoiceSet == QStringLiteral("00");
    for (std::size_t k = 0; k < users.size(); ++k) {
        users[k].VoiceSet = QStringLiteral("00");
        if (users[k].Sex == 1)
            users[k].VoiceCode = common ? c.link.ownVoiceCodes[k] : QStringLiteral("30");
    }
    Image_Resource::LoadResPicture(c.pics.dialogButtonPicIds[common ? kDialectOwn : kDialectCommon], "GIF",
                                   Command2[3]);
}

void VosSet::VideoRow()
{
    Client &c = client_;
    MainForm &f = *c.form;
    VideoState &v = c.video;
    // A file deleted meanwhile is written again by the switch below: the
    // click switches as the player asked.
    if (v.videoOn) {
        WriteVideoSwitch(c, false);
        v.videoOn = false;
        // OwnVideoOff hides vcap1 but does not stop the capture, so StopCapture goes first. An own
        // box that is already closed is passed over.
        if (v.cameraOn && Shows(f.vcap1)) {
            f.vcap1->StopCapture();
            VideoBoxes::OwnVideoOff(c);
            // OwnVideoOff leaves ImgShow[0] to its caller: ImCmd_Click shows it as the way to
            // reopen the video, while here it is hidden.
            f.ImgShow[0]->hide();
        }
        for (int k = 1; k <= 3; ++k) {
            const auto i = std::size_t(k);
            if (!Shows(f.vshow[k]))
                continue;
            f.vshow[k]->hide();
            f.ImgKuang[k]->hide();
            f.PicLocal[i]->hide();
            // Shown again by the first frame once video is back on.
            v.boxShown[i] = false;
            VideoBoxes::ShowPortrait(c, k);
            VideoBoxes::TellPlugin(c, true, k);
        }
        // Needed even for windows already hidden: HideSeatWindow also clears seatWindowAside,
        // without which BringSeatWindowBack would reopen one put aside earlier.
        for (int k = 0; k < 4; ++k)
            VideoBoxes::HideSeatWindow(c, k);
        f.P2PSocket1->Logout();
        v.relayConfigured = false;
        SetRowPicture(4, false);
        return;
    }
    WriteVideoSwitch(c, true);
    v.videoOn = true;
    const QString &own = c.table.custom[0].UserName;
    // Worked out before the block below sets relayConfigured, since the step for the peers needs
    // the answer too. With an empty own name or in onlooker mode there is no login.
    const bool loggedInAgain = !own.isEmpty() && !v.relayConfigured && !c.link.onlookerMode;
    if (loggedInAgain) {
        v.relayConfigured = true;
        // Host, port and user count are set before Login, which is given the name alone.
        f.P2PSocket1->RelayHost = c.link.serverHost.Host;
        f.P2PSocket1->RelayPort = Operate::RelayPort();
        f.P2PSocket1->UserCount = kRelaySlots;
        f.P2PSocket1->Login(own);
    }
    // Switching off ended every link of this hand: once the hand's peers
    // were asked for, they are asked for again, and their first frames
    // bring their boxes back.
    if (loggedInAgain && v.videoPeersConnected) {
        v.videoPeersConnected = false;
        Operate::ConnectVideoPeers(c);
    }
    if (v.cameraOn) {
        f.vcap1->StartCapture();
        f.vcap1->show();
        f.PicLocal[0]->show();
        f.ImgShow[0]->hide();
        f.Tou[0]->hide();
        // The portrait is disabled as well as hidden; ShowPortrait enables it again when the video
        // goes.
        f.Tou[0]->setEnabled(false);
        VideoBoxes::TellPlugin(c, false, 0);
    }
    for (int k = 1; k <= 3; ++k) {
        const auto i = std::size_t(k);
        if (!Shows(f.ImgShow[i]))
            continue;
        f.vshow[k]->show();
        f.ImgKuang[k]->show();
        f.PicLocal[i]->show();
        f.ImgShow[i]->hide();
        f.Tou[i]->hide();
        VideoBoxes::TellPlugin(c, false, k);
    }
    SetRowPicture(4, true);
}

namespace Forms {

VosSet *LoadedSettings(const Client &c)
{
    return c.video.settings.data();
}

} // namespace Forms
