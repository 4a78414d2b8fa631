// Arbitrary bytes as the hand history file: several hands are loaded from
// it, then one hand is saved into it and must load back exactly. The bytes
// go through the same parse, index and write as the file's; the file's own
// reading and replacing is tested on real files by the unit tests.
#include "results/hand_history.h"
#include "table/ini_file.h"

#include <cstddef>
#include <cstdint>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Ini::IniDocument doc = Ini::Parse({data, size});
    const IniSnapshot history(doc);

    // The first byte names a hand; a file as the program writes it starts
    // with hand 1. Numbers no hand has change nothing or leave the page empty.
    const int last = size > 0 ? int(data[0] % 16) : 0;
    for (int n : {0, 1, last, 100, -1}) {
        SheetPage page = Stale();
        HandHistory::Load(history, n, page);
        for (const QStringList &list : page.lists)
            Check(list.size() <= 1024);
        if (n == 0)
            Check(Same(page, Stale()));
        if (n == last) {
            SheetPage again = Stale();
            HandHistory::Load(history, n, again);
            Check(Same(page, again));
        }
    }

    const int n = last + 1;
    if (HandHistory::Save(doc, n, Written())) {
        SheetPage page = Stale();
        HandHistory::Load(IniSnapshot(doc), n, page);
        Check(Same(page, Written()));
    }
    return 0;
}
