// The two stacking layers and the design geometry with its read-back and
// rounding.
#include "window_fixture.h"
#include "window/stacking.h"
#include "window/table_controls.h"
#include "window/window_art.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>

#include <algorithm>
#include <random>
#include <vector>

namespace {

namespace DG = DesignGeometry;

// Every widget made here is a child of `parent`, so Qt deletes them with it. Light and windowed
// ones are created alternately, so creation order alone would mix the layers: the sorted start
// order comes from Enter.
struct Siblings {
    QWidget parent;
    QWidget *light1, *light2, *light3, *windowed1, *windowed2;
    Siblings()
    {
        // Made in turns; each enters at the top of its own layer.
        const auto make = [this](bool windowed) {
            auto *w = new QWidget(&parent);
            // The mark has to be set before Enter, which gets only the widget and needs to know
            // the layer it belongs to.
            Stacking::SetWindowed(w, windowed);
            Stacking::Enter(w);
            return w;
        };
        light1 = make(false);
        windowed1 = make(true);
        light2 = make(false);
        windowed2 = make(true);
        light3 = make(false);
    }
    std::vector<QWidget *> Order() const { return Stacking::BottomToTop(&parent); }
};

TEST(Stacking, LightControlsNeverClimbOverWindowedOnes)
{
    struct Case {
        const char *name;
        // Both are functions because each case runs on fresh siblings, whose pointers do not exist
        // yet when the table is built.
        std::function<void(Siblings &)> act;
        std::function<std::vector<QWidget *>(Siblings &)> expected;
    };
    const Case cases[] = {
        {"made in turns",
         [](Siblings &) {},
         [](Siblings &s) { return std::vector{s.light1, s.light2, s.light3, s.windowed1, s.windowed2}; }},
        {"front of the light layer",
         [](Siblings &s) { Stacking::BringToFront(s.light1); },
         [](Siblings &s) { return std::vector{s.light2, s.light3, s.light1, s.windowed1, s.windowed2}; }},
        {"front of the windowed layer",
         [](Siblings &s) { Stacking::BringToFront(s.windowed1); },
         [](Siblings &s) { return std::vector{s.light1, s.light2, s.light3, s.windowed2, s.windowed1}; }},
        {"back of the windowed layer",
         [](Siblings &s) {
             // Restacks the light layer first, so the case also shows that sending a windowed
             // control back keeps the light order 2, 3, 1 rather than restoring the order of
             // creation.
             Stacking::BringToFront(s.light1);
             Stacking::SendToBack(s.windowed2);
         },
         [](Siblings &s) { return std::vector{s.light2, s.light3, s.light1, s.windowed2, s.windowed1}; }},
        {"back of the light layer",
         [](Siblings &s) {
             // light3 is already the top light control, so this first call changes nothing; the
             // next one must take it under light1 and light2.
             Stacking::BringToFront(s.light3);
             Stacking::SendToBack(s.light3);
         },
         [](Siblings &s) { return std::vector{s.light3, s.light1, s.light2, s.windowed1, s.windowed2}; }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Siblings s;
        k.act(s);
        EXPECT_EQ(s.Order(), k.expected(s));
    }
}

// Long runs of restacking, with controls made on top without entering their
// layer, windowed ones moved to another container or deleted, against a
// plain model of the two layers: every move of a light control puts it at
// the top of the stack with the windowed siblings climbing back over it in
// their own order; every move of a windowed one to the back takes the light
// siblings under it in theirs.
TEST(Stacking, RestackingMatchesTheModelOfTheTwoLayers)
{
    struct Model {
        // Bottom first, like the list from Stacking::BottomToTop, so the two compare directly.
        std::vector<QWidget *> order;
        void ToTop(QWidget *w)
        {
            // Removing before appending keeps each widget in the list once.
            std::erase(order, w);
            order.push_back(w);
        }
        void ToBottom(QWidget *w)
        {
            std::erase(order, w);
            order.insert(order.begin(), w);
        }
        // Bringing L1 to the front of [L1, L2, W1, W2] gives [L2, W1, W2, L1]; raising W1 and then
        // W2 ends at [L2, L1, W1, W2].
        void Front(QWidget *w)
        {
            ToTop(w);
            if (Stacking::IsWindowed(w))
                return;
            // Walks a copy, because ToTop rearranges `order` and would invalidate the iterators of
            // a loop over it.
            for (QWidget *sibling : std::vector(order))
                if (sibling != w && Stacking::IsWindowed(sibling))
                    ToTop(sibling);
        }
        void Back(QWidget *w)
        {
            ToBottom(w);
            if (!Stacking::IsWindowed(w))
                return;
            // Stable, so both layers keep their inner order: W2 sent back in [L1, W1, L2, W2]
            // gives [W2, L1, W1, L2], then [L1, L2, W2, W1].
            std::stable_partition(order.begin(), order.end(), [](QWidget *s) { return !Stacking::IsWindowed(s); });
        }
    };
    // Fixed seeds make a failure repeatable; the traces name the seed and step that reached it.
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        // A plain remainder gives the same sequence with every standard library, which a standard
        // distribution does not promise. `n` must be above zero.
        const auto pick = [&random](int n) { return int(random() % unsigned(n)); };
        QWidget parent, elsewhere;
        Model model;
        const auto make = [&](bool windowed, bool enter) {
            auto *w = new QWidget(&parent);
            Stacking::SetWindowed(w, windowed);
            // Qt puts a new child on top of its siblings, so the model appends it whatever its
            // layer. Only an entered one is then sorted in, so a light control may lie over
            // windowed ones for a while.
            model.order.push_back(w);
            if (enter) {
                Stacking::Enter(w);
                model.Front(w);
            }
        };
        for (int i = 0; i < 12; ++i)
            make(i % 3 == 0, true);
        for (int step = 0; step < 400; ++step) {
            SCOPED_TRACE(step);
            QWidget *w = model.order[std::size_t(pick(int(model.order.size())))];
            // Out of 20 draws, one makes a control without entering it, one makes an entered one,
            // one removes, four send to the back and the other thirteen bring to the front.
            switch (pick(20)) {
            case 0: make(pick(2), false); break;  // on top, not entered
            case 1: make(pick(2), true); break;
            case 2:
                // Removing only above six keeps the list from ever running empty, which the pick
                // of `w` relies on.
                if (model.order.size() > 6) {
                    // Leaves the model before the widget is moved or deleted, so no later step can
                    // pick a dangling pointer.
                    std::erase(model.order, w);
                    if (pick(2))
                        w->setParent(&elsewhere);
                    else
                        delete w;
                }
                break;
            case 3: case 4: case 5: case 6:
                Stacking::SendToBack(w);
                model.Back(w);
                break;
            default:
                Stacking::BringToFront(w);
                model.Front(w);
                break;
            }
            // Stops at the first difference, since all later steps would start from a stack that
            // no longer matches the model.
            ASSERT_EQ(Stacking::BottomToTop(&parent), model.order);
        }
    }
}

TEST(Stacking, EndOfStartUpOrder)
{
    for (QSize screen : {kLargeScreen, kSmallScreen}) {
        SCOPED_TRACE(screen.width());
        auto t = StartedOn(screen);
        MainForm &f = *t->c().form;
        // Top down.
        std::vector<QWidget *> chain = {f.imgsezi[1], f.imgsezi[0], f.lbwealth, f.Imgwealth,
                                        f.lblDifen,   f.imgBeishu,  f.Proponeself, f.MJ_Image[0]};
        // Index 0 is already in the chain. Stopping at 1 also keeps the unsigned counter from
        // wrapping below zero.
        for (std::size_t i = 107; i >= 1; --i)
            chain.push_back(f.MJ_Image[i]);
        chain.push_back(f.Bank);
        for (std::size_t i = 8; i >= 1; --i)
            chain.push_back(f.AnNiu[i]);
        chain.push_back(f.LZ_Image);
        // Comparing neighbours is enough to fix the whole order, and LZ_Image as the lowest link
        // stands for the entire chain in the check that follows.
        for (std::size_t i = 0; i + 1 < chain.size(); ++i)
            EXPECT_TRUE(Stacking::IsAbove(chain[i], chain[i + 1])) << "link " << i;

        // The chain lies above the design's other light controls.
        for (QWidget *design : {static_cast<QWidget *>(f.Tou[0]), static_cast<QWidget *>(f.imgLocation),
                                static_cast<QWidget *>(f.Nid[0]), static_cast<QWidget *>(f.LaiZi),
                                static_cast<QWidget *>(f.AnNiu[0]), static_cast<QWidget *>(f.OK[0])})
            EXPECT_TRUE(Stacking::IsAbove(f.LZ_Image, design));
        for (QWidget *over : {static_cast<QWidget *>(f.Location), static_cast<QWidget *>(f.imgword1),
                              static_cast<QWidget *>(f.imgword2)})
            EXPECT_TRUE(Stacking::IsAbove(over, f.imgLocation));

        // Every windowed control of the table above every light one.
        bool seenWindowed = false;
        // Going upwards, no light control may follow once a windowed one has been seen.
        for (QWidget *w : Stacking::BottomToTop(f.Pic1)) {
            if (Stacking::IsWindowed(w))
                seenWindowed = true;
            else
                EXPECT_FALSE(seenWindowed) << w->metaObject()->className() << " lies over a windowed control";
        }
        // Without this the scan above would also pass if these controls had lost their windowed
        // mark.
        for (QWidget *w : {static_cast<QWidget *>(f.Sysmsg[0]), static_cast<QWidget *>(f.Chat),
                           static_cast<QWidget *>(f.PicLocal[1]), static_cast<QWidget *>(f.vshow[2]),
                           static_cast<QWidget *>(f.vcap1), static_cast<QWidget *>(f.uc_lianLai),
                           static_cast<QWidget *>(f.WebBrowser1), static_cast<QWidget *>(f.WebBrowser2),
                           static_cast<QWidget *>(f.Tiplbl)})
            EXPECT_TRUE(Stacking::IsWindowed(w));
    }
}

// Left, top, right and bottom are divided by the unit and rounded, and the size is their
// difference. A width of 219.53125 from 243.75 runs from 244 to 463, so it is 219 pixels, although
// the width rounded alone would be 220.
TEST(DesignGeometry, EdgesRoundHalvesToEvenWithoutGaps)
{
    struct Case {
        QRectF design;
        // Design units per pixel: 1 for pixels, 15 for twips.
        double unit;
        QRect pixels;
    };
    for (const Case &k : {Case{{0.5, 2.5, 37.5, 10}, 1, {0, 2, 38, 10}},
                          Case{{447.65625, 570.3125, 48, 30}, 1, {448, 570, 48, 30}},
                          Case{{243.75, 541.75, 219.53125, 12.15625}, 1, {244, 542, 219, 12}},
                          Case{{243.75, 553.90625, 219.53125, 12.15625}, 1, {244, 554, 219, 12}},
                          Case{{120, 300, 15360, 11520}, 15, {8, 20, 1024, 768}},
                          Case{{39.0625, 0, 187.5, 164.0625}, 15, {3, 0, 12, 11}},
                          Case{{-2.1875, 511.875, 81.40625, 99.84375}, 1, {-2, 512, 81, 100}}}) {
        EXPECT_EQ(DG::ToPixels(k.design, k.unit), k.pixels);
    }
    // Two message lines that touch in the design touch on screen.
    const QRect upper = DG::ToPixels({243.75, 541.75, 219.53125, 12.15625}, 1);
    const QRect lower = DG::ToPixels({243.75, 553.90625, 219.53125, 12.15625}, 1);
    // QRect::bottom() is the last row inside the rectangle, here 542 + 12 - 1 = 553, so the next
    // row is 554.
    EXPECT_EQ(upper.bottom() + 1, lower.top());
}

TEST(DesignGeometry, ReadBackPicturesAndPlainMoves)
{
    QWidget table;
    auto *image = new PictureImage(&table);
    DG::Move(image, 279.6875, 360.15625, 39.0625, 55.46875);
    EXPECT_EQ(DG::Get(image), QRectF(279.6875, 360.15625, 39.0625, 55.46875)) << "exact, not rounded";

    // A picture sizes an image that does not stretch ...
    WindowArt::Show(image, QStringLiteral("chuzheng0"));
    EXPECT_EQ(DG::Get(image), QRectF(279.6875, 360.15625, 66, 38));
    // Has no effect here: the picture's own width of 66 stays.
    DG::SetWidth(image, 10);
    EXPECT_EQ(DG::Width(image), 66);
    // ... and keeps the box of one that does.
    image->SetStretch(true);
    DG::Move(image, 1.5, 2.5, 10.25, 20.75);
    EXPECT_EQ(DG::Get(image), QRectF(1.5, 2.5, 10.25, 20.75));

    // Moved with plain Qt calls: the real place wins.
    image->setGeometry(5, 6, 7, 8);
    // The remembered fractions must give way once the widget no longer lies where DesignGeometry
    // put it.
    EXPECT_EQ(DG::Get(image), QRectF(5, 6, 7, 8));

    // Inside a container that counts in twips.
    auto *strip = new QWidget(&table);
    // The unit is set on the container and applies to the children placed in it, so it has to come
    // before the icon's Move.
    DG::SetUnit(strip, 15);
    auto *icon = new PictureImage(strip);
    DG::Move(icon, 39.0625, 0, 187.5, 164.0625);
    EXPECT_EQ(DG::Get(icon), QRectF(39.0625, 0, 187.5, 164.0625));
    // 39.0625 / 15 is about 2.6 and the right edge 226.5625 / 15 about 15.1, hence 3 to 15 and a
    // width of 12.
    EXPECT_EQ(icon->geometry(), QRect(3, 0, 12, 11));
}

TEST(DesignGeometry, TwipsOfTheWindowAndTheTable)
{
    auto t = StartedOn({1280, 1024});
    MainForm &f = *t->c().form;
    EXPECT_EQ(f.WindowTw(), QRectF(0, 0, 15600, 11940));
    // The twips above divided by 15: 15600 gives 1040 and 11940 gives 796.
    EXPECT_EQ(f.size(), QSize(1040, 796));
    EXPECT_EQ(f.Pic1->geometry(), QRect(8, 20, 1024, 768));
    EXPECT_EQ(f.Pic1WidthTw() / 15, 1024);
}

} // namespace
