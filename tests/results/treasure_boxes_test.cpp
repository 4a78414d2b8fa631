// The treasure boxes after a hand: the boxes laid out from the plug-in's
// layout, the own choice by click or by the countdown, the other positions'
// random picks, the slides to the centre and to the seats, the prize tally,
// its lines, and the settlement sheet once at the end.
#include "../table/hand_fixture.h"
#include "link/hall_link.h"
#include "link/link_state.h"
#include "results/hero_board.h"
#include "results/horse_notice.h"
#include "results/props_bridge.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "results/treasure_boxes.h"
#include "send_click.h"
#include "standin_props.h"
#include "table/random.h"
#include "window/chat_log.h"
#include "window/design_geometry.h"

#include <QFontMetrics>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPainter>
#include <QTimer>

#include <random>

#include <gtest/gtest.h>

namespace {

namespace DG = DesignGeometry;

constexpr int kOwn = 1;

QImage Picture(QSize size, QColor colour)
{
    QImage img(size, QImage::Format_ARGB32);
    img.fill(colour);
    QPainter p(&img);
    p.setPen(Qt::black);
    p.drawRect(img.rect().adjusted(0, 0, -1, -1));
    return img;
}

// Three rows of five 100 x 60 boxes; the centre of the table at (512, 350);
// a 40 x 40 prize; four tally steps of 50 ms.
TreasureBoxLayout SmallLayout()
{
    TreasureBoxLayout l;
    for (int i = 0; i < 15; ++i)
        l.Prop_BoxPos[std::size_t(i)] = {150 + 150 * (i % 5), 250 + 80 * (i / 5)};
    l.Prop_Centre = {512, 350};
    l.Prop_SeatTarget = {{{490, 600}, {80, 330}, {490, 90}, {900, 330}}};  // own, left, top, right
    l.Prop_LabelPos = {512, 150};
    l.Prop_Timing = {50, 4};
    l.Prop_BoxPicture = Picture({100, 60}, QColor(200, 120, 20));
    l.Prop_BoxSize = {100, 60};
    l.Prop_PrizePicture = Picture({40, 40}, QColor(250, 220, 0));
    l.Prop_PrizeSize = {40, 40};
    return l;
}

// A hand just ended with the plug-in running with the box layout, its
// scores handed over; the box phase is the next thing to run.
struct BoxTable {
    PluginRecorder plugin;  // outlives the client, which holds it
    std::unique_ptr<TestClient> t = PlayingClient(0, kOwn);
    Client &c = t->c();
    MainForm &f = *c.form;
    ResultsState &r = c.results;

    BoxTable()
    {
        r.Prop_Dll = &plugin;
        r.Prop_GameDllState = PROP_BOXES;
        r.Prop_PumpOn = true;
        r.boxLayout = SmallLayout();
        t->clock.stepPerRead = 0;  // the random picks are seeded from the clock
    }

    // Own box with prize lines and gold, or only other positions'.
    void Boxes(std::array<QString, 4> names, std::array<QString, 4> prizes, std::array<double, 4> gold)
    {
        r.Prop_BaoInfo[0] = names;
        r.Prop_BaoInfo[1] = prizes;
        r.Prop_ScoreGold = gold;
    }

    // One second of the main tick's box countdown step: the clock moves a
    // second over twenty ticks.
    void Second()
    {
        for (int i = 0; i < 19; ++i)
            Mod_Prop::BoxCountdownTick(c);
        t->clock.now += 1.0;
        Mod_Prop::BoxCountdownTick(c);
    }

    // The phase's next slide step or pause, as its timer would run it.
    bool Motion()
    {
        if (!r.boxMotionTimer || !r.boxMotionTimer->isActive())
            return false;
        r.boxMotionTimer->stop();
        Mod_Prop::RunBoxMotion(c);
        return true;
    }

    // TimerProp's tick.
    void PropTimer()
    {
        ASSERT_TRUE(f.TimerProp->isActive());
        f.TimerProp->stop();
        f.TimerProp_Timer();
    }

    QPointF At(int box) const { return {DG::Left(f.ImgProp[std::size_t(box)]), DG::Top(f.ImgProp[std::size_t(box)])}; }

    std::vector<int> Shown() const
    {
        std::vector<int> out;
        for (std::size_t i = 0; i < f.ImgProp.size(); ++i)
            if (!f.ImgProp[i]->isHidden())
                out.push_back(int(i));
        return out;
    }
    std::vector<int> Clickable() const
    {
        std::vector<int> out;
        for (std::size_t i = 0; i < f.ImgProp.size(); ++i)
            if (!f.ImgProp[i]->isHidden() && f.ImgProp[i]->isEnabled())
                out.push_back(int(i));
        return out;
    }

    // The random box that the clock's seed gives, as the n-th draw.
    int Seeded(int n = 0)
    {
        std::mt19937 rng = General::ClockSeededRandom(c);
        double u = 0;
        for (int i = 0; i <= n; ++i)
            u = std::generate_canonical<double, 32>(rng);
        return Mod_Prop::BoxPick(u);
    }

    // Runs the slides and pauses to their end; the sheet's own waits pass
    // on a clock that moves.
    void RunToEnd()
    {
        t->clock.stepPerRead = 1.0;
        for (int guard = 0; guard < 200 && (Motion() || f.TimerProp->isActive()); ++guard)
            if (f.TimerProp->isActive() && r.Prop_TallyOn)
                PropTimer();
    }
};

// A slide's steps are worked out in single precision.
void ExpectAt(QPointF at, QPointF expected)
{
    EXPECT_NEAR(at.x(), expected.x(), 1e-3);
    EXPECT_NEAR(at.y(), expected.y(), 1e-3);
}

TEST(TreasureBoxes, PickOfFiveFromARandomValueFavoursTheMiddleBoxes)
{
    struct Case {
        double r;
        int box;
    };
    // 4r rounded to the nearest whole number, halves to the even one.
    const Case cases[] = {{0.0, 0},   {0.124, 0}, {0.125, 0},   {0.126, 1}, {0.374, 1}, {0.375, 2},
                          {0.5, 2},   {0.625, 2}, {0.626, 3},   {0.874, 3}, {0.875, 4}, {0.9999, 4}};
    for (const Case &k : cases)
        EXPECT_EQ(Mod_Prop::BoxPick(k.r), k.box) << "r = " << k.r;

    std::array<int, 5> counts{};
    constexpr int kSamples = 8000;
    for (int i = 0; i < kSamples; ++i)
        ++counts[std::size_t(Mod_Prop::BoxPick((i + 0.5) / kSamples))];
    EXPECT_EQ(counts, (std::array<int, 5>{1000, 2000, 2000, 2000, 1000})) << "weights 1, 2, 2, 2, 1";
}

TEST(TreasureBoxes, DisplayWidthCountsDoubleByteCharactersTwice)
{
    EXPECT_EQ(Mod_Prop::GetShowLen(QString()), 0);
    EXPECT_EQ(Mod_Prop::GetShowLen(QStringLiteral("abc 12")), 6);
    EXPECT_EQ(Mod_Prop::GetShowLen(QStringLiteral("请选择一个宝箱打开")), 18);
    EXPECT_EQ(Mod_Prop::GetShowLen(QStringLiteral("甲a乙")), 5);
}

TEST(TreasureBoxes, WithoutAnyBoxTheSheetRunsAtOnce)
{
    BoxTable b;
    b.t->clock.stepPerRead = 1.0;  // the sheet's own waits pass
    b.Boxes({}, {}, {0, 10, 0, 0});
    EXPECT_EQ(Mod_Prop::PlayBaoXiang(b.c), 0);
    EXPECT_EQ(b.r.settlementRuns, 1);
    EXPECT_TRUE(Forms::ScoreForm(b.c).isVisible());
    EXPECT_EQ(b.plugin.showNext, std::vector<bool>{false});
    EXPECT_FALSE(b.r.Prop_BoxCountdown);
    EXPECT_TRUE(b.Shown().empty());
}

TEST(TreasureBoxes, OwnBoxShowsFiveClickableBoxesAndCountsDownFromFive)
{
    BoxTable b;
    b.Boxes({QStringLiteral("甲")}, {QStringLiteral("宝石一颗")}, {120, 0, 0, 0});
    b.r.Prop_TipOn = true;
    Mod_Prop::PlayBaoXiang(b.c);

    EXPECT_EQ(b.Clickable(), (std::vector<int>{0, 1, 2, 3, 4}));
    for (int i = 0; i < 5; ++i) {
        const QRectF g = DG::Get(b.f.ImgProp[std::size_t(i)]);
        EXPECT_EQ(g, QRectF(150 + 150 * i, 250, 100, 60)) << "box " << i;
        EXPECT_FALSE(b.f.ImgProp[std::size_t(i)]->pixmap().isNull());
    }
    EXPECT_FALSE(b.f.LbProp->isHidden());
    EXPECT_EQ(b.f.LbProp->text(), QStringLiteral("请选择一个宝箱打开\n5"));
    EXPECT_EQ(b.f.LbProp->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // 18 columns of 14 pixels, centred on the anchor; tall enough for both
    // lines, the seconds included.
    const double twoLines = std::max(50, 2 * QFontMetrics(b.f.LbProp->font()).lineSpacing() + 4);
    EXPECT_EQ(DG::Get(b.f.LbProp), QRectF(512 - 126, 150, 252, twoLines));
    EXPECT_FALSE(b.r.Prop_TipOn) << "a tip stops counting";
    EXPECT_EQ(b.r.settlementRuns, 0) << "the sheet waits for the boxes";

    // A dark panel lies under the five boxes and the prompt, below them.
    const QWidget *backdrop = b.r.boxBackdrop;
    ASSERT_NE(backdrop, nullptr);
    EXPECT_TRUE(backdrop->isVisible());
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(backdrop->geometry().contains(b.f.ImgProp[std::size_t(i)]->geometry())) << i;
    EXPECT_TRUE(backdrop->geometry().contains(b.f.LbProp->geometry()));
    const QObjectList &stack = backdrop->parentWidget()->children();
    EXPECT_LT(stack.indexOf(const_cast<QWidget *>(backdrop)), stack.indexOf(b.f.ImgProp[0]));

    // 4, 3, 2, 1, 0, a digit a second of the clock however many ticks run
    // meanwhile (a busy table runs its ticks late); at 0 a random box opens.
    for (int s = 4; s >= 1; --s) {
        for (int i = 0; i < 60; ++i)
            Mod_Prop::BoxCountdownTick(b.c);
        b.t->clock.now += 0.75;
        Mod_Prop::BoxCountdownTick(b.c);
        EXPECT_EQ(b.f.LbProp->text(), QStringLiteral("请选择一个宝箱打开\n%1").arg(s + 1)) << "not before a second";
        b.t->clock.now += 0.25;
        Mod_Prop::BoxCountdownTick(b.c);
        EXPECT_EQ(b.f.LbProp->text(), QStringLiteral("请选择一个宝箱打开\n%1").arg(s));
    }
    for (int i = 0; i < 19; ++i)
        Mod_Prop::BoxCountdownTick(b.c);
    b.t->clock.now += 1.0;
    const int expected = b.Seeded();
    Mod_Prop::BoxCountdownTick(b.c);
    EXPECT_EQ(b.f.LbProp->text(), QStringLiteral("请选择一个宝箱打开\n0"));
    EXPECT_FALSE(b.r.Prop_BoxCountdown);
    EXPECT_EQ(b.r.Prop_BaoChs, (std::array<int, 4>{expected, -1, -1, -1}));
    EXPECT_EQ(b.Shown(), std::vector<int>{expected}) << "the rest of the group goes, the chosen box slides";
    EXPECT_TRUE(b.Clickable().empty());

    b.f.ImgProp_Click(expected == 0 ? 1 : 0);  // the countdown chose: a late click opens nothing
    EXPECT_EQ(b.r.Prop_BaoChs[0], expected);
    EXPECT_FALSE(b.r.Prop_BoxChosen);
}

TEST(TreasureBoxes, TheMainTickRunsTheCountdownWhileThePlugInRuns)
{
    BoxTable b;
    b.Boxes({QStringLiteral("甲")}, {}, {5, 0, 0, 0});
    Mod_Prop::PlayBaoXiang(b.c);
    b.t->Tick(19);
    b.t->clock.now += 1.0;
    b.t->Tick();
    EXPECT_EQ(b.f.LbProp->text(), QStringLiteral("请选择一个宝箱打开\n4"));
    b.r.Prop_PumpOn = false;
    b.t->clock.now += 2.0;
    b.t->Tick(40);
    EXPECT_EQ(b.f.LbProp->text(), QStringLiteral("请选择一个宝箱打开\n4")) << "no plug-in steps without the pump";
}

TEST(TreasureBoxes, AClickOpensThatBoxOnceAndTheCountdownStops)
{
    BoxTable b;
    b.Boxes({QStringLiteral("甲")}, {QStringLiteral("宝石一颗")}, {120, 0, 0, 0});
    Mod_Prop::PlayBaoXiang(b.c);
    b.Second();
    SendClick(b.f.ImgProp[3], QPointF(5, 5));  // through the widget, as the player clicks
    EXPECT_TRUE(b.r.Prop_BoxChosen);
    EXPECT_EQ(b.r.Prop_BaoChs[0], 3);
    EXPECT_EQ(b.Shown(), std::vector<int>{3});
    EXPECT_FALSE(b.f.ImgProp[3]->isEnabled());

    b.f.ImgProp_Click(1);
    SendClick(b.f.ImgProp[1], QPointF(5, 5));
    EXPECT_EQ(b.r.Prop_BaoChs[0], 3) << "a second click does nothing";
    EXPECT_EQ(b.Shown(), std::vector<int>{3});

    b.Second();
    EXPECT_FALSE(b.r.Prop_BoxCountdown);
    EXPECT_EQ(b.f.LbProp->text(), QStringLiteral("请选择一个宝箱打开\n4")) << "the caption stays";
}

TEST(TreasureBoxes, OtherPositionsBoxesAreShownInGroupsAndOpenTogetherAfterThreeSeconds)
{
    BoxTable b;
    // Positions 2 and 3 have boxes (one by its name only); the own none.
    b.Boxes({QString(), QString(), QStringLiteral("丙"), QStringLiteral("丁")},
            {QString(), QString(), QStringLiteral("金币袋"), QString()}, {0, 0, 40, 0});
    const int first = b.Seeded(0), second = b.Seeded(1);
    Mod_Prop::PlayBaoXiang(b.c);

    EXPECT_EQ(b.Shown(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9})) << "groups 0 and 1 in order of position";
    EXPECT_TRUE(b.Clickable().empty()) << "the others' boxes never react";
    EXPECT_EQ(b.r.Prop_BaoChs, (std::array<int, 4>{-1, -1, first, 5 + second}));
    EXPECT_EQ(DG::Get(b.f.ImgProp[7]), QRectF(150 + 150 * 2, 330, 100, 60));
    EXPECT_EQ(b.f.LbProp->text(), QStringLiteral("请等待其他玩家打开宝箱\n5"));
    EXPECT_EQ(DG::Width(b.f.LbProp), 22 * 14);

    SendClick(b.f.ImgProp[first], QPointF(5, 5));
    b.f.ImgProp_Click(first);
    EXPECT_FALSE(b.r.Prop_BoxChosen);
    EXPECT_EQ(b.Shown().size(), 10u);

    for (int s : {4, 3}) {
        b.Second();
        EXPECT_EQ(b.f.LbProp->text(), QStringLiteral("请等待玩家打开宝箱\n%1").arg(s));
        EXPECT_TRUE(b.r.Prop_BoxCountdown);
    }
    b.Second();
    EXPECT_EQ(b.f.LbProp->text(), QStringLiteral("请等待玩家打开宝箱\n2"));
    EXPECT_FALSE(b.r.Prop_BoxCountdown);
    EXPECT_EQ(b.Shown(), (std::vector<int>{first, 5, 6, 7, 8, 9})) << "the first pick slides, its group is gone";
    while (b.Motion())
        if (b.r.Prop_TallyOn)
            break;
    EXPECT_TRUE(b.r.Prop_TallyOn) << "both picks slid, one after the other";
    EXPECT_TRUE(b.Shown().empty());
    EXPECT_EQ(b.plugin.gifs, (std::vector<std::pair<int, bool>>{{1, true}}));
}

// The own box given by its name alone is still the own choice: the
// countdown offers it and picks one at 0, and never waits for others.
TEST(TreasureBoxes, AnOwnBoxByNameOnlyIsChosenNotWaitedFor)
{
    BoxTable b;
    b.Boxes({QStringLiteral("甲")}, {}, {0, 0, 0, 0});
    Mod_Prop::PlayBaoXiang(b.c);
    b.Second();
    EXPECT_EQ(b.f.LbProp->text(), QStringLiteral("请选择一个宝箱打开\n4"));
    for (int s = 0; s < 3; ++s)
        b.Second();
    EXPECT_TRUE(b.r.Prop_BoxCountdown) << "not opened at 2";
    b.Second();
    b.Second();
    EXPECT_FALSE(b.r.Prop_BoxCountdown);
    EXPECT_NE(b.r.Prop_BaoChs[0], -1);
}

TEST(TreasureBoxes, TheChosenBoxSlidesToTheCentreInFiveStepsAndThePrizeToTheSeat)
{
    BoxTable b;
    b.Boxes({QStringLiteral("甲")}, {QStringLiteral("宝石一颗")}, {120, 0, 0, 0});
    Mod_Prop::PlayBaoXiang(b.c);
    b.f.ImgProp_Click(3);
    // From (600, 250) to the centre less half the box: (462, 320).
    const QPointF from(600, 250), to(462, 320);
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        ExpectAt(b.At(3), from + (to - from) * i / 5.0);
        ASSERT_TRUE(b.r.boxMotionTimer->isActive());
        EXPECT_EQ(b.r.boxMotionTimer->interval(), 37);
        EXPECT_FALSE(b.f.ImgProp[3]->isHidden());
        b.Motion();
    }
    EXPECT_TRUE(b.f.ImgProp[3]->isHidden()) << "the opened box goes";
    EXPECT_EQ(b.plugin.gifs, (std::vector<std::pair<int, bool>>{{1, true}}));
    EXPECT_TRUE(b.r.Prop_TallyOn);
    EXPECT_EQ(b.f.TimerProp->interval(), 50);

    for (int i = 0; i < 4; ++i)
        b.PropTimer();
    EXPECT_FALSE(b.r.Prop_TallyOn);
    EXPECT_EQ(b.plugin.gifs.back(), (std::pair<int, bool>{1, false}));
    // The box's image is the prize now, centred, then slides to position 0.
    const QPointF centre(492, 330), seat(490, 600);
    EXPECT_EQ(DG::Get(b.f.ImgProp[3]).size(), QSizeF(40, 40));
    EXPECT_FALSE(b.f.ImgProp[3]->isHidden());
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        ExpectAt(b.At(3), centre + (seat - centre) * i / 5.0);
        b.Motion();
    }
    ExpectAt(b.At(3), seat);
    EXPECT_FALSE(b.f.ImgProp[3]->isHidden()) << "the prize stays at the seat";
    EXPECT_EQ(b.r.settlementRuns, 0);
    EXPECT_EQ(b.r.boxMotionTimer->interval(), 1000) << "a second before the sheet";
}

TEST(TreasureBoxes, TheTallyCountsUpInStepsThenShowsAndWritesTheFinalAmounts)
{
    BoxTable b;
    b.Boxes({QStringLiteral("甲"), {}, QStringLiteral("丙丙"), {}},
            {QStringLiteral("宝石一颗|金条两根"), {}, {}, {}}, {120, 0, -30, 0});
    Mod_Prop::PlayBaoXiang(b.c);
    b.f.ImgProp_Click(2);
    while (!b.r.Prop_TallyOn && b.Motion()) {
    }
    ASSERT_TRUE(b.r.Prop_TallyOn);
    // Names of up to 4 columns, amounts of 3 ("120"), prize parts of up to
    // 8; 2 + 2 lines for the own gold and prize parts: 4 lines of 30 pixels.
    EXPECT_EQ(b.f.LbProp->text(), QString());
    EXPECT_EQ(b.f.LbProp->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    // A line is the name, a colon, the amount and its unit: (4 + 2 + 3 + 4
    // + 4) columns.
    EXPECT_EQ(DG::Get(b.f.LbProp), QRectF(512 - 119, 150, 238, 120));
    ASSERT_NE(b.r.boxBackdrop, nullptr);
    EXPECT_TRUE(b.r.boxBackdrop->geometry().contains(b.f.LbProp->geometry())) << "the tally reads on its panel";

    const QString gold = QStringLiteral("金币");
    for (const char *shown : {"0  ", "30 ", "60 "}) {
        b.PropTimer();
        EXPECT_EQ(b.f.LbProp->text(), QStringLiteral("甲：") + QLatin1String(shown) + gold + u'\n' +
                                          QStringLiteral("丙丙：0  ") + gold)
            << "a negative amount counts from 0 and stays there";
    }
    b.PropTimer();
    const QString final = QStringLiteral("甲：120金币\n宝石一颗\n金条两根\n丙丙：-30金币");
    EXPECT_EQ(b.f.LbProp->text(), final);
    // The strip: the lines apart, as many together as a strip line holds,
    // none cut.
    QStringList strip;
    for (QListWidget *line : b.f.Sysmsg)
        if (line->count())
            strip << line->item(0)->text();
    EXPECT_EQ(strip.join(QStringLiteral("；")), QStringLiteral("甲：120金币；宝石一颗；金条两根；丙丙：-30金币"));
    const QFontMetrics fm(b.f.Sysmsg[0]->font());
    for (const QString &line : strip)
        EXPECT_LE(fm.horizontalAdvance(line), b.f.Sysmsg[0]->viewport()->width()) << line.toStdString();
    // The chat log: each line on its own, name and amount apart.
    const QListWidget *log = Forms::ChatLog(b.c).Text1;
    QStringList logged;
    for (int i = 0; i < log->count(); ++i)
        logged << log->item(i)->text();
    EXPECT_EQ(logged, (QStringList{QStringLiteral(" 甲：120金币"), QStringLiteral(" 宝石一颗"),
                                   QStringLiteral(" 金条两根"), QStringLiteral(" 丙丙：-30金币")}));
    EXPECT_FALSE(b.f.TimerProp->isActive());
}

TEST(TreasureBoxes, TheTallyGivesWayToTheSheetWhichFollowsOnce)
{
    BoxTable b;
    b.Boxes({QStringLiteral("甲")}, {QStringLiteral("宝石一颗")}, {120, 0, 0, 0});
    Mod_Prop::PlayBaoXiang(b.c);
    b.f.ImgProp_Click(0);
    // The horse notice and the sheet come over a table without the tally.
    bool noticeSeen = false, tallyOverNotice = false;
    QTimer noticeWatch;
    QObject::connect(&noticeWatch, &QTimer::timeout, [&] {
        if (Forms::HorseNoticeLoaded(b.c) && Forms::HorseNotice(b.c).isVisible()) {
            noticeSeen = true;
            tallyOverNotice = tallyOverNotice || !b.f.LbProp->isHidden();
        }
    });
    noticeWatch.start(0);
    b.RunToEnd();
    noticeWatch.stop();
    EXPECT_TRUE(noticeSeen);
    EXPECT_FALSE(tallyOverNotice) << "the tally lay over the horse notice";
    EXPECT_EQ(b.r.settlementRuns, 1);
    EXPECT_TRUE(Forms::ScoreForm(b.c).isVisible());
    EXPECT_EQ(b.plugin.showNext, std::vector<bool>{false});
    EXPECT_TRUE(b.f.LbProp->isHidden());
    EXPECT_FALSE(b.r.boxBackdrop && b.r.boxBackdrop->isVisible());
    EXPECT_FALSE(b.f.ImgProp[0]->isHidden()) << "the prize stays until the next hand";

    b.f.ImgProp_Click(1);
    Mod_Prop::StopBoxPhase(b.c, true);
    b.RunToEnd();
    EXPECT_EQ(b.r.settlementRuns, 1) << "neither a late click nor the plug-in's end shows it again";
}

TEST(TreasureBoxes, OddTallyTimingStillEndsWithTheSheet)
{
    // No steps and no interval: one step, a timer that fires.
    BoxTable b;
    b.r.boxLayout.Prop_Timing = {0, 0};
    b.Boxes({QStringLiteral("甲")}, {}, {8, 0, 0, 0});
    Mod_Prop::PlayBaoXiang(b.c);
    b.f.ImgProp_Click(4);
    while (!b.r.Prop_TallyOn && b.Motion()) {
    }
    EXPECT_GE(b.f.TimerProp->interval(), 1);
    b.PropTimer();
    EXPECT_EQ(b.f.LbProp->text(), QStringLiteral("甲：8金币")) << "the first tick shows the final amounts";
    b.RunToEnd();
    EXPECT_EQ(b.r.settlementRuns, 1);
}

TEST(TreasureBoxes, ThePlugInsEndDuringTheCountdownClearsTheBoxesAndShowsTheSheet)
{
    BoxTable b;
    b.Boxes({QStringLiteral("甲")}, {}, {8, 0, 0, 0});
    Mod_Prop::PlayBaoXiang(b.c);
    b.Second();
    b.t->clock.stepPerRead = 1.0;
    Mod_Prop::ExitProp(b.c, 0);
    EXPECT_FALSE(b.r.Prop_BoxCountdown);
    EXPECT_TRUE(b.Shown().empty());
    EXPECT_EQ(b.r.settlementRuns, 1);
    b.Second();
    b.RunToEnd();
    EXPECT_EQ(b.r.settlementRuns, 1);
}

// The player leaves the table (the quit dialog's way, or the hall asks for
// it), or the link watchdog gives the table up, at each moment of the box
// phase: the hand is dropped with it. No horse notice or sheet turns up
// afterwards, the emptied boards get no row, the history deleted by the
// reset is not written again, and no next-hand countdown is left armed.
TEST(TreasureBoxes, LeavingDuringTheBoxesDropsTheHand)
{
    enum class Phase { Countdown, Opening, Tally, PrizeSlide };
    enum class Way { QuitDialog, HallRequest, Watchdog };
    for (const Way way : {Way::QuitDialog, Way::HallRequest, Way::Watchdog}) {
        for (const Phase phase : {Phase::Countdown, Phase::Opening, Phase::Tally, Phase::PrizeSlide}) {
            SCOPED_TRACE(::testing::Message() << "way " << int(way) << " phase " << int(phase));
            BoxTable b;
            b.Boxes({QStringLiteral("甲")}, {QStringLiteral("宝石一颗")}, {120, 0, 0, 0});
            Mod_Prop::PlayBaoXiang(b.c);
            b.Second();
            if (phase != Phase::Countdown)
                b.f.ImgProp_Click(1);
            if (phase == Phase::Tally || phase == Phase::PrizeSlide)
                while (!b.r.Prop_TallyOn && b.Motion()) {
                }
            if (phase == Phase::PrizeSlide)
                while (b.r.Prop_TallyOn)
                    b.PropTimer();
            ASSERT_TRUE(b.r.boxSheetPending) << "the hand's sheet is still to come";
            ASSERT_EQ(b.r.settlementRuns, 0);

            const QString history = QDir(b.t->app.ProgramDir()).filePath(QStringLiteral("info.qv"));
            b.t->clock.stepPerRead = 0.1;
            switch (way) {
            case Way::QuitDialog:
                Api::LeaveTable(b.c);
                Api::BackToHallReset(b.c);
                break;
            case Way::HallRequest:
                Api::LeaveTable(b.c);
                Api::ResetSession(b.c);
                break;
            case Way::Watchdog:
                b.c.table.inHand = true;
                b.c.link.recvTimer.Start();
                b.c.link.linkIdleTicks = 4999;
                b.t->Tick(2);
                break;
            }
            // Whatever timer of the phase was still to fire.
            b.RunToEnd();

            EXPECT_EQ(b.r.settlementRuns, 0) << "no sheet for a table left";
            EXPECT_FALSE(Forms::HorseNoticeLoaded(b.c) && Forms::HorseNotice(b.c).isVisible());
            EXPECT_FALSE(Forms::ScoreLoaded(b.c) && Forms::ScoreForm(b.c).isVisible());
            if (Forms::HeroLoaded(b.c)) {
                EXPECT_EQ(Forms::HeroForm(b.c).Num->count(), 0) << "no row on the emptied hero board";
            }
            EXPECT_FALSE(QFile::exists(history)) << "the history stays deleted";
            EXPECT_FALSE(b.c.link.readyTimer.on) << "no next-hand countdown";
            EXPECT_TRUE(b.Shown().empty()) << "no box or prize left on the table";
            EXPECT_TRUE(b.f.LbProp->isHidden());
            EXPECT_FALSE(b.r.boxSheetPending);
            EXPECT_FALSE(b.f.TimerProp->isActive());
        }
    }
}

TEST(TreasureBoxes, AClickOutsideTheBoxStateUnloadsTheBoxes)
{
    BoxTable b;
    b.Boxes({QStringLiteral("甲")}, {}, {8, 0, 0, 0});
    Mod_Prop::PlayBaoXiang(b.c);
    b.r.Prop_GameDllState = PROP_DISABLED;
    b.f.ImgProp_Click(2);
    EXPECT_EQ(b.Shown(), std::vector<int>{0}) << "element 0 belongs to the window";
    for (std::size_t i = 1; i < b.f.ImgProp.size(); ++i)
        EXPECT_FALSE(b.f.ImgProp[i]->isEnabled());
    EXPECT_EQ(b.r.Prop_BaoChs[0], -1) << "nothing opened";
}

TEST(TreasureBoxes, TheTipCountsItsTicksUnlessATallyRuns)
{
    BoxTable b;
    b.r.Prop_TipOn = true;
    b.r.Prop_TipTime = 3;
    b.f.LbProp->setText(QStringLiteral("提示"));
    b.f.LbProp->show();
    b.f.TimerProp->start();
    b.PropTimer();
    b.PropTimer();
    EXPECT_FALSE(b.f.LbProp->isHidden());
    b.PropTimer();
    EXPECT_TRUE(b.f.LbProp->isHidden());
    EXPECT_FALSE(b.r.Prop_TipOn);
    EXPECT_FALSE(b.f.TimerProp->isActive());
}

// Every position with a box sees its prize arrive at its own seat, the own
// one beside the others' when the own player chose a box too; the next
// hand's start takes the prizes off the table.
TEST(TreasureBoxes, EveryPrizeSlidesToItsOwnSeatAndTheNextHandTakesThemAway)
{
    struct Case {
        const char *name;
        std::array<double, 4> gold;  // the positions with a box have gold
    };
    const Case cases[] = {
        {"every seat has a box", {20, 30, 40, 50}},
        {"only the others", {0, 30, 0, 50}},
        {"own and left", {20, 30, 0, 0}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        BoxTable b;
        std::array<QString, 4> names;
        for (std::size_t v = 0; v < 4; ++v)
            if (k.gold[v] > 0)
                names[v] = QStringLiteral("玩家%1").arg(v);
        b.Boxes(names, {}, k.gold);
        Mod_Prop::PlayBaoXiang(b.c);
        if (k.gold[0] > 0)
            b.f.ImgProp_Click(2);
        else
            for (int s = 0; s < 3; ++s)
                b.Second();
        // Up to the second the prizes rest at the seats.
        while (!b.r.Prop_TallyOn && b.Motion()) {
        }
        ASSERT_TRUE(b.r.Prop_TallyOn);
        while (b.r.Prop_TallyOn)
            b.PropTimer();
        while (b.r.boxMotionTimer->isActive() && b.r.boxMotionTimer->interval() != 1000)
            b.Motion();

        std::vector<QPointF> prizes;
        for (int i : b.Shown())
            prizes.push_back(b.At(i));
        std::vector<QPointF> seats;
        for (std::size_t v = 0; v < 4; ++v)
            if (k.gold[v] > 0)
                seats.push_back({double(b.r.boxLayout.Prop_SeatTarget[v][0]), double(b.r.boxLayout.Prop_SeatTarget[v][1])});
        const auto order = [](QPointF a, QPointF c) { return std::pair(a.x(), a.y()) < std::pair(c.x(), c.y()); };
        std::sort(prizes.begin(), prizes.end(), order);
        std::sort(seats.begin(), seats.end(), order);
        EXPECT_EQ(prizes, seats) << "one prize at each seat with a box, none elsewhere";

        b.RunToEnd();
        EXPECT_EQ(b.r.settlementRuns, 1);
        Dispatch(*b.t, HandStartFrame(kOwn, 3, 4));
        EXPECT_TRUE(b.Shown().empty()) << "the prizes went with the last hand";
    }
}

// The stand-in plug-in's prize targets follow the screen positions: the own
// seat at the bottom, the left player's at the left, the top player's at
// the top, the right player's at the right, on both layouts.
TEST(TreasureBoxes, TheStandinsPrizesGoToTheSeatsTheyBelongTo)
{
    for (int layoutNumber : {1, 2}) {
        SCOPED_TRACE(layoutNumber);
        StandinProps plugin;
        QString user, password;
        int layout = layoutNumber, arg = StandinProps::WithBoxes;
        ASSERT_TRUE(plugin.Initdll(user, password, QStringLiteral("DLL"), nullptr, QStringLiteral("orbelq"), &plugin,
                                   layout, arg));
        TreasureBoxLayout l;
        ASSERT_TRUE(plugin.GetBaoInfo(l));
        const auto x = [&](int v) { return l.Prop_SeatTarget[std::size_t(v)][0]; };
        const auto y = [&](int v) { return l.Prop_SeatTarget[std::size_t(v)][1]; };
        EXPECT_LT(x(POS_LEFT), l.Prop_Centre[0]);
        EXPECT_GT(x(POS_RIGHT), l.Prop_Centre[0]);
        EXPECT_LT(y(POS_TOP), l.Prop_Centre[1]);
        EXPECT_GT(y(POS_SELF), l.Prop_Centre[1]);
    }
}

// The ready marks keep their 41 x 49 pixels on the small table, so the
// stand-in plug-in's box phase must leave them in sight at either scale:
// the prompt and its panel, the boxes, and each prize where it rests at its
// seat. The tally's panel comes with its first amounts, never empty.
TEST(TreasureBoxes, TheStandinsBoxPhaseLeavesTheReadyMarksInSightOnBothTables)
{
    for (const QSize screen : {kLargeScreen, kSmallScreen}) {
        SCOPED_TRACE(screen.width());
        StandinProps plugin;  // outlives the client, which holds it
        auto t = PlayingClient(0, kOwn, screen);
        Client &c = t->c();
        MainForm &f = *c.form;
        ResultsState &r = c.results;
        t->clock.stepPerRead = 0;
        QString user, password;
        int layout = c.window.sy == 1.0 ? 1 : 2, arg = StandinProps::WithBoxes;
        ASSERT_TRUE(plugin.Initdll(user, password, QStringLiteral("DLL"), &f, QStringLiteral("orbelq"), &plugin,
                                   layout, arg));
        r.Prop_Dll = &plugin;
        r.Prop_GameDllState = plugin.GetBaoInfo(r.boxLayout) ? PROP_BOXES : PROP_RUNNING;
        r.Prop_PumpOn = true;
        const TreasureBoxLayout &l = r.boxLayout;
        for (PictureImage *mark : f.OK)
            mark->show();  // every player is ready for the next hand
        const auto inForm = [&f](const QWidget *w) { return QRect(w->mapTo(&f, QPoint(0, 0)), w->size()); };
        const auto clear = [&](const QRect &area, const QString &what) {
            for (std::size_t v = 0; v < 4; ++v)
                EXPECT_FALSE(area.intersects(inForm(f.OK[v])))
                    << what.toStdString() << " lies on the ready mark of position " << v;
        };

        r.Prop_BaoInfo[0] = {QStringLiteral("玩家一"), QStringLiteral("玩家二"), QStringLiteral("玩家三"),
                             QStringLiteral("玩家四")};
        r.Prop_ScoreGold = {120, 30, 40, 50};
        Mod_Prop::PlayBaoXiang(c);
        clear(inForm(f.LbProp), QStringLiteral("the prompt"));
        ASSERT_TRUE(r.boxBackdrop && r.boxBackdrop->isVisible());
        clear(inForm(r.boxBackdrop), QStringLiteral("the prompt's panel"));
        for (int i = 0; i < 5; ++i)
            clear(inForm(f.ImgProp[std::size_t(i)]), QStringLiteral("box %1").arg(i));
        for (std::size_t v = 0; v < 4; ++v) {
            const QPoint at = f.Pic1->mapTo(&f, QPoint(l.Prop_SeatTarget[v][0], l.Prop_SeatTarget[v][1]));
            clear(QRect(at, QSize(l.Prop_PrizeSize[0], l.Prop_PrizeSize[1])), QStringLiteral("the prize of position %1").arg(v));
        }

        SendClick(f.ImgProp[2]);
        while (!r.Prop_TallyOn && r.boxMotionTimer && r.boxMotionTimer->isActive()) {
            r.boxMotionTimer->stop();
            Mod_Prop::RunBoxMotion(c);
        }
        ASSERT_TRUE(r.Prop_TallyOn);
        EXPECT_FALSE(r.boxBackdrop->isVisible() && f.LbProp->text().isEmpty()) << "an empty panel before the tally";
        f.TimerProp->stop();
        f.TimerProp_Timer();
        EXPECT_FALSE(f.LbProp->text().isEmpty());
        EXPECT_TRUE(r.boxBackdrop->isVisible()) << "the amounts on their panel";
        EXPECT_TRUE(inForm(r.boxBackdrop).contains(inForm(f.LbProp)));
        clear(inForm(r.boxBackdrop), QStringLiteral("the tally's panel"));
    }
}

// The game's end that the server sends right after the last hand's rows
// waits for the boxes and the last sheet: the player opens a box, sees the
// tally and the sheet, and only then the game-over prompt.
TEST(TreasureBoxes, TheGamesEndWaitsForTheLastHandsBoxesAndSheet)
{
    BoxTable b;
    b.r.Prop_ScoreState = 1;  // the rows went to the plug-in
    b.Boxes({QStringLiteral("甲")}, {QStringLiteral("宝石一颗")}, {120, 0, 0, 0});
    Mod_Prop::PlayBaoXiang(b.c);
    RawFrame over;
    over.Cmd(CMD_FORCE_EXIT);
    Arrive(b.c, {PutText(over, 16, "\xc5\xc6\xbe\xd6\xbd\xe1\xca\xf8").bytes});  // 牌局结束
    b.t->Tick(10);
    EXPECT_FALSE(Forms::OtherExitLoaded(b.c)) << "no prompt over the boxes";
    EXPECT_EQ(b.Clickable(), (std::vector<int>{0, 1, 2, 3, 4}));

    SendClick(b.f.ImgProp[1], QPointF(5, 5));
    b.RunToEnd();
    EXPECT_EQ(b.r.settlementRuns, 1);
    EXPECT_TRUE(Forms::ScoreForm(b.c).State[0]->count() > 0);
    EXPECT_FALSE(Forms::OtherExitLoaded(b.c));
    b.t->Tick(5);
    EXPECT_TRUE(Forms::OtherExitLoaded(b.c)) << "the game's end follows the sheet";
}

} // namespace
