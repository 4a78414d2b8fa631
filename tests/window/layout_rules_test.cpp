// The rules behind the layout's numbers: values read back from other
// controls, pictures that size their images (or fail to), the strip icons in
// twips, copied array elements, and the flags start-up leaves behind.
#include "window_fixture.h"
#include "table/picture_ids.h"
#include "window/layout.h"
#include "window/text_fit.h"
#include "window/window_art.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QLineEdit>
#include <QListWidget>

namespace {

// One screen's expected icon geometry. Positions are relative to the strip that holds the icon, so
// the three strips of the other seats can share one set of four values.
struct IconCase {
    QSize screen;
    double left[8];  // own strip 0..3, then an other seat's strip 0..3 (twips)
    double width, height;
    bool stretch;
};

TEST(StripIcons, PlacesInTwipsOnBothLayouts)
{
    // The small row is the large row times 0.78125: 50 becomes 39.0625, 1560 becomes 1218.75 and
    // the 240 by 210 icon becomes 187.5 by 164.0625. The fractions are kept, so rounding to whole
    // twips in the layout would fail here.
    for (const IconCase &k : {IconCase{kLargeScreen, {50, 360, 680, 960, 120, 600, 1080, 1560}, 240, 210, false},
                              IconCase{kSmallScreen,
                                       {39.0625, 281.25, 531.25, 750, 93.75, 468.75, 843.75, 1218.75},
                                       187.5,
                                       164.0625,
                                       true}}) {
        SCOPED_TRACE(k.screen.width());
        auto t = StartedOn(k.screen);
        MainForm &f = *t->c().form;
        for (std::size_t i = 0; i < f.ImCmd.size(); ++i) {
            SCOPED_TRACE(i);
            PictureImage *icon = f.ImCmd[i];
            // Sixteen icons lie in one array, four to a strip. Icon 6, for example, is strip 1,
            // slot 2, and is looked up at left[4 + 2], which is 1080 on the large screen.
            const std::size_t strip = i / 4, slot = i % 4;
            EXPECT_EQ(icon->parentWidget(), f.PicLocal[strip]);
            EXPECT_EQ(Stored(icon), QRectF(k.left[(strip == 0 ? 0 : 4) + slot], 0, k.width, k.height));
            EXPECT_EQ(icon->Stretch(), k.stretch);
            EXPECT_TRUE(WindowArt::HasHandPointer(icon)) << "every icon takes the first icon's pointer";
            // The first row is the player's own strip and the second serves strips 1 to 3. Only
            // the middle two slots use the same pictures in both, so the strip must be known
            // before a picture is chosen.
            const int pic[2][4] = {{863, 851, 852, 853}, {850, 851, 852, 858}};
            EXPECT_EQ(icon->property("picId").toInt(), pic[strip == 0 ? 0 : 1][slot]);
            // The tips belong to the other seats' strips only. On the own strip the tip must stay
            // empty, and a null QString compares equal to an empty one.
            const char *tips[4] = {"屏蔽", "放大", "照相", "加为好友"};
            EXPECT_EQ(icon->toolTip(), strip == 0 ? QString() : QString::fromUtf8(tips[slot]));
        }
    }
}

// Construction alone gives the pointer to icon 0. Together with the check after the layout this
// shows that the other fifteen get theirs during start-up, so icon 0 has to be set up first.
TEST(StripIcons, OnlyTheFirstHasThePointerBeforeTheLayout)
{
    TestClient t;
    MainForm &f = *t.c().form;
    EXPECT_TRUE(WindowArt::HasHandPointer(f.ImCmd[0]));
    for (std::size_t i = 1; i < f.ImCmd.size(); ++i)
        EXPECT_FALSE(WindowArt::HasHandPointer(f.ImCmd[i])) << i;
}

// Start-up as far as the seats, with chosen picture tables, so that a
// picture can be made to fail.
std::unique_ptr<TestClient> SeatsWith(QSize screen, const std::function<void(PictureIds &)> &change)
{
    // The order matters: the picture table is chosen from window.sx, so the window is sized first,
    // and the table is changed before LayoutSeats runs with it. The centre is not laid out here; a
    // test that needs it calls LayoutCentre itself. The caller must keep the returned client alive
    // while it uses references to the form.
    auto t = std::make_unique<TestClient>();
    MainForm &f = *t->c().form;
    f.SizeToScreen(screen);
    t->c().pics = Image_Resource::InitResourceIds(t->c().window.sx);
    change(t->c().pics);
    NewGame::LayoutSeats(t->c());
    return t;
}

TEST(ReadBack, ClaimButtonsTakeTheLayoutsSizeWithOrWithoutPictures)
{
    // Both cases expect the same numbers on purpose: a button's rectangle must not depend on
    // whether its picture was found. Only the picId property tells the two cases apart.
    struct Case {
        const char *name;
        bool picturesLoad;
        QRectF first;
        double secondLeft;
    };
    // The pictures are drawn at the layout's size, loaded or not.
    for (const Case &k : {Case{"pictures load", true, {279.6875, 360.15625, 39.0625, 55.46875}, 318.75},
                          Case{"pictures missing", false, {279.6875, 360.15625, 39.0625, 55.46875}, 318.75}}) {
        SCOPED_TRACE(k.name);
        // The callback runs before SeatsWith returns, so capturing k by reference is enough. The
        // id 9999 stands for a picture that cannot be loaded.
        auto t = SeatsWith(kSmallScreen, [&](PictureIds &ids) {
            if (!k.picturesLoad)
                ids.claimButtonPicIds.fill(9999);
        });
        NewGame::LayoutCentre(t->c());
        MainForm &f = *t->c().form;
        EXPECT_EQ(Stored(f.Operation[0]), k.first);
        // The second button starts at the first one's right edge: 279.6875 + 39.0625 = 318.75. A
        // wrong width on the first button would therefore move the second as well. The doubles are
        // compared exactly, which works because these values are exact binary fractions.
        EXPECT_EQ(Stored(f.Operation[1]).x(), k.secondLeft);
        EXPECT_EQ(Stored(f.Operation[1]).y(), k.first.y());
        // A property that was not set reads back as an invalid QVariant, so picId is present only
        // after a picture has loaded.
        EXPECT_EQ(f.Operation[0]->property("picId").isValid(), k.picturesLoad);
    }
}

TEST(ReadBack, TableButtonsKeepTheSetSizeWhenThePictureFails)
{
    auto t = SeatsWith(kLargeScreen, [](PictureIds &ids) { ids.buttonPicIds.fill(9999); });
    MainForm &f = *t->c().form;
    // With no picture to take a size from, each button keeps the size the layout gave it. Buttons
    // 4 and 8 share the left edge 858, and the lower one starts 2 below the upper one's end: 699 +
    // 30 + 2 = 731.
    EXPECT_EQ(Stored(f.AnNiu[0]), QRectF(573, 730, 50, 30));
    EXPECT_EQ(Stored(f.AnNiu[1]), QRectF(648, 699, 60, 30));
    EXPECT_EQ(Stored(f.AnNiu[4]), QRectF(858, 699, 60, 30));
    EXPECT_EQ(Stored(f.AnNiu[8]), QRectF(858, 731, 60, 30));
    // Confirms that the pictures really failed; otherwise the sizes above could have come from
    // loaded ones.
    for (PictureImage *button : f.AnNiu)
        EXPECT_FALSE(button->property("picId").isValid());
}

// Expected values are computed from the other controls' stored rectangles rather than written out,
// so the same relations are checked at both scales. Moving an earlier control must carry the later
// ones with it.
TEST(ReadBack, ChainsFromEarlierControls)
{
    for (QSize screen : {kLargeScreen, kSmallScreen}) {
        SCOPED_TRACE(screen.width());
        auto t = StartedOn(screen);
        MainForm &f = *t->c().form;
        const double sx = t->c().window.sx, sy = t->c().window.sy;
        // ImgKuang and vshow are numbered from 1, while PicLocal starts at 0 and its own strip 0
        // has no frame to follow.
        for (int k = 1; k <= 3; ++k) {
            const QRectF frame = Stored(f.ImgKuang[k]);
            EXPECT_EQ(Stored(f.PicLocal[std::size_t(k)]).x(), frame.x() + frame.width());
            // An inset of 5 scaled units on each side, hence 10 off the width and the height.
            EXPECT_EQ(Stored(f.vshow[k]),
                      QRectF(frame.x() + 5 * sx, frame.y() + 5 * sy, frame.width() - 10 * sx, frame.height() - 10 * sy));
        }
        const QRectF laiZi = Stored(f.LaiZi);
        // These offsets are not scaled, unlike most in this test: 20 and 59 hold on both screens.
        EXPECT_EQ(Stored(f.LZ_Image).topLeft(), laiZi.topLeft() + QPointF(20, 59));
        // Mixes a fixed 130 with a scaled 20. With sy at 0.78125 the distance is 130 + 15.625 =
        // 145.625, so scaling the whole sum would be wrong.
        EXPECT_EQ(Stored(f.Time_Img).y(), laiZi.y() + 130 + 20 * sy);
        EXPECT_EQ(Stored(f.Number).y(), Stored(f.Time_Img).y() + 5 * sy);
        const QRectF own = Stored(f.Tou[0]);
        // Covers the own seat's picture from the same corner but ends 7 scaled units higher.
        EXPECT_EQ(Stored(f.vcap1), QRectF(own.x(), own.y(), own.width(), own.height() - 7 * sy));
        EXPECT_EQ(Stored(f.Sysmsg[1]).y(), Stored(f.Sysmsg[0]).y() + Stored(f.Sysmsg[0]).height());
        EXPECT_EQ(Stored(f.Sysmsg[1]).x(), Stored(f.Sysmsg[0]).x());
        EXPECT_EQ(Stored(f.AnNiu[5]).x(), Stored(f.AnNiu[1]).x());
    }
}

TEST(CreatedElements, CopiesOfTheFirstElement)
{
    for (QSize screen : {kLargeScreen, kSmallScreen}) {
        SCOPED_TRACE(screen.width());
        auto t = StartedOn(screen);
        MainForm &f = *t->c().form;
        for (std::size_t i = 1; i <= 3; ++i) {
            EXPECT_EQ(f.Nid[i]->font(), f.Nid[0]->font());
            EXPECT_EQ(f.Nid[i]->palette().color(QPalette::WindowText), f.Nid[0]->palette().color(QPalette::WindowText));
            EXPECT_EQ(f.OK[i]->property("artKey").toString(), QStringLiteral("ok_mark"));
            // The size is the same on both screens: copies keep the first element's 41 by 49 and
            // are not scaled.
            EXPECT_EQ(Stored(f.OK[i]).size(), QSizeF(41, 49));
            EXPECT_TRUE(f.OK[i]->Stretch());
        }
        for (std::size_t k = 0; k < f.SZ_Image.size(); ++k) {
            // Ids run in step with the index, from 161 for the first holder to 176 for the last.
            EXPECT_EQ(f.SZ_Image[k]->property("picId").toInt(), 161 + int(k));
            // isVisibleTo asks whether the widget would show if Pic1 did, so the answer does not
            // depend on the window being on screen.
            EXPECT_FALSE(f.SZ_Image[k]->isVisibleTo(f.Pic1)) << "die holder " << k;
        }
        for (std::size_t i = 0; i < f.MJ_Image.size(); ++i) {
            EXPECT_EQ(Stored(f.MJ_Image[i]).size(), QSizeF(52, 59)) << i;
            EXPECT_TRUE(f.MJ_Image[i]->Stretch()) << i;
            EXPECT_FALSE(f.MJ_Image[i]->isVisibleTo(f.Pic1)) << i;
            EXPECT_EQ(f.MJ_Image[i]->property("artKey").toString(), QStringLiteral("mj")) << i;
        }
    }
}

TEST(Fonts, TheWindowsOwnSizeIsNotPassedOn)
{
    auto t = StartedOn(kLargeScreen);
    MainForm &f = *t->c().form;
    const double platform = QApplication::font().pointSizeF();
    // The form's own size is only recorded in this field. Qt passes a parent's font on to its
    // children, so setting it on the form would change every label that has no font size of its
    // own.
    EXPECT_EQ(f.ownFontPointSize, 10);
    EXPECT_EQ(f.font().pointSizeF(), platform);
    // The players' information: the platform's font, only raised to a
    // size whose digits and characters read.
    const int readable = QFontInfo(TextFit::Readable(QApplication::font())).pixelSize();
    // QFontInfo gives the size actually used after font matching. Both sides are resolved in the
    // same way, so the test does not depend on the platform's default font.
    EXPECT_EQ(QFontInfo(f.Nid[0]->font()).pixelSize(), readable);
    EXPECT_EQ(QFontInfo(f.Cash[0]->font()).pixelSize(), readable);
    EXPECT_EQ(f.Sysmsg[0]->font().pointSizeF(), platform);
}

TEST(StateAfterStartUp, ShownAndHidden)
{
    for (QSize screen : {kLargeScreen, kSmallScreen}) {
        SCOPED_TRACE(screen.width());
        auto t = StartedOn(screen);
        MainForm &f = *t->c().form;
        // A control that start-up newly shows or hides has to move between these two lists. The
        // arrays are added below, element by element.
        std::vector<QWidget *> shown = {f.Bank, f.Location, f.imgword1, f.imgword2, f.imgLocation, f.Sysmsg[0],
                                        f.Sysmsg[1], f.Chat, f.Bird, f.Lbchat, f.Proponeself};
        std::vector<QWidget *> hidden = {f.imgChuZheng[0], f.imgChuZheng[1], f.imgMa, f.LaiZi, f.LZ_Image,
                                         f.uc_lianLai, f.img_lianLaiBack, f.ZhiNan, f.Time_Img, f.Number,
                                         f.WebBrowser1, f.WebBrowser2, f.vcap1, f.imgBeishu, f.lblDifen, f.Imgwealth,
                                         f.lbwealth, f.P2PSocket1, f.LblShuffle, f.ImgShuffle, f.Words, f.Host,
                                         f.Zhuang, f.LbProp, f.Tiplbl, f.laiziImg, f.lianlaiImg};
        for (std::size_t i = 0; i < 4; ++i) {
            for (QWidget *w : {static_cast<QWidget *>(f.Tou[i]), static_cast<QWidget *>(f.Nid[i]),
                               static_cast<QWidget *>(f.Cash[i]), static_cast<QWidget *>(f.Level[i])})
                shown.push_back(w);
            for (QWidget *w : {static_cast<QWidget *>(f.PicLocal[i]), static_cast<QWidget *>(f.ImgShow[i]),
                               static_cast<QWidget *>(f.OK[i])})
                hidden.push_back(w);
        }
        for (PictureImage *b : f.AnNiu)
            shown.push_back(b);
        for (int k = 1; k <= 3; ++k) {
            hidden.push_back(f.ImgKuang[k]);
            hidden.push_back(f.vshow[k]);
        }
        for (auto *w : f.Operation)
            hidden.push_back(w);
        for (auto *w : f.imgsezi)
            hidden.push_back(w);
        for (auto *w : f.lbfont)
            hidden.push_back(w);
        for (auto *w : f.Gang)
            hidden.push_back(w);
        for (auto *w : f.Chi)
            hidden.push_back(w);
        for (auto *w : f.Speak)
            hidden.push_back(w);
        for (auto *w : f.Sai_Image)
            hidden.push_back(w);
        for (auto *w : f.ImgProp)
            hidden.push_back(w);
        for (auto *w : f.Words_ChuZheng)
            hidden.push_back(w);
        for (QWidget *w : shown)
            EXPECT_TRUE(w->isVisibleTo(f.Pic1)) << w->metaObject()->className();
        for (QWidget *w : hidden)
            EXPECT_FALSE(w->isVisibleTo(f.Pic1)) << w->metaObject()->className();
        // The claim buttons are disabled as well as hidden, so showing them is not enough to make
        // them usable.
        for (auto *w : f.Operation)
            EXPECT_FALSE(w->isEnabled());
        EXPECT_TRUE(f.Proponeself->isEnabled());
        // From here visibility is asked relative to the form instead of Pic1.
        EXPECT_FALSE(f.Pic2->isVisibleTo(&f));
        EXPECT_FALSE(f.Skin->isVisibleTo(&f));
        // Starts at 1: element 0 of both arrays is left out of this check.
        for (std::size_t i = 1; i < 4; ++i) {
            EXPECT_FALSE(f.ImgClose[i]->isVisibleTo(&f));
            EXPECT_FALSE(f.ImgMin[i]->isVisibleTo(&f));
        }
        EXPECT_FALSE(f.TimerShuffle->isActive());
        EXPECT_FALSE(f.TimerChat->isActive());
        EXPECT_FALSE(f.TimerKeepAlive->isActive());
    }
}

TEST(StateAfterStartUp, Flags)
{
    for (QSize screen : {kLargeScreen, kSmallScreen}) {
        SCOPED_TRACE(screen.width());
        // StartedOn is not used here because the old values must be planted between construction
        // and Form_Load.
        TestClient t;
        Client &c = t.c();
        t.app.screen = screen;
        // Values that start-up must replace.
        c.link.namesArrived = true;
        // Each planted value differs from the one expected afterwards, so a forgotten assignment
        // shows up instead of passing on a default.
        c.link.readyCountdownPending = 0;
        c.link.wealthMultiples.fill(5);
        c.results.Prop_ExitPending = 3;
        c.results.Prop_ScoreState = 2;
        c.window.buttonPressed.fill(true);
        c.window.buttonHover.fill(true);
        // Fields are separated by '$' and several are left empty. ASSERT stops the test here,
        // since the checks below mean nothing if start-up was refused.
        ASSERT_TRUE(c.form->Form_Load(QStringLiteral("alice$pw$127.0.0.1$1$桌$9$$$$$0$$$0$0$")));

        EXPECT_FALSE(c.link.namesArrived);
        EXPECT_EQ(c.link.readyCountdownPending, -1) << "set (-1 stands for true)";
        EXPECT_EQ(c.results.Prop_ExitPending, 0);
        EXPECT_EQ(c.results.Prop_ScoreState, 0);
        for (std::size_t i = 0; i < 9; ++i) {
            // Button 2 alone reads as pressed after start-up; the other eight must have been
            // cleared.
            EXPECT_EQ(c.window.buttonPressed[i], i == 2) << i;
            EXPECT_FALSE(c.window.buttonHover[i]) << i;
        }
        for (std::int32_t m : c.link.wealthMultiples)
            EXPECT_EQ(m, 0);
        EXPECT_TRUE(c.window.captionButtonsNormal);
    }
}

TEST(StartUp, AnEmptyCommandLineStillEndsTheProgram)
{
    TestClient t;
    // An empty command line must both return false and end the program; a caller that looks at
    // only one of the two still learns of the refusal.
    EXPECT_FALSE(t.c().form->Form_Load(QString()));
    EXPECT_TRUE(t.app.Ended());
    EXPECT_FALSE(t.c().form->isVisible()) << "the window is shown only for a session";
}

TEST(Arrays, EveryElementExistsFromConstruction)
{
    TestClient t;
    MainForm &f = *t.c().form;
    // Returns true when no element is null. It is generic because the arrays hold different widget
    // types and some are numbered from 1; for those, iteration must cover elements 1 to 3 only.
    const auto none = [](const auto &array) {
        for (auto *w : array)
            if (!w)
                return false;
        return true;
    };
    EXPECT_EQ(f.MJ_Image.size(), 108u);
    EXPECT_EQ(f.AnNiu.size(), 9u);
    EXPECT_EQ(f.Sysmsg.size(), 2u);
    EXPECT_EQ(f.Operation.size(), 5u);
    EXPECT_EQ(f.Gang.size(), 5u);
    EXPECT_EQ(f.Chi.size(), 6u);
    EXPECT_EQ(f.Speak.size(), 3u);
    EXPECT_EQ(f.Words_ChuZheng.size(), 3u);
    EXPECT_EQ(f.SZ_Image.size(), 16u);
    EXPECT_EQ(f.Sai_Image.size(), 2u);
    EXPECT_EQ(f.ImCmd.size(), 16u);
    EXPECT_EQ(f.ImgProp.size(), 15u);
    EXPECT_TRUE(none(f.MJ_Image) && none(f.AnNiu) && none(f.Sysmsg) && none(f.Operation) && none(f.Gang) &&
                none(f.Chi) && none(f.Speak) && none(f.Words_ChuZheng) && none(f.SZ_Image) && none(f.Sai_Image) &&
                none(f.ImCmd) && none(f.ImgProp) && none(f.Tou) && none(f.PicLocal) && none(f.ImgShow) &&
                none(f.OK) && none(f.imgChuZheng) && none(f.Nid) && none(f.Cash) && none(f.Level) &&
                none(f.imgsezi) && none(f.lbfont) && none(f.ImgClose) && none(f.ImgMin) && none(f.ImgKuang) &&
                none(f.vshow));
    // The arrays numbered from 1 have no element 0 and none past 3.
    EXPECT_EQ(f.ImgKuang.size(), 3u);
    // An index outside 1 to 3 yields null, including negative ones, so callers can test the
    // pointer instead of the range.
    EXPECT_EQ(f.ImgKuang[0], nullptr);
    EXPECT_EQ(f.ImgKuang[4], nullptr);
    EXPECT_NE(f.ImgKuang[1], nullptr);
    EXPECT_EQ(f.vshow[0], nullptr);
    EXPECT_EQ(f.vshow[-1], nullptr);
    EXPECT_NE(f.vshow[3], nullptr);
}

// Two list widgets act as two lines of one item each. The first message goes to the top line, the
// second below it, and from the third on the lower text moves up and the oldest is dropped.
TEST(SystemMessages, NewestLineAtTheBottom)
{
    TestClient t;
    MainForm &f = *t.c().form;
    const auto lines = [&f] {
        QStringList out;
        for (QListWidget *line : f.Sysmsg)
            out << (line->count() ? line->item(0)->text() : QString());
        return out;
    };
    f.PostSystemMessage(QStringLiteral("一"));
    EXPECT_EQ(lines(), QStringList({QStringLiteral("一"), QString()}));
    f.PostSystemMessage(QStringLiteral("二"));
    EXPECT_EQ(lines(), QStringList({QStringLiteral("一"), QStringLiteral("二")}));
    f.PostSystemMessage(QStringLiteral("三"));
    EXPECT_EQ(lines(), QStringList({QStringLiteral("二"), QStringLiteral("三")}));
    // Posting must replace a line's item, not append one: lines() reads only item 0 and would not
    // notice extra items.
    for (QListWidget *line : f.Sysmsg)
        EXPECT_EQ(line->count(), 1);
}

} // namespace
