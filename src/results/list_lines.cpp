#include "results/list_lines.h"

#include <QListWidget>
#include <QScrollBar>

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

} // namespace ListLines
