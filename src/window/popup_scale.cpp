#include "window/popup_scale.h"

#include "window/design_geometry.h"
#include "window/window_art.h"

#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace DG = DesignGeometry;

namespace {

constexpr const char *kFactor = "popupScale";
constexpr const char *kShrunk = "popupShrunk";
constexpr const char *kWhole = "popupWholeSize";
// A pop-up shrinks no further: below half its size it is no longer read.
constexpr double kSmallest = 0.5;

void ScaleFont(QWidget *w, double factor)
{
    QFont font = w->font();
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * factor))));
    w->setFont(font);
}

QSize Scaled(QSize s, double factor)
{
    return {int(std::lround(s.width() * factor)), int(std::lround(s.height() * factor))};
}

// Scales the window as it stands by `factor`: its size (to `size` when
// given), its controls' places and sizes, the fonts set on purpose and its
// background picture.
void Rescale(QWidget *window, double factor, std::optional<QSize> size = std::nullopt)
{
    // Every control keeps its design rectangle; the window's unit makes
    // the pixels of it smaller.
    const QList<QWidget *> controls = window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    std::vector<QRectF> design;
    design.reserve(std::size_t(controls.size()));
    for (QWidget *w : controls) {
        // A picture that takes its own size would stay at full size.
        if (auto *picture = qobject_cast<QLabel *>(w); picture && picture->property("image").toBool())
            picture->setScaledContents(true);
        design.push_back(DG::Get(w));
    }
    DG::SetUnit(window, DG::Unit(window) / factor);
    for (std::size_t i = 0; i < design.size(); ++i)
        DG::Set(controls[qsizetype(i)], design[i]);

    // Fonts set on purpose; the others follow their parent's.
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w->testAttribute(Qt::WA_SetFont))
            ScaleFont(w, factor);
    if (window->testAttribute(Qt::WA_SetFont))
        ScaleFont(window, factor);

    const QSize designSize = window->size();
    if (!size)
        size = Scaled(designSize, factor);
    if (window->minimumSize() == window->maximumSize())
        window->setFixedSize(*size);
    else
        window->resize(*size);
    // A picture of the window's own art is drawn afresh at the new size; any
    // other (the settings' panel comes with the video pictures) is scaled
    // from the brush below, so that none is left at its design size, cut.
    const QString art = window->property("artKey").toString();
    if (!art.isEmpty() && !WindowArt::Size(art).isEmpty()) {
        WindowArt::ShowAsBackground(window, art, *size);
        return;
    }
    // A resource picture given as the background brush.
    QPalette palette = window->palette();
    const QPixmap back = palette.brush(QPalette::Window).texture();
    if (back.isNull())
        return;
    // A panel drawn for the whole window (a pixel short of it, say) takes
    // the window's new size, to the pixel.
    const QSize off = designSize - back.size();
    const bool panel = std::abs(off.width()) <= 2 && std::abs(off.height()) <= 2;
    const QSize scaled = panel ? *size : Scaled(back.size(), factor);
    palette.setBrush(QPalette::Window, QBrush(back.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    window->setPalette(palette);
}

} // namespace

namespace PopupScale {

void FollowLayout(QWidget *window, double factor)
{
    if (!window || factor <= 0 || factor == 1.0 || window->property(kFactor).isValid())
        return;
    window->setProperty(kFactor, factor);
    Rescale(window, factor);
}

void ShrinkTo(QWidget *window, double part)
{
    if (!window)
        return;
    part = std::clamp(part, kSmallest, 1.0);
    const double now = Shrunk(window);
    if (std::abs(part - now) < 1e-9)
        return;
    // Sized from the whole size each time, so that shrinking and growing
    // back leave no pixel off.
    if (!window->property(kWhole).isValid())
        window->setProperty(kWhole, window->size());
    const QSize whole = window->property(kWhole).toSize();
    window->setProperty(kShrunk, part);
    Rescale(window, part / now, Scaled(whole, part));
}

double Shrunk(const QWidget *window)
{
    const QVariant v = window ? window->property(kShrunk) : QVariant();
    return v.isValid() ? v.toDouble() : 1.0;
}

bool CanShrink(const QWidget *window)
{
    return Shrunk(window) > kSmallest + 1e-9;
}

double Factor(const QWidget *window)
{
    const QVariant v = window ? window->property(kFactor) : QVariant();
    return (v.isValid() ? v.toDouble() : 1.0) * Shrunk(window);
}

} // namespace PopupScale
