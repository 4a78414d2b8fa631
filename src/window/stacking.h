#pragma once

#include <vector>

class QWidget;

// Two layers among the children of one container: controls with a window
// of their own (lists, text boxes, picture boxes, web and video views) are
// always above the light controls that are drawn on their container
// (images, labels). Bringing to the front or sending to the back moves a
// control within its own layer only. All code that restacks the
// table's controls goes through here; Qt's raise() and lower() alone would
// let an image climb over a list box.
namespace Stacking {

// Marks `w` as a control with a window of its own.
void SetWindowed(QWidget *w, bool windowed = true);
bool IsWindowed(const QWidget *w);

void BringToFront(QWidget *w);
void SendToBack(QWidget *w);

// A control just made enters at the top of its layer.
void Enter(QWidget *w);

// The child widgets of `parent` from the bottom of the stack to the top.
std::vector<QWidget *> BottomToTop(const QWidget *parent);

// True when `upper` lies above `lower` (both children of one container).
bool IsAbove(const QWidget *upper, const QWidget *lower);

} // namespace Stacking
