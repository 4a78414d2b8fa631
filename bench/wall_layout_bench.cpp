// The wall laid out again (every hand start, every table reset, every
// snapshot of a resumed hand): 108 tiles sized, placed and restacked among
// the table's few hundred controls, and the single restacking step it
// repeats, bringing a light control to the front of its layer.
#include "../tests/table/table_fixture.h"
#include "table/resets.h"
#include "table/wall.h"
#include "window/main_form.h"
#include "window/stacking.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QWidget>

#include <random>

namespace {

// The wall of a seated table, laid out over tiles a hand left stacked in
// another order (as they lie in hands and rivers).
void LayoutWallAfterAHand(benchmark::State &state)
{
    auto t = SeatedClientOn({1024, 768});
    Client &c = t->c();
    std::mt19937 random(7);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 40; ++i)
            Stacking::BringToFront(c.form->MJ_Image[random() % 108]);
        state.ResumeTiming();
        NewGame::LayoutWall(c);
    }
}
BENCHMARK(LayoutWallAfterAHand)->Unit(benchmark::kMicrosecond);

// The whole table reset between hands, the wall among it.
void NextHandReset(benchmark::State &state)
{
    auto t = SeatedClientOn({1024, 768});
    for (auto _ : state)
        NewGame::NextHandReset(t->c());
}
BENCHMARK(NextHandReset)->Unit(benchmark::kMicrosecond);

// The same reset on the table window as the player has it, shown, with the
// wall of the hand before it standing, and the window's repaint that the
// reset leaves due: each restacked or moved tile marks its rectangle for
// repainting, hidden or not.
void NextHandResetShownAndPainted(benchmark::State &state)
{
    auto t = SeatedClientOn({1024, 768});
    Client &c = t->c();
    c.form->show();
    QCoreApplication::processEvents();
    std::mt19937 random(7);
    for (auto _ : state) {
        state.PauseTiming();
        for (PictureImage *tile : c.form->MJ_Image)
            tile->show();
        for (int i = 0; i < 40; ++i)
            Stacking::BringToFront(c.form->MJ_Image[random() % 108]);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        NewGame::NextHandReset(c);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(NextHandResetShownAndPainted)->Unit(benchmark::kMicrosecond);

// One light control to the front among `range(0)` light siblings and 24
// windowed ones.
void BringToFrontAmongSiblings(benchmark::State &state)
{
    QWidget parent;
    std::vector<QWidget *> light;
    for (int i = 0; i < state.range(0); ++i) {
        light.push_back(new QWidget(&parent));
        Stacking::Enter(light.back());
    }
    for (int i = 0; i < 24; ++i) {
        auto *w = new QWidget(&parent);
        Stacking::SetWindowed(w);
        Stacking::Enter(w);
    }
    std::size_t next = 0;
    for (auto _ : state) {
        Stacking::BringToFront(light[next]);
        next = (next + 37) % light.size();
    }
}
BENCHMARK(BringToFrontAmongSiblings)->Arg(100)->Arg(500);

} // namespace
