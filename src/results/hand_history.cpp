#include "results/hand_history.h"

#include "table/ini_file.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace HandHistory {

namespace {

// No sheet list comes near this; a damaged or foreign file that claims more
// is read up to here, so that it can never make the reader allocate or loop
// without end.
constexpr int kMaxItems = 1024;

QString Section(int n)
{
    return QStringLiteral("juNum:") + QString::number(n);
}

// "name( 2 )": the blanks inside the parentheses belong to the key.
QString Indexed(const QString &name, int i)
{
    // Built in place: a sheet's load asks for a key per item.
    QString key;
    key.reserve(name.size() + 16);
    key += name;
    key += u"( ";
    key += QString::number(i);
    key += u" )";
    return key;
}

QString NameKey(int i)
{
    return Indexed(QStringLiteral("name"), i);
}

QString PicIndexKey(int i)
{
    return Indexed(QStringLiteral("PicIndex"), i);
}

QString CountKey(int j)
{
    return Indexed(QStringLiteral("count"), j);
}

QString ItemKey(int j, int k)
{
    return Indexed(CountKey(j), k);
}

QString ColorKey(int k)
{
    return CountKey(k) + QStringLiteral(" ForeColor");
}

// The saved count rounded down; nothing when it is not a count at all (not
// a number, not finite, below zero), which ends the load as a missing count
// does.
std::optional<int> ReadCount(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0)
        return std::nullopt;
    return int(std::min(std::floor(value), double(kMaxItems)));
}

QList<QPair<QString, QString>> Keys(const SheetPage &page)
{
    QList<QPair<QString, QString>> keys;
    for (int i = 0; i < 4; ++i) {
        keys.append({NameKey(i), page.names[std::size_t(i)]});
        keys.append({PicIndexKey(i), page.picIndex[std::size_t(i)]});
    }
    for (int j = 0; j < 8; ++j) {
        const QStringList &list = page.lists[std::size_t(j)];
        keys.append({CountKey(j), QString::number(list.size())});
        for (qsizetype k = 0; k < list.size(); ++k)
            keys.append({ItemKey(j, int(k)), list[k]});
    }
    for (int k = 0; k < 4; ++k)
        keys.append({ColorKey(k), QString::number(page.foreColor[std::size_t(k)])});
    return keys;
}

} // namespace

bool Save(classIniFile &file, int n, const SheetPage &page)
{
    return file.WriteIniKeys(Section(n), Keys(page));
}

bool Save(Ini::IniDocument &doc, int n, const SheetPage &page)
{
    return Ini::WriteKeys(doc, Section(n), Keys(page));
}

void Load(const classIniFile &file, int n, SheetPage &page)
{
    if (n == 0)
        return;
    Load(file.Snapshot(), n, page);
}

void Load(const IniSnapshot &ini, int n, SheetPage &page)
{
    if (n == 0)
        return;
    const QString section = Section(n);

    for (int i = 0; i < 4; ++i) {
        page.names[std::size_t(i)] = ini.GetIniKey(section, NameKey(i));
        page.picIndex[std::size_t(i)] = ini.GetIniKey(section, PicIndexKey(i));
    }

    for (int j = 0; j < 8; ++j) {
        const std::optional<int> count = ReadCount(ini.GetIniKey(section, CountKey(j)));
        if (!count)
            return;
        QStringList items;
        items.reserve(*count);
        const QString list = CountKey(j);
        for (int k = 0; k < *count; ++k) {
            const QString item = ini.GetIniKey(section, Indexed(list, k));
            items.append(item.isEmpty() ? QStringLiteral(" ") : item);
        }
        page.lists[std::size_t(j)] = std::move(items);
    }

    for (int k = 0; k < 4; ++k) {
        bool ok = false;
        const int color = ini.GetIniKey(section, ColorKey(k)).toInt(&ok);
        if (ok)
            page.foreColor[std::size_t(k)] = color;
    }
}

} // namespace HandHistory
