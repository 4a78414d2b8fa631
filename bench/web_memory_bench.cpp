// Resident memory of the table client with its web pages: the table window
// at start-up and idle without a page, then once the login answer's page and
// the shuffle page have loaded, and idle after that. The web engine runs
// helper processes of its own; their memory is counted apart ("engine").
//
// A counter report, not a timing: run once, e.g.
//   bench/web_memory_bench --benchmark_counters_tabular=true
// (offscreen by default; under xvfb-run with QT_QPA_PLATFORM=xcb for a real
// window).
#include "link/commands.h"
#include "link/dispatcher.h"
#include "link/frame_io.h"
#include "loopback.h"
#include "page_server.h"
#include "test_client.h"
#include "window/main_form.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <unistd.h>

#include <map>
#include <set>

namespace {

constexpr double kMiB = 1024.0 * 1024.0;

// A "Name:   N kB" line of a /proc file of one process, in bytes; 0 when
// the process is gone.
double KbField(int pid, const char *file, const char *name)
{
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+) kB").arg(QLatin1String(name)),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = line.match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? m.captured(1).toDouble() * 1024.0 : 0;
}

bool IsPageServer(int pid)
{
    QFile f(QStringLiteral("/proc/%1/comm").arg(pid));
    return f.open(QIODevice::ReadOnly) && f.readAll().startsWith("python");
}

// The resident memory of this process and, apart, of the engine's helper
// processes (all descendants but the page server). Their RSS counts the
// pages they share once in each; the proportional share (PSS) does not.
struct Rss {
    double self = 0, engine = 0, enginePss = 0;
};

Rss Measure()
{
    std::map<int, std::set<int>> children;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const int pid = entry.toInt(&isPid);
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // The parent's id is the second field after the closing parenthesis
        // of the program's name.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> after = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (after.size() > 1)
            children[after[1].toInt()].insert(pid);
    }
    Rss r;
    r.self = KbField(getpid(), "status", "VmRSS");
    std::vector<int> open{getpid()};
    while (!open.empty()) {
        const int pid = open.back();
        open.pop_back();
        for (int child : children[pid]) {
            if (IsPageServer(child))
                continue;
            r.engine += KbField(child, "status", "VmRSS");
            r.enginePss += KbField(child, "smaps_rollup", "Pss");
            open.push_back(child);
        }
    }
    return r;
}

void Report(benchmark::State &state, const char *moment, Rss r)
{
    state.counters[std::string(moment) + "_client_MiB"] = r.self / kMiB;
    state.counters[std::string(moment) + "_engine_MiB"] = r.engine / kMiB;
    state.counters[std::string(moment) + "_engine_pss_MiB"] = r.enginePss / kMiB;
}

void Idle(int ms)
{
    WaitUntil([] { return false; }, ms);
}

// The one order that makes sense in a process: the engine, once started,
// stays for the rest of it.
void BM_TableWindowMemory(benchmark::State &state)
{
    for (auto _ : state) {
        PageServer pages;
        if (!pages.Port()) {
            state.SkipWithError("the page server did not start");
            return;
        }
        TestClient t;
        MainForm &f = *t.c().form;
        f.Form_Load(QStringLiteral("alice$pw$127.0.0.1$1$一号桌$9$$$$$0$$$0$0$"));
        Idle(500);
        Report(state, "1_startup_no_page", Measure());
        Idle(3000);
        Report(state, "2_idle_no_page", Measure());

        int loaded = 0;
        QObject::connect(f.WebBrowser1, &platform::WebView::DocumentComplete, [&] { ++loaded; });
        QObject::connect(f.WebBrowser2, &platform::WebView::DocumentComplete, [&] { ++loaded; });
        RawFrame answer;
        answer.Cmd(CMD_LOGIN).Set(15, {1});
        const QByteArray address = pages.Address(QStringLiteral("bird.html")).toLatin1();
        for (qsizetype i = 0; i < address.size(); ++i)
            answer.Set(16 + int(i), {std::uint8_t(address[i])});
        RawFrame shuffle;
        shuffle.Cmd(CMD_CONTINUE).Set(11, {1}).Set(13, {1}).Set(15, {0});
        Arrive(t.c(), {answer.bytes, shuffle.bytes});
        for (int i = 0; i < 2; ++i) {
            General::ReceiveFrame(t.c());
            General::DispatchCommand(t.c());
        }
        if (!WaitUntil([&] { return loaded >= 2; }, 60000)) {
            state.SkipWithError("the pages did not load");
            return;
        }
        Idle(500);
        Report(state, "3_pages_loaded", Measure());
        Idle(3000);
        Report(state, "4_idle_with_pages", Measure());
    }
}
BENCHMARK(BM_TableWindowMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
