// Building the settlement sheet's text from four result rows: a busy hand
// (self-draw, kongs on every seat, horses, doubled dice, plug-in lines).
#include "results/settlement_sheet.h"
#include "results/sheet_fit.h"

#include <benchmark/benchmark.h>

#include <QListWidget>

#include <array>
#include <memory>

namespace {

Total::SheetInput BusyHand()
{
    Total::SheetInput in;
    for (std::size_t v = 0; v < 4; ++v) {
        Total::ResultRow &r = in.rows[v];
        r.Stake = 100;
        r.UnitFlag = 1;
        r.GangCount = 4;
        for (int k = 0; k < 4; ++k)
            r.Gangs[std::size_t(k)] = {1 + k % 3, 0x41 + k, 1 << k};
        r.Base = v == 1 ? 12 : -4;
        r.Horse1Units = v == 1 ? 3 : -1;
        r.Final = v == 1 ? 1500 : -500;
        in.amount[v] = double(r.Final);
        in.handScore[v] = r.Final;
        in.cashText[v] = QStringLiteral("66000金币");
        in.names[v] = QStringLiteral("玩家%1").arg(v);
        in.propLines[v] = QStringLiteral("道具加分00000255|翻倍卡&h0000FF");
    }
    in.rows[1].Won = in.rows[1].ZiMo = in.rows[1].Horse1 = true;
    in.rows[1].Horse1Cell = 1;
    in.seatMask = {1, 8, 4, 2};
    in.diceDouble = 1;
    in.difenText = QStringLiteral("2");
    in.winnerNote = QStringLiteral("硬胡 自摸");
    return in;
}

void BuildSheet(benchmark::State &state)
{
    const Total::SheetInput in = BusyHand();
    for (auto _ : state)
        benchmark::DoNotOptimize(Total::BuildSheet(in));
}
BENCHMARK(BuildSheet);

// Fitting a busy sheet into the Score window's four columns: the font
// size that keeps every line whole and the sheet in view; on the large
// table and on the small one, where it takes the tight rows.
void FitSheet(benchmark::State &state)
{
    const Total::Sheet sheet = Total::BuildSheet(BusyHand());
    std::array<std::unique_ptr<QListWidget>, 4> owned;
    std::array<QListWidget *, 4> lists{};
    for (std::size_t v = 0; v < 4; ++v) {
        owned[v] = std::make_unique<QListWidget>();
        owned[v]->resize(int(state.range(0)), int(state.range(1)));
        lists[v] = owned[v].get();
    }
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t v = 0; v < 4; ++v) {
            lists[v]->clear();
            lists[v]->addItems(sheet.upper[v]);
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(SheetFit::FitLines(lists));
    }
}
BENCHMARK(FitSheet)->Args({146, 326})->Args({113, 254});

} // namespace
