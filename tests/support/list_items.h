#pragma once
// The lines of a list box, top to bottom, as the player reads them.
#include <QListWidget>
#include <QStringList>

inline QStringList ListItems(const QListWidget *list)
{
    QStringList out;
    for (int k = 0; k < list->count(); ++k)
        out << list->item(k)->text();
    return out;
}
