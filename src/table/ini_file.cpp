#include "table/ini_file.h"

#include "table/gbk.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace Ini {
namespace {

constexpr std::string_view kCrLf = "\r\n";

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// ASCII letters match either case; a double-byte character matches only
// itself (its trail byte may look like an ASCII letter and must not be
// folded). A byte of 0x80 or more starts two bytes, as the GBK decoder sees it.
bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size();) {
        if (static_cast<unsigned char>(a[i]) >= 0x80) {
            const std::size_t n = std::min<std::size_t>(2, a.size() - i);
            if (a.substr(i, n) != b.substr(i, n))
                return false;
            i += n;
            continue;
        }
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
        ++i;
    }
    return true;
}

// The end of the longest prefix of `s` of at most `limit` bytes that does not
// split a double-byte character.
std::size_t CutAt(std::string_view s, std::size_t limit)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t n = static_cast<unsigned char>(s[i]) >= 0x80 && i + 1 < s.size() ? 2 : 1;
        if (i + n > limit)
            break;
        i += n;
    }
    return i;
}

bool HasLineBreak(std::string_view s)
{
    return s.find_first_of("\r\n") != std::string_view::npos;
}

// A key name that cannot change the file's structure once written as the
// start of a "key=value" line.
bool AcceptableKey(std::string_view name)
{
    return !name.empty() && !HasLineBreak(name) && name.front() != '[' && name.front() != ';' &&
           name.find('=') == std::string_view::npos;
}

// `s` at the end of `out`, each line break (CR LF, CR or LF) as one blank.
void AppendFlattened(std::string &out, std::string_view s)
{
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' || s[i] == '\n') {
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
                ++i;
            out += ' ';
        } else {
            out += s[i];
        }
    }
}

} // namespace

std::optional<std::size_t> FindHeader(const IniDocument &doc, std::string_view section)
{
    section = Trim(UpToZero(section));
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
        // Only a header matters, and a header starts with '[' after its
        // blanks.
        const std::string_view t = Trim(doc.lines[i].text);
        if (t.empty() || t.front() != '[')
            continue;
        const LineView v = Classify(doc.lines[i].text);
        if (v.kind == LineKind::Section && SameName(v.name, section))
            return i;
    }
    return std::nullopt;
}

namespace {

// The lines of the first section named `section`: [header + 1, end).
struct Range {
    std::size_t header = 0, begin = 0, end = 0;
};

std::size_t SectionEnd(const IniDocument &doc, std::size_t begin)
{
    std::size_t i = begin;
    while (i < doc.lines.size() && Classify(doc.lines[i].text).kind != LineKind::Section)
        ++i;
    return i;
}

std::optional<Range> FindSection(const IniDocument &doc, std::string_view section)
{
    const std::optional<std::size_t> header = FindHeader(doc, section);
    if (!header)
        return std::nullopt;
    return Range{*header, *header + 1, SectionEnd(doc, *header + 1)};
}

// A new line goes after the last one; that one needs a line end first.
void EndLastLine(IniDocument &doc)
{
    if (!doc.lines.empty() && doc.lines.back().eol.empty())
        doc.lines.back().eol = kCrLf;
}

} // namespace

std::string_view UpToZero(std::string_view s)
{
    return s.substr(0, s.find('\0'));
}

IniDocument Parse(std::span<const std::uint8_t> bytes)
{
    IniDocument doc;
    const std::string_view all(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    std::size_t count = 1;
    for (std::size_t lf = all.find('\n'); lf != std::string_view::npos; lf = all.find('\n', lf + 1))
        ++count;
    doc.lines.reserve(count);
    std::size_t at = 0;
    while (at < all.size()) {
        const std::size_t lf = all.find('\n', at);
        Line line;
        if (lf == std::string_view::npos) {
            line.text = all.substr(at);
            at = all.size();
        } else {
            std::size_t end = lf;
            if (end > at && all[end - 1] == '\r') {
                --end;
                line.eol = kCrLf;
            } else {
                line.eol = "\n";
            }
            line.text = all.substr(at, end - at);
            at = lf + 1;
        }
        doc.lines.push_back(std::move(line));
    }
    return doc;
}

std::string Serialize(const IniDocument &doc)
{
    std::size_t size = 0;
    for (const Line &line : doc.lines)
        size += line.text.size() + line.eol.size();
    std::string out;
    out.reserve(size);
    for (const Line &line : doc.lines) {
        out += line.text;
        out += line.eol;
    }
    return out;
}

LineView Classify(std::string_view line)
{
    LineView v;
    const std::string_view t = Trim(line);
    if (t.empty()) {
        v.kind = LineKind::Blank;
        return v;
    }
    if (t.front() == ';') {
        v.kind = LineKind::Comment;
        return v;
    }
    if (t.front() == '[') {
        // The last ']' closes the name, so a name holding ']' (typed, or as
        // the second byte of a double-byte character) reads back whole.
        const std::size_t close = t.rfind(']');
        if (close != std::string_view::npos && close > 0) {
            v.kind = LineKind::Section;
            v.name = Trim(t.substr(1, close - 1));
            return v;
        }
    }
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
        v.kind = LineKind::Other;
        return v;
    }
    v.kind = LineKind::Key;
    v.name = Trim(line.substr(0, eq));
    std::size_t valueAt = eq + 1;
    while (valueAt < line.size() && IsBlank(line[valueAt]))
        ++valueAt;
    v.valueAt = valueAt;
    std::string_view value = Trim(line.substr(valueAt));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    v.value = value;
    return v;
}

std::size_t NameHash::operator()(std::string_view name) const noexcept
{
    // FNV-1a over the name as SameName sees it: ASCII letters lowered, the
    // two bytes of a double-byte character as they are.
    std::uint64_t h = 14695981039346656037ull;
    const auto mix = [&h](char c) { h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull; };
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (static_cast<unsigned char>(name[i]) >= 0x80) {
            mix(name[i]);
            if (i + 1 < name.size())
                mix(name[++i]);
            continue;
        }
        mix(AsciiLower(name[i]));
    }
    return std::size_t(h);
}

bool NameEqual::operator()(std::string_view a, std::string_view b) const noexcept
{
    return SameName(a, b);
}

SectionIndex::SectionIndex(const IniDocument &doc, std::string_view section)
{
    ForEachKey(doc, section, [this](std::string_view name, std::string_view value) { Add(name, value); });
    Seal();
}

void SectionIndex::Add(std::string_view name, std::string_view value)
{
    // A name holding a zero byte can never be asked for.
    if (name.empty() || name.find('\0') != std::string_view::npos)
        return;
    value = UpToZero(value);
    entries_.push_back({NameHash{}(name), entries_.size(), bytes_.size(), name.size(), value.size()});
    bytes_ += name;
    bytes_ += value;
}

void SectionIndex::Seal()
{
    // By hash, and lines of the same hash in the file's order.
    std::sort(entries_.begin(), entries_.end(), [](const Entry &a, const Entry &b) {
        return a.hash != b.hash ? a.hash < b.hash : a.line < b.line;
    });
}

std::optional<std::string_view> SectionIndex::Find(std::string_view key) const
{
    key = Trim(UpToZero(key));
    if (key.empty())
        return std::nullopt;
    const std::size_t hash = NameHash{}(key);
    const std::string_view bytes = bytes_;
    auto it = std::partition_point(entries_.begin(), entries_.end(), [hash](const Entry &e) { return e.hash < hash; });
    for (; it != entries_.end() && it->hash == hash; ++it) {
        // The first line of the name.
        if (SameName(bytes.substr(it->at, it->nameSize), key))
            return bytes.substr(it->at + it->nameSize, it->valueSize);
    }
    return std::nullopt;
}

KeyIndex::KeyIndex(const IniDocument &doc)
{
    // Only the first section of a name is read; names holding a zero byte
    // can never be asked for.
    SectionIndex *current = nullptr;
    for (const Line &line : doc.lines) {
        const LineView v = Classify(line.text);
        if (v.kind == LineKind::Section) {
            current = nullptr;
            if (v.name.find('\0') == std::string_view::npos && sections_.find(v.name) == sections_.end())
                current = &sections_.emplace(std::string(v.name), SectionIndex()).first->second;
        } else if (v.kind == LineKind::Key && current) {
            current->Add(v.name, v.value);
        }
    }
    for (auto &[name, section] : sections_)
        section.Seal();
}

const SectionIndex *KeyIndex::Section(std::string_view section) const
{
    const auto found = sections_.find(Trim(UpToZero(section)));
    return found == sections_.end() ? nullptr : &found->second;
}

std::optional<std::string> KeyIndex::Lookup(std::string_view section, std::string_view key) const
{
    const SectionIndex *s = Section(section);
    const std::optional<std::string_view> value = s ? s->Find(key) : std::nullopt;
    if (!value)
        return std::nullopt;
    return std::string(*value);
}

// One lookup walks the lines once, to the key, and allocates nothing on the way;
// building an index only pays when many lookups share it.
std::optional<std::string> Lookup(const IniDocument &doc, std::string_view section, std::string_view key)
{
    section = Trim(UpToZero(section));
    key = Trim(UpToZero(key));
    if (key.empty())
        return std::nullopt;
    // Only the first section of the name counts: the next header after it
    // ends the search.
    bool inSection = false;
    for (const Line &line : doc.lines) {
        // Outside the section only a header matters, and a header starts
        // with '[' after its blanks.
        if (!inSection) {
            const std::string_view t = Trim(line.text);
            if (t.empty() || t.front() != '[')
                continue;
        }
        const LineView v = Classify(line.text);
        if (v.kind == LineKind::Section) {
            if (inSection)
                return std::nullopt;
            inSection = SameName(v.name, section);
        } else if (inSection && v.kind == LineKind::Key && SameName(v.name, key)) {
            return std::string(UpToZero(v.value));
        }
    }
    return std::nullopt;
}

namespace {

// The found value or the fallback, cut to the caller's buffer.
std::string Profile(const std::optional<std::string> &found, std::string_view fallback, std::size_t size)
{
    if (size == 0)
        return {};
    const std::string_view value = found ? std::string_view(*found) : UpToZero(fallback);
    return std::string(value.substr(0, CutAt(value, size - 1)));
}

} // namespace

std::string GetProfileString(const KeyIndex &index, std::string_view section, std::string_view key,
                             std::string_view fallback, std::size_t size)
{
    return Profile(index.Lookup(section, key), fallback, size);
}

std::string GetProfileString(const IniDocument &doc, std::string_view section, std::string_view key,
                             std::string_view fallback, std::size_t size)
{
    return Profile(Lookup(doc, section, key), fallback, size);
}

bool WriteProfileString(IniDocument &doc, std::string_view section, std::optional<std::string_view> key,
                        std::optional<std::string_view> value)
{
    section = Trim(UpToZero(section));
    if (HasLineBreak(section))
        return false;

    if (!key) {
        // Every section of that name goes, so that no later duplicate
        // shows through once the first is gone.
        std::vector<Line> kept;
        kept.reserve(doc.lines.size());
        for (std::size_t i = 0; i < doc.lines.size();) {
            const LineView v = Classify(doc.lines[i].text);
            if (v.kind == LineKind::Section && SameName(v.name, section)) {
                i = SectionEnd(doc, i + 1);
                continue;
            }
            kept.push_back(std::move(doc.lines[i]));
            ++i;
        }
        doc.lines = std::move(kept);
        return true;
    }

    if (value) {
        const KeyValue entry{*key, *value};
        return WriteProfileStrings(doc, section, std::span(&entry, 1));
    }

    const std::string_view name = Trim(UpToZero(*key));
    if (!AcceptableKey(name))
        return false;
    const auto r = FindSection(doc, section);
    if (!r)
        return true;
    std::vector<Line> kept;
    kept.reserve(doc.lines.size());
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
        if (i >= r->begin && i < r->end) {
            const LineView v = Classify(doc.lines[i].text);
            if (v.kind == LineKind::Key && SameName(v.name, name))
                continue;
        }
        kept.push_back(std::move(doc.lines[i]));
    }
    doc.lines = std::move(kept);
    return true;
}

bool WriteProfileStrings(IniDocument &doc, std::string_view section, std::span<const KeyValue> entries)
{
    section = Trim(UpToZero(section));
    if (HasLineBreak(section))
        return false;
    std::vector<std::string_view> names;
    names.reserve(entries.size());
    for (const KeyValue &entry : entries) {
        names.push_back(Trim(UpToZero(entry.key)));
        if (!AcceptableKey(names.back()))
            return false;
    }
    if (entries.empty())
        return true;

    std::optional<Range> r = FindSection(doc, section);
    // Room for every line that may be added, so that the lines move at most
    // once.
    doc.lines.reserve(doc.lines.size() + entries.size() + (r ? 0 : 1));
    if (!r) {
        EndLastLine(doc);
        doc.lines.push_back(Line{'[' + std::string(section) + ']', std::string(kCrLf)});
        r = Range{doc.lines.size() - 1, doc.lines.size(), doc.lines.size()};
    }

    // Each name written, once (its first entry stands for the others), and
    // the line that holds it: the section's first line of that name, or the
    // line added for it. The names are found by their hashes in one sorted
    // list: a batch is small, and a map would allocate for every name.
    constexpr std::size_t kNone = std::size_t(-1);
    struct Hashed {
        std::size_t hash, entry;
        bool operator<(const Hashed &o) const { return hash != o.hash ? hash < o.hash : entry < o.entry; }
    };
    std::vector<Hashed> byHash(entries.size());
    for (std::size_t e = 0; e < entries.size(); ++e)
        byHash[e] = {NameHash{}(names[e]), e};
    std::sort(byHash.begin(), byHash.end());
    const auto firstEntry = [&](std::string_view name) {
        const std::size_t hash = NameHash{}(name);
        for (auto it = std::lower_bound(byHash.begin(), byHash.end(), Hashed{hash, 0});
             it != byHash.end() && it->hash == hash; ++it) {
            if (SameName(names[it->entry], name))
                return it->entry;
        }
        return kNone;
    };
    std::vector<std::size_t> lineOf(entries.size(), kNone);

    // A new line goes after the section's last entry, so that blank lines
    // and comments that lead into the next section stay in front of it.
    // Every key line stands before that place, so adding lines there moves
    // none of them, and a value written in place leaves its line a key of
    // the same name.
    std::size_t at = r->header + 1;
    for (std::size_t i = r->begin; i < r->end; ++i) {
        const LineView v = Classify(doc.lines[i].text);
        if (v.kind == LineKind::Key) {
            if (const std::size_t e = firstEntry(v.name); e != kNone && lineOf[e] == kNone)
                lineOf[e] = i;
        }
        if (v.kind != LineKind::Blank && v.kind != LineKind::Comment)
            at = i + 1;
    }

    for (std::size_t e = 0; e < entries.size(); ++e) {
        const std::string_view value = UpToZero(entries[e].value);
        std::size_t &held = lineOf[firstEntry(names[e])];
        if (held != kNone) {
            std::string &line = doc.lines[held].text;
            line.resize(Classify(line).valueAt);
            AppendFlattened(line, value);
            continue;
        }
        if (at == doc.lines.size())
            EndLastLine(doc);
        Line line{{}, std::string(kCrLf)};
        line.text.reserve(names[e].size() + 1 + value.size());
        line.text += names[e];
        line.text += '=';
        AppendFlattened(line.text, value);
        doc.lines.insert(doc.lines.begin() + std::ptrdiff_t(at), std::move(line));
        held = at++;
    }
    return true;
}

bool WriteKeys(IniDocument &doc, const QString &section, const QList<QPair<QString, QString>> &keyValues)
{
    const std::string sectionBytes = Gbk::Encode(section);
    std::vector<std::string> bytes;
    bytes.reserve(std::size_t(keyValues.size()) * 2);
    for (const auto &[key, value] : keyValues) {
        bytes.push_back(Gbk::Encode(key));
        bytes.push_back(Gbk::Encode(value));
    }
    std::vector<KeyValue> entries;
    entries.reserve(std::size_t(keyValues.size()));
    for (std::size_t i = 0; i < bytes.size(); i += 2)
        entries.push_back({bytes[i], bytes[i + 1]});
    return WriteProfileStrings(doc, sectionBytes, entries);
}

QString JoinPath(QString dir, QString file)
{
    const auto isSeparator = [](QChar c) { return c == u'/' || c == u'\\'; };
    while (!dir.isEmpty() && isSeparator(dir.back()))
        dir.chop(1);
    while (!file.isEmpty() && isSeparator(file.front()))
        file.remove(0, 1);
    return dir + u'/' + file;
}

} // namespace Ini

namespace {

std::span<const std::uint8_t> Bytes(const QByteArray &b)
{
    return {reinterpret_cast<const std::uint8_t *>(b.constData()), std::size_t(b.size())};
}

std::span<const std::uint8_t> Bytes(std::string_view s)
{
    return {reinterpret_cast<const std::uint8_t *>(s.data()), s.size()};
}

// The caller's buffer: 1024 characters, one of them the terminating zero.
constexpr std::size_t kValueBuffer = 1024;

// The file's bytes; a missing or unreadable file reads as none.
QByteArray ReadFile(const QString &path)
{
    QByteArray content;
    QFile file(path);
    if (!path.isEmpty() && file.open(QIODevice::ReadOnly))
        content = file.readAll();
    return content;
}

} // namespace

IniSnapshot::IniSnapshot(const QString &path) : index_(Ini::Parse(Bytes(ReadFile(path))))
{
}

QString IniSnapshot::GetIniKey(const QString &strSection, const QString &strKey) const
{
    const Ini::SectionIndex *section = index_.Section(Gbk::Encode(strSection));
    return Ini::ValueText(section ? section->Find(Gbk::Encode(strKey)).value_or(std::string_view()) : std::string_view());
}

QString Ini::ValueText(std::string_view value)
{
    if (value.empty())
        return QString();
    QString text = Gbk::Decode(Bytes(value.substr(0, Ini::CutAt(value, kValueBuffer - 1))));
    // The value stands in a buffer of blanks behind its terminating zero:
    // trimming that buffer takes blanks from the value's front but stops at
    // the zero at its end (the value holds no zero of its own).
    qsizetype first = 0;
    while (first < text.size() && text[first] == u' ')
        ++first;
    text.remove(0, first);
    return text;
}

Ini::IniDocument classIniFile::Document() const
{
    return Ini::Parse(Bytes(ReadFile(path_)));
}

QString classIniFile::GetIniKey(const QString &strSection, const QString &strKey) const
{
    return Snapshot().GetIniKey(strSection, strKey);
}

bool classIniFile::WriteIniKey(const QString &strSection, const QString &strKey, const QString &strValue)
{
    return WriteIniKeys(strSection, {{strKey, strValue}});
}

bool classIniFile::WriteIniKeys(const QString &strSection, const QList<QPair<QString, QString>> &keyValues)
{
    return Rewrite(true, [&](Ini::IniDocument &doc) { return Ini::WriteKeys(doc, strSection, keyValues); });
}

bool classIniFile::WriteGbkKeys(std::string_view section, std::span<const Ini::KeyValue> entries)
{
    return Rewrite(true, [&](Ini::IniDocument &doc) { return Ini::WriteProfileStrings(doc, section, entries); });
}

void classIniFile::DelIniKey(const QString &SectionName, const QString &KeyWord)
{
    Change(SectionName, KeyWord, std::nullopt);
}

void classIniFile::DelIniSec(const QString &SectionName)
{
    Change(SectionName, std::nullopt, std::nullopt);
}

bool classIniFile::Change(const QString &section, const std::optional<QString> &key,
                          const std::optional<QString> &value)
{
    const std::string sectionBytes = Gbk::Encode(section);
    std::optional<std::string> keyBytes, valueBytes;
    if (key)
        keyBytes = Gbk::Encode(*key);
    if (value)
        valueBytes = Gbk::Encode(*value);
    return Rewrite(value.has_value(), [&](Ini::IniDocument &doc) {
        return Ini::WriteProfileString(doc, sectionBytes,
                                       keyBytes ? std::optional<std::string_view>(*keyBytes) : std::nullopt,
                                       valueBytes ? std::optional<std::string_view>(*valueBytes) : std::nullopt);
    });
}

bool classIniFile::Rewrite(bool createsFile, const std::function<bool(Ini::IniDocument &)> &edit)
{
    if (path_.isEmpty())
        return false;

    QByteArray content;
    QFile existing(path_);
    if (existing.exists()) {
        // A file we cannot read would be replaced by one holding only this
        // change: refuse instead.
        if (!existing.open(QIODevice::ReadOnly))
            return false;
        content = existing.readAll();
        if (existing.error() != QFileDevice::NoError)
            return false;
        existing.close();
    } else if (!createsFile) {
        return true; // nothing to delete
    }

    Ini::IniDocument doc = Ini::Parse(Bytes(content));
    if (!edit(doc))
        return false;

    const std::string out = Ini::Serialize(doc);
    if (out.size() == std::size_t(content.size()) && std::equal(out.begin(), out.end(), content.constBegin()))
        return true; // unchanged: leave the file (and its time stamp) alone, or absent

    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The flush is checked here: commit() would flush the last buffered
    // bytes itself but rename the file into place even when that flush fell
    // short, leaving a cut file on a full disk.
    if (file.write(out.data(), qint64(out.size())) != qint64(out.size()) || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
