#include "results/sheet_fit.h"

#include "window/text_fit.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QListWidget>
#include <QStyle>

#include <algorithm>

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

int RowHeight(int pixels)
{
    return pixels + (pixels + 4) / 5;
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

    const int natural = std::max(QFontInfo(design).pixelSize(), kSmallestPixels);
    const auto fitsWidth = [&](int pixels, bool scrolling) {
        QFont font = design;
        font.setPixelSize(pixels);
        return Widest(lists, QFontMetrics(font)) <= TextFit::LineWidth(first, scrolling);
    };
    // The largest size at which every line fits the width and all fit the
    // height: down to kReadablePixels with the usual row gap, then down to
    // kSmallestPixels with rows only a pixel taller than the letters, and
    // then as tall as the letters (a sheet with the props lines on the
    // small table), before a scroll bar hides the totals at the end.
    int chosen = 0, row = 0;
    for (int pixels = natural; pixels >= kReadablePixels && !chosen; --pixels)
        if (lines * RowHeight(pixels) <= height && fitsWidth(pixels, false)) {
            chosen = pixels;
            row = RowHeight(pixels);
        }
    for (const int gap : {1, 0})
        for (int pixels = natural; pixels >= kSmallestPixels && !chosen; --pixels)
            if (lines * (pixels + gap) <= height && fitsWidth(pixels, false)) {
                chosen = pixels;
                row = pixels + gap;
            }
    // Failing the height, the largest that fits the width beside the
    // scroll bar.
    for (int pixels = natural; pixels >= kSmallestPixels && !chosen; --pixels)
        if (fitsWidth(pixels, true))
            chosen = pixels;
    // A line that no readable size fits (an amount of ten digits) is
    // drawn smaller rather than cut: an amount is never shown in part.
    for (int pixels = kSmallestPixels - 1; pixels >= kLastResortPixels && !chosen; --pixels)
        if (fitsWidth(pixels, lines * (pixels + 1) > height))
            chosen = pixels;
    if (chosen == 0)
        chosen = kLastResortPixels;
    if (row == 0)
        row = RowHeight(chosen);

    QFont font = design;
    font.setPixelSize(chosen);
    const bool scrolling = lines * row > height;
    const QSize line(first->contentsRect().width() - (scrolling ? first->style()->pixelMetric(
                                                                        QStyle::PM_ScrollBarExtent, nullptr, first)
                                                                  : 0),
                     row);
    for (QListWidget *list : lists) {
        list->setTextElideMode(Qt::ElideNone);
        for (int r = 0; r < list->count(); ++r) {
            QListWidgetItem *item = list->item(r);
            item->setFont(font);
            item->setSizeHint(line);
        }
    }
    return {chosen, chosen >= kReadablePixels && fitsWidth(chosen, scrolling)};
}

} // namespace SheetFit
