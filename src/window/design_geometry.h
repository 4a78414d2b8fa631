#pragma once

#include <QRect>
#include <QRectF>

class QWidget;

// The table's controls keep their place as the layout wrote it: four
// doubles in the design units of their container (pixels of the 1024 x 768
// table, or twips where the container counts in twips), never rounded.
// Reading a value back gives exactly what was written, so rules that build
// one control's place from another's add up the way they were designed.
// Only the widget's real geometry is rounded, edge by edge, so that
// controls that touch in the design still touch on screen.
//
// A non-stretching image that shows a picture reports the picture's size.
// A widget that somebody moved with plain Qt calls reports where it really
// is.
namespace DesignGeometry {

constexpr double kTwipsPerPixel = 15.0;
// The twips of one pixel under the short name the pop-up placements use.
constexpr double kTw = kTwipsPerPixel;

// Design units per screen pixel inside `container` (1 for pixels, 15 for
// twips). Containers without a setting count in pixels.
void SetUnit(QWidget *container, double unitsPerPixel);
double Unit(const QWidget *container);

QRectF Get(const QWidget *w);
double Left(const QWidget *w);
double Top(const QWidget *w);
double Width(const QWidget *w);
double Height(const QWidget *w);

void SetLeft(QWidget *w, double v);
void SetTop(QWidget *w, double v);
void SetWidth(QWidget *w, double v);
void SetHeight(QWidget *w, double v);
void Move(QWidget *w, double left, double top);
void Move(QWidget *w, double left, double top, double width, double height);
void Set(QWidget *w, const QRectF &r);

// Real pixels of a design rectangle: each edge rounded to the nearest
// pixel, halves to even, and the size taken from the rounded edges.
QRect ToPixels(const QRectF &design, double unitsPerPixel);

} // namespace DesignGeometry
