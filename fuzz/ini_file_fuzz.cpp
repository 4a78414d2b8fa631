// Arbitrary bytes as an INI file: read back exactly, looked up (the single
// lookup and the index of many must agree), then changed by one write or
// delete whose effect is checked after a fresh parse.
//
// Input: three length bytes, a section name, a key name, a value, and the
// rest is the file.
#include "table/gbk.h"
#include "table/ini_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

std::span<const std::uint8_t> Bytes(std::string_view s)
{
    return {reinterpret_cast<const std::uint8_t *>(s.data()), s.size()};
}

void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// Names as the reader could match them, folded wider than the reader folds
// (every byte, blanks dropped), so that "could be the same key" is never missed.
std::string Loose(std::string_view s)
{
    std::string out;
    for (char c : Ini::UpToZero(s)) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f')
            continue;
        out += c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    return out;
}

std::string Flatten(std::string_view s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
            continue; // the LF that follows stands for both
        out += s[i] == '\r' || s[i] == '\n' ? ' ' : s[i];
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
        return 0;
    const std::string_view all(reinterpret_cast<const char *>(data), size);
    const int mode = data[2] >> 6; // 0, 1: write; 2: delete the key; 3: delete the section
    std::size_t at = 3;
    const auto take = [&](std::size_t n) {
        n = std::min(n, all.size() - at);
        const std::string_view s = all.substr(at, n);
        at += n;
        return s;
    };
    const std::string_view section = take(data[0] % 12);
    const std::string_view key = take(data[1] % 12);
    const std::string_view value = take(data[2] % 64);
    const std::string_view file = all.substr(at);

    Ini::IniDocument doc = Ini::Parse(Bytes(file));
    Check(Ini::Serialize(doc) == file);

    // Probes: a few names the program uses, the written one, and whatever the
    // file itself names.
    std::vector<std::pair<std::string, std::string>> probes = {
        {"vidiosetting", "vidiovalue"}, {"Phrase1", "num"}, {"juNum:1", "count( 0 )( 0 )"},
        {std::string(section), std::string(key)}};
    std::string current;
    for (const Ini::Line &line : doc.lines) {
        if (probes.size() >= 24)
            break;
        const Ini::LineView v = Ini::Classify(line.text);
        if (v.kind == Ini::LineKind::Section)
            current = v.name;
        else if (v.kind == Ini::LineKind::Key)
            probes.emplace_back(current, v.name);
    }

    std::vector<std::optional<std::string>> before;
    const Ini::KeyIndex index(doc);
    // One section's index, as a load of many keys of it reads them.
    const Ini::SectionIndex one(doc, section);
    for (const auto &[s, k] : probes) {
        const auto found = Ini::Lookup(doc, s, k);
        Check(index.Lookup(s, k) == found);
        if (s == section) {
            const std::optional<std::string_view> inOne = one.Find(k);
            Check(found ? inOne && *inOne == *found : !inOne);
        }
        before.push_back(found);
        const std::size_t buffer = (data[0] ^ data[1]) + 1u;
        const std::string got = Ini::GetProfileString(index, s, k, "", buffer);
        Check(got.size() < buffer);
        Check(std::string_view(found ? *found : std::string()).substr(0, got.size()) == got);
        (void)Gbk::Decode(Bytes(got));
    }

    std::optional<std::string_view> writeKey = key, writeValue = value;
    if (mode >= 2)
        writeValue.reset();
    if (mode == 3)
        writeKey.reset();
    const bool accepted = Ini::WriteProfileString(doc, section, writeKey, writeValue);
    const std::string written = Ini::Serialize(doc);
    if (!accepted) {
        Check(written == file);
        return 0;
    }

    const Ini::IniDocument again = Ini::Parse(Bytes(written));
    Check(Ini::Serialize(again) == written);

    if (mode <= 1) {
        const std::string want(Ini::Classify("k=" + Flatten(Ini::UpToZero(value))).value);
        Check(Ini::Lookup(again, section, key) == want);
    } else if (mode == 2) {
        Check(!Ini::Lookup(again, section, key));
    } else {
        for (const auto &probe : probes)
            Check(!Ini::Lookup(again, section, probe.second));
    }

    // Nothing else changed.
    const Ini::KeyIndex indexAgain(again);
    for (std::size_t i = 0; i < probes.size(); ++i) {
        const auto &[s, k] = probes[i];
        const auto now = Ini::Lookup(again, s, k);
        Check(indexAgain.Lookup(s, k) == now);
        if (Loose(s) == Loose(section) && (mode == 3 || Loose(k) == Loose(key)))
            continue;
        Check(now == before[i]);
    }
    return 0;
}
