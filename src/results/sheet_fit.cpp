#include "results/sheet_fit.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QListWidget>
#include <QStyle>

#include <algorithm>

namespace SheetFit {

namespace {

// What a line may use of a list's width: inside the frame, less the item
// text's margins on both sides and, when the lines overflow the height,
// the scroll bar.
int LineWidth(const QListWidget *list, bool scrolling)
{
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    int width = list->contentsRect().width() - 2 * margin - 1;
    if (scrolling)
        width -= list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    return width;
}

int Widest(std::span<QListWidget *const> lists, const QFontMetrics &metrics)
{
    int widest = 0;
    for (const QListWidget *list : lists)
        for (int row = 0; row < list->count(); ++row)
            widest = std::max(widest, metrics.horizontalAdvance(list->item(row)->text()));
    return widest;
}

} // namespace

int RowHeight(int pixels)
{
    return pixels + (pixels + 4) / 5;
}

int FitLines(std::span<QListWidget *const> lists)
{
    if (lists.empty())
        return 0;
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
        return Widest(lists, QFontMetrics(font)) <= LineWidth(first, scrolling);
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
    if (chosen == 0)
        chosen = kSmallestPixels;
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
    return chosen;
}

} // namespace SheetFit
