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
    int chosen = 0;
    for (int pixels = natural; pixels >= kSmallestPixels; --pixels) {
        QFont font = design;
        font.setPixelSize(pixels);
        const bool scrolling = lines * RowHeight(pixels) > height;
        if (Widest(lists, QFontMetrics(font)) > LineWidth(first, scrolling))
            continue;
        if (chosen == 0)
            chosen = pixels;
        if (!scrolling && pixels >= kReadablePixels) {
            chosen = pixels;
            break;
        }
    }
    if (chosen == 0)
        chosen = kSmallestPixels;

    QFont font = design;
    font.setPixelSize(chosen);
    const bool scrolling = lines * RowHeight(chosen) > height;
    const QSize line(first->contentsRect().width() - (scrolling ? first->style()->pixelMetric(
                                                                        QStyle::PM_ScrollBarExtent, nullptr, first)
                                                                  : 0),
                     RowHeight(chosen));
    for (QListWidget *list : lists) {
        list->setTextElideMode(Qt::ElideNone);
        for (int row = 0; row < list->count(); ++row) {
            QListWidgetItem *item = list->item(row);
            item->setFont(font);
            item->setSizeHint(line);
        }
    }
    return chosen;
}

} // namespace SheetFit
