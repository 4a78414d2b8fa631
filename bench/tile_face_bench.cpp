// Showing a tile face: the first load of a picture decodes it, later loads
// reuse the decoded picture.
#include "table/resource_pictures.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>

namespace {

constexpr int kFiveOfDotsStanding = 376;

void TileFaceFirstLoad(benchmark::State &state)
{
    QLabel tile;
    tile.setScaledContents(true);
    for (auto _ : state) {
        state.PauseTiming();
        Image_Resource::ClearPictureCache();
        state.ResumeTiming();
        benchmark::DoNotOptimize(Image_Resource::LoadResPicture(kFiveOfDotsStanding, "GIF", &tile));
    }
}
BENCHMARK(TileFaceFirstLoad);

void TileFaceRepeatedLoad(benchmark::State &state)
{
    QLabel tile;
    tile.setScaledContents(true);
    Image_Resource::LoadResPicture(kFiveOfDotsStanding, "GIF", &tile);
    for (auto _ : state)
        benchmark::DoNotOptimize(Image_Resource::LoadResPicture(kFiveOfDotsStanding, "GIF", &tile));
}
BENCHMARK(TileFaceRepeatedLoad);

// A deal's worth of different faces, cold and then warm.
void DealOfFaces(benchmark::State &state)
{
    QLabel tile;
    tile.setScaledContents(true);
    const bool cold = state.range(0) != 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            Image_Resource::ClearPictureCache();
            state.ResumeTiming();
        }
        for (int id = 201; id < 261; ++id)
            benchmark::DoNotOptimize(Image_Resource::LoadResPicture(id, "GIF", &tile));
    }
    state.SetItemsProcessed(state.iterations() * 60);
}
BENCHMARK(DealOfFaces)->Arg(1)->Arg(0);

} // namespace
