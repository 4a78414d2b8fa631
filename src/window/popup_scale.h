#pragma once

#include <QSize>

#include <functional>

class QWidget;

// The pop-up windows are drawn for the 1024 x 768 table. On the smaller
// layout they shrink with the table by the same factor, contents and all,
// so that they cover no more of the table than they do on the large one.
namespace PopupScale {

// Scales a pop-up built at its design size: its size, the place and size
// of each of its controls, every font it set and its background picture.
// Controls placed later in design units (DesignGeometry) land scaled too.
// A second call leaves the window as the first one left it (a first call
// with 1 keeps it at its design size).
void FollowLayout(QWidget *window, double factor);

// A pop-up taller than its lines need (the sheet's lists leave room below
// a hand's lines) may give up height alone, its text at its size, down to
// `leastHeight` (design units): it lays its controls out for whatever
// height it is given, its lists scrolling.
void MayShorten(QWidget *window, double leastHeight);
// How much of its design height (`designHeight` in design units) such a
// window gives up at its height as it stands, at most `most`: nothing
// while it is within a pixel of its design.
double HeightGivenUp(const QWidget *window, double designHeight, double most);
// A window that may shorten, to `height` in pixels, no shorter than its
// least height nor taller than its whole height. Returns whether it took
// that height.
bool ShortenTo(QWidget *window, int height);
// A window shortened before, at its whole height again.
void ShowWhole(QWidget *window);
// Its height before any shortening.
int WholeHeight(const QWidget *window);

// The factor a window is scaled by (1 for one never scaled), for fonts
// that are set again after the window was made.
double Factor(const QWidget *window);

} // namespace PopupScale
