// The seat video windows: loaded at medium size with their skin, view and
// buttons; enlarged and shrunk through the three sizes with the buttons
// re-laid and the window re-placed beside the table; opened, closed and
// reopened from the boxes' enlarge buttons; dragged; and repainted from
// the seat's last frame after opening or a resize.
#include "video_fixture.h"

#include "link/command_handlers.h"
#include "video/seat_video_window.h"
#include "video/video_boxes.h"
#include "table/wall.h"
#include "send_click.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Size = SeatVideoWindow::Size;


void Press(QWidget *w, Qt::MouseButton button, QPointF at)
{
    QMouseEvent e(QEvent::MouseButtonPress, at, w->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void DragBy(QWidget *w, QPointF at, QPointF by)
{
    const QPointF global = w->mapToGlobal(at);
    QMouseEvent move(QEvent::MouseMove, at + by, global + by, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, at + by, global + by, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

struct ButtonRow {
    double width, height;
    double lefts[3];
    double top;
};

// At the full layout, as the window lays them out.
const ButtonRow kLoaded{225, 240, {3765, 3427.5, 3090}, 0};
const ButtonRow kSmall{150, 160, {2395, 2185, 1975}, 30};
const ButtonRow kMediumResized{225, 240, {3750, 3380, 3000}, 0};
const ButtonRow kBig{337.5, 360, {6022.5, 5625, 5227.5}, 80};

void ExpectButtons(const SeatVideoWindow &w, const ButtonRow &row)
{
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QRectF b = Stored(w.ImgCmd[i]);
        EXPECT_DOUBLE_EQ(b.width(), row.width);
        EXPECT_DOUBLE_EQ(b.height(), row.height);
        EXPECT_DOUBLE_EQ(b.left(), row.lefts[i]);
        EXPECT_DOUBLE_EQ(b.top(), row.top);
    }
}

TEST(SeatWindows, ALoadedWindowIsMediumWithItsSkinViewAndButtons)
{
    for (QSize screen : {kLargeScreen, kSmallScreen}) {
        SCOPED_TRACE(screen.width());
        auto t = StartedOn(screen);
        Client &c = t->c();
        const double sx = c.window.sx, sy = c.window.sy;
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            SeatVideoWindow &w = VideoBoxes::SeatWindow(c, k);
            EXPECT_EQ(w.CurrentSize(), Size::Medium);
            EXPECT_EQ(PicId(&w), sx < 1 ? 874 : 871);
            EXPECT_EQ(w.skinOffset, sx < 1 ? 3 : 0);
            EXPECT_DOUBLE_EQ(w.GeometryTw().width(), sx * 4140);
            EXPECT_DOUBLE_EQ(w.GeometryTw().height(), sy * 3225);
            EXPECT_EQ(Stored(w.vshow), QRectF(sx * 150, sy * 240, sx * 3840, sy * 2880));
            // Right to left along the top edge, half a button apart.
            ExpectButtons(w, sx < 1 ? ButtonRow{sx * 225, sy * 240, {2941.40625, 2677.734375, 2414.0625}, 0}
                                    : kLoaded);
            EXPECT_EQ(w.ImgCmd[0]->toolTip(), k == 0 ? QStringLiteral("关闭") : QString());
            EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
            EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
        }
    }
}

TEST(SeatWindows, EnlargeAndShrinkWalkTheThreeSizes)
{
    for (QSize screen : {kLargeScreen, kSmallScreen}) {
        SCOPED_TRACE(screen.width());
        auto t = StartedOn(screen);
        Client &c = t->c();
        const double sx = c.window.sx, sy = c.window.sy;
        SeatVideoWindow &w = VideoBoxes::SeatWindow(c, 2);
        const int skin0 = sx < 1 ? 873 : 870;
        struct Step {
            int button;
            Size size;
            double width, height;
            QRectF view;
            const ButtonRow *row;
        } steps[] = {
            {2, Size::Small, 2625, 2070, {110, 230, 2400, 1800}, &kSmall},
            {2, Size::Small, 2625, 2070, {110, 230, 2400, 1800}, &kSmall},  // no smaller size
            {1, Size::Medium, 4140, 3225, {150, 240, 3840, 2880}, &kMediumResized},
            {1, Size::Big, 6510, 5115, {240, 480, 6000, 4500}, &kBig},
            {1, Size::Big, 6510, 5115, {240, 480, 6000, 4500}, &kBig},  // no bigger size
            {2, Size::Medium, 4140, 3225, {150, 240, 3840, 2880}, &kMediumResized},
        };
        for (const Step &s : steps) {
            SCOPED_TRACE(int(s.size));
            w.ImgCmd_Click(s.button);
            EXPECT_EQ(w.CurrentSize(), s.size);
            EXPECT_EQ(PicId(&w), skin0 + int(s.size));
            EXPECT_DOUBLE_EQ(w.GeometryTw().width(), sx * s.width);
            EXPECT_DOUBLE_EQ(w.GeometryTw().height(), sy * s.height);
            EXPECT_EQ(Stored(w.vshow), QRectF(sx * s.view.x(), sy * s.view.y(), sx * s.view.width(),
                                              sy * s.view.height()));
            if (sx == 1.0)
                ExpectButtons(w, *s.row);
            // Close outermost at the top right, enlarge and shrink left of it.
            EXPECT_GT(Stored(w.ImgCmd[0]).left(), Stored(w.ImgCmd[1]).right());
            EXPECT_GT(Stored(w.ImgCmd[1]).left(), Stored(w.ImgCmd[2]).right());
            EXPECT_LE(Stored(w.ImgCmd[0]).right(), w.GeometryTw().width());
        }
        w.ImgCmd_Click(7);  // no such button
        EXPECT_EQ(w.CurrentSize(), Size::Medium);
    }
}

TEST(SeatWindows, AResizedWindowStandsBesideTheTableByItsSeat)
{
    for (QSize screen : {kLargeScreen, kSmallScreen}) {
        SCOPED_TRACE(screen.width());
        auto t = StartedOn(screen);
        Client &c = t->c();
        MainForm &f = *c.form;
        // The table moved away from the screen's corner.
        QRectF table = f.WindowTw();
        table.moveTopLeft({600, 450});
        f.SetWindowTw(table);
        const double MW = table.width(), MH = table.height(), ML = table.left(), MT = table.top();
        const double leftOffset[4] = {-0.2, -0.2, +0.2, -0.2};
        const double topOffset[4] = {+0.2, -0.2, -0.2, -0.2};
        // The own window's places lie over the own hand and the buttons
        // above it: it moves clear of them (the next test).
        for (int k = 1; k < 4; ++k) {
            SCOPED_TRACE(k);
            SeatVideoWindow &w = VideoBoxes::SeatWindow(c, k);
            w.ImgCmd_Click(2);  // small
            QRectF r = w.GeometryTw();
            EXPECT_DOUBLE_EQ(r.top(), (MH - r.height()) / 2 + MT + topOffset[k] * MH);
            EXPECT_DOUBLE_EQ(r.left(), (MW - r.width()) / 2 + ML + leftOffset[k] * MW);
            w.ImgCmd_Click(1);
            w.ImgCmd_Click(1);  // big
            r = w.GeometryTw();
            // The far edges count from the screen's edge; where that would
            // cover the wild tile or the clock (the top seat's, at the
            // right), the window stands clear of them instead.
            const QRectF wanted(k == 2 ? MW - r.width() - 0.05 * MW : ML + 0.05 * MW, MT + 0.07 * MH, r.width(), r.height());
            const auto covers = [&f](const QRectF &tw) {
                const QRectF px(tw.topLeft() / 15.0, tw.size() / 15.0);
                for (const QWidget *x : {static_cast<QWidget *>(f.LaiZi), static_cast<QWidget *>(f.Time_Img)})
                    if (px.intersects(QRectF(x->mapToGlobal(QPoint()), x->size())))
                        return true;
                return false;
            };
            if (covers(wanted)) {
                EXPECT_FALSE(covers(r));
            } else {
                EXPECT_DOUBLE_EQ(r.left(), wanted.left());
                EXPECT_DOUBLE_EQ(r.top(), wanted.top());
            }
            EXPECT_EQ(c.video.zoomSeat, k);
            EXPECT_TRUE(f.Timer_Zoom->isActive());
        }
        // The right seat's window lands where the left seat's does.
        VideoBoxes::SeatWindow(c, 1).ImgCmd_Click(2);
        VideoBoxes::SeatWindow(c, 3).ImgCmd_Click(2);
        EXPECT_EQ(VideoBoxes::SeatWindow(c, 1).GeometryTw(), VideoBoxes::SeatWindow(c, 3).GeometryTw());
    }
}

// What of the own window lies over the controls the player must reach or
// read: the claim and 出争 buttons, the wild tile, the clock and the own
// hand's row.
std::vector<std::string> OwnWindowCovers(const Client &c, const SeatVideoWindow &w)
{
    const MainForm &f = *c.form;
    const QRectF r = w.GeometryTw();
    const QRectF px(r.topLeft() / 15.0, r.size() / 15.0);
    const auto on = [](const QWidget *b) { return QRectF(b->mapToGlobal(QPoint()), b->size()); };
    std::vector<std::string> covered;
    // The chow button never shows: its place is free.
    for (const QWidget *b : f.Operation)
        if (b != f.Operation[0] && px.intersects(on(b)))
            covered.push_back("claim button");
    for (const QWidget *b : f.imgChuZheng)
        if (px.intersects(on(b)))
            covered.push_back("出争 button");
    for (const QWidget *x : {static_cast<const QWidget *>(f.LaiZi), static_cast<const QWidget *>(f.Time_Img)})
        if (px.intersects(on(x)))
            covered.push_back(x == f.LaiZi ? "wild tile" : "clock");
    if (px.bottom() >= f.MJ_Image[0]->parentWidget()->mapToGlobal(QPoint(0, int(NewGame::OwnHandTop(c)))).y())
        covered.push_back("own hand");
    return covered;
}

// Enlarged or shrunk, the own window still leaves the own hand and the
// buttons over it uncovered, at every size of it and of the screen.
TEST(SeatWindows, TheOwnWindowStaysClearOfTheHandAndTheButtonsWhenResized)
{
    for (QSize screen : {kLargeScreen, kSmallScreen}) {
        SCOPED_TRACE(screen.width());
        auto t = StartedOn(screen);
        Client &c = t->c();
        MainForm &f = *c.form;
        SendClick(f.ImCmd[1]);  // the own box's 放大
        SeatVideoWindow *w = VideoBoxes::LoadedSeatWindow(c, 0);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(OwnWindowCovers(c, *w), std::vector<std::string>{});
        struct Step {
            int button;
            Size size;
        };
        for (const Step &s : {Step{2, Size::Small}, Step{1, Size::Medium}, Step{1, Size::Big}, Step{2, Size::Medium},
                              Step{1, Size::Big}}) {
            SendClick(w->ImgCmd[std::size_t(s.button)]);
            ASSERT_EQ(w->CurrentSize(), s.size);
            SCOPED_TRACE(int(s.size));
            EXPECT_EQ(OwnWindowCovers(c, *w), std::vector<std::string>{});
        }
    }
}

TEST(SeatWindows, TheEnlargeButtonsOpenCloseAndReopenTheWindows)
{
    auto t = StartedOn(kLargeScreen);
    Client &c = t->c();
    MainForm &f = *c.form;
    const QRectF table = f.WindowTw();
    const double a[4] = {+0.2, -0.2, -0.2, -0.2};
    const double b[4] = {-0.2, -0.25, 0, +0.25};
    const QColor colours[4] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        c.video.lastVideoFrame[std::size_t(k)] = JpegFrame(colours[k]);
        f.ImCmd_Click(4 * k + 1);  // 放大
        ASSERT_TRUE(VideoBoxes::SeatWindowShown(c, k));
        SeatVideoWindow &w = *VideoBoxes::LoadedSeatWindow(c, k);
        const QRectF r = w.GeometryTw();
        if (k > 0) {
            EXPECT_DOUBLE_EQ(r.top(), table.top() + (table.height() - r.height()) / 2 + a[k] * table.height());
            EXPECT_DOUBLE_EQ(r.left(), table.left() + (table.width() - r.width()) / 2 + b[k] * table.width());
        } else {
            // Below left of the centre lie the own hand and the buttons over
            // it: the own window stands clear of them, above the hand.
            const QRectF px(r.topLeft() / 15.0, r.size() / 15.0);
            EXPECT_EQ(OwnWindowCovers(c, w), std::vector<std::string>{});
            EXPECT_LT(px.bottom(), f.MJ_Image[0]->parentWidget()->mapToGlobal(QPoint(0, 564)).y());
        }
        EXPECT_EQ(c.video.zoomSeat, k);
        // The seat's last frame is painted once the repaint runs.
        RunOut(f.Timer_Zoom);
        EXPECT_TRUE(Near(PaintedCentre(w.vshow), colours[k]));

        w.ImgCmd_Click(1);  // big, then closed and reopened: medium again
        f.ImCmd_Click(4 * k + 1);
        EXPECT_EQ(VideoBoxes::LoadedSeatWindow(c, k), nullptr);
        f.ImCmd_Click(4 * k + 1);
        ASSERT_NE(VideoBoxes::LoadedSeatWindow(c, k), nullptr);
        EXPECT_EQ(VideoBoxes::LoadedSeatWindow(c, k)->CurrentSize(), Size::Medium);
    }
    // Its own close button unloads it.
    VideoBoxes::LoadedSeatWindow(c, 2)->ImgCmd_Click(0);
    EXPECT_FALSE(VideoBoxes::SeatWindowShown(c, 2));
    QCoreApplication::processEvents();
    EXPECT_EQ(VideoBoxes::LoadedSeatWindow(c, 2), nullptr);

    // A seat outside 0 to 3 repaints nothing.
    c.video.zoomSeat = 7;
    f.Timer_Zoom->start();
    RunOut(f.Timer_Zoom);
}

TEST(SeatWindows, TheLeftButtonDragsTheWindowAndTheRightDoesNot)
{
    auto t = StartedOn(kLargeScreen);
    Client &c = t->c();
    VideoBoxes::ToggleSeatWindow(c, 1);
    SeatVideoWindow &w = *VideoBoxes::LoadedSeatWindow(c, 1);
    const QRectF before = w.GeometryTw();
    Press(&w, Qt::RightButton, {4, 4});
    DragBy(&w, {4, 4}, {30, 20});
    EXPECT_EQ(w.GeometryTw(), before);
    Press(&w, Qt::LeftButton, {4, 4});
    DragBy(&w, {4, 4}, {30, 20});
    EXPECT_EQ(w.GeometryTw().topLeft(), before.topLeft() + QPointF(450, 300));
}

} // namespace

namespace {

TEST(SeatWindows, APlayerLeavingTakesHisBoxWindowAndLastFrameAway)
{
    auto t = StartedOn(kLargeScreen);
    Client &c = t->c();
    SeatPlayers(c);
    c.video.lastVideoFrame[3] = JpegFrame(Qt::red);
    VideoBoxes::RevealBox(c, 3);
    VideoBoxes::ToggleSeatWindow(c, 3);
    General::CloseVideoBox(c, 3);
    EXPECT_TRUE(c.video.lastVideoFrame[3].isEmpty());
    EXPECT_FALSE(c.video.boxShown[3]);
    EXPECT_TRUE(c.form->vshow[3]->isHidden());
    EXPECT_EQ(VideoBoxes::LoadedSeatWindow(c, 3), nullptr);
    // A photo of the empty seat writes nothing.
    EXPECT_FALSE(VideoBoxes::TakePhoto(c, 3, QDateTime::currentDateTime()));
}

} // namespace
