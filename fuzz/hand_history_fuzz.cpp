// Arbitrary bytes as the hand history file: several hands are loaded from
// it, then one hand is saved into it and must load back exactly.
#include "results/hand_history.h"
#include "table/ini_file.h"

#include <QFile>
#include <QTemporaryDir>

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
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("info.qv"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    classIniFile history;
    history.INIFileName(path);

    const int last = size > 0 ? int(data[0] % 16) : 0;
    for (int n : {0, 1, 2, 3, last, 100, -1}) {
        SheetPage page = Stale();
        HandHistory::Load(history, n, page);
        for (const QStringList &list : page.lists)
            Check(list.size() <= 1024);
        if (n == 0)
            Check(Same(page, Stale()));
        SheetPage again = Stale();
        HandHistory::Load(history, n, again);
        Check(Same(page, again));
    }

    const int n = last + 1;
    if (HandHistory::Save(history, n, Written())) {
        SheetPage page = Stale();
        HandHistory::Load(history, n, page);
        Check(Same(page, Written()));
    }
    return 0;
}
