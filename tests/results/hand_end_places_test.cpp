// What the end of a hand puts at each seat lies on nothing else that is
// there: the prize of the treasure boxes where it rests until the next hand
// (the stand-in plug-in's layout) and the seat's ready mark, against the
// seat's tiles (hand, melds, one-tile kongs, river, all of them as far as a
// hand spreads them), avatars, names, coins, the 出争 marks, the plaques and
// the table's controls; every seat, on both layouts.
#include "../table/hand_fixture.h"
#include "results/treasure_boxes.h"
#include "seat_things.h"
#include "standin_props.h"
#include "table/resets.h"
#include "window/main_form.h"

#include <gtest/gtest.h>

// (Named: the folder's test files are compiled together.)
namespace hand_end_places {

constexpr int kOwn = 1;
constexpr int kWild = 0x87, kFlipped = 0x86;
const std::vector<int> kOwnTiles = {0x41, 0x41, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83, 0x25, 0x25, 0x27, 0x28, 0x29, 0x45};

// A hand played to its end with every robot's tiles spread as far as a
// hand takes them, and the robots ready for the next hand (the table waits
// for the own player while the treasure boxes run, Prop_ScoreState 1).
std::unique_ptr<TestClient> HandAtItsEnd(QSize screen)
{
    auto t = PlayingClient(0, kOwn, screen);
    DealHand(*t, kOwnTiles, kOwn, kOwn, kWild, kFlipped);
    SpreadHandToItsEnd(*t, kWild);
    for (std::size_t v = 1; v < 4; ++v)
        t->c().form->OK[v]->show();
    return t;
}

struct Layout {
    const char *name;
    QSize screen;
};

class HandEndPlaces : public ::testing::TestWithParam<Layout> {};

TEST_P(HandEndPlaces, PrizesAndReadyMarksLieOnNothingElseAtTheirSeats)
{
    StandinProps plugin;  // outlives the client
    auto t = HandAtItsEnd(GetParam().screen);
    Client &c = t->c();
    MainForm &f = *c.form;
    QString user, password;
    int layout = c.window.sy == 1.0 ? 1 : 2, arg = StandinProps::WithBoxes;
    ASSERT_TRUE(plugin.Initdll(user, password, QStringLiteral("DLL"), &f, QStringLiteral("orbelq"), &plugin, layout, arg));
    TreasureBoxLayout l;
    ASSERT_TRUE(plugin.GetBaoInfo(l));
    const std::vector<SeatThing> all = TableThings(f);

    // The table is as the hand's end leaves it: every robot's melds and
    // one-tile kongs, its river and its marks in sight.
    for (std::size_t p = 1; p < 4; ++p) {
        EXPECT_EQ(c.table.custom[p].HongZhongGangs, 2) << p;
        EXPECT_EQ(c.table.custom[p].LaiZiGangs, 2) << p;
        EXPECT_EQ(c.table.melds[p], 3) << p;
        EXPECT_GE(c.table.riverCount[p], 9) << p;
        EXPECT_TRUE(f.Speak[p - 1]->isVisible() && f.Words_ChuZheng[p - 1]->isVisible()) << p;
    }

    const auto prizeAt = [&](std::size_t v) {
        return QRect(f.Pic1->mapTo(&f, QPoint(l.Prop_SeatTarget[v][0], l.Prop_SeatTarget[v][1])),
                     QSize(l.Prop_PrizeSize[0], l.Prop_PrizeSize[1]));
    };
    const auto clear = [&](const QRect &r, const QWidget *self, const std::string &what) {
        const QStringList under = ThingsUnder(f, all, r, self);
        EXPECT_TRUE(under.isEmpty()) << what << " at " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height()
                                     << " lies on " << under.join(QStringLiteral("; ")).toStdString();
    };
    for (std::size_t v = 0; v < 4; ++v)
        clear(prizeAt(v), nullptr, "the prize of position " + std::to_string(v));
    for (std::size_t v = 1; v < 4; ++v)
        clear(InForm(f, f.OK[v]), f.OK[v], "the ready mark of position " + std::to_string(v));

    // The own ready clears the table first; the prizes stay until the deal.
    NewGame::NextHandReset(c);
    f.OK[0]->show();
    for (std::size_t v = 0; v < 4; ++v) {
        EXPECT_TRUE(f.OK[v]->isVisible()) << v;
        clear(prizeAt(v), nullptr, "after the own ready, the prize of position " + std::to_string(v));
        clear(InForm(f, f.OK[v]), f.OK[v], "after the own ready, the ready mark of position " + std::to_string(v));
    }
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, HandEndPlaces,
                         ::testing::Values(Layout{"large", kLargeScreen}, Layout{"small", kSmallScreen}),
                         [](const ::testing::TestParamInfo<Layout> &i) { return std::string(i.param.name); });

} // namespace hand_end_places
