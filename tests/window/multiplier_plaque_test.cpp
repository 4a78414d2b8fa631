// The dice multiplier as the table draws it on its plaque, 倍数 and the
// number the hand's start gives it, on both tables.
#include "../table/hand_fixture.h"
#include "plaque_ink.h"
#include "window/main_form.h"
#include "window/table_controls.h"

#include <gtest/gtest.h>

#include <QTest>

#include <cstdlib>

namespace {

// Every factor of two dice, the two-digit ones too, lies on the plaque to
// the right of its caption and in the middle of its height: no digit over
// 倍数, none past the plaque or on its rim.
TEST(MultiplierPlaque, TheDiceFactorLiesBesideTheCaptionAndOnThePlaque)
{
    for (const QSize screen : {kLargeScreen, kSmallScreen}) {
        for (const auto &[d0, d1] : {std::pair{1, 2}, std::pair{4, 5}, std::pair{6, 6}}) {
            SCOPED_TRACE(::testing::Message() << screen.width() << " dice " << d0 << "+" << d1);
            auto t = PlayingClient(0, 1, screen);
            MainForm &f = *t->c().form;
            f.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
            Dispatch(*t, HandStartFrame(1, d0, d1, 1));
            ASSERT_EQ(f.lblDifen->text(), QString::number(d0 + d1));
            ASSERT_TRUE(f.lblDifen->isVisible() && f.imgBeishu->isVisible());

            const QImage table = f.grab().toImage();
            const QRect onTable(f.imgBeishu->mapTo(&f, QPoint(0, 0)), f.imgBeishu->size());
            const PlaqueInk ink = ReadPlaque(table, onTable, f.imgBeishu->grab().toImage());
            ASSERT_GT(ink.captionRight, 0) << "the caption is drawn";
            EXPECT_GT(ink.digits, 15) << "the factor is drawn";
            EXPECT_EQ(ink.outside, 0) << "no digit past the plaque";
            EXPECT_EQ(ink.overCaption, 0) << "no digit over the caption";
            // In the middle of the plaque's height, clear of its rim: not
            // sitting low on its lower edge.
            const int above = ink.top, below = onTable.height() - 1 - ink.bottom;
            EXPECT_GE(std::min(above, below), 3) << "rows of ink " << ink.top << " to " << ink.bottom;
            EXPECT_LE(std::abs(above - below), 2) << "rows of ink " << ink.top << " to " << ink.bottom;
        }
    }
}

} // namespace
