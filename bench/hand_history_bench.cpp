// The hand history at the end of a long session: 19 hands in the file, the
// 20th saved; one hand loaded back for the hero board. For scale, the same
// keys read and written one file access each. Then the longest hand a file
// can make the loader read: every list at its bound of 1024 items, as a
// damaged or foreign file may claim.
#include "results/hand_history.h"
#include "table/gbk.h"
#include "table/ini_file.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// A sheet as the settlement fills it: a dozen lines per player, a few in
// each lower box.
SheetPage Sheet(int hand)
{
    SheetPage page;
    for (int i = 0; i < 4; ++i) {
        page.names[std::size_t(i)] = QStringLiteral("玩家%1号").arg(i);
        page.picIndex[std::size_t(i)] = QString::number((hand + i) % 20);
        page.foreColor[std::size_t(i)] = 0x0000FF * (i + 1);
    }
    for (int j = 0; j < 8; ++j) {
        const int items = j < 4 ? 12 : 3;
        for (int k = 0; k < items; ++k)
            page.lists[std::size_t(j)].append(QStringLiteral("第%1局 清一色 杠上开花 +%2").arg(hand).arg(k * 8));
    }
    return page;
}

class History {
public:
    History()
    {
        file.INIFileName(dir.filePath(QStringLiteral("info.qv")));
        for (int n = 1; n <= 19; ++n)
            HandHistory::Save(file, n, Sheet(n));
        QFile f(file.INIFileName());
        f.open(QIODevice::ReadOnly);
        nineteen = f.readAll();
    }

    void Reset() const
    {
        QFile f(file.INIFileName());
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(nineteen);
    }

    QTemporaryDir dir;
    classIniFile file;
    QByteArray nineteen;
};

QList<QPair<QString, QString>> KeysOf(int hand)
{
    // The keys and values a save writes, taken from a file holding only it.
    QTemporaryDir dir;
    classIniFile one;
    one.INIFileName(dir.filePath(QStringLiteral("one.qv")));
    HandHistory::Save(one, hand, Sheet(hand));
    QFile f(one.INIFileName());
    f.open(QIODevice::ReadOnly);
    QList<QPair<QString, QString>> keys;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QByteArray value = line.mid(eq + 1).trimmed();
        keys.append({QString::fromLatin1(line.left(eq)),
                     Gbk::Decode({reinterpret_cast<const std::uint8_t *>(value.constData()), std::size_t(value.size())})});
    }
    return keys;
}

void SaveTwentiethHand(benchmark::State &state)
{
    History history;
    const SheetPage sheet = Sheet(20);
    for (auto _ : state) {
        state.PauseTiming();
        history.Reset();
        state.ResumeTiming();
        benchmark::DoNotOptimize(HandHistory::Save(history.file, 20, sheet));
    }
    state.counters["bytes"] = double(history.nineteen.size());
}
BENCHMARK(SaveTwentiethHand)->Unit(benchmark::kMicrosecond);

void SaveTwentiethHandKeyByKey(benchmark::State &state)
{
    History history;
    const QList<QPair<QString, QString>> keys = KeysOf(20);
    for (auto _ : state) {
        state.PauseTiming();
        history.Reset();
        state.ResumeTiming();
        for (const auto &[key, value] : keys)
            benchmark::DoNotOptimize(history.file.WriteIniKey(QStringLiteral("juNum:20"), key, value));
    }
    state.counters["keys"] = double(keys.size());
}
BENCHMARK(SaveTwentiethHandKeyByKey)->Unit(benchmark::kMillisecond);

void LoadHand(benchmark::State &state)
{
    History history;
    HandHistory::Save(history.file, 20, Sheet(20));
    const int n = int(state.range(0));
    for (auto _ : state) {
        SheetPage page;
        HandHistory::Load(history.file, n, page);
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(LoadHand)->Arg(1)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);

void LoadHandKeyByKey(benchmark::State &state)
{
    History history;
    const QList<QPair<QString, QString>> keys = KeysOf(10);
    for (auto _ : state) {
        for (const auto &[key, value] : keys)
            benchmark::DoNotOptimize(history.file.GetIniKey(QStringLiteral("juNum:10"), key));
    }
    state.counters["keys"] = double(keys.size());
}
BENCHMARK(LoadHandKeyByKey)->Unit(benchmark::kMillisecond);

// Every list at the loader's bound.
SheetPage LongestSheet()
{
    SheetPage page = Sheet(1);
    for (QStringList &list : page.lists) {
        list.clear();
        for (int k = 0; k < 1024; ++k)
            list.append(QStringLiteral("第%1项 +%2").arg(k).arg(k * 8));
    }
    return page;
}

void SaveLongestHand(benchmark::State &state)
{
    History history;
    const SheetPage sheet = LongestSheet();
    for (auto _ : state) {
        state.PauseTiming();
        history.Reset();
        state.ResumeTiming();
        benchmark::DoNotOptimize(HandHistory::Save(history.file, 20, sheet));
    }
}
BENCHMARK(SaveLongestHand)->Unit(benchmark::kMillisecond);

void LoadLongestHand(benchmark::State &state)
{
    History history;
    HandHistory::Save(history.file, 20, LongestSheet());
    for (auto _ : state) {
        SheetPage page;
        HandHistory::Load(history.file, 20, page);
        benchmark::DoNotOptimize(page);
    }
    state.counters["items"] = 8 * 1024;
}
BENCHMARK(LoadLongestHand)->Unit(benchmark::kMicrosecond);

} // namespace
