// The table window's own pictures at start-up: reading one as built into
// the program (cold, as at start-up, and from the cache), beside drawing it
// at run time, which is what start-up used to do.
#include "art.h"
#include "window/window_art.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPixmap>
#include <QString>

namespace {

// What the table window reads before it is first shown.
const char *const kAtStartUp[] = {"icon", "skin", "close_normal", "close_hover", "close_pressed", "min_normal",
                                  "min_hover", "min_pressed", "table", "kuang", "laizi_panel", "lianlai_panel",
                                  "laizi_tile", "show_video", "ok_mark", "bank", "chuzheng0", "chuzheng1",
                                  "strip0", "strip", "location_strip", "zhinan", "time_img", "mj", "beishu",
                                  "wealth", "sezi", "host", "pointer"};

void TableBackgroundRead(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        WindowArt::Clear();
        state.ResumeTiming();
        benchmark::DoNotOptimize(WindowArt::Picture(QStringLiteral("table")));
    }
}
BENCHMARK(TableBackgroundRead)->Unit(benchmark::kMillisecond);

void TableBackgroundCached(benchmark::State &state)
{
    WindowArt::Picture(QStringLiteral("table"));
    for (auto _ : state)
        benchmark::DoNotOptimize(WindowArt::Picture(QStringLiteral("table")));
}
BENCHMARK(TableBackgroundCached);

// The table background drawn and made a pixmap, as start-up did before the
// pictures were made at build time.
void TableBackgroundDrawn(benchmark::State &state)
{
    for (const auto &[key, draw] : art::WindowPictures()) {
        if (key != QLatin1String("table"))
            continue;
        for (auto _ : state)
            benchmark::DoNotOptimize(QPixmap::fromImage(draw()));
    }
}
BENCHMARK(TableBackgroundDrawn)->Unit(benchmark::kMillisecond);

void StartUpPicturesRead(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        WindowArt::Clear();
        state.ResumeTiming();
        for (const char *key : kAtStartUp)
            benchmark::DoNotOptimize(WindowArt::Picture(QString::fromLatin1(key)));
    }
}
BENCHMARK(StartUpPicturesRead)->Unit(benchmark::kMillisecond);

void StartUpPicturesDrawn(benchmark::State &state)
{
    const auto all = art::WindowPictures();
    for (auto _ : state) {
        for (const char *key : kAtStartUp)
            for (const auto &[name, draw] : all)
                if (name == QLatin1String(key))
                    benchmark::DoNotOptimize(QPixmap::fromImage(draw()));
    }
}
BENCHMARK(StartUpPicturesDrawn)->Unit(benchmark::kMillisecond);

} // namespace
