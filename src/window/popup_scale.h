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

// Where a pop-up fits nowhere clear of what the player must act on, it
// shrinks the same way, contents and all: to `part` (at least a half) of
// its size in the layout; 1 gives it its whole size back.
void ShrinkTo(QWidget *window, double part);
// The part of its size a window shows (1 for one never shrunk).
double Shrunk(const QWidget *window);

// A pop-up whose lines a player must read whole (the sheet's amounts, the
// hands of 历史) tells whether they are, as it stands: it shrinks no
// further than they stay readable.
void KeepReadable(QWidget *window, std::function<bool()> whole);

// A pop-up taller than its lines need (the sheet's lists leave room below
// a hand's lines) may give up height alone, its text at its size: it lays
// its controls out for whatever height it is given.
void MayShorten(QWidget *window);
// How much of its design height (`designHeight` in design units) such a
// window gives up at its height as it stands, at most `most`: nothing
// while it is within a pixel of its design.
double HeightGivenUp(const QWidget *window, double designHeight, double most);

// A window the client did not make (the props plug-in's) keeps the size
// its maker gave it: its maker lays out its contents, and made smaller by
// the client they would no longer read. It never shrinks for room.
void KeepsItsSize(QWidget *window);
// Whether it does.
bool SizeKept(const QWidget *window);

// Shrinks the window by `step` (below 1) of its size where it may (of its
// height alone first, for one that may shorten): to no less than half its
// size in the layout, and to no size at which its lines would be cut or
// too small to read. Returns whether it shrank; a window that may not
// stays as it was until it is shown again whole.
bool ShrinkBy(QWidget *window, double step);
// Whether the window has shrunk as far as it may, where a step was tried
// (only then does a pop-up lie over another).
bool AtSmallest(const QWidget *window);

// Whether the window shows its whole size in the layout (neither shrunk
// nor shortened).
bool IsWhole(const QWidget *window);
// Its height at the part of its size it shows, before any shortening.
int TallHeight(const QWidget *window);
// Its whole size in the layout.
QSize WholeSize(const QWidget *window);
// A window that may shorten, to `height` (at least a quarter of its tall
// height), its text at its size, beyond the height its lines read whole
// at: the last resort of one that fits nowhere else. Returns whether it
// took that height.
bool ShortenTo(QWidget *window, int height);

// The factor a window is scaled by (1 for one never scaled), for fonts
// that are set again after the window was made.
double Factor(const QWidget *window);

} // namespace PopupScale
