// Arbitrary bytes as the hand history file: several hands are loaded from
// it (one of them checked against a reading key by key), then one hand is
// saved into it and must load back exactly. The bytes
// go through the same parse, index and write as the file's; the file's own
// reading and replacing is tested on real files by the unit tests.
#include "results/hand_history.h"
#include "table/ini_file.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

bool Same(const SheetPage &a, const SheetPage &b)
{
    return a.names == b.names && a.picIndex == b.picIndex && a.lists == b.lists && a.foreColor == b.foreColor;
}

SheetPage Stale()
{
    SheetPage page;
    page.names.fill(QStringLiteral("stale"));
    page.lists.fill(QStringList(3, QStringLiteral("stale")));
    page.foreColor.fill(7);
    return page;
}

SheetPage Written()
{
    SheetPage page;
    page.names = {QStringLiteral("东风"), QStringLiteral("b"), QString(), QStringLiteral("北")};
    page.picIndex = {QStringLiteral("0"), QStringLiteral("19"), QString(), QStringLiteral("5")};
    page.lists[0] = {QStringLiteral("自摸 +8"), QStringLiteral("x")};
    page.lists[5] = {QStringLiteral("y")};
    page.foreColor = {255, -1, 0, 0x7FFFFFFF};
    return page;
}

// The loader finds the keys of a hand by their form in one pass; here the
// same hand is read key by key, each asked for by name as the file's
// GetIniKey answers it (from an index of the hand's section; the names are
// ASCII, their GBK bytes), which is what
// the loader stands in for. Of each list the first items and the last are
// compared, which covers numbers of every length.
void CheckKeyByKey(const Ini::IniDocument &doc, int n, const SheetPage &page)
{
    const Ini::SectionIndex ini(doc, "juNum:" + std::to_string(n));
    const auto get = [&](const std::string &key) {
        return Ini::ValueText(ini.Find(key).value_or(std::string_view()));
    };
    const auto indexed = [](const std::string &name, int i) { return name + "( " + std::to_string(i) + " )"; };
    const SheetPage stale = Stale();
    for (int i = 0; i < 4; ++i) {
        Check(page.names[std::size_t(i)] == get(indexed("name", i)));
        Check(page.picIndex[std::size_t(i)] == get(indexed("PicIndex", i)));
    }
    bool complete = true;
    for (int j = 0; j < 8; ++j) {
        const std::string list = indexed("count", j);
        const QStringList &got = page.lists[std::size_t(j)];
        bool ok = false;
        const double count = get(list).toDouble(&ok);
        if (!complete || !ok || !std::isfinite(count) || count < 0) {
            complete = false;
            Check(got == stale.lists[std::size_t(j)]);
            continue;
        }
        Check(got.size() == qsizetype(std::min(std::floor(count), 1024.0)));
        for (qsizetype k = 0; k < got.size(); ++k) {
            if (k >= 12 && k + 1 < got.size())
                k = got.size() - 1;
            const QString item = get(indexed(list, int(k)));
            Check(got[k] == (item.isEmpty() ? QStringLiteral(" ") : item));
        }
    }
    for (int k = 0; k < 4; ++k) {
        bool ok = false;
        const int color = get(indexed("count", k) + " ForeColor").toInt(&ok);
        Check(page.foreColor[std::size_t(k)] == (complete && ok ? color : stale.foreColor[std::size_t(k)]));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Ini::IniDocument doc = Ini::Parse({data, size});

    // The first byte names a hand; a file as the program writes it starts
    // with hand 1. Numbers no hand has change nothing or leave the page empty.
    const int last = size > 0 ? int(data[0] % 16) : 0;
    for (int n : {0, 1, last, 100, -1}) {
        SheetPage page = Stale();
        HandHistory::Load(doc, n, page);
        for (const QStringList &list : page.lists)
            Check(list.size() <= 1024);
        if (n == 0)
            Check(Same(page, Stale()));
        if (n == last && n != 0)
            CheckKeyByKey(doc, n, page);
    }

    const int n = last + 1;
    if (HandHistory::Save(doc, n, Written())) {
        SheetPage page = Stale();
        HandHistory::Load(doc, n, page);
        Check(Same(page, Written()));
    }
    return 0;
}
