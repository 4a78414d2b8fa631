#include "results/hand_history.h"

#include "table/gbk.h"
#include "table/ini_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace HandHistory {

namespace {

// No sheet list comes near this; a damaged or foreign file that claims more
// is read up to here, so that it can never make the reader allocate or loop
// without end.
constexpr int kMaxItems = 1024;

// The names are ASCII, so their GBK bytes are their characters.
std::string Section(int n)
{
    return "juNum:" + std::to_string(n);
}

// "name( 2 )": the blanks inside the parentheses belong to the key. A load
// finds these names by their form (Slot below), in lower case.
std::string Indexed(std::string_view name, int i)
{
    return std::string(name) + "( " + std::to_string(i) + " )";
}

std::string NameKey(int i)
{
    return Indexed("name", i);
}

std::string PicIndexKey(int i)
{
    return Indexed("PicIndex", i);
}

std::string CountKey(int j)
{
    return Indexed("count", j);
}

std::string ColorKey(int k)
{
    return CountKey(k) + " ForeColor";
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

// What a save writes, in order, in GBK: the names and avatar numbers, each
// list's item count and items, the upper lists' colours.
class Entries {
public:
    explicit Entries(const SheetPage &page)
    {
        for (int i = 0; i < 4; ++i) {
            Add(NameKey(i), page.names[std::size_t(i)]);
            Add(PicIndexKey(i), page.picIndex[std::size_t(i)]);
        }
        for (int j = 0; j < 8; ++j) {
            const QStringList &list = page.lists[std::size_t(j)];
            Add(CountKey(j), QString::number(list.size()));
            for (qsizetype k = 0; k < list.size(); ++k)
                Add(Indexed(CountKey(j), int(k)), list[k]);
        }
        for (int k = 0; k < 4; ++k)
            Add(ColorKey(k), QString::number(page.foreColor[std::size_t(k)]));
        entries_.reserve(bytes_.size());
        for (const auto &[key, value] : bytes_)
            entries_.push_back({key, value});
    }

    std::span<const Ini::KeyValue> List() const { return entries_; }

private:
    void Add(std::string key, const QString &value) { bytes_.emplace_back(std::move(key), Gbk::Encode(value)); }

    std::vector<std::pair<std::string, std::string>> bytes_;
    std::vector<Ini::KeyValue> entries_;
};

// Where each value of a sheet stands, found in one pass over the hand's
// section: a load then takes every list item from its place instead of
// looking up "count( j )( k )" by name, up to 8 x 1024 times. The values are
// views into the document, ended at their zero byte; none where the section
// has no such key.
using Value = std::optional<std::string_view>;
struct SheetKeys {
    std::array<Value, 4> names, picIndex, colors;
    std::array<Value, 8> counts;
    std::array<std::vector<Value>, 8> items;
};

// `word` (lower case ASCII) at the front of `name`, as a look-up matches
// names: ASCII letters in either case.
bool Take(std::string_view &name, std::string_view word)
{
    if (name.size() < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = name[i];
        if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != word[i])
            return false;
    }
    name.remove_prefix(word.size());
    return true;
}

// "( i )" at the front of `name` with i below `limit`, written as the save
// writes a number (no sign, no leading zero): no other name is ever asked for.
std::optional<int> TakeIndex(std::string_view &name, int limit)
{
    std::string_view rest = name;
    if (!Take(rest, "( "))
        return std::nullopt;
    std::size_t digits = 0;
    while (digits < rest.size() && digits < 5 && rest[digits] >= '0' && rest[digits] <= '9')
        ++digits;
    if (digits == 0 || (digits > 1 && rest[0] == '0'))
        return std::nullopt;
    int i = 0;
    std::from_chars(rest.data(), rest.data() + digits, i);
    rest.remove_prefix(digits);
    if (i >= limit || !Take(rest, " )"))
        return std::nullopt;
    name = rest;
    return i;
}

// The slot of one name; null for a name a load never asks for. Names are
// matched as a look-up matches them, so that each slot has one name.
Value *Slot(SheetKeys &keys, std::string_view name)
{
    if (Take(name, "name")) {
        const auto i = TakeIndex(name, 4);
        return i && name.empty() ? &keys.names[std::size_t(*i)] : nullptr;
    }
    if (Take(name, "picindex")) {
        const auto i = TakeIndex(name, 4);
        return i && name.empty() ? &keys.picIndex[std::size_t(*i)] : nullptr;
    }
    if (!Take(name, "count"))
        return nullptr;
    const auto j = TakeIndex(name, 8);
    if (!j)
        return nullptr;
    if (name.empty())
        return &keys.counts[std::size_t(*j)];
    if (Take(name, " forecolor"))
        return name.empty() && *j < 4 ? &keys.colors[std::size_t(*j)] : nullptr;
    const auto k = TakeIndex(name, kMaxItems);
    if (!k || !name.empty())
        return nullptr;
    std::vector<Value> &items = keys.items[std::size_t(*j)];
    if (items.size() <= std::size_t(*k))
        items.resize(std::size_t(*k) + 1);
    return &items[std::size_t(*k)];
}

// Hand n of the document; the first line of a name wins, as in a look-up.
SheetKeys KeysOf(const Ini::IniDocument &doc, int n)
{
    SheetKeys keys;
    Ini::ForEachKey(doc, Section(n), [&keys](std::string_view name, std::string_view value) {
        if (Value *slot = Slot(keys, name); slot && !*slot)
            *slot = Ini::UpToZero(value);
    });
    return keys;
}

QString Text(const Value &value)
{
    return Ini::ValueText(value.value_or(std::string_view()));
}

void LoadKeys(const SheetKeys &keys, SheetPage &page)
{
    for (std::size_t i = 0; i < 4; ++i) {
        page.names[i] = Text(keys.names[i]);
        page.picIndex[i] = Text(keys.picIndex[i]);
    }

    for (std::size_t j = 0; j < 8; ++j) {
        const std::optional<int> count = ReadCount(Text(keys.counts[j]));
        if (!count)
            return;
        const std::vector<Value> &saved = keys.items[j];
        QStringList items;
        items.reserve(*count);
        for (std::size_t k = 0; k < std::size_t(*count); ++k) {
            const QString item = k < saved.size() ? Text(saved[k]) : QString();
            items.append(item.isEmpty() ? QStringLiteral(" ") : item);
        }
        page.lists[j] = std::move(items);
    }

    for (std::size_t k = 0; k < 4; ++k) {
        bool ok = false;
        const int color = Text(keys.colors[k]).toInt(&ok);
        if (ok)
            page.foreColor[k] = color;
    }
}

} // namespace

bool Save(classIniFile &file, int n, const SheetPage &page)
{
    return file.WriteGbkKeys(Section(n), Entries(page).List());
}

bool Save(Ini::IniDocument &doc, int n, const SheetPage &page)
{
    return Ini::WriteProfileStrings(doc, Section(n), Entries(page).List());
}

void Load(const classIniFile &file, int n, SheetPage &page)
{
    if (n == 0)
        return;
    Load(file.Document(), n, page);
}

void Load(const Ini::IniDocument &doc, int n, SheetPage &page)
{
    if (n == 0)
        return;
    LoadKeys(KeysOf(doc, n), page);
}

} // namespace HandHistory
