// The treasure boxes' steps that run on a timer: one count of the prize
// tally (every tally interval), its final step with the message strip, and
// one step of a box's slide.
#include "client.h"
#include "results/treasure_boxes.h"
#include "test_client.h"
#include "window/main_form.h"

#include <benchmark/benchmark.h>

#include <QTimer>

#include <memory>

namespace {

std::unique_ptr<TestClient> BoxTable()
{
    auto t = std::make_unique<TestClient>();
    t->c().form->Form_Load(QStringLiteral("player1$secret$127.0.0.1$1$一号桌$9$$$$$0$$$0$0$"));
    ResultsState &r = t->c().results;
    r.Prop_GameDllState = PROP_BOXES;
    TreasureBoxLayout &l = r.boxLayout;
    for (int i = 0; i < 15; ++i)
        l.Prop_BoxPos[std::size_t(i)] = {150 + 150 * (i % 5), 250 + 80 * (i / 5)};
    l.Prop_Centre = {512, 350};
    l.Prop_SeatTarget = {{{490, 600}, {900, 330}, {490, 90}, {80, 330}}};
    l.Prop_LabelPos = {512, 150};
    l.Prop_Timing = {50, 20};
    l.Prop_BoxPicture = QImage(100, 60, QImage::Format_ARGB32);
    l.Prop_BoxPicture.fill(Qt::darkYellow);
    l.Prop_BoxSize = {100, 60};
    l.Prop_PrizePicture = QImage(40, 40, QImage::Format_ARGB32);
    l.Prop_PrizePicture.fill(Qt::yellow);
    l.Prop_PrizeSize = {40, 40};
    r.Prop_BaoInfo[0] = {QStringLiteral("玩家一"), QStringLiteral("玩家二"), QStringLiteral("玩家三"), {}};
    r.Prop_BaoInfo[1] = {QStringLiteral("宝石一颗|金条两根"), {}, QStringLiteral("翻倍卡"), {}};
    r.Prop_ScoreGold = {1200, 35, -80, 0};
    r.Prop_TallySteps = 20;
    Mod_Prop::ShowBaoPrize(t->c(), -1);
    return t;
}

void TallyCount(benchmark::State &state)
{
    auto t = BoxTable();
    int step = 0;
    for (auto _ : state) {
        Mod_Prop::ShowBaoPrize(t->c(), step);
        step = (step + 1) % 20;
    }
}
BENCHMARK(TallyCount);

void TallyFinal(benchmark::State &state)
{
    auto t = BoxTable();
    for (auto _ : state)
        Mod_Prop::ShowBaoPrize(t->c(), 20);
}
BENCHMARK(TallyFinal);

// The own box chosen: each run of the motion is one slide step (the timer
// is stopped and run by hand); a new choice starts when the slides are done.
void SlideStep(benchmark::State &state)
{
    auto t = BoxTable();
    Client &c = t->c();
    ResultsState &r = c.results;
    const auto choose = [&] {
        Mod_Prop::StopBoxPhase(c, false);
        c.form->TimerProp->stop();
        r.Prop_BoxChosen = false;
        Mod_Prop::PlayBaoXiang(c);
        c.form->ImgProp_Click(2);
    };
    choose();
    for (auto _ : state) {
        if (!r.boxMotionTimer || !r.boxMotionTimer->isActive() || r.Prop_TallyOn) {
            state.PauseTiming();
            choose();
            state.ResumeTiming();
        }
        r.boxMotionTimer->stop();
        Mod_Prop::RunBoxMotion(c);
    }
}
BENCHMARK(SlideStep);

} // namespace
