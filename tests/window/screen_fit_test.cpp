// The window's size, the table area and the layout factors for each kind
// of screen, and the frame painted round the table when there is room.
#include "window_fixture.h"
#include "link/commands.h"
#include "link/dispatcher.h"
#include "link/frame_io.h"
#include "window/stacking.h"
#include "window/window_art.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>

namespace {

struct ScreenCase {
    QSize screen;
    QRectF windowTw;  // left, top, width, height
    int skinPaints;
    QRectF pic1Tw;
    double factor;
    const char *background;
};

void PrintTo(const ScreenCase &c, std::ostream *os)
{
    *os << c.screen.width() << "x" << c.screen.height();
}

class ScreenFit : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenFit, WindowTableAreaFactorsAndBackground)
{
    const ScreenCase &k = GetParam();
    auto t = StartedOn(k.screen);
    MainForm &f = *t->c().form;

    EXPECT_EQ(f.WindowTw(), k.windowTw);
    EXPECT_EQ(f.geometry(), DesignGeometry::ToPixels(k.windowTw, 15));
    EXPECT_EQ(f.PaintSkinCalls(), k.skinPaints);
    EXPECT_EQ(f.Pic1LeftTw(), k.pic1Tw.x());
    EXPECT_EQ(f.Pic1TopTw(), k.pic1Tw.y());
    EXPECT_EQ(f.Pic1WidthTw(), k.pic1Tw.width());
    EXPECT_EQ(f.Pic1HeightTw(), k.pic1Tw.height());
    EXPECT_EQ(t->c().window.sx, k.factor);
    EXPECT_EQ(t->c().window.sy, k.factor);
    EXPECT_EQ(f.Pic1->property("artKey").toString(), QString::fromLatin1(k.background));
    // The picture itself, not only its name: the small layout's background
    // is read only when a small screen asks for it.
    const QPixmap background = WindowArt::Picture(QString::fromLatin1(k.background));
    ASSERT_FALSE(background.isNull());
    EXPECT_EQ(f.Pic1->Picture().cacheKey(), background.cacheKey());
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
}

// Screens in pixels; window and table area in twips.
INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenFit,
    ::testing::Values(ScreenCase{{1280, 1024}, {0, 0, 15600, 11940}, 2, {120, 300, 15360, 11520}, 1.0, "table"},
                      ScreenCase{{1024, 768}, {0, 0, 15360, 11520}, 0, {0, 0, 15360, 11520}, 1.0, "table"},
                      ScreenCase{{800, 600}, {0, 0, 12000, 9000}, 0, {0, 0, 12000, 9000}, 0.78125, "plain"},
                      ScreenCase{{1280, 720}, {0, 0, 15600, 10800}, 1, {120, 0, 15360, 10800}, 0.78125, "plain"},
                      ScreenCase{{1024, 600}, {0, 0, 15360, 9000}, 0, {0, 0, 15360, 9000}, 0.78125, "plain"},
                      ScreenCase{{1600, 768}, {0, 0, 15600, 11520}, 1, {120, 0, 15360, 11520}, 1.0, "table"},
                      // The frame painted for the height is painted again
                      // once the width is known.
                      ScreenCase{{1024, 1280}, {0, 0, 15360, 11940}, 2, {0, 300, 15360, 11520}, 1.0, "table"},
                      // Screens a little larger than the table but too
                      // small for the frame: the window fills them.
                      ScreenCase{{1024, 780}, {0, 0, 15360, 11700}, 0, {0, 0, 15360, 11700}, 1.0, "table"},
                      ScreenCase{{1030, 768}, {0, 0, 15450, 11520}, 0, {0, 0, 15450, 11520}, 1.0, "table"},
                      ScreenCase{{1040, 796}, {0, 0, 15600, 11940}, 2, {120, 300, 15360, 11520}, 1.0, "table"}));

TEST(ScreenFit, TheWindowNeverExceedsTheScreen)
{
    for (QSize screen : {QSize(1024, 769), QSize(1024, 795), QSize(1025, 768), QSize(1039, 800), QSize(1280, 1024)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()).toStdString());
        auto t = StartedOn(screen);
        const QRectF w = t->c().form->WindowTw();
        EXPECT_LE(w.right(), screen.width() * 15.0);
        EXPECT_LE(w.bottom(), screen.height() * 15.0);
    }
}

struct Cut {
    QRectF dest, source;
};

TEST(PaintSkin, EightCutsForTheFramedWindow)
{
    auto t = StartedOn({1280, 1024});
    const auto &cuts = t->c().form->SkinCuts();
    // W 15600, H 11940.
    const Cut expected[8] = {
        {{0, 0, 120, 300}, {0, 0, 120, 300}},
        {{120, 0, 15360, 300}, {120, 0, 120, 300}},
        {{15480, 0, 120, 300}, {570, 0, 120, 300}},
        {{0, 300, 120, 11520}, {0, 300, 120, 2880}},
        {{15480, 300, 120, 11520}, {570, 300, 120, 2880}},
        {{0, 11820, 120, 120}, {0, 3180, 120, 120}},
        {{120, 11820, 15360, 120}, {120, 3180, 120, 120}},
        {{15480, 11820, 120, 120}, {570, 3180, 120, 120}},
    };
    ASSERT_EQ(cuts.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cuts[i].dest, expected[i].dest);
        EXPECT_EQ(cuts[i].source, expected[i].source);
    }
}

struct ChromeCase {
    QSize screen;
    double closeLeft, minLeft;
};

TEST(PaintSkin, CaptionButtonsInsideTheFinalWindow)
{
    for (const ChromeCase &k : {ChromeCase{{1280, 1024}, 15290, 15020}, ChromeCase{{1024, 1280}, 15050, 14780},
                                ChromeCase{{1600, 768}, 15290, 15020}}) {
        SCOPED_TRACE(k.screen.width());
        auto t = StartedOn(k.screen);
        MainForm &f = *t->c().form;
        EXPECT_EQ(Stored(f.ImgClose[0]), QRectF(k.closeLeft, 25, 240, 240));
        EXPECT_EQ(Stored(f.ImgMin[0]), QRectF(k.minLeft, 25, 240, 240));
        EXPECT_EQ(Stored(f.LbMove), QRectF(290, 0, k.minLeft - 290, 290));
        EXPECT_EQ(Stored(f.lcaption).topLeft(), QPointF(300, 25));
        EXPECT_EQ(f.lcaption->palette().color(QPalette::WindowText), QColor(Qt::white));
        EXPECT_EQ(f.ImgClose[0]->property("artKey").toString(), QStringLiteral("close_normal"));
        EXPECT_EQ(f.ImgMin[0]->property("artKey").toString(), QStringLiteral("min_normal"));
        EXPECT_LE(f.ImgClose[0]->geometry().right(), f.width() - 1);
    }
}

TEST(PaintSkin, ChromeStaysUnderTheTableOnTheSmallLayout)
{
    auto t = StartedOn({1280, 720});
    MainForm &f = *t->c().form;
    EXPECT_EQ(f.PaintSkinCalls(), 1);
    for (QWidget *chrome : {static_cast<QWidget *>(f.ImgClose[0]), static_cast<QWidget *>(f.ImgMin[0]),
                            static_cast<QWidget *>(f.lcaption), static_cast<QWidget *>(f.LbMove)})
        EXPECT_TRUE(Stacking::IsAbove(f.Pic1, chrome));
}

TEST(ScreenFit, SmallLayoutDealerMarksAndMessageFont)
{
    for (QSize screen : {kSmallScreen, kLargeScreen}) {
        auto t = StartedOn(screen);
        MainForm &f = *t->c().form;
        EXPECT_EQ(Stored(f.Host).topLeft(), QPointF(6, 192));
        EXPECT_EQ(Stored(f.Zhuang).topLeft(), QPointF(45, 192));
        const bool small = screen == kSmallScreen;
        for (QListWidget *line : f.Sysmsg)
            EXPECT_EQ(line->font().pointSizeF(), small ? 8.0 : QApplication::font().pointSizeF());
    }
}

// What the table shows during a hand stays inside the table area, on the
// small layout too: the wild-tile panel with its tile, the countdown, the
// compass and the dealer marks.
TEST(ScreenFit, HandWidgetsInsideTheTable)
{
    for (QSize screen : {kLargeScreen, kSmallScreen}) {
        SCOPED_TRACE(screen.width());
        auto t = StartedOn(screen);
        MainForm &f = *t->c().form;
        const QRect table(QPoint(0, 0), f.Pic1->size());
        for (QWidget *w : {static_cast<QWidget *>(f.LaiZi), static_cast<QWidget *>(f.LZ_Image),
                           static_cast<QWidget *>(f.Time_Img), static_cast<QWidget *>(f.Number),
                           static_cast<QWidget *>(f.ZhiNan), static_cast<QWidget *>(f.Host),
                           static_cast<QWidget *>(f.Zhuang)})
            EXPECT_TRUE(table.contains(w->geometry())) << w->metaObject()->className() << " at " << w->x() << ","
                                                       << w->y() << " " << w->width() << "x" << w->height();
    }
}

// The strip's rows as drawn: each row's text inked, nothing at its right
// edge, the letters within the row's height (not cut at its top or bottom)
// and of a readable size (a Chinese character of 10 pixels inks 9 rows or
// more).
void ExpectRowsReadable(MainForm &f, int rows)
{
    for (int i = 0; i < rows; ++i) {
        SCOPED_TRACE(i);
        QListWidget *line = f.Sysmsg[std::size_t(i)];
        ASSERT_EQ(line->count(), 1);
        // The list lays its row out on the event loop: wait for the row,
        // not for a time, which a busy machine may overrun.
        line->doItemsLayout();
        QElapsedTimer laidOut;
        laidOut.start();
        while (line->visualItemRect(line->item(0)).isEmpty() && laidOut.elapsed() < 10000)
            QApplication::processEvents();
        const QImage shot = line->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const auto lit = [&shot](int x, int y) { return qGreen(shot.pixel(x, y)) > 60; };
        int inked = 0, right = 0, top = shot.height(), bottom = -1;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                if (!lit(x, y))
                    continue;
                ++inked;
                right += x >= shot.width() - 3;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        EXPECT_GT(inked, 20) << "the row is drawn";
        EXPECT_EQ(right, 0) << "and ends before the right edge";
        EXPECT_LT(bottom - top + 1, shot.height()) << "no letter is cut at the top or the bottom";
        EXPECT_GE(bottom - top + 1, 9) << "letters of a readable size";
    }
}

// A message is drawn whole at a readable size: in one row where it fits,
// in a smaller font down to 10 pixels; longer, over both rows. A short one
// keeps the line's font. On both layouts.
TEST(ScreenFit, MessageLinesShowTheWholeMessageReadably)
{
    const QString shortText = QStringLiteral("系统提示：欢迎");
    const QString longText = QStringLiteral("系统提示，欢迎进入Morvane morvane.example！");
    const QString longer = QStringLiteral("系统提示，欢迎进入Morvane游戏大厅，祝您游戏愉快，请文明游戏！");
    for (QSize screen : {kLargeScreen, kSmallScreen}) {
        SCOPED_TRACE(screen.width());
        for (const QString &text : {shortText, longText, longer}) {
            SCOPED_TRACE(text.toStdString());
            auto t = StartedOn(screen);
            MainForm &f = *t->c().form;
            f.Sysmsg[0]->clear();
            f.Sysmsg[1]->clear();
            f.PostSystemMessage(text);
            QString shown;
            int rows = 0;
            for (QListWidget *line : f.Sysmsg)
                if (line->count()) {
                    shown += line->item(0)->text();
                    ++rows;
                }
            EXPECT_EQ(shown, text) << "the whole message, row after row";
            ExpectRowsReadable(f, rows);
        }
    }
}

// The welcome line that the login answer writes into the lower row shows
// whole on both layouts, beside the upper row's "连接服务器成功！": its
// last letter is drawn, not an ellipsis (dots on the baseline, a row or
// two high).
TEST(ScreenFit, TheWelcomeLineShowsWholeInItsRow)
{
    for (QSize screen : {kLargeScreen, kSmallScreen}) {
        SCOPED_TRACE(screen.width());
        auto t = StartedOn(screen);
        MainForm &f = *t->c().form;
        RawFrame answer;
        answer.Cmd(CMD_LOGIN).Set(15, {1});
        Arrive(t->c(), {answer.bytes});
        General::ReceiveFrame(t->c());
        General::DispatchCommand(t->c());
        ASSERT_EQ(f.Sysmsg[1]->count(), 1);
        ASSERT_TRUE(f.Sysmsg[1]->item(0)->text().endsWith(QStringLiteral("example")));
        ExpectRowsReadable(f, 2);
        QListWidget *line = f.Sysmsg[1];
        const QImage shot = line->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int last = -1;
        for (int x = 0; x < shot.width(); ++x)
            for (int y = 0; y < shot.height(); ++y)
                if (qGreen(shot.pixel(x, y)) > 60)
                    last = x;
        ASSERT_GT(last, 0);
        // The rows inked in the last letter's width.
        int top = shot.height(), bottom = -1;
        for (int x = std::max(0, last - 3); x <= last; ++x)
            for (int y = 0; y < shot.height(); ++y)
                if (qGreen(shot.pixel(x, y)) > 60) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        EXPECT_GE(bottom - top + 1, 4) << "the row ends in a letter, not in an ellipsis";
    }
}

TEST(StartUpScreen, PicturesFollowTheFactor)
{
    auto large = StartedOn(kLargeScreen);
    auto small = StartedOn(kSmallScreen);
    EXPECT_EQ(large->c().pics.buttonPicIds[2], 103);
    EXPECT_EQ(small->c().pics.buttonPicIds[2], 381);
    EXPECT_EQ(small->c().pics.buttonPicIds[0], 101);
}

TEST(StartUpScreen, PlaceTextFontAndFirstMessage)
{
    struct Case {
        QSize screen;
        const char *place;
        double points;
    };
    for (const Case &k : {Case{kLargeScreen, "一号桌", 12}, Case{kLargeScreen, "欢乐麻将第一大厅一号桌子", 10},
                          Case{kSmallScreen, "一号桌", 10}, Case{kSmallScreen, "欢乐麻将第一大厅一号桌子", 8}}) {
        SCOPED_TRACE(k.place);
        auto t = StartedOn(k.screen, QString::fromUtf8(k.place));
        MainForm &f = *t->c().form;
        EXPECT_EQ(f.Location->text(), QString::fromUtf8(k.place));
        EXPECT_EQ(f.Location->font().pointSizeF(), k.points);
        ASSERT_EQ(f.Sysmsg[0]->count(), 1);
        EXPECT_EQ(f.Sysmsg[0]->item(0)->text(), QStringLiteral("正在连接服务器..."));
    }
}

} // namespace
