#include "results/sheet_fit.h"

#include "window/text_fit.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QListWidget>
#include <QStyle>

#include <algorithm>
#include <optional>
#include <vector>

namespace SheetFit {

namespace {

int Widest(std::span<QListWidget *const> lists, const QFontMetrics &metrics)
{
    int widest = 0;
    for (const QListWidget *list : lists)
        for (int row = 0; row < list->count(); ++row)
            if (const QString line = list->item(row)->text(); !IsRule(line))
                widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

} // namespace

bool IsRule(const QString &line)
{
    const QString rule = line.trimmed();
    return rule.size() >= 3 && std::all_of(rule.begin(), rule.end(), [](QChar ch) { return ch == QLatin1Char('='); });
}

int ReadablePixels(const QFont &font)
{
    return std::max(TextFit::kReadablePixels, TextFit::InkReadablePixels(font));
}

int RowHeight(const QFont &font)
{
    const int pixels = QFontInfo(font).pixelSize();
    return std::max(pixels + (pixels + 4) / 5, TextFit::ClearRowHeight(font));
}

Fitted FitLines(std::span<QListWidget *const> lists)
{
    if (lists.empty())
        return {};
    const QListWidget *first = lists.front();
    const QFont design = first->font();
    int lines = 0;
    for (const QListWidget *list : lists)
        lines = std::max(lines, list->count());
    const int height = first->contentsRect().height();
    // A row blank in every list (the gaps between a sheet's parts) takes
    // half a line: the lines of a hand with horses fit the height where
    // they scrolled.
    std::vector<bool> blank(std::size_t(lines), true);
    for (const QListWidget *list : lists)
        for (int r = 0; r < list->count(); ++r)
            if (!list->item(r)->text().trimmed().isEmpty())
                blank[std::size_t(r)] = false;
    const auto heightOf = [&blank](int row, std::size_t r) { return blank[r] ? (row + 1) / 2 : row; };
    const auto needed = [&](int row) {
        int total = 0;
        for (std::size_t r = 0; r < blank.size(); ++r)
            total += heightOf(row, r);
        return total;
    };

    // Readable is what the player sees: the size at which the digits'
    // and the characters' ink is tall enough, not the font's nominal size
    // (at 10 pixels its bold digits are 8 tall on the screen).
    const int readable = ReadablePixels(design);
    const int natural = std::max(QFontInfo(design).pixelSize(), readable);
    const auto sized = [&](int pixels) {
        QFont font = design;
        font.setPixelSize(pixels);
        return font;
    };
    // A size fits the width where its lines do with their letters drawn a
    // little closer, by up to an eighth of their size: the sheet's longest
    // line (买马之前得分) beside a scroll bar, at the size whose digits
    // read, needs a little more than a text line's tenth.
    const auto spaced = [&](int pixels, bool scrolling) -> std::optional<QFont> {
        QFont font = sized(pixels);
        const int room = TextFit::LineWidth(first, scrolling);
        for (double closer = 0; closer <= pixels / 8.0 + 1e-9; closer += 0.25) {
            font.setLetterSpacing(QFont::AbsoluteSpacing, -closer);
            if (Widest(lists, QFontMetrics(font)) <= room)
                return font;
        }
        return std::nullopt;
    };
    const auto fitsWidth = [&](int pixels, bool scrolling) { return spaced(pixels, scrolling).has_value(); };
    // The largest readable size at which every line fits the width and all
    // fit the height, in rows whose letters do not touch; else the largest
    // that fits the width beside the scroll bar, the window's height given
    // up before its letters' size.
    int chosen = 0;
    for (int pixels = natural; pixels >= readable && !chosen; --pixels)
        if (needed(RowHeight(sized(pixels))) <= height && fitsWidth(pixels, false))
            chosen = pixels;
    for (int pixels = natural; pixels >= readable && !chosen; --pixels)
        if (fitsWidth(pixels, true))
            chosen = pixels;
    // A line that no readable size fits (an amount of ten digits) is
    // drawn smaller rather than cut: an amount is never shown in part.
    for (int pixels = readable - 1; pixels >= kLastResortPixels && !chosen; --pixels)
        if (fitsWidth(pixels, needed(RowHeight(sized(pixels))) > height))
            chosen = pixels;
    if (chosen == 0)
        chosen = kLastResortPixels;
    const int row = RowHeight(sized(chosen));

    const bool scrolling = needed(row) > height;
    const QFont font = spaced(chosen, scrolling).value_or(sized(chosen));
    const QSize line(first->contentsRect().width() - (scrolling ? first->style()->pixelMetric(
                                                                        QStyle::PM_ScrollBarExtent, nullptr, first)
                                                                  : 0),
                     row);
    for (QListWidget *list : lists) {
        list->setTextElideMode(Qt::ElideNone);
        for (int r = 0; r < list->count(); ++r) {
            QListWidgetItem *item = list->item(r);
            item->setFont(font);
            item->setSizeHint({line.width(), heightOf(row, std::size_t(r))});
        }
    }
    return {chosen, chosen >= readable && fitsWidth(chosen, scrolling)};
}

} // namespace SheetFit
