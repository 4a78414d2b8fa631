#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// INI files as the settings, quick phrases and hand history keep them:
// "[section]" lines, "key=value" lines, ";" comments, GBK bytes, CR LF line
// ends (LF alone is read too).
//
// The byte level below is pure (no files, no Qt) so that it can be fuzzed.
// A document keeps every line byte for byte: a write touches only the line it
// changes (or adds), so comments, odd spacing and unknown lines survive.
namespace Ini {

struct Line {
    std::string text; // without its line end
    std::string eol;  // "\r\n", "\n", or "" for a last line without one
};

struct IniDocument {
    std::vector<Line> lines;
};

// Never fails: any bytes are some document. Serialize(Parse(b)) == b.
IniDocument Parse(std::span<const std::uint8_t> bytes);
std::string Serialize(const IniDocument &doc);

// How the reader sees one line.
enum class LineKind { Blank, Comment, Section, Key, Other };
struct LineView {
    LineKind kind = LineKind::Other;
    std::string_view name;   // section or key name, blanks trimmed
    std::string_view value;  // Key only: the value, blanks trimmed, quotes stripped
    std::size_t valueAt = 0; // Key only: offset in the line where the written value starts
};
LineView Classify(std::string_view line);

// The value of `key` in `section`: names match without regard to ASCII case
// and with blanks around them ignored; the first matching section, and in it
// the first matching key, wins; lines before any section header belong to
// none. The value stops at a zero byte, as a C string would.
std::optional<std::string> Lookup(const IniDocument &doc, std::string_view section,
                                  std::string_view key);

// Names as the reader matches them (ASCII case and nothing else folded), for
// hashed look-ups that take a name as it comes, without building a folded copy.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept;
};
struct NameEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept;
};

// The line of the first header of that section name, matched as Lookup
// matches it.
std::optional<std::size_t> FindHeader(const IniDocument &doc, std::string_view section);

// Every key line of the first section named `section`, in the file's order,
// as Lookup walks them: f(name, value) with the name's blanks trimmed and the
// value as Classify reads it (not yet ended at a zero byte).
template <typename F>
void ForEachKey(const IniDocument &doc, std::string_view section, F &&f)
{
    const std::optional<std::size_t> header = FindHeader(doc, section);
    if (!header)
        return;
    for (std::size_t i = *header + 1; i < doc.lines.size(); ++i) {
        const LineView v = Classify(doc.lines[i].text);
        if (v.kind == LineKind::Section)
            return;
        if (v.kind == LineKind::Key)
            f(v.name, v.value);
    }
}

// The keys of one section, found in one pass over its lines; a look-up is
// then one hash of the name as given, with nothing built for it. The names
// and values are kept in one string, found through a list ordered by the
// names' hashes: a section of many keys costs a few allocations, not a few
// per key.
class SectionIndex {
public:
    SectionIndex() = default;
    // The first section named `section` (an empty index when there is none),
    // answering as Lookup(doc, section, key) does.
    SectionIndex(const IniDocument &doc, std::string_view section);

    // The value (up to its zero byte) of the first line of `key`; none when
    // there is no such line. Valid as long as the index is not changed.
    std::optional<std::string_view> Find(std::string_view key) const;

private:
    friend class KeyIndex;
    // Key lines in the file's order; the first line of a name is the one
    // found. Seal orders them for Find once all are in.
    void Add(std::string_view name, std::string_view value);
    void Seal();

    struct Entry {
        std::size_t hash, line;
        std::size_t at, nameSize, valueSize; // in bytes_: the name, then the value
    };
    std::vector<Entry> entries_;
    std::string bytes_;
};

// Every value a lookup can reach, found in one pass over a document, so that
// many lookups cost one walk through the lines instead of one each. It
// answers exactly as Lookup does and keeps no reference to the document.
class KeyIndex {
public:
    explicit KeyIndex(const IniDocument &doc);
    std::optional<std::string> Lookup(std::string_view section, std::string_view key) const;
    // The section a lookup of `section` reads; null when there is none.
    const SectionIndex *Section(std::string_view section) const;

private:
    // Only the first section of a name.
    std::unordered_map<std::string, SectionIndex, NameHash, NameEqual> sections_;
};

// The private-profile read: the value or `fallback`, cut to at most size - 1
// bytes (the caller's buffer keeps one byte for the terminating zero) without
// splitting a double-byte character.
std::string GetProfileString(const KeyIndex &index, std::string_view section, std::string_view key,
                             std::string_view fallback, std::size_t size);
std::string GetProfileString(const IniDocument &doc, std::string_view section, std::string_view key,
                             std::string_view fallback, std::size_t size);

// The private-profile write. `key` empty (nullopt) deletes the whole section
// (every section of that name); `value` empty (nullopt) deletes the key (every
// line of it in the section the reader uses). Otherwise the value replaces the
// first matching key's value in place, or a "key=value" line is added after
// the section's last entry, or "[section]" and the line are added at the end.
//
// Names that would change the file's structure are refused (false, document
// unchanged): a line break in a section or key name, a key that is empty,
// starts with '[' or ';', or holds '='. Names and values end at a zero byte.
// A value is written as given except that each line break (CR LF, CR or LF)
// becomes one blank: a break would end the line and could smuggle in keys.
bool WriteProfileString(IniDocument &doc, std::string_view section,
                        std::optional<std::string_view> key, std::optional<std::string_view> value);

// Several writes into one section, each exactly as WriteProfileString writes
// it, in order. All or nothing: when one name is refused, the document is
// left unchanged.
struct KeyValue {
    std::string_view key, value;
};
bool WriteProfileStrings(IniDocument &doc, std::string_view section, std::span<const KeyValue> entries);

// WriteProfileStrings with names and values as text, crossing to GBK as
// classIniFile writes them.
bool WriteKeys(IniDocument &doc, const QString &section, const QList<QPair<QString, QString>> &keyValues);

// A value found in a file ("" when none was) as classIniFile::GetIniKey
// gives it back.
QString ValueText(std::string_view value);

// Ends a name or value at its first zero byte.
std::string_view UpToZero(std::string_view s);

// dir and file joined by one '/', however many separators ('/' or '\') dir
// ends with and file begins with.
QString JoinPath(QString dir, QString file);

} // namespace Ini

// The values of an INI file as it was when read: one reading of the file
// answers any number of GetIniKey calls, as classIniFile's own would have
// answered them then. A missing or unreadable file reads as empty.
class IniSnapshot {
public:
    IniSnapshot() : index_(Ini::IniDocument{}) {}
    explicit IniSnapshot(const QString &path);
    // The values of a document already in memory.
    explicit IniSnapshot(const Ini::IniDocument &doc) : index_(doc) {}

    // As classIniFile::GetIniKey.
    QString GetIniKey(const QString &strSection, const QString &strKey) const;

private:
    Ini::KeyIndex index_;
};

// One INI file, named by its path. Every call reads the file afresh, as the
// callers expect after another program or another object changed it; every
// change rewrites the file through a temporary file in the same folder, so a
// crash or a full disk never leaves half a file behind.
//
// Text crosses to the file in GBK; characters outside it are written as '?'.
class classIniFile {
public:
    // The file's path, unchecked. An empty path reads nothing and writes
    // nothing.
    void INIFileName(const QString &New_IniPath) { path_ = New_IniPath; }
    QString INIFileName() const { return path_; }

    // Creates the file, the section or the key as needed. False when the
    // write was refused (a name that would break the file, no such folder,
    // a file that cannot be read or replaced); the file is then unchanged.
    bool WriteIniKey(const QString &strSection, const QString &strKey, const QString &strValue);

    // Several keys of one section in a single rewrite of the file, each as
    // WriteIniKey writes it, in order: the file ends with all of them or, on
    // any failure (a refused name included), unchanged.
    bool WriteIniKeys(const QString &strSection, const QList<QPair<QString, QString>> &keyValues);
    // WriteIniKeys with the section, names and values in GBK already.
    bool WriteGbkKeys(std::string_view section, std::span<const Ini::KeyValue> entries);

    // The value, trimmed of blanks (a quoted value keeps the blanks before its
    // closing quote), at most 1023 bytes of GBK; "" when the file, the section
    // or the key is missing.
    QString GetIniKey(const QString &strSection, const QString &strKey) const;

    // The file read once, for many GetIniKey calls.
    IniSnapshot Snapshot() const { return IniSnapshot(path_); }
    // The file as it is now, read once; a missing or unreadable file is an
    // empty document.
    Ini::IniDocument Document() const;

    void DelIniKey(const QString &SectionName, const QString &KeyWord);
    void DelIniSec(const QString &SectionName);

private:
    friend struct IniFileTestPeer;

    static QString JoinPath(const QString &dir, const QString &file) { return Ini::JoinPath(dir, file); }
    void SetIniFile(const QString &dir, const QString &file) { path_ = JoinPath(dir, file); }

    bool Change(const QString &section, const std::optional<QString> &key,
                const std::optional<QString> &value);
    // Reads the document (an absent file is empty when `createsFile`, else
    // there is nothing to do), applies `edit` and writes the result through a
    // temporary file unless nothing changed. False when `edit` refuses or the
    // file cannot be read or replaced.
    bool Rewrite(bool createsFile, const std::function<bool(Ini::IniDocument &)> &edit);

    QString path_;
};
