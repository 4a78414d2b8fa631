#include "window/ink_height.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace TextFit {

namespace {

// Where InkRows draws the baseline of its picture.
int Baseline(const QFontMetrics &metrics)
{
    return metrics.height() + metrics.ascent();
}

// The rows of a picture of `text` in `font` that it darkens by `least`
// (of 255) or more: the first and one past the last, empty where none.
std::pair<int, int> InkRows(const QFont &font, const QString &text, int least)
{
    const QFontMetrics metrics(font);
    const int margin = metrics.height();
    QImage picture(metrics.horizontalAdvance(text) + 2 * margin, 3 * margin, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(margin, Baseline(metrics), text);
    p.end();
    int first = -1, last = -2;
    for (int y = 0; y < picture.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        if (std::any_of(row, row + picture.width(), [least](QRgb c) { return 255 - qGray(c) >= least; })) {
            if (first < 0)
                first = y;
            last = y;
        }
    }
    return {first, last + 1};
}

// What a player reads on the sheets: amounts and Chinese characters; and
// what reaches highest and lowest in a line (a name's descenders).
const QString kDigits = QStringLiteral("0123456789");
const QString kCharacters = QStringLiteral("胡牌总分初始金币");
const QString kTallest = QStringLiteral("胡牌总分初始金币0123456789gjpqy");

} // namespace

int InkHeight(const QFont &font, const QString &text)
{
    const auto [first, end] = InkRows(font, text, 128);
    return std::max(0, end - first);
}

InkSpan InkRowsOf(const QFont &font, const QString &text)
{
    const auto [first, end] = InkRows(font, text, 128);
    if (end <= first)
        return {};
    const int baseline = Baseline(QFontMetrics(font));
    return {first - baseline, end - baseline};
}

int InkReadablePixels(const QFont &font, const QString &text)
{
    bool digits = text.isEmpty(), characters = text.isEmpty();
    for (const QChar ch : text) {
        digits = digits || ch.isDigit();
        characters = characters || ch.script() == QChar::Script_Han;
    }
    // Latin letters alone read where the Chinese characters do.
    if (!digits && !characters)
        characters = true;
    // Measured once for each face: drawing the digits takes a while.
    static QHash<QString, int> known;
    QFont face = font;
    face.setPixelSize(kReadablePixels);
    const QString key = face.key() + QLatin1Char(digits ? 'd' : '-') + QLatin1Char(characters ? 'c' : '-');
    if (const auto at = known.constFind(key); at != known.constEnd())
        return *at;
    int pixels = kReadablePixels;
    for (; pixels < 4 * kReadablePixels; ++pixels) {
        face.setPixelSize(pixels);
        if ((!digits || InkHeight(face, kDigits) >= kReadablePixels) &&
            (!characters || InkHeight(face, kCharacters) >= kReadablePixels))
            break;
    }
    known.insert(key, pixels);
    return pixels;
}

QFont Readable(QFont font, const QString &text)
{
    const int least = InkReadablePixels(font, text);
    if (QFontInfo(font).pixelSize() < least)
        font.setPixelSize(least);
    return font;
}

int ClearRowHeight(const QFont &font)
{
    static QHash<QString, int> known;
    if (const auto at = known.constFind(font.key()); at != known.constEnd())
        return *at;
    // Any shade counts: two lines whose faint edges meet read as one smear.
    const auto [first, end] = InkRows(font, kTallest, 1);
    const int row = std::max(0, end - first) + 1;
    known.insert(font.key(), row);
    return row;
}

} // namespace TextFit
