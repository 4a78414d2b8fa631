/*
 * Formats amounts and pads or wraps text for the table's lists. Wrapping counts a double-byte GBK
 * character as two columns, while padding counts UTF-16 units, so the same Chinese text measures
 * differently in the two.
 */
#include "table/text_helpers.h"

#include "table/gbk.h"

#include <QListWidget>
#include <QLocale>

namespace General {

QString AmountText(double value)
{
    if (value == 0)
        value = 0;  // -0 prints as 0
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

QString PadLeft(const QString &text, int length)
{
    return text.size() >= length ? text : QString(length - text.size(), u' ') + text;
}

QString PadRight(const QString &text, int width)
{
    return text.size() >= width ? text : text + QString(width - text.size(), u' ');
}

bool IsSingleByteChar(const QString &s)
{
    if (s.isEmpty())
        return true;
    const char32_t ch = s.toUcs4().front();
    const auto enc = Gbk::EncodeChar(ch);
    return !enc || enc->size() == 1;
}

QStringList WrapLines(const QString &text, int width)
{
    QStringList lines;
    // Working on code points keeps a character outside the 16-bit range from being split between
    // two lines.
    const QList<uint> chars = text.toUcs4();
    qsizetype n = chars.indexOf(0u);
    if (n < 0)
        n = chars.size();
    int columns = 0;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char32_t ch = chars[i];
        const auto enc = Gbk::EncodeChar(ch);
        columns += (!enc || enc->size() == 1) ? 1 : 2;
        // The width is tested after the character is counted: at width 3, two double-byte
        // characters reach 2, then 4, and share one line. The last character flushes a short rest;
        // empty text gives no lines.
        if (i == n - 1 || columns >= width) {
            lines << u' ' + QString::fromUcs4(reinterpret_cast<const char32_t *>(chars.constData()) + lineStart,
                                              i + 1 - lineStart);
            lineStart = i + 1;
            columns = 0;
        }
    }
    return lines;
}

void AddWrappedText(QListWidget *list, const QString &text, int width)
{
    if (list)
        list->addItems(WrapLines(text, width));
}

} // namespace General
