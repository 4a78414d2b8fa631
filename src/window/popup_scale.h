#pragma once

class QWidget;

// The pop-up windows are drawn for the 1024 x 768 table. On the smaller
// layout they shrink with the table by the same factor, contents and all,
// so that they cover no more of the table than they do on the large one.
namespace PopupScale {

// Scales a pop-up built at its design size: its size, the place and size
// of each of its controls, every font it set and its background picture.
// Controls placed later in design units (DesignGeometry) land scaled too.
// A second call leaves the window as the first one left it.
void FollowLayout(QWidget *window, double factor);

// Where a pop-up fits nowhere clear of what the player must act on, it
// shrinks the same way, contents and all: to `part` (at least a half) of
// its size in the layout; 1 gives it its whole size back.
void ShrinkTo(QWidget *window, double part);
// The part of its size a window shows (1 for one never shrunk), and
// whether it may shrink further.
double Shrunk(const QWidget *window);
bool CanShrink(const QWidget *window);

// The factor a window is scaled by (1 for one never scaled), for fonts
// that are set again after the window was made.
double Factor(const QWidget *window);

} // namespace PopupScale
