/*
 * Converts between GBK bytes and Qt strings with two tables built once through iconv: a flat array
 * indexed by the byte pair for decoding and a hash map keyed by code point for encoding.
 * Characters below 0x80 bypass both. If iconv offers no GBK converter the tables stay empty, and
 * then every byte pair decodes to U+FFFD and every character above ASCII counts as having no code.
 */
#include "table/gbk.h"

#include <iconv.h>

#include <array>
#include <QList>
#include <unordered_map>
#include <vector>

namespace Gbk {
namespace {

constexpr int kLeadFirst = 0x81, kLeadLast = 0xFE;
constexpr int kTrailFirst = 0x40, kTrailLast = 0xFE;
// 191 trail values for each lead. The range includes 0x7F, which GBK does not use as a trail byte;
// such entries stay 0.
constexpr int kTrailCount = kTrailLast - kTrailFirst + 1;

// Both directions of the double-byte part, made once through iconv so that
// decoding a frame is a table look-up.
struct Tables {
    std::vector<char32_t> toUnicode;  // (lead, trail) -> code point, 0 = none
    std::unordered_map<char32_t, std::uint16_t> fromUnicode;

    Tables() : toUnicode(std::size_t((kLeadLast - kLeadFirst + 1) * kTrailCount), 0)
    {
        iconv_t cd = iconv_open("UTF-32LE", "GBK");
        if (cd == iconv_t(-1))
            return;
        for (int lead = kLeadFirst; lead <= kLeadLast; ++lead) {
            for (int trail = kTrailFirst; trail <= kTrailLast; ++trail) {
                char in[2] = {char(lead), char(trail)};
                unsigned char out[8] = {};
                char *ip = in, *op = reinterpret_cast<char *>(out);
                size_t il = 2, ol = sizeof out;
                // Returns the converter to its initial state, so that a pair it rejected cannot
                // affect the next one.
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                // Of the 8 output bytes exactly 4 must be left, which means that the pair gave
                // exactly one code point.
                if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1) || ol != 4)
                    continue;
                // The bytes are joined by hand in little-endian order, so the result does not
                // depend on the byte order of the machine.
                const char32_t cp = char32_t(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
                toUnicode[Index(lead, trail)] = cp;
                // emplace keeps an existing entry: if two pairs decode to the same code point, it
                // is encoded as the lower pair.
                fromUnicode.emplace(cp, std::uint16_t(lead << 8 | trail));
            }
        }
        iconv_close(cd);
    }

    // Both bytes must already be in range. For 0xB0 0xA1 the index is 47 * 191 + 97 = 9074.
    static std::size_t Index(int lead, int trail)
    {
        return std::size_t((lead - kLeadFirst) * kTrailCount + (trail - kTrailFirst));
    }
};

const Tables &tables()
{
    // Built on the first call; the language guarantees a single initialisation even when threads
    // race for it.
    static const Tables t;
    return t;
}

} // namespace

QString Decode(std::span<const std::uint8_t> bytes)
{
    QString out;
    const Tables &t = tables();
    for (std::size_t i = 0; i < bytes.size();) {
        const int b = bytes[i];
        // Only a zero in the place of a first byte ends the text. A zero behind a lead byte is a
        // bad trail and yields U+FFFD.
        if (b == 0)
            break;
        if (b < 0x80) {
            out += QChar(b);
            ++i;
            continue;
        }
        if (i + 1 >= bytes.size()) {
            out += QChar::ReplacementCharacter;
            break;
        }
        const int trail = bytes[i + 1];
        char32_t cp = 0;
        // First bytes 0x80 and 0xFF fail this test as well, so cp stays 0 and they end as U+FFFD.
        if (b >= kLeadFirst && b <= kLeadLast && trail >= kTrailFirst && trail <= kTrailLast)
            cp = t.toUnicode[Tables::Index(b, trail)];
        if (cp > 0xFFFF) {
            out += QChar(QChar::highSurrogate(cp));
            out += QChar(QChar::lowSurrogate(cp));
        } else if (cp) {
            out += QChar(char16_t(cp));
        } else
            out += QChar::ReplacementCharacter;
        // A malformed pair is skipped whole: 0x81 0x20 0x41 gives U+FFFD and then "A".
        i += 2;
    }
    return out;
}

namespace {

// The GBK code of a character above ASCII, 0 for none.
std::uint16_t DoubleByte(char32_t ch)
{
    const auto &map = tables().fromUnicode;
    const auto it = map.find(ch);
    // 0 can stand for "none" because real codes start at 0x8140.
    return it == map.end() ? 0 : it->second;
}

} // namespace

std::optional<std::string> EncodeChar(char32_t ch)
{
    if (ch < 0x80)
        return std::string(1, char(ch));
    const std::uint16_t code = DoubleByte(ch);
    if (!code)
        return std::nullopt;
    // The braces make a string of these two bytes; parentheses would mean a count and a fill
    // character.
    return std::string{char(code >> 8), char(code & 0xFF)};
}

std::string Encode(const QString &text)
{
    // Straight from the UTF-16 units, without a UCS-4 copy: keys and values
    // of the INI files cross here one by one. A surrogate without its pair
    // counts as U+FFFD, as a conversion to UCS-4 would make it.
    std::string out;
    out.reserve(std::size_t(text.size()));
    const QChar *units = text.constData();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t ch = units[i].unicode();
        if (ch < 0x80) {
            out += char(ch);
            continue;
        }
        if (QChar::isSurrogate(ch)) {
            if (QChar::isHighSurrogate(ch) && i + 1 < size && units[i + 1].isLowSurrogate()) {
                ch = QChar::surrogateToUcs4(units[i], units[i + 1]);
                ++i;
            } else {
                // U+FFFD has no GBK code, so a lone surrogate comes out as '?'.
                ch = QChar::ReplacementCharacter;
            }
        }
        if (const std::uint16_t code = DoubleByte(ch)) {
            out += char(code >> 8);
            out += char(code & 0xFF);
        } else {
            out += '?';
        }
    }
    return out;
}

QString DecodeSingleByte(std::span<const std::uint8_t> bytes)
{
    QString out;
    for (std::uint8_t b : bytes) {
        if (b == 0)
            break;
        out += QChar(b);
    }
    return out;
}

} // namespace Gbk
