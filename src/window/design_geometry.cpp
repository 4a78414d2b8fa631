#include "window/design_geometry.h"

#include <QLabel>
#include <QPixmap>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>

namespace DesignGeometry {

namespace {

constexpr const char *kGeometry = "designGeometry";
constexpr const char *kUnit = "designUnit";

double ParentUnit(const QWidget *w)
{
    return Unit(w->parentWidget());
}

// The size a non-stretching image takes from its picture, in the
// container's units; nothing for other widgets.
std::optional<QSizeF> PictureSize(const QWidget *w, double unit)
{
    const auto *label = qobject_cast<const QLabel *>(w);
    if (!label || label->hasScaledContents() || !label->property("image").toBool())
        return std::nullopt;
    const QPixmap pixmap = label->pixmap();
    if (pixmap.isNull())
        return std::nullopt;
    const QSizeF px = pixmap.deviceIndependentSize();
    return QSizeF(px.width() * unit, px.height() * unit);
}

QRectF Stored(const QWidget *w, double unit)
{
    const QVariant v = w->property(kGeometry);
    QRectF r = v.isValid() ? v.toRectF() : QRectF(w->geometry().x() * unit, w->geometry().y() * unit,
                                                 w->geometry().width() * unit, w->geometry().height() * unit);
    if (const auto size = PictureSize(w, unit))
        r.setSize(*size);
    return r;
}

// Where the widget stands on screen for the design rectangle `r`. A
// picture that sizes its image keeps its exact pixel size.
QRect Real(const QWidget *w, const QRectF &r, double unit)
{
    QRect px = ToPixels(r, unit);
    if (PictureSize(w, unit)) {
        const QSize size = qobject_cast<const QLabel *>(w)->pixmap().deviceIndependentSize().toSize();
        px.setSize(size);
    }
    return px;
}

void Apply(QWidget *w, const QRectF &r)
{
    const double unit = ParentUnit(w);
    w->setProperty(kGeometry, r);
    w->setGeometry(Real(w, Stored(w, unit), unit));
}

} // namespace

void SetUnit(QWidget *container, double unitsPerPixel)
{
    if (container)
        container->setProperty(kUnit, unitsPerPixel);
}

double Unit(const QWidget *container)
{
    if (!container)
        return 1.0;
    const QVariant v = container->property(kUnit);
    return v.isValid() ? v.toDouble() : 1.0;
}

QRect ToPixels(const QRectF &design, double unitsPerPixel)
{
    // An edge far off any screen (a plug-in may name any place for its tip)
    // stops at the largest size a widget takes, where an int still holds it
    // and the control stays on the side it was put.
    static constexpr double kFar = QWIDGETSIZE_MAX;
    const auto edge = [unitsPerPixel](double v) {
        const double pixels = std::nearbyint(v / unitsPerPixel);
        return int(pixels > -kFar ? std::min(pixels, kFar) : -kFar);
    };
    const int left = edge(design.x());
    const int top = edge(design.y());
    const int right = edge(design.x() + design.width());
    const int bottom = edge(design.y() + design.height());
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

QRectF Get(const QWidget *w)
{
    const double unit = ParentUnit(w);
    const QRectF stored = Stored(w, unit);
    // Code that moves a control with plain Qt calls leaves the stored
    // values behind; the real place then wins.
    if (Real(w, stored, unit) != w->geometry()) {
        const QRect g = w->geometry();
        return QRectF(g.x() * unit, g.y() * unit, g.width() * unit, g.height() * unit);
    }
    return stored;
}

double Left(const QWidget *w) { return Get(w).x(); }
double Top(const QWidget *w) { return Get(w).y(); }
double Width(const QWidget *w) { return Get(w).width(); }
double Height(const QWidget *w) { return Get(w).height(); }

void SetLeft(QWidget *w, double v)
{
    QRectF r = Get(w);
    r.moveLeft(v);
    Apply(w, r);
}

void SetTop(QWidget *w, double v)
{
    QRectF r = Get(w);
    r.moveTop(v);
    Apply(w, r);
}

void SetWidth(QWidget *w, double v)
{
    QRectF r = Get(w);
    r.setWidth(v);
    Apply(w, r);
}

void SetHeight(QWidget *w, double v)
{
    QRectF r = Get(w);
    r.setHeight(v);
    Apply(w, r);
}

void Move(QWidget *w, double left, double top)
{
    QRectF r = Get(w);
    r.moveTo(left, top);
    Apply(w, r);
}

void Move(QWidget *w, double left, double top, double width, double height)
{
    Apply(w, QRectF(left, top, width, height));
}

void Set(QWidget *w, const QRectF &r)
{
    Apply(w, r);
}

} // namespace DesignGeometry
