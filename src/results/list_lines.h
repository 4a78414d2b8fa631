#pragma once

#include <vector>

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

// Lists whose lines belong together row by row (columns of one table)
// show the same top line, whatever scrolls one of them: the pointer, the
// keys, the wheel, a selection brought into sight, a new line or a new
// height. A list too short to follow takes the common line up again once
// it has the lines for it. The lists scroll by lines.
void ScrollTogether(const std::vector<QListWidget *> &lists);

} // namespace ListLines
