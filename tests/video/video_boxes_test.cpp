// The video boxes on the table, in both layouts: the lit pictures and the
// own box's tip under the pointer, closing and reopening a remote box,
// switching the own video off and on, the first frame revealing a box and
// its delayed repaint, photos of a box's last frame written into the
// album folder, and the album opened.
#include "video_fixture.h"

#include "platform/app.h"
#include "platform/video_viewer.h"
#include "send_click.h"
#include "video/local_video.h"
#include "video/seat_video_window.h"
#include "video/video_boxes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Lets a one-shot timer run out on the event loop.

QStringList Lines(const MainForm &f)
{
    QStringList lines;
    for (const QListWidget *l : f.Sysmsg)
        lines << (l->count() ? l->item(0)->text() : QString());
    return lines;
}

const QString kNotice = QStringLiteral("照相成功,照片保存在本机相册中。");

TEST(VideoBoxes, ButtonsLightUnderThePointerAndTheOwnBoxShowsItsTip)
{
    for (QSize screen : {kLargeScreen, kSmallScreen}) {
        SCOPED_TRACE(screen.width());
        auto t = StartedOn(screen);
        MainForm &f = *t->c().form;
        const double sx = t->c().window.sx, sy = t->c().window.sy;
        for (PictureBox *panel : f.PicLocal)
            panel->show();
        // Before the first hover each button shows the picture it goes
        // back to when the pointer leaves it.
        const int normal[16] = {863, 851, 852, 853, 850, 851, 852, 858, 850, 851, 852, 858, 850, 851, 852, 858};
        for (std::size_t i = 0; i < 16; ++i)
            EXPECT_EQ(PicId(f.ImCmd[i]), normal[i]) << i;
        const int lit[16] = {864, 855, 856, 857, 854, 855, 856, 859, 854, 855, 856, 859, 854, 855, 856, 859};
        const char *tips[4] = {"像册", "放大", "拍照", "视频开关"};
        for (std::size_t i = 0; i < 16; ++i) {
            SCOPED_TRACE(i);
            SendMove(f.ImCmd[i]);
            EXPECT_EQ(PicId(f.ImCmd[i]), lit[i]);
            EXPECT_TRUE(t->c().video.cmdHover[i]);
            if (i < 4) {
                ASSERT_FALSE(f.Tiplbl->isHidden());
                EXPECT_EQ(f.Tiplbl->text(), QString::fromUtf8(tips[i]));
                EXPECT_DOUBLE_EQ(Stored(f.Tiplbl).width(), (i == 3 ? 54 : 28) * sx);
                // Just right of the icon, in the table's pixels.
                const double iconRight = (Stored(f.ImCmd[i]).right()) / 15.0;
                EXPECT_DOUBLE_EQ(Stored(f.Tiplbl).left(), Stored(f.PicLocal[0]).left() + iconRight);
                EXPECT_DOUBLE_EQ(Stored(f.Tiplbl).top(), Stored(f.PicLocal[0]).top() + 10 * sy);
                EXPECT_TRUE(f.Tiplbl->geometry().intersects(f.Pic1->rect()));
            }
        }
        // Over any panel: the tip goes and every button is normal again.
        SendMove(f.PicLocal[2]);
        EXPECT_TRUE(f.Tiplbl->isHidden());
        for (std::size_t i = 0; i < 16; ++i) {
            EXPECT_EQ(PicId(f.ImCmd[i]), normal[i]) << i;
            EXPECT_FALSE(t->c().video.cmdHover[i]) << i;
        }
    }
}

// A button the pointer leaves without crossing its panel (a window it
// opened came up under the pointer, or the pointer went out past the
// panel's edge), or whose box the hand's end takes away, does not stay lit.
TEST(VideoBoxes, ALitButtonGoesDarkWhenThePointerLeavesItOrTheHandEnds)
{
    auto t = StartedOn(kLargeScreen);
    MainForm &f = *t->c().form;
    for (PictureBox *panel : f.PicLocal)
        panel->show();
    SendMove(f.ImCmd[5]);
    ASSERT_EQ(PicId(f.ImCmd[5]), 855);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(f.ImCmd[5], &leave);
    EXPECT_EQ(PicId(f.ImCmd[5]), 851);
    EXPECT_FALSE(t->c().video.cmdHover[5]);

    SendMove(f.ImCmd[1]);
    SendMove(f.ImCmd[9]);
    ASSERT_FALSE(f.Tiplbl->isHidden());
    Operate::CloseAllVideo(t->c());
    EXPECT_EQ(PicId(f.ImCmd[1]), 851);
    EXPECT_EQ(PicId(f.ImCmd[9]), 851);
    EXPECT_TRUE(f.Tiplbl->isHidden());
    EXPECT_EQ(t->c().video.cmdHover, (std::array<bool, 16>{}));
}

TEST(VideoBoxes, ARemoteBoxClosesAndReopens)
{
    for (QSize screen : {kLargeScreen, kSmallScreen}) {
        SCOPED_TRACE(screen.width());
        auto t = StartedOn(screen);
        Client &c = t->c();
        MainForm &f = *c.form;
        SeatPlayers(c);
        PluginRecorder plugin;
        c.results.Prop_Dll = &plugin;
        c.results.Prop_GameDllState = 1;
        for (int k = 1; k <= 3; ++k) {
            SCOPED_TRACE(k);
            const auto i = std::size_t(k);
            plugin.states.clear();
            c.video.lastVideoFrame[i] = JpegFrame(Qt::red);
            VideoBoxes::RevealBox(c, k);
            EXPECT_TRUE(c.video.boxShown[i]);
            EXPECT_FALSE(f.vshow[k]->isHidden());
            EXPECT_FALSE(f.ImgKuang[k]->isHidden());
            EXPECT_FALSE(f.PicLocal[i]->isHidden());
            // The box stays where the layout put it.
            EXPECT_TRUE(Stored(f.vshow[k]).intersects(Stored(f.ImgKuang[k])));
            VideoBoxes::ToggleSeatWindow(c, k);
            ASSERT_TRUE(VideoBoxes::SeatWindowShown(c, k));

            SendClick(f.ImCmd[4 * i]);  // 屏蔽
            EXPECT_TRUE(c.video.boxClosed[i]);
            EXPECT_TRUE(f.vshow[k]->isHidden());
            EXPECT_TRUE(f.ImgKuang[k]->isHidden());
            EXPECT_TRUE(f.PicLocal[i]->isHidden());
            EXPECT_FALSE(f.ImgShow[i]->isHidden());
            EXPECT_FALSE(VideoBoxes::SeatWindowShown(c, k));
            EXPECT_NE(VideoBoxes::LoadedSeatWindow(c, k), nullptr);
            SendClick(f.ImCmd[4 * i]);  // already closed: nothing more
            EXPECT_EQ(plugin.states, (std::vector<PluginRecorder::State>{{2, false, k}, {2, true, k}}));

            SendClick(f.ImgShow[i]);  // 打开视频
            EXPECT_FALSE(c.video.boxClosed[i]);
            EXPECT_FALSE(f.vshow[k]->isHidden());
            EXPECT_FALSE(f.ImgKuang[k]->isHidden());
            EXPECT_FALSE(f.PicLocal[i]->isHidden());
            EXPECT_FALSE(f.ImgShow[i]->isHidden());  // a remote box keeps its open button
            EXPECT_EQ(plugin.states.back(), (PluginRecorder::State{2, false, k}));
            // The stored frame is painted shortly after.
            RunOut(k == 1 ? f.Timer_Vshow1 : k == 2 ? f.Timer_Vshow2 : f.Timer_Vshow3);
            EXPECT_TRUE(Near(PaintedCentre(f.vshow[k]), Qt::red));

            SendClick(f.ImCmd[4 * i + 3]);  // 加为好友 does nothing
            EXPECT_FALSE(c.video.boxClosed[i]);
        }
        // Closing a box whose viewer is hidden while its panel shows makes
        // the viewer visible and hides the rest.
        VideoBoxes::HideBox(c, 2);
        f.PicLocal[2]->show();
        c.video.boxClosed[2] = false;
        SendClick(f.ImCmd[8]);
        EXPECT_FALSE(f.vshow[2]->isHidden());
        EXPECT_TRUE(f.ImgKuang[2]->isHidden());
        EXPECT_TRUE(f.PicLocal[2]->isHidden());
    }
}

TEST(VideoBoxes, TheFirstFrameRevealsABoxAndOnlyTheRepaintPaintsIt)
{
    auto t = StartedOn(kLargeScreen);
    Client &c = t->c();
    MainForm &f = *c.form;
    c.video.lastVideoFrame[2] = JpegFrame(Qt::blue);
    VideoBoxes::RevealBox(c, 2);
    EXPECT_TRUE(f.Timer_Vshow2->isActive());
    EXPECT_FALSE(Near(PaintedCentre(f.vshow[2]), Qt::blue));
    RunOut(f.Timer_Vshow2);
    EXPECT_TRUE(Near(PaintedCentre(f.vshow[2]), Qt::blue));

    // The panel hidden before the repaint: nothing is painted.
    c.video.lastVideoFrame[2] = JpegFrame(Qt::green);
    VideoBoxes::ArmBoxRepaint(c, 2);
    f.PicLocal[2]->hide();
    RunOut(f.Timer_Vshow2);
    EXPECT_TRUE(Near(PaintedCentre(f.vshow[2]), Qt::blue));

    // The end of the hand's video brings the avatar back.
    VideoBoxes::HideBox(c, 2);
    EXPECT_TRUE(f.vshow[2]->isHidden());
    EXPECT_TRUE(f.ImgShow[2]->isHidden());
    EXPECT_FALSE(f.Tou[2]->isHidden());
}

TEST(VideoBoxes, TheOwnVideoSwitchesOffAndOnOnlyWithARunningCamera)
{
    auto t = StartedOn(kLargeScreen);
    Client &c = t->c();
    MainForm &f = *c.form;
    // Without a camera both do nothing.
    SendClick(f.ImgShow[0]);
    EXPECT_TRUE(f.vcap1->isHidden());
    c.video.cameraOn = true;
    f.vcap1->show();
    f.PicLocal[0]->show();
    f.Tou[0]->hide();
    SendClick(f.ImCmd[3]);  // 视频开关
    EXPECT_TRUE(f.vcap1->isHidden());
    EXPECT_TRUE(f.PicLocal[0]->isHidden());
    EXPECT_FALSE(f.ImgShow[0]->isHidden());
    EXPECT_FALSE(f.Tou[0]->isHidden());
    EXPECT_TRUE(c.video.cameraOn);  // can be opened again
    SendClick(f.ImCmd[3]);  // the view is hidden now: nothing
    EXPECT_FALSE(f.ImgShow[0]->isHidden());

    SendClick(f.ImgShow[0]);
    EXPECT_FALSE(f.vcap1->isHidden());
    EXPECT_FALSE(f.PicLocal[0]->isHidden());
    EXPECT_TRUE(f.ImgShow[0]->isHidden());
    EXPECT_TRUE(f.Tou[0]->isHidden());
    EXPECT_FALSE(f.Tou[0]->isEnabled());

    // Off again: the portrait is back as a portrait, answering the pointer.
    SendClick(f.ImCmd[3]);
    EXPECT_FALSE(f.Tou[0]->isHidden());
    EXPECT_TRUE(f.Tou[0]->isEnabled());
}

TEST(VideoBoxes, PhotoNamesAreTheUnpaddedDateAndTime)
{
    struct Case {
        QDateTime at;
        const char *name;
    } cases[] = {
        {{{2026, 1, 5}, {3, 4, 5}}, "202615345.bmp"},
        {{{2026, 12, 31}, {23, 59, 58}}, "20261231235958.bmp"},
        {{{2026, 11, 1}, {1, 1, 1}}, "2026111111.bmp"},
        {{{2026, 1, 11}, {1, 1, 1}}, "2026111111.bmp"},  // the same digits
    };
    for (const Case &k : cases)
        EXPECT_EQ(VideoBoxes::PhotoFileName(k.at), QString::fromLatin1(k.name));
}

TEST(VideoBoxes, APhotoIsTheBoxsFrameAsABitmapInTheAlbumFolder)
{
    auto t = StartedOn(kLargeScreen);
    Client &c = t->c();
    MainForm &f = *c.form;
    const QDir album(QDir(t->app.ProgramDir()).filePath(QStringLiteral("photo")));
    ASSERT_FALSE(album.exists());

    // No frame yet: no file and no notice.
    SendClick(f.ImCmd[6]);
    EXPECT_TRUE(album.entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(Lines(f).contains(kNotice));

    const QByteArray frame = JpegFrame(QColor(200, 40, 160), {64, 48});
    c.video.lastVideoFrame[1] = frame;
    SendClick(f.ImCmd[6]);  // 照相 on box 1
    const QStringList files = album.entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].endsWith(QStringLiteral(".bmp")));
    QFile file(album.filePath(files[0]));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("BM")) << "a .bmp file holds a bitmap, whatever the frame travelled as";
    file.close();
    QImageReader reader(album.filePath(files[0]));
    EXPECT_EQ(reader.format(), QByteArray("bmp"));
    const QImage photo = reader.read();
    EXPECT_EQ(photo.size(), QSize(64, 48));
    EXPECT_TRUE(Near(photo.pixelColor(32, 24), QColor(200, 40, 160)));
    EXPECT_EQ(Lines(f).last(), kNotice);

    // Two photos within one second: the first one is kept.
    const QDateTime at({2026, 3, 4}, {5, 6, 7});
    c.video.lastVideoFrame[0] = JpegFrame(Qt::yellow);
    ASSERT_TRUE(VideoBoxes::TakePhoto(c, 0, at));
    c.video.lastVideoFrame[0] = JpegFrame(Qt::cyan);
    ASSERT_TRUE(VideoBoxes::TakePhoto(c, 0, at));
    const QImage first(album.filePath(VideoBoxes::PhotoFileName(at)), "BMP");
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(Near(first.pixelColor(80, 60), Qt::yellow));
    EXPECT_EQ(album.entryList(QDir::Files).size(), 3);

    // A frame that does not decode is no picture: no file and no notice.
    c.video.lastVideoFrame[2] = QByteArray("not a picture");
    for (QListWidget *line : f.Sysmsg)
        line->clear();
    SendClick(f.ImCmd[10]);  // 照相 on box 2
    EXPECT_EQ(album.entryList(QDir::Files).size(), 3);
    EXPECT_FALSE(Lines(f).contains(kNotice));
}

TEST(VideoBoxes, TheAlbumButtonMakesTheFolderAndOpensIt)
{
    auto t = StartedOn(kLargeScreen);
    MainForm &f = *t->c().form;
    SendClick(f.ImCmd[0]);
    const QString album = QDir(t->app.ProgramDir()).filePath(QStringLiteral("photo"));
    EXPECT_TRUE(QDir(album).exists());
    ASSERT_EQ(t->app.opened.size(), 1u);
    EXPECT_EQ(t->app.opened[0], QUrl::fromLocalFile(album));
}

} // namespace

namespace {

// The viewer's own MouseMove event: the buttons held and the keys as the
// component codes them, the place in twips, with or without a button.
TEST(VideoViewer, TellsThePointersMovesInTwips)
{
    platform::VideoViewer view(nullptr);
    view.resize(160, 120);
    struct Move {
        int button, shift;
        float x, y;
    };
    std::vector<Move> moves;
    QObject::connect(&view, &platform::VideoViewer::MouseMove,
                     [&](int b, int s, float x, float y) { moves.push_back({b, s, x, y}); });
    struct Case {
        Qt::MouseButtons held;
        Qt::KeyboardModifiers keys;
        QPointF at;
        Move want;
    };
    const Case cases[] = {
        {Qt::NoButton, Qt::NoModifier, {10, 20}, {0, 0, 150, 300}},
        {Qt::LeftButton, Qt::ShiftModifier, {1.5, 0}, {1, 1, 22, 0}},
        {Qt::RightButton | Qt::MiddleButton, Qt::ControlModifier | Qt::AltModifier, {159, 119}, {6, 6, 2385, 1785}},
    };
    for (const Case &k : cases) {
        QMouseEvent e(QEvent::MouseMove, k.at, view.mapToGlobal(k.at), Qt::NoButton, k.held, k.keys);
        QApplication::sendEvent(&view, &e);
        EXPECT_TRUE(e.isAccepted()) << "a move over the view is not its parent's";
        ASSERT_FALSE(moves.empty());
        EXPECT_EQ(moves.back().button, k.want.button);
        EXPECT_EQ(moves.back().shift, k.want.shift);
        EXPECT_FLOAT_EQ(moves.back().x, k.want.x);
        EXPECT_FLOAT_EQ(moves.back().y, k.want.y);
    }
    EXPECT_EQ(moves.size(), std::size(cases));
    EXPECT_TRUE(view.hasMouseTracking()) << "moves without a button are told too";
}

} // namespace
