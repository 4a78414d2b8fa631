// The pop-up windows of the end of a hand: the Score window, the hero
// board, the horse notice and the prompt that the table is over, and how
// they are placed over the table window.
#include "../window/window_fixture.h"

#include "link/other_exit.h"
#include "results/hero_board.h"
#include "results/horse_notice.h"
#include "results/fitted_label.h"
#include "results/list_lines.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "window/colour_value.h"
#include "window/popup_clearance.h"
#include "window/popup_place.h"
#include "table/resource_pictures.h"
#include "window/table_controls.h"
#include "window/text_fit.h"
#include "window/window_art.h"
#include "send_click.h"
#include "text_ink.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using PopupPlace::GeometryTw;

constexpr double kPx = DesignGeometry::kTwipsPerPixel;

int PicId(const QWidget *w)
{
    return w->property("picId").toInt();
}

QStringList Lines(int n, const QString &stem = QStringLiteral("line"))
{
    QStringList lines;
    for (int i = 0; i < n; ++i)
        lines.append(QStringLiteral("%1 %2").arg(stem).arg(i));
    return lines;
}

// The centre of a window's outer box in twips.
QPointF CentreTw(const QWidget *w)
{
    return GeometryTw(w).center();
}

// The centre of the table area of the table window in screen twips.
QPointF TableAreaCentreTw(const Client &c)
{
    const MainForm &f = *c.form;
    const QRectF win = f.WindowTw();
    return {win.left() + f.Pic1LeftTw() + f.Pic1WidthTw() / 2, win.top() + f.Pic1TopTw() + f.Pic1HeightTw() / 2};
}

// Up and down as over the table area: centred, and lifted to end above the
// own hand (its tiles' top 564, a chosen tile 10 pixels higher, a gap of 4)
// when it would reach over it.
// One the player opened whose top edge would so run across the top
// players' portraits and labels (15 to 81 of the design) covers them
// whole: its top at the table's.
void ExpectLevelOverTable(const Client &c, const QRectF &box, const std::string &what, bool opened = false)
{
    const QPointF centre = TableAreaCentreTw(c);
    const double sy = c.window.sy;
    const double tableTop = c.form->WindowTw().top() + c.form->Pic1TopTw();
    const double handTop = tableTop + (564 * sy - 10 - 4 * sy) * kPx;
    const double level = std::min(centre.y() - box.height() / 2, handTop - box.height());
    const bool across = level > tableTop + 15 * sy * kPx && level < tableTop + 81 * sy * kPx;
    EXPECT_LE(std::abs(box.top() - (opened && across ? tableTop : level)), kPx) << what;
    EXPECT_LE(box.bottom(), handTop) << what;
}

// Centred over the table area, and level with it as above.
void ExpectOverTable(const Client &c, const QWidget *w, const std::string &what = {})
{
    const QRectF box = GeometryTw(w);
    EXPECT_LE(std::abs(box.center().x() - TableAreaCentreTw(c).x()), kPx) << what;
    ExpectLevelOverTable(c, box, what);
}

// The same where the screen cuts the table area (the offscreen screen is
// 800 pixels wide): centred as far as the screen lets it, and on it.
void ExpectOverTableOnScreen(const Client &c, const QWidget *w, const std::string &what, bool opened = false)
{
    const QRectF box = GeometryTw(w);
    const QRectF screen(QPointF(), QSizeF(c.form->screen()->geometry().size()) * kPx);
    const double centred = TableAreaCentreTw(c).x() - box.width() / 2;
    EXPECT_LE(std::abs(box.left() - std::clamp(centred, screen.left(), screen.right() - box.width())), kPx) << what;
    EXPECT_TRUE(screen.contains(box)) << what;
    ExpectLevelOverTable(c, box, what, opened);
}

// ------------------------------------------------------------- placement

TEST(PopupPlace, CentresOverTheTableAreaAndOverTheWholeWindow)
{
    struct Case {
        QRectF table;  // the table window, screen twips
        QSize own;     // the pop-up, pixels
        QPoint overArea, overWindow;  // expected outer top-left, pixels
    };
    // The table area sits 120 twips in and 300 down and measures
    // 15360 x 11520 twips (1024 x 768 pixels) after the large layout.
    const Case cases[] = {
        {{0, 0, 15600, 11940}, {640, 480}, {200, 164}, {200, 158}},
        {{1500, 3000, 15600, 11940}, {640, 480}, {300, 364}, {300, 358}},
        // Wider than the table: the pop-up overhangs both sides alike.
        {{0, 0, 15600, 11940}, {1200, 200}, {-80, 304}, {-80, 298}},
        // Odd sizes: half pixels round to the even neighbour.
        {{0, 0, 15600, 11940}, {231, 195}, {404, 306}, {404, 300}},
        {{15, 15, 15600, 11940}, {100, 100}, {471, 355}, {471, 349}},
    };
    // A screen with room for the framed window.
    auto t = StartedOn({1280, 1024});
    Client &c = t->c();
    ASSERT_DOUBLE_EQ(c.form->Pic1LeftTw(), 120);
    ASSERT_DOUBLE_EQ(c.form->Pic1TopTw(), 300);
    for (const Case &k : cases) {
        c.form->SetWindowTw(k.table);
        QWidget popup(c.form.get(), Qt::Window | Qt::FramelessWindowHint);
        popup.resize(k.own);
        PopupPlace::CentreOverTable(c, &popup);
        EXPECT_EQ(popup.pos(), k.overArea) << k.own.width() << " at " << k.table.left();
        PopupPlace::CentreOverWindow(c, &popup);
        EXPECT_EQ(popup.pos(), k.overWindow) << k.own.width() << " at " << k.table.left();
    }
}

TEST(PopupPlace, ReadsAndWritesWindowsInTwips)
{
    auto t = StartedOn(kLargeScreen);
    Client &c = t->c();
    // The table window answers with its own twips, unrounded.
    c.form->SetWindowTw({1000, 2000, 15600, 11940});
    EXPECT_EQ(GeometryTw(c.form.get()), QRectF(1000, 2000, 15600, 11940));
    PopupPlace::MoveTw(c.form.get(), 1007, 2003);
    EXPECT_EQ(GeometryTw(c.form.get()), QRectF(1007, 2003, 15600, 11940));

    QWidget popup(c.form.get(), Qt::Window | Qt::FramelessWindowHint);
    PopupPlace::ResizeTw(&popup, 3450 * 0.78125, 2950 * 0.78125);
    PopupPlace::MoveTw(&popup, 1500, 2250);
    EXPECT_EQ(QRect(popup.pos(), popup.size()), QRect(100, 150, 180, 154));
    EXPECT_EQ(GeometryTw(&popup), QRectF(1500, 2250, 2700, 2310));
    popup.show();
    EXPECT_EQ(GeometryTw(&popup), QRectF(1500, 2250, 2700, 2310)) << "no frame, shown or not";
}

TEST(PopupPlace, ColourValuesKeepRedInTheLowByte)
{
    const struct {
        std::int32_t value;
        QColor colour;
    } cases[] = {
        {0x000000, QColor(0, 0, 0)},
        {0x0000FF, QColor(255, 0, 0)},
        {0x80C0FF, QColor(255, 192, 128)},
        {0x80FFFF, QColor(255, 255, 128)},
        {0xFF0000, QColor(0, 0, 255)},
        {0x123456, QColor(0x56, 0x34, 0x12)},
    };
    for (const auto &k : cases) {
        EXPECT_EQ(Colours::FromColourValue(k.value), k.colour) << std::hex << k.value;
        EXPECT_EQ(Colours::ToColourValue(k.colour), k.value) << std::hex << k.value;
    }
    // Bits above the blue byte name no colour of their own.
    EXPECT_EQ(Colours::FromColourValue(std::int32_t(0x0100FF00)), QColor(0, 255, 0));
}

// ------------------------------------------------------------- the Score window

TEST(ScoreWindow, LaysOutItsColumnsInTwipsAndCentresOverTheTable)
{
    auto t = StartedOn(kLargeScreen);
    Client &c = t->c();
    c.form->SetWindowTw({900, 600, 15600, 11940});
    EXPECT_FALSE(Forms::ScoreLoaded(c));
    Score &s = Forms::ScoreForm(c);
    EXPECT_TRUE(Forms::ScoreLoaded(c));
    EXPECT_EQ(&Forms::ScoreForm(c), &s) << "made once";
    EXPECT_FALSE(s.isVisible()) << "loading does not show it";
    EXPECT_EQ(s.windowTitle(), QStringLiteral("战绩板"));
    EXPECT_TRUE(s.isWindow());
    EXPECT_EQ(s.parentWidget(), c.form.get());
    EXPECT_EQ(s.property("artKey").toString(), QStringLiteral("score_board"));

    const QRectF box = GeometryTw(&s);
    EXPECT_EQ(box.size(), QSizeF(9585, 7200));
    ExpectOverTable(c, &s);

    EXPECT_EQ(Stored(s.Tou[1]), QRectF(2520, 480, 675, 615));
    EXPECT_EQ(Stored(s.ID[3]), QRectF(8040, 555, 1380, 330));
    EXPECT_EQ(Stored(s.State[2]), QRectF(4920, 1320, 2175, 4890));
    EXPECT_EQ(Stored(s.State[7]), QRectF(7320, 6360, 2175, 750));
    EXPECT_EQ(Stored(s.Image1[0]), QRectF(8880, 120, 375, 375));
    EXPECT_EQ(Stored(s.Image1[1]), QRectF(9240, 120, 375, 375));
    EXPECT_EQ(s.State[2]->geometry(), QRect(328, 88, 145, 326));

    for (int i = 0; i < 4; ++i) {
        const auto at = std::size_t(i);
        EXPECT_EQ(s.ID[at]->text(), QStringLiteral("玩家%1").arg(i));
        EXPECT_EQ(s.ID[at]->palette().color(QPalette::WindowText), QColor(255, 255, 128));
        EXPECT_TRUE(s.ID[at]->font().bold());
        EXPECT_DOUBLE_EQ(s.ID[at]->font().pointSizeF(), 10.5);
    }
    for (QListWidget *list : s.State) {
        EXPECT_EQ(list->palette().color(QPalette::Base), QColor(255, 192, 128));
        EXPECT_EQ(list->font().families().value(0), QStringLiteral("宋体"));
        EXPECT_DOUBLE_EQ(list->font().pointSizeF(), 9);
        EXPECT_TRUE(list->font().bold());
    }
    for (PictureImage *mark : s.Image1) {
        EXPECT_TRUE(mark->pixmap().isNull()) << "the marks are part of the background";
        EXPECT_TRUE(WindowArt::HasHandPointer(mark));
    }
}

// A shown Score window with long lists, as after a settled hand.
struct ShownScore {
    std::unique_ptr<TestClient> t = StartedOn(kLargeScreen);
    Score &s = Forms::ScoreForm(t->c());

    explicit ShownScore(std::array<int, 8> lengths = {40, 40, 40, 40, 20, 20, 20, 20})
    {
        for (std::size_t k = 0; k < 8; ++k)
            s.State[k]->addItems(Lines(lengths[k]));
        s.show();
        QApplication::processEvents();
    }
    QListWidget *List(int k) const { return s.State[std::size_t(k)]; }
    int Top(int k) const { return ListLines::TopIndex(List(k)); }
    int Row(int k) const { return List(k)->currentRow(); }
};

TEST(ScoreWindow, ASelectionInAnUpperListMovesTheOtherUpperListsOnly)
{
    ShownScore f;
    // The player scrolls the opposite seat's list, then picks line 12.
    f.List(2)->verticalScrollBar()->setValue(10);
    ASSERT_EQ(f.Top(2), 10);
    f.List(2)->setCurrentRow(12);
    Q_EMIT f.List(2)->itemClicked(f.List(2)->item(12));

    for (int i : {0, 1, 2, 3}) {
        EXPECT_EQ(f.Row(i), 12) << "list " << i;
        EXPECT_EQ(f.Top(i), 10) << "list " << i;
    }
    for (int i : {4, 5, 6, 7}) {
        EXPECT_EQ(f.Row(i), -1) << "lower box " << i;
        EXPECT_EQ(f.Top(i), 0) << "lower box " << i;
    }
}

// The columns keep one line selected together, but the sheet draws it as
// any other line: no bar in any column.
TEST(ScoreWindow, TheLineSelectedTogetherShowsNoBar)
{
    ShownScore f;
    std::array<QImage, 8> before;
    for (int k = 0; k < 8; ++k)
        before[std::size_t(k)] = f.List(k)->grab().toImage();
    // A line in sight (the long lists show their end).
    const int row = f.Top(1) + 3;
    f.List(1)->setCurrentRow(row);
    Q_EMIT f.List(1)->itemClicked(f.List(1)->item(row));
    ASSERT_EQ(f.Row(0), row);
    ASSERT_EQ(f.Row(3), row);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(f.List(k)->grab().toImage(), before[std::size_t(k)]) << "list " << k;
}

TEST(ScoreWindow, AClickInALowerBoxMovesTheListsBeforeItOnly)
{
    ShownScore f;
    f.List(5)->verticalScrollBar()->setValue(3);
    f.List(5)->setCurrentRow(4);
    Q_EMIT f.List(5)->itemClicked(f.List(5)->item(4));
    const int top = f.Top(5);
    for (int i : {0, 1, 2, 3, 4}) {
        EXPECT_EQ(f.Row(i), 4) << "list " << i;
        EXPECT_EQ(f.Top(i), top) << "list " << i;
    }
    for (int i : {6, 7}) {
        EXPECT_EQ(f.Row(i), -1) << "lower box " << i;
        EXPECT_EQ(f.Top(i), 0) << "lower box " << i;
    }
}

TEST(ScoreWindow, AScrollMovesTheOtherListsToTheSameLines)
{
    ShownScore f;
    f.List(1)->setCurrentRow(20);
    f.List(1)->verticalScrollBar()->setValue(15);
    for (int i : {0, 2, 3}) {
        EXPECT_EQ(f.Top(i), 15) << "list " << i;
        EXPECT_EQ(f.Row(i), 20) << "list " << i;
    }
    EXPECT_EQ(f.Row(4), -1);
}

TEST(ScoreWindow, ALineBeyondAShorterListIsSkippedAndTheRestFollow)
{
    ShownScore f({5, 40, 40, 40, 1, 1, 1, 1});
    f.List(0)->setCurrentRow(2);
    // The short list took its own line to the others; start again from a
    // plain state.
    for (int i : {1, 2, 3})
        f.List(i)->clearSelection();

    f.List(2)->verticalScrollBar()->setValue(10);
    f.List(2)->setCurrentRow(12);
    EXPECT_EQ(f.Row(0), 2) << "line 12 does not exist there";
    EXPECT_EQ(f.Top(0), 0) << "nor does a first line 10";
    EXPECT_EQ(f.Row(1), 12) << "the next list still follows";
    EXPECT_EQ(f.Row(3), 12);
    EXPECT_EQ(f.Top(3), 10);
}

TEST(ScoreWindow, KeepingTheColumnsAlikeTakesOnePass)
{
    // The own list is short enough to show all its lines at once, so it
    // cannot scroll; the opposite seat's list is scrolled to line 10.
    ShownScore f({15, 40, 40, 40, 20, 20, 20, 20});
    f.List(2)->verticalScrollBar()->setValue(10);
    ASSERT_EQ(f.Top(0), 0);
    int rows0 = 0, rows2 = 0, scroll2 = 0;
    QObject::connect(f.List(0), &QListWidget::currentRowChanged, [&] { ++rows0; });
    QObject::connect(f.List(2), &QListWidget::currentRowChanged, [&] { ++rows2; });
    QObject::connect(f.List(2)->verticalScrollBar(), &QScrollBar::valueChanged, [&] { ++scroll2; });

    // Setting the short list reports itself like a click there; taken as
    // one, it would pull the clicked list back to its own first line.
    f.List(2)->setCurrentRow(12);
    EXPECT_EQ(f.Top(2), 10) << "the clicked list keeps its place";
    EXPECT_EQ(scroll2, 0);
    EXPECT_EQ(rows2, 1) << "the clicked list is never set";
    EXPECT_EQ(rows0, 1) << "list 0 is set once";
    EXPECT_EQ(f.Row(0), 12);
    EXPECT_EQ(f.Top(0), 0);
    for (int i : {1, 3}) {
        EXPECT_EQ(f.Row(i), 12) << "list " << i;
        EXPECT_EQ(f.Top(i), 10) << "list " << i;
    }
}

TEST(ScoreWindow, EitherMarkOnlyHidesTheWindow)
{
    for (std::size_t mark : {0u, 1u}) {
        ShownScore f;
        f.s.ID[0]->setText(QStringLiteral("甲"));
        Q_EMIT f.s.Image1[mark]->clicked();
        EXPECT_FALSE(f.s.isVisible()) << "mark " << mark;
        ASSERT_TRUE(Forms::ScoreLoaded(f.t->c()));
        Score &again = Forms::ScoreForm(f.t->c());
        EXPECT_EQ(&again, &f.s);
        again.show();
        EXPECT_EQ(again.ID[0]->text(), QStringLiteral("甲"));
        EXPECT_EQ(again.State[3]->count(), 40);
    }
}

TEST(ScoreWindow, APageGoesInAndComesBackOut)
{
    auto t = StartedOn(kLargeScreen);
    Client &c = t->c();
    Score &s = Forms::ScoreForm(c);
    // An avatar shown before; an empty number leaves it.
    ASSERT_TRUE(Image_Resource::LoadResPicture(c.pics.avatarPicIds[5], "GIF", s.Tou[1]));

    SheetPage in;
    in.names = {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁")};
    in.picIndex = {QStringLiteral("3"), QString(), QStringLiteral("12"), QStringLiteral("25")};
    for (std::size_t k = 0; k < 8; ++k)
        in.lists[k] = Lines(int(k) + 1, QStringLiteral("l%1").arg(k));
    in.foreColor = {0x0000FF, 0x00FF00, 0xFF0000, 0x80C0FF};
    s.SetPage(in);

    EXPECT_EQ(PicId(s.Tou[0]), c.pics.avatarPicIds[3]);
    EXPECT_EQ(PicId(s.Tou[1]), c.pics.avatarPicIds[5]) << "kept";
    EXPECT_EQ(PicId(s.Tou[2]), c.pics.avatarPicIds[12]);
    EXPECT_TRUE(s.Tou[3]->pixmap().isNull()) << "25 is no portrait";
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(s.ForeColor(int(i)), in.foreColor[i]);
        EXPECT_EQ(s.State[i]->palette().color(QPalette::Text), Colours::FromColourValue(in.foreColor[i]));
    }
    EXPECT_EQ(s.ID[2]->text(), QStringLiteral("丙"));
    EXPECT_EQ(s.State[6]->count(), 7);

    const SheetPage out = s.Page();
    EXPECT_EQ(out.names, in.names);
    EXPECT_EQ(out.lists, in.lists);
    EXPECT_EQ(out.foreColor, in.foreColor);
    const std::array<QString, 4> shown = {QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("12"), QString()};
    EXPECT_EQ(out.picIndex, shown);

    // A second page replaces the lines rather than adding to them.
    in.lists[0] = QStringList{QStringLiteral("only")};
    s.SetPage(in);
    EXPECT_EQ(s.Page().lists[0], in.lists[0]);
}

// The sheet with the props lines (道具奖励), on both tables: every line
// whole and readable on the screen (digits and characters ten pixels tall,
// lines clear of each other), the totals at the end in sight; the lines
// that do not fit its height scroll rather than shrink. The window over
// the table and above the own hand.
TEST(ScoreWindow, ALongSheetShowsEveryLineReadableAndItsTotals)
{
    for (const QSize screen : {kLargeScreen, kSmallScreen}) {
        SCOPED_TRACE(screen.width());
        auto t = StartedOn(screen);
        Score &s = Forms::ScoreForm(t->c());
        // The winner's column of a props hand as the stand-ins play it.
        const QStringList upper = {
            QStringLiteral("初始：30990金币"), QStringLiteral("房间底金:  100"), QStringLiteral(" "),
            QStringLiteral("出争　×2"), QStringLiteral("软胡"), QString(), QString(), QStringLiteral("自摸   60"),
            QStringLiteral("杠赖子：1×2"), QString(), QString(), QString(), QString(),
            QStringLiteral("9条回头杠：-10"), QStringLiteral("买马之前得分: 3100金币"),
            QStringLiteral("===================="), QStringLiteral("第一匹马:-400金币"), QStringLiteral(" ：东方不败"),
            QStringLiteral("第二匹马:-200金币"), QStringLiteral(" ：ann"), QString(),
            QStringLiteral("===================="), QStringLiteral("总分：2500金币"), QStringLiteral(" "),
            QStringLiteral("软胡自摸"), QStringLiteral("最终分：2500金币"), QStringLiteral("道具奖励 +20 金币")};
        std::array<QStringList, 8> lists;
        for (std::size_t k = 0; k < 4; ++k) {
            lists[k] = upper;
            lists[k + 4] = {QStringLiteral("最终分：2500金币"), QStringLiteral("道具奖励 +20 金币")};
        }
        s.SetLists(lists);
        PopupClearance::Open(t->c(), &s, PopupPlace::CentreOverTable);
        QApplication::processEvents();
        for (std::size_t k = 0; k < s.State.size(); ++k) {
            SCOPED_TRACE(k);
            QListWidget *list = s.State[k];
            EXPECT_TRUE(CutLines(list, false).isEmpty()) << qPrintable(CutLines(list, false).join(QStringLiteral("; ")));
            // The hand's end (the props' reward after the totals) in the
            // upper lists, the final amount in the lower boxes, in sight.
            const QRect total = list->visualItemRect(list->item(k < 4 ? list->count() - 1 : 0));
            EXPECT_TRUE(list->viewport()->rect().contains(total)) << "the totals in sight";
        }
        const Client &c = t->c();
        const QRectF box = GeometryTw(&s);
        const QRectF table(c.form->WindowTw().left() + c.form->Pic1LeftTw(),
                           c.form->WindowTw().top() + c.form->Pic1TopTw(), c.form->Pic1WidthTw(),
                           c.form->Pic1HeightTw());
        EXPECT_TRUE(table.contains(box)) << "over the table";
        EXPECT_LE(box.bottom(), PopupPlace::OwnHandTopTw(c) + kPx) << "above the own hand";
    }
}

TEST(ScoreWindow, ListColoursStartAtTheWindowTextColour)
{
    auto t = StartedOn(kLargeScreen);
    Score &s = Forms::ScoreForm(t->c());
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(Colours::FromColourValue(s.ForeColor(k)), s.State[std::size_t(k)]->palette().color(QPalette::Text));
    s.SetForeColor(6, 0x0000FF);
    EXPECT_EQ(s.State[6]->palette().color(QPalette::Text), QColor(255, 0, 0));
    s.SetForeColor(8, 0x0000FF);  // no such list: nothing happens
    EXPECT_EQ(s.ForeColor(8), 0);
}

// The rows of a name's ink inside its label, as the window draws it: the
// name colour's pixels in the label's box.
std::pair<int, int> NameInkRows(QWidget *window, const FittedLabel *name)
{
    const QImage drawn = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect box(name->mapTo(window, QPoint(0, 0)), name->size());
    int top = -1, bottom = -1;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (const QRgb p = drawn.pixel(x, y); qRed(p) > 190 && qGreen(p) > 190 && qBlue(p) < 200) {
                top = top < 0 ? y - box.top() : top;
                bottom = y - box.top();
            }
    return {top, bottom};
}

// A name with descenders heads the sheet's and the hero board's columns
// whole on both tables: its ink is as tall as the same name drawn freely
// in the label's font, and clear of the label's top and foot.
TEST(BoardNames, ANameShowsItsDescendersOnBothTables)
{
    for (const QSize screen : {kLargeScreen, kSmallScreen}) {
        auto t = StartedOn(screen);
        Client &c = t->c();
        Score &score = Forms::ScoreForm(c);
        Hero &hero = Forms::HeroForm(c);
        const std::pair<QWidget *, FittedLabel *> names[] = {{&score, score.ID[1]}, {&hero, hero.ID[1]}};
        for (const auto &[window, name] : names) {
            SCOPED_TRACE(::testing::Message() << screen.width() << " " << window->windowTitle().toStdString());
            name->setText(QStringLiteral("player1"));
            const QRectF free = QFontMetricsF(name->ShownFont()).tightBoundingRect(name->text());
            const auto [top, bottom] = NameInkRows(window, name);
            ASSERT_GE(top, 0) << "the name is drawn";
            EXPECT_GT(top, 0) << "clear of the label's top";
            EXPECT_LT(bottom, name->height() - 1) << "clear of the label's foot";
            EXPECT_GE(bottom - top + 1, int(free.height()) - 1)
                << "as tall as drawn freely: " << free.height() << " rows, shown " << top << " to " << bottom;
            EXPECT_GE(QFontInfo(name->ShownFont()).pixelSize(), TextFit::kReadablePixels);
        }
    }
}

// ------------------------------------------------------------- the hero board

TEST(HeroBoard, LaysOutItsListsAndLabels)
{
    auto t = StartedOn(kLargeScreen);
    Client &c = t->c();
    Hero &h = Forms::HeroForm(c);
    EXPECT_EQ(h.windowTitle(), QStringLiteral("英雄榜"));
    EXPECT_FALSE(h.isVisible());
    EXPECT_EQ(h.size(), QSize(660, 440));
    ExpectOverTable(c, &h);

    EXPECT_EQ(Stored(h.Num), QRectF(8, 72, 121, 310));
    EXPECT_EQ(Stored(h.Grade[2]), QRectF(392, 72, 129, 310));
    EXPECT_EQ(Stored(h.Grade[3]), QRectF(528, 72, 121, 310));
    EXPECT_EQ(Stored(h.ID[1]), QRectF(308, 26, 77, 26));
    EXPECT_EQ(Stored(h.Tou[3]), QRectF(528, 24, 41, 41));
    EXPECT_EQ(Stored(h.sumScore[0]), QRectF(144, 408, 113, 25));
    EXPECT_EQ(Stored(h.Image1[1]), QRectF(624, 8, 25, 17));
    EXPECT_EQ(h.Label2->text(), QStringLiteral("输赢总分："));
    EXPECT_EQ(h.Label1->text(), QStringLiteral("点击查看明细"));
    for (TextLabel *total : h.sumScore) {
        EXPECT_TRUE(total->alignment() & Qt::AlignHCenter);
        EXPECT_EQ(total->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        EXPECT_DOUBLE_EQ(total->font().pointSizeF(), 12);
        EXPECT_TRUE(total->font().bold());
    }
    EXPECT_EQ(h.Grade[0]->palette().color(QPalette::Base), QColor(255, 192, 128));
}

TEST(HeroBoard, PickingAHandShowsTheScoreWindowOverTheTable)
{
    struct Case {
        const char *what;
        std::function<void(Hero &)> act;
    };
    const Case cases[] = {
        {"a hand number", [](Hero &h) { Q_EMIT h.Num->itemClicked(h.Num->item(1)); }},
        {"a double click on a hand number", [](Hero &h) { Q_EMIT h.Num->itemDoubleClicked(h.Num->item(1)); }},
        {"a result of the third column",
         [](Hero &h) {
             h.Grade[2]->setCurrentRow(1);
             Q_EMIT h.Grade[2]->itemClicked(h.Grade[2]->item(1));
         }},
        {"a column without a selection", [](Hero &h) { h.Grade_Click(0); }},
    };
    for (const Case &k : cases) {
        auto t = StartedOn(kLargeScreen);
        Client &c = t->c();
        c.form->SetWindowTw({600, 300, 15600, 11940});
        Hero &h = Forms::HeroForm(c);
        h.Num->addItems(Lines(3));
        for (QListWidget *grade : h.Grade)
            grade->addItems(Lines(3));
        h.Num->setCurrentRow(1);
        h.show();
        // The Score window was left somewhere else.
        Score &s = Forms::ScoreForm(c);
        s.move(0, 0);
        s.State[0]->addItem(QStringLiteral("the sheet it holds"));

        k.act(h);
        EXPECT_TRUE(s.isVisible()) << k.what;
        ExpectOverTableOnScreen(c, &s, k.what, true);
        EXPECT_TRUE(h.isVisible()) << k.what << ": the board stays";
        EXPECT_EQ(s.State[0]->count(), 1) << k.what << ": no hand in the history, nothing loaded";
    }
}

TEST(HeroBoard, KeepsItsContentWhenHidden)
{
    auto t = StartedOn(kLargeScreen);
    Client &c = t->c();
    Hero &h = Forms::HeroForm(c);
    h.Num->addItems(Lines(2));
    h.sumScore[1]->setText(QStringLiteral("300"));
    h.show();
    Q_EMIT h.Image1[0]->clicked();
    EXPECT_FALSE(h.isVisible());
    h.show();
    Q_EMIT h.Image1[1]->clicked();
    EXPECT_FALSE(h.isVisible());
    EXPECT_EQ(&Forms::HeroForm(c), &h);
    EXPECT_EQ(h.Num->count(), 2);
    EXPECT_EQ(h.sumScore[1]->text(), QStringLiteral("300"));
}

TEST(HeroBoard, LoadingScrollsEachFilledColumnToItsLastHand)
{
    auto t = StartedOn(kLargeScreen);
    Hero &h = Forms::HeroForm(t->c());
    h.Grade[1]->addItems(Lines(60));
    h.Grade[2]->addItems(Lines(3));
    h.show();
    QApplication::processEvents();
    h.Form_Load();
    QScrollBar *bar = h.Grade[1]->verticalScrollBar();
    EXPECT_GT(bar->value(), 0);
    EXPECT_EQ(bar->value(), bar->maximum()) << "as far as the last hand goes";
    EXPECT_EQ(ListLines::TopIndex(h.Grade[2]), 0) << "a short column cannot scroll";
    EXPECT_EQ(ListLines::TopIndex(h.Grade[0]), 0);
}

// The line a list shows at its top, as the player sees it.
int RowAtTop(const QListWidget *list)
{
    return list->indexAt(QPoint(4, 2)).row();
}

// Row r of each column is hand r + 1: whatever scrolls one column, the
// hand numbers and the four results show the same hands.
TEST(HeroBoard, TheColumnsScrollTogether)
{
    auto t = StartedOn(kLargeScreen);
    Client &c = t->c();
    Hero &h = Forms::HeroForm(c);
    std::vector<QListWidget *> columns{h.Num};
    columns.insert(columns.end(), h.Grade.begin(), h.Grade.end());
    const auto addHands = [&](int from, int to, const std::vector<QListWidget *> &lists) {
        for (int n = from; n <= to; ++n)
            for (QListWidget *list : lists)
                list->addItem(list == h.Num ? QStringLiteral("%1").arg(n) : QStringLiteral("%1金币").arg(-100 * n));
    };
    addHands(1, 40, columns);
    h.show();
    QApplication::processEvents();
    h.Form_Load();
    QApplication::processEvents();

    // The first line shown only in part at a column's foot.
    const auto halfShownLine = [](QListWidget *list) {
        const QRect view = list->viewport()->rect();
        for (int r = RowAtTop(list); r < list->count(); ++r) {
            const QRect line = list->visualItemRect(list->item(r));
            if (line.bottom() > view.bottom() && line.top() < view.bottom())
                return QPointF(line.left() + 8, line.top() + 2);
        }
        return QPointF(8, view.bottom() - 2);
    };
    const auto wheel = [](QListWidget *list, int steps) {
        const QPointF at = list->viewport()->rect().center();
        QWheelEvent turn(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120 * steps), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list->viewport(), &turn);
    };
    const QSize full = h.size();
    struct Step {
        const char *what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"the board opened at the last hands", [] {}},
        {"the wheel over the hand numbers", [&] { wheel(h.Num, -6); }},
        {"a click on a result line half shown at the foot",
         [&] { SendClick(h.Grade[1]->viewport(), halfShownLine(h.Grade[1])); }},
        {"a click on a hand number half shown at the foot",
         [&] { SendClick(h.Num->viewport(), halfShownLine(h.Num)); }},
        {"the wheel over the third column", [&] { wheel(h.Grade[2], 3); }},
        {"keys in a result column",
         [&] {
             QTest::keyClick(h.Grade[3], Qt::Key_Home);
             QTest::keyClick(h.Grade[3], Qt::Key_PageDown);
             QTest::keyClick(h.Grade[3], Qt::Key_Down);
         }},
        {"keys in the hand numbers", [&] { QTest::keyClick(h.Num, Qt::Key_End); }},
        {"the board shortened", [&] { h.resize(full.width(), full.height() - 180); }},
        {"a click on the shortened board's foot",
         [&] { SendClick(h.Grade[0]->viewport(), halfShownLine(h.Grade[0])); }},
        {"the board at its height again", [&] { h.resize(full); }},
        {"a new hand's number, read to the end before its results come",
         [&] {
             addHands(41, 41, {h.Num});
             ListLines::SetTopIndex(h.Num, h.Num->count() - 1);
             QApplication::processEvents();
             addHands(41, 41, {h.Grade[0], h.Grade[1], h.Grade[2], h.Grade[3]});
         }},
        {"the board emptied and a new session's hands",
         [&] {
             for (QListWidget *list : columns)
                 list->clear();
             QApplication::processEvents();
             addHands(1, 3, columns);
         }},
    };
    for (const Step &step : steps) {
        step.act();
        QApplication::processEvents();
        const int top = RowAtTop(h.Num);
        for (std::size_t i = 0; i < h.Grade.size(); ++i) {
            EXPECT_EQ(RowAtTop(h.Grade[i]), top) << step.what << ": column " << i;
            EXPECT_EQ(ListLines::TopIndex(h.Grade[i]), ListLines::TopIndex(h.Num)) << step.what << ": column " << i;
        }
    }
    EXPECT_EQ(RowAtTop(h.Num), 0) << "a short board shows its first hand";
}

TEST(HeroBoard, DraggingAnywhereMovesIt)
{
    auto t = StartedOn(kLargeScreen);
    Hero &h = Forms::HeroForm(t->c());
    h.show();
    h.move(100, 80);
    const QPoint start = h.pos();
    const QPointF local(300, 395);  // bare board between the lists and the totals
    QMouseEvent press(QEvent::MouseButtonPress, local, QPointF(start) + local, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&h, &press);
    QMouseEvent drag(QEvent::MouseMove, local + QPointF(30, -20), QPointF(start) + local + QPointF(30, -20),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&h, &drag);
    EXPECT_EQ(h.pos(), start + QPoint(30, -20));

    // Without the button held the board stays.
    QMouseEvent hover(QEvent::MouseMove, local, QPointF(start) + local + QPointF(90, 90), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&h, &hover);
    EXPECT_EQ(h.pos(), start + QPoint(30, -20));
}

// ------------------------------------------------------------- the horse notice

TEST(HorseNotice, SizesItselfAndItsWidgetsByTheLayout)
{
    struct Case {
        QSize screen;
        QSize px;
    };
    const Case cases[] = {{kLargeScreen, {230, 197}}, {kSmallScreen, {180, 154}}};
    for (const Case &k : cases) {
        auto t = StartedOn(k.screen);
        Client &c = t->c();
        for (int load = 0; load < 2; ++load) {
            tipMa &n = Forms::HorseNotice(c);
            EXPECT_FALSE(n.isVisible());
            EXPECT_EQ(n.size(), k.px) << k.screen.width();
            const QSizeF tw = GeometryTw(&n).size();
            EXPECT_NEAR(tw.width(), 3450 * c.window.sy, kPx / 2) << k.screen.width();
            EXPECT_NEAR(tw.height(), 2950 * c.window.sy, kPx / 2) << k.screen.width();
            // The design's places, shrunk with the window.
            const double sy = c.window.sy;
            const auto px = [sy](QRectF design) {
                return DesignGeometry::ToPixels({design.topLeft() * sy, design.size() * sy}, 1);
            };
            EXPECT_EQ(n.imgmaname1->geometry(), px({8, 16, 137, 35}));
            EXPECT_EQ(n.imgmaname2->geometry(), px({8, 100, 137, 35}));
            EXPECT_EQ(n.lblMaName1->geometry(), px({8, 60, 193, 35}));
            EXPECT_EQ(n.lblManame2->geometry(), px({8, 144, 193, 35}));
            // Both horses' captions and names lie inside the window.
            for (const QWidget *w : {static_cast<QWidget *>(n.imgmaname1), static_cast<QWidget *>(n.imgmaname2),
                                     static_cast<QWidget *>(n.lblMaName1), static_cast<QWidget *>(n.lblManame2)})
                EXPECT_TRUE(n.rect().contains(w->geometry())) << k.screen.width();
            // Drawn, the second name is there to read: its yellow letters
            // inside the window's picture.
            n.lblManame2->setText(QStringLiteral(" ：没有马可买"));
            const QImage shot = n.grab().toImage();
            int letters = 0;
            const QRect name = n.lblManame2->geometry() & shot.rect();
            for (int y = name.top(); y <= name.bottom(); ++y)
                for (int x = name.left(); x <= name.right(); ++x) {
                    const QColor p = shot.pixelColor(x, y);
                    letters += p.red() > 200 && p.green() > 200 && p.blue() < 170;
                }
            EXPECT_GT(letters, 40) << k.screen.width();
            EXPECT_EQ(n.imgmaname1->property("artKey").toString(), QStringLiteral("horse_caption1"));
            EXPECT_EQ(n.imgmaname2->property("artKey").toString(), QStringLiteral("horse_caption2"));
            // Loaded again after the table window let it go: the same layout.
            Forms::UnloadAll(c);
            EXPECT_FALSE(Forms::HorseNoticeLoaded(c));
        }
    }
}

// ------------------------------------------------------------- the prompt that the table is over

// A table window at a table the server has ended.
struct EndedTable {
    std::unique_ptr<TestClient> t = StartedOn(kLargeScreen);
    Client &c = t->c();

    EndedTable()
    {
        c.form->SetWindowTw({1200, 900, 15600, 11940});
        c.form->show();
        c.table.inHand = true;
        c.table.tableCleared = true;
        c.link.linkCheckTimer.on = true;
        c.link.handNumber = 4;
        t->hall.restored = 0;  // start-up brought the hall forward once
        Operate::ShowOtherExit(c, QStringLiteral("您的金币不够，请领取低保或充值后继续游戏！"));
    }
    frmOtherExit &Prompt() { return Forms::OtherExit(c); }
};

TEST(OtherExit, ShowsTheTextTopMostOverTheMiddleOfTheTable)
{
    EndedTable f;
    frmOtherExit &p = f.Prompt();
    EXPECT_TRUE(p.isVisible());
    EXPECT_FALSE(p.isModal());
    EXPECT_TRUE(p.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(p.windowTitle(), QStringLiteral("退出"));
    EXPECT_EQ(p.Label1->text(), QStringLiteral("您的金币不够，请领取低保或充值后继续游戏！"));
    const QPointF off = CentreTw(&p) - GeometryTw(f.c.form.get()).center();
    EXPECT_LE(std::abs(off.x()), kPx);
    EXPECT_LE(std::abs(off.y()), kPx);

    EXPECT_EQ(PicId(p.imgOK), f.c.pics.dialogButtonPicIds[0]);
    EXPECT_EQ(PicId(p.imgCancel), f.c.pics.dialogButtonPicIds[2]);
    EXPECT_EQ(p.imgOK->size(), QSize(70, 30));
    EXPECT_EQ(p.imgCancel->size(), QSize(70, 30));

    // A second opening while shown replaces the text in the same prompt.
    Operate::ShowOtherExit(f.c, QStringLiteral("服务器维护"));
    EXPECT_EQ(&f.Prompt(), &p);
    EXPECT_TRUE(p.isVisible());
    EXPECT_EQ(p.Label1->text(), QStringLiteral("服务器维护"));
    EXPECT_EQ(p.Label1->text().count(QStringLiteral("金币")), 0);
}

TEST(OtherExit, OkGoesBackToTheHallOrEndsWithoutIt)
{
    for (const bool hall : {true, false}) {
        EndedTable f;
        f.t->hall.present = hall;
        Q_EMIT f.Prompt().imgOK->clicked();
        EXPECT_FALSE(Forms::OtherExitLoaded(f.c)) << hall;
        EXPECT_FALSE(f.c.table.tableCleared) << hall;
        EXPECT_FALSE(f.c.table.inHand) << hall << ": the session was reset";
        EXPECT_EQ(f.c.link.handNumber, 0) << hall;
        EXPECT_TRUE(f.c.form->isMinimized()) << hall;
        EXPECT_EQ(f.t->hall.restored, hall ? 1 : 0);
        EXPECT_EQ(f.t->app.ends, hall ? 0 : 1);
        EXPECT_TRUE(f.t->hall.posted.empty()) << "no message to the hall";
    }
}

TEST(OtherExit, CancelStaysAtTheClosedTable)
{
    EndedTable f;
    f.c.link.tableClosed = false;
    QPointer<frmOtherExit> prompt = &f.Prompt();
    Q_EMIT prompt->imgCancel->clicked();
    EXPECT_TRUE(f.c.link.tableClosed);
    EXPECT_FALSE(f.c.table.tableCleared);
    EXPECT_FALSE(f.c.table.inHand);
    EXPECT_FALSE(f.c.link.linkCheckTimer.on);
    EXPECT_FALSE(Forms::OtherExitLoaded(f.c));
    EXPECT_FALSE(prompt->isVisible());
    EXPECT_FALSE(f.c.form->isMinimized());
    EXPECT_EQ(f.c.link.handNumber, 4) << "no session reset";
    EXPECT_EQ(f.t->app.ends, 0);
    EXPECT_EQ(f.t->hall.restored, 0);
    // The unloaded prompt goes once its click is over; a new one is made.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(prompt.isNull());
    Operate::ShowOtherExit(f.c, QStringLiteral("again"));
    EXPECT_TRUE(Forms::OtherExitLoaded(f.c));
    EXPECT_EQ(f.Prompt().Label1->text(), QStringLiteral("again"));
}

// ------------------------------------------------------------- closing the table window

TEST(ResultWindows, GoWithTheTableWindow)
{
    auto t = StartedOn(kLargeScreen);
    Client &c = t->c();
    QPointer<Score> score = &Forms::ScoreForm(c);
    Forms::HeroForm(c);
    Forms::HorseNotice(c);
    Operate::ShowOtherExit(c, QStringLiteral("x"));
    c.form->Form_Unload();
    EXPECT_FALSE(Forms::ScoreLoaded(c));
    EXPECT_FALSE(Forms::HeroLoaded(c));
    EXPECT_FALSE(Forms::HorseNoticeLoaded(c));
    EXPECT_FALSE(Forms::OtherExitLoaded(c));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(score.isNull());
    // Touching a window afterwards makes it afresh.
    EXPECT_EQ(Forms::ScoreForm(c).ID[0]->text(), QStringLiteral("玩家0"));
}

} // namespace
