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

// The factor a window was scaled by (1 for one never scaled), for fonts
// that are set again after the window was made.
double Factor(const QWidget *window);

} // namespace PopupScale
