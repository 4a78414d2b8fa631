#include "results/list_lines.h"

#include <QListWidget>
#include <QPointer>
#include <QScrollBar>

#include <memory>

namespace ListLines {

int ListIndex(const QListWidget *list)
{
    return list->currentRow();
}

bool SetListIndex(QListWidget *list, int row)
{
    if (row < -1 || row >= list->count())
        return false;
    if (row == -1) {
        list->setCurrentRow(-1);
        list->clearSelection();
    } else {
        list->setCurrentRow(row);
    }
    return true;
}

int TopIndex(const QListWidget *list)
{
    return list->count() ? list->verticalScrollBar()->value() : 0;
}

bool SetTopIndex(QListWidget *list, int row)
{
    if (row < 0 || row >= list->count())
        return false;
    // Lines added since the last paint are not laid out yet, and the
    // scroll range would still be that of the shorter list.
    list->doItemsLayout();
    list->verticalScrollBar()->setValue(row);
    return true;
}

void ScrollByLines(QListWidget *list)
{
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
}

void ScrollTogether(const std::vector<QListWidget *> &lists)
{
    struct Columns {
        std::vector<QPointer<QListWidget>> lists;
        int top = 0;          // the top line that one of them last took
        bool moving = false;  // the others are being moved along
    };
    auto columns = std::make_shared<Columns>();
    for (QListWidget *list : lists)
        columns->lists.emplace_back(list);
    for (QListWidget *list : lists) {
        QScrollBar *bar = list->verticalScrollBar();
        QObject::connect(bar, &QScrollBar::valueChanged, list, [columns](int value) {
            if (columns->moving)
                return;
            columns->top = value;
            columns->moving = true;
            for (const QPointer<QListWidget> &other : columns->lists)
                if (other)
                    other->verticalScrollBar()->setValue(value);
            columns->moving = false;
        });
        // A list that has just got its lines (or lost some, or its height
        // changed) goes to the common line as far as it can; where it
        // cannot (a shorter range), the line it stops at is the new common
        // one.
        QObject::connect(bar, &QScrollBar::rangeChanged, list, [columns, bar] {
            if (!columns->moving)
                bar->setValue(columns->top);
        });
    }
}

} // namespace ListLines
