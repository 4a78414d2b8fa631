// Start-up of the table window: the client with all its controls built,
// then sized for the screen and laid out, as far as the window being shown.
// Also reports the memory the laid-out window keeps.
#include "test_client.h"
#include "window/main_form.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>

#include <memory>
#include <unistd.h>

namespace {

const QString kSession = QStringLiteral("player1$secret$127.0.0.1$1$一号桌$9$$$$$0$$$0$0$");

// Resident memory of the process in KiB.
double ResidentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2)
        return 0;
    return fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1024.0;
}

std::unique_ptr<TestClient> LaidOut(QSize screen)
{
    auto t = std::make_unique<TestClient>();
    t->app.screen = screen;
    t->c().form->Form_Load(kSession);
    return t;
}

void ConstructClient(benchmark::State &state)
{
    for (auto _ : state) {
        auto t = std::make_unique<TestClient>();
        benchmark::DoNotOptimize(t.get());
    }
}
BENCHMARK(ConstructClient)->Unit(benchmark::kMillisecond);

// Construct, size for the screen, lay out and show. The memory is
// measured once, outside the timed loop: the first window of the run (with
// the window's pictures, fonts and caches it makes) and one window more.
void StartUpLaidOut(benchmark::State &state)
{
    const QSize screen(int(state.range(0)), int(state.range(1)));
    static double firstBefore = 0, firstAfter = 0;
    // The first window lives through this run only: a client kept past
    // main() would outlive the application it was made in.
    std::unique_ptr<TestClient> first;
    if (firstAfter == 0) {
        firstBefore = ResidentKiB();
        first = LaidOut(screen);
        QCoreApplication::processEvents();
        firstAfter = ResidentKiB();
    }
    const double before = ResidentKiB();
    auto kept = LaidOut(screen);
    QCoreApplication::processEvents();
    const double after = ResidentKiB();

    for (auto _ : state) {
        auto t = LaidOut(screen);
        benchmark::DoNotOptimize(t.get());
    }
    state.counters["first_window_KiB"] = firstAfter - firstBefore;
    state.counters["one_more_window_KiB"] = after - before;
    state.counters["process_KiB"] = after;
}
BENCHMARK(StartUpLaidOut)->Args({1024, 768})->Args({800, 600})->Args({1280, 1024})->Unit(benchmark::kMillisecond);

} // namespace
