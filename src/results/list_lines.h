#pragma once

class QListWidget;

// A list box's selected line and first visible line, as line numbers. A
// value that names no line of the list is refused and changes nothing.
namespace ListLines {

// The selected line, -1 for none.
int ListIndex(const QListWidget *list);
// -1 clears the selection.
bool SetListIndex(QListWidget *list, int row);

// The line at the top of the visible part.
int TopIndex(const QListWidget *list);
// Scrolls as far towards `row` as the list's length allows.
bool SetTopIndex(QListWidget *list, int row);

// Scrolls by whole lines, so that the scroll position is the top line.
void ScrollByLines(QListWidget *list);

} // namespace ListLines
