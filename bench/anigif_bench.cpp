// Decoding a GIF held in memory: our parser, LZW decoder and frame strip
// against Qt's GIF reader and giflib's DGifSlurp on the same bytes; and the
// cost of one frame advance of the control.
#include "../tests/anigif/gif_corpus.h"
#include "../tests/anigif/manual_timer.h"
#include "anigif/animation.h"
#include "anigif/ani_gif.h"
#include "table/resource_pictures.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImageReader>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> allocations{0};

std::span<const std::uint8_t> View(const QByteArray &b)
{
    return {reinterpret_cast<const std::uint8_t *>(b.constData()), std::size_t(b.size())};
}

const std::vector<corpus::GifCase> &Corpus()
{
    static const std::vector<corpus::GifCase> c = corpus::Build();
    return c;
}

const QByteArray &WildTile()
{
    static const QByteArray b = Image_Resource::LoadResData(876, u"GIF").value_or(QByteArray());
    return b;
}

long long Pixels(const QByteArray &b)
{
    anigif::Animation a;
    a.Load(View(b));
    long long n = 0;
    for (int i = 1; i <= a.FrameCount(); ++i)
        n += std::int64_t(a.Frame(i).Width) * a.Frame(i).Height;
    return n;
}

// Every frame decoded into the strip and composed: what the control does
// with a loaded GIF before it can play it.
void Ours(benchmark::State &state, const std::vector<QByteArray> &files)
{
    anigif::Animation a;
    for (auto _ : state)
        for (const QByteArray &b : files) {
            a.Load(View(b));
            a.BuildRest();
            for (int n = 1; n <= a.FrameCount(); ++n)
                benchmark::DoNotOptimize(a.Compose(n));
        }
}

void Qt(benchmark::State &state, const std::vector<QByteArray> &files)
{
    for (auto _ : state)
        for (const QByteArray &b : files) {
            QBuffer buffer;
            buffer.setData(b);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer, "gif");
            QImage img;
            while (reader.read(&img))
                benchmark::DoNotOptimize(img.constBits());
        }
}

void Giflib(benchmark::State &state, const std::vector<QByteArray> &files)
{
    for (auto _ : state)
        for (const QByteArray &b : files) {
            std::pair<const QByteArray *, int> src{&b, 0};
            GifFileType *gif = corpus::Slurp(src);
            benchmark::DoNotOptimize(gif);
            int error = 0;
            if (gif)
                DGifCloseFile(gif, &error);
        }
}

std::vector<QByteArray> CorpusFiles()
{
    std::vector<QByteArray> out;
    for (const auto &c : Corpus())
        out.push_back(c.bytes);
    return out;
}

template <void (*F)(benchmark::State &, const std::vector<QByteArray> &)>
void OnCorpus(benchmark::State &state)
{
    const std::vector<QByteArray> files = CorpusFiles();
    F(state, files);
    long long px = 0;
    for (const auto &b : files)
        px += Pixels(b);
    state.counters["Mpx/s"] = benchmark::Counter(double(px) * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

template <void (*F)(benchmark::State &, const std::vector<QByteArray> &)>
void OnWildTile(benchmark::State &state)
{
    F(state, {WildTile()});
    state.counters["Mpx/s"] =
        benchmark::Counter(double(Pixels(WildTile())) * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

BENCHMARK(OnCorpus<Ours>)->Name("Corpus/Ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(OnCorpus<Qt>)->Name("Corpus/QtReader")->Unit(benchmark::kMicrosecond);
BENCHMARK(OnCorpus<Giflib>)->Name("Corpus/DGifSlurp")->Unit(benchmark::kMicrosecond);
BENCHMARK(OnWildTile<Ours>)->Name("WildTile/Ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(OnWildTile<Qt>)->Name("WildTile/QtReader")->Unit(benchmark::kMicrosecond);
BENCHMARK(OnWildTile<Giflib>)->Name("WildTile/DGifSlurp")->Unit(benchmark::kMicrosecond);

// One expiry of the frame timer on the wild-tile animation: the next frame
// composed, the control repainted (hidden here, as in a test run), the timer
// re-armed. Counts the heap allocations made per advance.
void FrameAdvance(benchmark::State &state)
{
    ucAniGIF c;
    ManualTimer *timer = DriveByHand(c);
    c.SetDelayAnimation(0);
    c.LoadAnimatedGIF_Array(WildTile());
    timer->starts.reserve(1 << 26);
    long before = 0, count = 0;
    for (auto _ : state) {
        before = allocations.load();
        timer->Fire();
        count += allocations.load() - before;
    }
    state.counters["allocs/advance"] = double(count) / double(state.iterations());
}
BENCHMARK(FrameAdvance)->Unit(benchmark::kNanosecond);

} // namespace

void *operator new(std::size_t n)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void *p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept
{
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}
