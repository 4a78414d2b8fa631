// Every control the start-up layout places: where it stands on both
// layouts (the values the layout stores, before any rounding), whether it
// shows, and what it shows.
#include "window_fixture.h"
#include "window/text_fit.h"
#include "window/window_art.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QLineEdit>
#include <QListWidget>

#include <functional>
#include <ostream>

namespace {

using Getter = std::function<QWidget *(MainForm &)>;
// Expands to two initialisers, the expression's own text and a lambda that fetches it from a given
// form, so CONTROL(Tou[0]) fills both name and control of a row. A row's struct must therefore
// begin with a name and a Getter, in that order.
#define CONTROL(expr) #expr, [](MainForm &f) -> QWidget * { return f.expr; }

// One control with its expected rectangle on each layout. The rows are aggregates filled by
// position, so a new field belongs after the existing ones or every row has to change.
struct Place {
    const char *name;
    // A function rather than a pointer, since the table is built before any client has started and
    // the same row is used on two different forms.
    Getter control;
    // Many small values are the large ones times 800 / 1024 = 0.78125: Tou[0] at left 10, top 668
    // goes to 7.8125, 521.875, and its width 85 to 66.40625. Others keep their size and only move,
    // as LaiZi does with 74 x 130, so a small rectangle can't be derived from the large one by
    // rule.
    QRectF large, small;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Place.
// Without it a failing case would print the row as raw bytes instead of the control's name.
void PrintTo(const Place &p, std::ostream *os) { *os << p.name; }

// Left, top, width, height in pixels of the table, as the layout tables
// give them for the 1024 x 768 and the 800 x 600 layouts.
const Place kPlaces[] = {
    // Seats.
    // The small table is 800 wide: the panel keeps inside it.
    {CONTROL(LaiZi), {932, 92, 74, 130}, {726, 71.875, 74, 130}},
    {CONTROL(LZ_Image), {952, 151, 36, 56}, {746, 130.875, 36, 56}},
    {CONTROL(Tou[0]), {10, 668, 85, 90}, {7.8125, 521.875, 66.40625, 70.3125}},
    {CONTROL(Tou[1]), {7, 15, 70, 62}, {5.46875, 11.71875, 54.6875, 48.4375}},
    {CONTROL(Tou[2]), {350, 15, 70, 62}, {273.4375, 11.71875, 54.6875, 48.4375}},
    {CONTROL(Tou[3]), {693, 15, 70, 62}, {541.40625, 11.71875, 54.6875, 48.4375}},
    {CONTROL(ImgKuang[1]), {0, 3, 126, 105}, {0, 3, 98.4375, 82.03125}},
    {CONTROL(ImgKuang[2]), {342, 3, 126, 105}, {267.1875, 3, 98.4375, 82.03125}},
    {CONTROL(ImgKuang[3]), {685, 3, 126, 105}, {535.15625, 3, 98.4375, 82.03125}},
    {CONTROL(vshow[1]), {5, 8, 116, 95}, {3.90625, 6.90625, 90.625, 74.21875}},
    {CONTROL(vshow[2]), {347, 8, 116, 95}, {271.09375, 6.90625, 90.625, 74.21875}},
    {CONTROL(vshow[3]), {690, 8, 116, 95}, {539.0625, 6.90625, 90.625, 74.21875}},
    {CONTROL(PicLocal[0]), {9, 742, 87, 17}, {7.03125, 579.6875, 67.96875, 13.28125}},
    {CONTROL(PicLocal[1]), {126, 88, 145, 17}, {98.4375, 68.75, 113.28125, 13.28125}},
    {CONTROL(PicLocal[2]), {468, 88, 145, 17}, {365.625, 68.75, 113.28125, 13.28125}},
    {CONTROL(PicLocal[3]), {811, 88, 145, 17}, {633.59375, 68.75, 113.28125, 13.28125}},
    {CONTROL(ImgShow[0]), {104, 688, 16, 14}, {81.25, 537.5, 16, 14}},
    {CONTROL(ImgShow[1]), {32, 80, 16, 14}, {25, 62.5, 12.5, 10.9375}},
    {CONTROL(ImgShow[2]), {380, 80, 16, 14}, {296.875, 62.5, 12.5, 10.9375}},
    {CONTROL(ImgShow[3]), {720, 80, 16, 14}, {562.5, 62.5, 12.5, 10.9375}},
    {CONTROL(AnNiu[0]), {573, 730, 48, 30}, {447.65625, 570.3125, 48, 30}},
    {CONTROL(AnNiu[1]), {648, 699, 55, 31}, {506.25, 546.09375, 43, 24}},
    {CONTROL(AnNiu[2]), {718, 699, 55, 31}, {560.9375, 546.09375, 43, 24}},
    {CONTROL(AnNiu[3]), {788, 699, 55, 31}, {615.625, 546.09375, 43, 24}},
    {CONTROL(AnNiu[4]), {858, 699, 55, 31}, {670.3125, 546.09375, 43, 24}},
    {CONTROL(AnNiu[5]), {648, 731, 55, 31}, {506.25, 571.09375, 43, 24}},
    {CONTROL(AnNiu[6]), {718, 731, 55, 31}, {560.9375, 571.09375, 43, 24}},
    {CONTROL(AnNiu[7]), {788, 731, 55, 31}, {615.625, 571.09375, 43, 24}},
    {CONTROL(AnNiu[8]), {858, 731, 55, 31}, {670.3125, 571.09375, 43, 24}},
    {CONTROL(OK[0]), {460, 630, 41, 49}, {359.375, 492.1875, 41, 49}},
    // The others' marks where their seats have nothing at the hand's end.
    {CONTROL(OK[1]), {58, 115, 41, 49}, {45.3125, 89.84375, 41, 49}},
    {CONTROL(OK[2]), {875, 174, 41, 49}, {683.59375, 135.9375, 41, 49}},
    {CONTROL(OK[3]), {957, 412, 41, 49}, {747.65625, 321.875, 41, 49}},
    {CONTROL(Bank), {699, 658, 54, 31}, {546.09375, 514.0625, 42.1875, 24.21875}},
    {CONTROL(uc_lianLai), {420, 270, 150, 150}, {328.125, 210.9375, 117.1875, 117.1875}},
    {CONTROL(img_lianLaiBack), {420, 270, 150, 150}, {328.125, 210.9375, 117.1875, 117.1875}},
    // Player information.
    {CONTROL(Nid[0]), {181, 700, 161, 25}, {141.40625, 546.875, 161, 25}},
    {CONTROL(Cash[0]), {181, 724, 161, 17}, {141.40625, 565.625, 161, 17}},
    {CONTROL(Level[0]), {181, 744, 161, 17}, {141.40625, 581.25, 161, 17}},
    {CONTROL(Nid[1]), {165, 15, 161, 25}, {128.90625, 11.71875, 161, 25}},
    {CONTROL(Cash[1]), {165, 40, 161, 17}, {128.90625, 31.25, 161, 17}},
    {CONTROL(Level[1]), {165, 64, 161, 17}, {128.90625, 50, 161, 17}},
    {CONTROL(Nid[2]), {509, 15, 161, 25}, {397.65625, 11.71875, 161, 25}},
    {CONTROL(Cash[2]), {509, 40, 161, 17}, {397.65625, 31.25, 161, 17}},
    {CONTROL(Level[2]), {509, 64, 161, 17}, {397.65625, 50, 161, 17}},
    {CONTROL(Nid[3]), {852, 15, 161, 25}, {665.625, 11.71875, 161, 25}},
    {CONTROL(Cash[3]), {852, 40, 161, 17}, {665.625, 31.25, 161, 17}},
    {CONTROL(Level[3]), {852, 64, 161, 17}, {665.625, 50, 161, 17}},
    {CONTROL(Location), {760, 668, 161, 25}, {593.75, 521.875, 161, 25}},
    // As tall as their captions' letters, up to the step between them.
    {CONTROL(imgword1), {640, 659, 57, 14}, {500, 514.84375, 44.53125, 12.5}},
    {CONTROL(imgword2), {640, 675, 57, 14}, {500, 527.34375, 44.53125, 12.5}},
    {CONTROL(imgLocation), {632, 654, 394, 39}, {493.75, 510.9375, 307.8125, 30.46875}},
    // Centre and own panel.
    {CONTROL(Time_Img), {922, 242, 81, 38}, {726, 217.5, 63.28125, 29.6875}},
    // The compass scales with the table, at its left edge.
    {CONTROL(ZhiNan), {4, 430, 77, 77}, {3.125, 335.9375, 60.15625, 60.15625}},
    {CONTROL(Host), {6, 192, 32, 32}, {6, 192, 32, 32}},
    // To the clock plaque's right edge, less 2: two digits fit.
    {CONTROL(Number), {970, 247, 31, 24}, {765.5, 221.40625, 22.21875, 18.75}},
    {CONTROL(Operation[0]), {358, 461, 50, 71}, {279.6875, 360.15625, 39.0625, 55.46875}},
    {CONTROL(Operation[1]), {408, 461, 50, 71}, {318.75, 360.15625, 39.0625, 55.46875}},
    {CONTROL(Operation[2]), {458, 461, 50, 71}, {357.8125, 360.15625, 39.0625, 55.46875}},
    {CONTROL(Operation[3]), {508, 461, 50, 71}, {396.875, 360.15625, 39.0625, 55.46875}},
    {CONTROL(Operation[4]), {558, 461, 50, 71}, {435.9375, 360.15625, 39.0625, 55.46875}},
    // The 出争 answers end above the own hand, a raised tile included.
    {CONTROL(imgChuZheng[1]), {400, 514, 66, 38}, {312.5, 398.9375, 51.5625, 29.6875}},
    {CONTROL(imgChuZheng[0]), {562, 514, 66, 38}, {439.0625, 398.9375, 51.5625, 29.6875}},
    {CONTROL(imgMa), {450, 320, 140, 105}, {351.5625, 250, 140, 105}},
    {CONTROL(Sysmsg[0]), {312, 696, 281, 15}, {243.75, 541.75, 219.53125, 15}},
    {CONTROL(Sysmsg[1]), {312, 711, 281, 15}, {243.75, 556.75, 219.53125, 15}},
    {CONTROL(Lbchat), {594, 694, 25, 33}, {464.0625, 542.1875, 19.53125, 25.78125}},
    {CONTROL(Chat), {312, 732, 250, 33}, {243.75, 571.875, 195.3125, 25.78125}},
    {CONTROL(Bird), {936, 680, 82, 80}, {731.25, 531.25, 64.0625, 62.5}},
    {CONTROL(WebBrowser1), {938, 682, 82, 80}, {733.25, 533.25, 64.0625, 62.5}},
    {CONTROL(vcap1), {10, 668, 85, 83}, {7.8125, 521.875, 66.40625, 64.84375}},
    {CONTROL(Proponeself), {0, 658, 100, 118}, {-2.1875, 511.875, 81.40625, 99.84375}},
    // On the small layout the dice, 倍数 and 财富 one under the other below
    // the dealer's marker (6, 192, 32 x 32), none over another.
    {CONTROL(imgBeishu), {10, 248, 80, 29}, {7.8125, 250, 80, 29}},
    {CONTROL(lblDifen), {62, 249, 60, 28}, {57.8125, 250.78125, 60, 28}},
    {CONTROL(Imgwealth), {10, 280, 80, 29}, {7.8125, 280.46875, 80, 29}},
    {CONTROL(lbwealth), {62, 282, 60, 28}, {43.75, 274.21875, 60, 28}},
    {CONTROL(imgsezi[0]), {25, 221, 24, 24}, {19.53125, 225, 24, 24}},
    {CONTROL(imgsezi[1]), {55, 221, 24, 24}, {42.96875, 225, 24, 24}},
    {CONTROL(lbfont[0]), {424, 280, 179, 27}, {321.25, 218.75, 179, 27}},
    {CONTROL(lbfont[1]), {424, 312, 179, 27}, {321.25, 243.75, 179, 27}},
    {CONTROL(lbfont[2]), {424, 344, 179, 27}, {321.25, 268.75, 179, 27}},
};

// One client per layout, started once for a whole table of cases.
template <class Row>
class Started : public ::testing::TestWithParam<Row> {
protected:
    // Runs once before the first case of a suite, so the dozens of rows share two started clients
    // instead of starting two each.
    static void SetUpTestSuite()
    {
        // Ownership passes from the smart pointer to the static member here; TearDownTestSuite is
        // what gives it back.
        large_ = StartedOn(kLargeScreen).release();
        small_ = StartedOn(kSmallScreen).release();
    }
    // Deleting here ends both clients with their suite, while the test program is still running,
    // and not among the static destructors at exit.
    static void TearDownTestSuite()
    {
        delete large_;
        delete small_;
    }
    // Shared by all cases of a suite, so a case may only read from these windows: a control
    // changed by one row would be seen by the rows after it. Each Row type has its own pair,
    // because the statics belong to the instantiated template; ControlPlace, ControlLook and
    // CaptionFont never see one another's clients.
    static TestClient *large_;
    static TestClient *small_;
};
// Static members of a class template need a definition outside it, one per member. They are null
// until SetUpTestSuite has run.
template <class Row>
TestClient *Started<Row>::large_ = nullptr;
template <class Row>
TestClient *Started<Row>::small_ = nullptr;

// An empty class of its own gives the suite its name and binds it to the rows of type Place.
class ControlPlace : public Started<Place> {};

// Takes the same control from both windows and compares first the unrounded rectangle kept for it,
// then the widget's whole-pixel geometry. A wrong layout value fails both comparisons, an error in
// rounding only the second.
TEST_P(ControlPlace, StoredExactlyOnBothLayouts)
{
    const Place &p = GetParam();
    QWidget *onLarge = p.control(*this->large_->c().form);
    QWidget *onSmall = p.control(*this->small_->c().form);
    // ASSERT ends the case here, since the lines below dereference both pointers.
    ASSERT_NE(onLarge, nullptr);
    ASSERT_NE(onSmall, nullptr);
    // The rectangles count from the top left of the table, which holds only for direct children of
    // Pic1. A control moved into another container could have the right numbers and still stand
    // elsewhere.
    EXPECT_EQ(onLarge->parentWidget(), this->large_->c().form->Pic1);
    EXPECT_EQ(Stored(onLarge), p.large);
    EXPECT_EQ(Stored(onSmall), p.small);
    // On screen: each edge rounded to the nearest pixel.
    EXPECT_EQ(onLarge->geometry(), DesignGeometry::ToPixels(p.large, 1));
    // Rounding edges is not the same as rounding left and width. ImgKuang[2] runs from 267.1875 to
    // 267.1875 + 98.4375 = 365.625, so its edges become 267 and 366 and it is 99 pixels wide,
    // though its width alone would round to 98. The scale is 1 because the values are already in
    // pixels of their layout.
    EXPECT_EQ(onSmall->geometry(), DesignGeometry::ToPixels(p.small, 1));
}

// Makes one case per row of kPlaces, named after its control, so that a single control can be
// picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Table, ControlPlace, ::testing::ValuesIn(kPlaces),
                         [](const auto &info) {
                             // GoogleTest accepts only letters, digits and underscores in a case
                             // name, and each name must occur once in the suite. "Tou[0]" becomes
                             // "Tou_0_"; a control listed twice in the table would give the same
                             // name twice and be refused.
                             std::string n = info.param.name;
                             // The cast below matters: isalnum is undefined for a negative char,
                             // which a byte outside ASCII can be.
                             for (char &ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

// What each control shows at the end of start-up. Picture: a resource id
// (large / small layout) or a picture of the window's own, or nothing.
enum Stretch { NoImage, Stretched, Sized };
// The state of one control after start-up. Only the picture id may differ between the layouts; the
// other fields must hold on both.
struct Look {
    const char *name;
    Getter control;
    // Relative to the table, as isVisibleTo reports it, not whether the window itself is on
    // screen.
    bool visible;
    // False just for the five Operation buttons, which start both hidden and disabled.
    bool enabled;
    // 0 stands for no picture id. A property that was never set also reads as 0, so the two cases
    // aren't told apart.
    int picLarge, picSmall;
    // Key of a picture of the window's own, compared with the artKey property; "" also matches a
    // control without that property.
    const char *art;
    // NoImage leaves the widget's type unchecked. Stretched and Sized both demand a PictureImage,
    // with its Stretch() true for the first and false for the second.
    Stretch stretch;
    const char *tooltip;
    bool handPointer;
};

void PrintTo(const Look &l, std::ostream *os) { *os << l.name; }

// Arrays of like controls are sampled rather than listed in full: SZ_Image[0] with 161 and
// SZ_Image[15] with 176 pin both ends of a run of ids, 161 + index. AnNiu[1] to AnNiu[8] have
// separate pictures for the small layout, where they shrink from 55 x 31 to 43 x 24; AnNiu[0]
// keeps its 48 x 30 and so its id 101.
const Look kLooks[] = {
    {CONTROL(LaiZi), false, true, 0, 0, "laizi_panel", Stretched, "", false},
    {CONTROL(LZ_Image), false, true, 0, 0, "laizi_tile", Stretched, "", false},
    {CONTROL(Tou[0]), true, true, 0, 0, "", Stretched, "", false},
    {CONTROL(Tou[1]), true, true, 0, 0, "", Stretched, "", false},
    {CONTROL(Tou[3]), true, true, 0, 0, "", Stretched, "", false},
    {CONTROL(ImgKuang[1]), false, true, 0, 0, "kuang", Stretched, "", false},
    {CONTROL(ImgKuang[3]), false, true, 0, 0, "kuang", Stretched, "", false},
    {CONTROL(vshow[2]), false, true, 0, 0, "", NoImage, "", false},
    {CONTROL(PicLocal[0]), false, true, 0, 0, "strip0", NoImage, "", false},
    {CONTROL(PicLocal[2]), false, true, 0, 0, "strip", NoImage, "", false},
    {CONTROL(ImgShow[0]), false, true, 0, 0, "show_video", Stretched, "打开视频", true},
    {CONTROL(ImgShow[2]), false, true, 0, 0, "show_video", Stretched, "打开视频", false},
    {CONTROL(AnNiu[0]), true, true, 101, 101, "", Sized, "", true},
    {CONTROL(AnNiu[1]), true, true, 103, 381, "", Sized, "", true},
    {CONTROL(AnNiu[2]), true, true, 105, 383, "", Sized, "", true},
    {CONTROL(AnNiu[3]), true, true, 109, 387, "", Sized, "", true},
    {CONTROL(AnNiu[4]), true, true, 111, 389, "", Sized, "", true},
    {CONTROL(AnNiu[5]), true, true, 113, 391, "", Sized, "", true},
    {CONTROL(AnNiu[6]), true, true, 115, 393, "", Sized, "", true},
    {CONTROL(AnNiu[7]), true, true, 117, 395, "", Sized, "", true},
    {CONTROL(AnNiu[8]), true, true, 119, 397, "", Sized, "", true},
    {CONTROL(OK[0]), false, true, 0, 0, "ok_mark", Stretched, "", false},
    {CONTROL(OK[2]), false, true, 0, 0, "ok_mark", Stretched, "", false},
    {CONTROL(Bank), true, true, 0, 0, "bank", Stretched, "单击打开您的道具仓库", true},
    {CONTROL(uc_lianLai), false, true, 0, 0, "", NoImage, "", false},
    {CONTROL(img_lianLaiBack), false, true, 877, 877, "", Stretched, "", false},
    {CONTROL(imgChuZheng[0]), false, true, 0, 0, "chuzheng0", Stretched, "", true},
    {CONTROL(imgChuZheng[1]), false, true, 0, 0, "chuzheng1", Stretched, "", true},
    {CONTROL(imgMa), false, true, 0, 0, "", Sized, "庄家买马", false},
    {CONTROL(Nid[0]), true, true, 0, 0, "", NoImage, "", false},
    {CONTROL(Level[3]), true, true, 0, 0, "", NoImage, "", false},
    {CONTROL(Location), true, true, 0, 0, "", NoImage, "", false},
    {CONTROL(imgword1), true, true, 0, 0, "", Stretched, "", true},
    {CONTROL(imgword2), true, true, 0, 0, "", Stretched, "", true},
    {CONTROL(imgLocation), true, true, 0, 0, "location_strip", Stretched, "", false},
    {CONTROL(ZhiNan), false, true, 0, 0, "zhinan", Stretched, "", false},
    {CONTROL(Host), false, true, 0, 0, "host", Stretched, "", false},
    {CONTROL(Time_Img), false, true, 0, 0, "time_img", Stretched, "", false},
    {CONTROL(Number), false, true, 0, 0, "", NoImage, "", false},
    {CONTROL(Operation[0]), false, false, 141, 141, "", Stretched, "", true},
    {CONTROL(Operation[1]), false, false, 144, 144, "", Stretched, "", true},
    {CONTROL(Operation[2]), false, false, 147, 147, "", Stretched, "", true},
    {CONTROL(Operation[3]), false, false, 150, 150, "", Stretched, "", true},
    {CONTROL(Operation[4]), false, false, 153, 153, "", Stretched, "", true},
    {CONTROL(MJ_Image[0]), false, true, 0, 0, "mj", Stretched, "", false},
    {CONTROL(SZ_Image[0]), false, true, 161, 161, "", Stretched, "", false},
    {CONTROL(SZ_Image[15]), false, true, 176, 176, "", Stretched, "", false},
    {CONTROL(Sysmsg[0]), true, true, 0, 0, "", NoImage, "", false},
    {CONTROL(Sysmsg[1]), true, true, 0, 0, "", NoImage, "", false},
    {CONTROL(Lbchat), true, true, 0, 0, "", NoImage, "", true},
    {CONTROL(Chat), true, true, 0, 0, "", NoImage, "", false},
    {CONTROL(Bird), true, true, 123, 123, "", Stretched, "", false},
    {CONTROL(WebBrowser1), false, true, 0, 0, "", NoImage, "", false},
    {CONTROL(WebBrowser2), false, true, 0, 0, "", NoImage, "", false},
    {CONTROL(vcap1), false, true, 0, 0, "", NoImage, "", false},
    {CONTROL(Proponeself), true, true, 0, 0, "", NoImage, "", false},
    {CONTROL(imgBeishu), false, true, 0, 0, "beishu", Stretched, "", false},
    {CONTROL(lblDifen), false, true, 0, 0, "", NoImage, "", false},
    {CONTROL(Imgwealth), false, true, 0, 0, "wealth", Stretched, "", false},
    {CONTROL(lbwealth), false, true, 0, 0, "", NoImage, "", false},
    {CONTROL(imgsezi[0]), false, true, 0, 0, "sezi", Sized, "", false},
    {CONTROL(imgsezi[1]), false, true, 0, 0, "sezi", Sized, "", false},
    {CONTROL(lbfont[0]), false, true, 0, 0, "", NoImage, "骰子点数加倍", false},
    {CONTROL(lbfont[1]), false, true, 0, 0, "", NoImage, "最少金币定倍数", false},
    {CONTROL(lbfont[2]), false, true, 0, 0, "", NoImage, "个人金币数封顶", false},
    {CONTROL(P2PSocket1), false, true, 0, 0, "", NoImage, "", false},
    {CONTROL(ImgShuffle), false, true, 0, 0, "", Stretched, "", false},
    {CONTROL(LblShuffle), false, true, 0, 0, "", NoImage, "", false},
    {CONTROL(Tiplbl), false, true, 0, 0, "", NoImage, "", false},
};

// Has its own two clients, apart from those of ControlPlace.
class ControlLook : public Started<Look> {};

// Compares one window with the row. The caller passes the picture id, the one value that depends
// on the layout. The function returns void because ASSERT needs that, and a failed ASSERT leaves
// only this function: the other layout is still checked.
void CheckLook(const Look &l, MainForm &f, int picId)
{
    QWidget *w = l.control(f);
    ASSERT_NE(w, nullptr);
    // isVisible() would be false for everything while the window is not shown; isVisibleTo asks
    // whether the control would appear once the table does.
    EXPECT_EQ(w->isVisibleTo(f.Pic1), l.visible);
    EXPECT_EQ(w->isEnabled(), l.enabled);
    EXPECT_EQ(w->property("picId").toInt(), picId);
    EXPECT_EQ(w->property("artKey").toString(), QString::fromUtf8(l.art));
    // A row with NoImage makes no statement about the type, so a label or an edit box passes here.
    if (l.stretch != NoImage) {
        // Yields null for any other widget type, which the ASSERT turns into a failure before
        // Stretch() is called.
        auto *img = qobject_cast<PictureImage *>(w);
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->Stretch(), l.stretch == Stretched);
    }
    EXPECT_EQ(w->toolTip(), QString::fromUtf8(l.tooltip));
    // Checked twice: by the window's own record and by the cursor Qt would use. The second also
    // catches a bitmap cursor on a control whose row says false, even one inherited, since
    // cursor() falls back to the parent's when the widget has none.
    EXPECT_EQ(WindowArt::HasHandPointer(w), l.handPointer);
    EXPECT_EQ(w->cursor().shape() == Qt::BitmapCursor, l.handPointer);
}

// The two blocks bound the traces, so a failure names only the layout it happened on.
TEST_P(ControlLook, ShownStateAndPictureOnBothLayouts)
{
    const Look &l = GetParam();
    {
        SCOPED_TRACE("1024 x 768");
        CheckLook(l, *large_->c().form, l.picLarge);
    }
    {
        SCOPED_TRACE("800 x 600");
        CheckLook(l, *small_->c().form, l.picSmall);
    }
}

// Same naming as for ControlPlace: "SZ_Image[15]" becomes "SZ_Image_15_".
INSTANTIATE_TEST_SUITE_P(Table, ControlLook, ::testing::ValuesIn(kLooks),
                         [](const auto &info) {
                             std::string n = info.param.name;
                             for (char &ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

// Fonts and colours of the captions; "" stands for the platform's font.
struct Text {
    const char *name;
    Getter control;
    // "" means the family of QApplication::font().
    const char *family;
    // Where a row gives 0, CheckText puts in the point size of the application's font. Cash[1] has
    // 0 and 8, so it follows the platform on the large layout and is fixed at 8 points on the
    // small one, while Cash[0] follows it on both.
    double large, small;  // point sizes; 0 = the platform's size
    bool bold;
    QColor colour;
    Qt::Alignment align;
    // Defaults to false, so a row that leaves it out demands the exact point size.
    bool readable = false;  // raised to a size that reads where the design's is smaller
};

void PrintTo(const Text &t, std::ostream *os) { *os << t.name; }

const QColor kCyan(128, 255, 255), kGreen(0, 255, 0), kYellow(255, 255, 0), kListGreen(128, 255, 128);
// Top has to be named: a QLabel left alone centres its text vertically.
const Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignTop;

// The alignment is compared for QLabels only; for a widget of another type the {} in its row is
// never read.
const Text kTexts[] = {
    // The players' information, digits included, never below a size that
    // reads (the platform's 9 points drew the coins' digits 9 pixels tall).
    {CONTROL(Nid[0]), "", 0, 0, false, kCyan, kLeft, true},
    {CONTROL(Nid[2]), "", 0, 0, false, kCyan, kLeft, true},
    {CONTROL(Cash[0]), "", 0, 0, false, kCyan, kLeft, true},
    {CONTROL(Cash[1]), "", 0, 8, false, kCyan, kLeft, true},
    {CONTROL(Cash[3]), "", 0, 8, false, kCyan, kLeft, true},
    {CONTROL(Level[0]), "宋体", 10.5, 8, false, kCyan, kLeft, true},
    {CONTROL(Level[2]), "宋体", 10.5, 8, false, kCyan, kLeft, true},
    {CONTROL(Location), "宋体", 12, 10, false, kGreen, kLeft},
    {CONTROL(Number), "宋体", 18, 12, false, kGreen, Qt::AlignCenter},
    {CONTROL(lblDifen), "宋体", 18, 18, false, kGreen, kLeft},
    {CONTROL(lbwealth), "宋体", 18, 18, false, kGreen, kLeft},
    {CONTROL(lbfont[0]), "楷体_GB2312", 14.25, 14.25, true, kYellow, Qt::AlignCenter},
    {CONTROL(lbfont[2]), "楷体_GB2312", 14.25, 14.25, true, kYellow, Qt::AlignCenter},
    {CONTROL(Chat), "宋体", 15.75, 15.75, false, kCyan, {}},
    {CONTROL(Sysmsg[0]), "", 0, 8, false, kListGreen, {}},
    {CONTROL(Sysmsg[1]), "", 0, 8, false, kListGreen, {}},
};

class CaptionFont : public Started<Text> {};

// points is the row's size for the layout of f, with 0 still meaning the platform's size.
void CheckText(const Text &k, MainForm &f, double points)
{
    QWidget *w = k.control(f);
    const QFont font = w->font();
    const QFont platform = QApplication::font();
    // Tests the first character, so an empty family selects the platform's. value(0) gives an
    // empty string where a font lists no families, which then fails the comparison instead of
    // reading past the list.
    EXPECT_EQ(font.families().value(0), *k.family ? QString::fromUtf8(k.family) : platform.family());
    // Copied from the control's font so that family and weight agree and only the size can make a
    // difference below.
    QFont design = font;
    design.setPointSizeF(points > 0 ? points : platform.pointSizeF());
    // For a readable caption the expected size is whatever TextFit::Readable makes of the design's
    // font, so the rows keep the design's sizes and need no change when that rule does. Both sides
    // go through QFontInfo, which reports the size really used, in pixels.
    if (k.readable)
        EXPECT_EQ(QFontInfo(font).pixelSize(), QFontInfo(TextFit::Readable(design)).pixelSize());
    else
        EXPECT_EQ(font.pointSizeF(), design.pointSizeF());
    EXPECT_EQ(font.bold(), k.bold);
    EXPECT_EQ(w->palette().color(QPalette::Text), k.colour);
    // A QLabel draws its text in the WindowText role, other text widgets in Text, so a label has
    // to carry the colour in both to pass.
    if (auto *label = qobject_cast<QLabel *>(w)) {
        EXPECT_EQ(label->palette().color(QPalette::WindowText), k.colour);
        EXPECT_EQ(label->alignment(), k.align);
        EXPECT_FALSE(label->autoFillBackground()) << "captions lie on the table";
    } else {
        // Widgets that aren't labels paint their own background, in the Base role, and that has to
        // be black behind the light text.
        EXPECT_EQ(w->palette().color(QPalette::Base), QColor(Qt::black));
    }
}

// Each layout is checked with its own point size; face, weight, colour and alignment are the same
// for both.
TEST_P(CaptionFont, FaceSizeColourAlignment)
{
    const Text &k = GetParam();
    {
        SCOPED_TRACE("1024 x 768");
        CheckText(k, *large_->c().form, k.large);
    }
    {
        SCOPED_TRACE("800 x 600");
        CheckText(k, *small_->c().form, k.small);
    }
}

// A row added to kTexts becomes a case by itself, provided its control isn't listed there already.
INSTANTIATE_TEST_SUITE_P(Table, CaptionFont, ::testing::ValuesIn(kTexts),
                         [](const auto &info) {
                             std::string n = info.param.name;
                             for (char &ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

// Starts a client of its own, as a plain TEST has no suite fixture. The client must stay in t to
// the end, because f refers into it.
TEST(Captions, FixedTextsAndLimits)
{
    auto t = StartedOn(kLargeScreen);
    MainForm &f = *t->c().form;
    // The texts the captions hold right after start-up, before any game has changed them. Number,
    // lblDifen and lbwealth are hidden at this point, yet already filled.
    EXPECT_EQ(f.Number->text(), QStringLiteral("9"));
    EXPECT_EQ(f.lblDifen->text(), QStringLiteral("1"));
    EXPECT_EQ(f.lbwealth->text(), QStringLiteral("10"));
    EXPECT_EQ(f.lbfont[0]->text(), QStringLiteral("骰子点数加倍"));
    EXPECT_EQ(f.lbfont[1]->text(), QStringLiteral("最少金币定倍数"));
    EXPECT_EQ(f.lbfont[2]->text(), QStringLiteral("个人金币数封顶"));
    EXPECT_EQ(f.Chat->maxLength(), 100);
    EXPECT_EQ(f.lcaption->text(), QStringLiteral("Morvane"));
    EXPECT_EQ(f.ImgClose[0]->toolTip(), QStringLiteral("关闭"));
    EXPECT_EQ(f.ImgMin[0]->toolTip(), QStringLiteral("最小化"));
    // Starts at 1: the video boxes belong to the other three seats, while the own seat has vcap1
    // and Proponeself.
    for (int k = 1; k <= 3; ++k)
        EXPECT_TRUE(f.vshow[k]->ViewOption1);
    // The animation control exists from the start but has no file set yet.
    EXPECT_TRUE(f.uc_lianLai->AnimatedGIF().isEmpty());
    // Exactly one open during start-up: a capture never opened and one opened twice both fail.
    EXPECT_EQ(f.vcap1->openCalls, 1);
}

} // namespace
