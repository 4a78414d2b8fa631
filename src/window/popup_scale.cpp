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
#include <utility>
#include <vector>

namespace DG = DesignGeometry;

namespace {

constexpr const char *kFactor = "popupScale";
constexpr const char *kOriginalBack = "popupOriginalBackground";
constexpr const char *kOriginalBackFor = "popupOriginalBackgroundFor";
// A window that may shorten: its least height in design units, and its
// whole height in pixels once it has been shortened.
constexpr const char *kLeastHeight = "popupLeastHeight";
constexpr const char *kWholeHeight = "popupWholeHeight";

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
    // A resource picture given as the background brush, scaled each time
    // from the picture as it came: scaled from its last scaled copy, its
    // words (the settings' title) smeared more at every step.
    QPalette palette = window->palette();
    if (!window->property(kOriginalBack).isValid()) {
        window->setProperty(kOriginalBack, palette.brush(QPalette::Window).texture());
        window->setProperty(kOriginalBackFor, designSize);
    }
    const QPixmap back = window->property(kOriginalBack).value<QPixmap>();
    if (back.isNull())
        return;
    // A panel drawn for the whole window (a pixel short of it, say) takes
    // the window's new size, to the pixel.
    const QSize first = window->property(kOriginalBackFor).toSize();
    const QSize off = first - back.size();
    const bool panel = std::abs(off.width()) <= 2 && std::abs(off.height()) <= 2;
    const QSize scaled = panel ? *size : Scaled(back.size(), double(size->width()) / std::max(1, first.width()));
    palette.setBrush(QPalette::Window, QBrush(back.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    window->setPalette(palette);
}

} // namespace

namespace PopupScale {

void FollowLayout(QWidget *window, double factor)
{
    if (!window || factor <= 0 || window->property(kFactor).isValid())
        return;
    window->setProperty(kFactor, factor);
    if (factor != 1.0)
        Rescale(window, factor);
}

void MayShorten(QWidget *window, double leastHeight)
{
    if (window)
        window->setProperty(kLeastHeight, leastHeight);
}

double HeightGivenUp(const QWidget *window, double designHeight, double most)
{
    if (!window)
        return 0.0;
    const double unit = DesignGeometry::Unit(window);
    const double cut = std::clamp(designHeight - window->height() * unit, 0.0, std::max(0.0, most));
    return cut > 1.5 * unit ? cut : 0.0;
}

bool ShortenTo(QWidget *window, int height)
{
    const QVariant least = window ? window->property(kLeastHeight) : QVariant();
    if (!least.isValid())
        return false;
    const QVariant whole = window->property(kWholeHeight);
    const int tall = whole.isValid() ? whole.toInt() : window->height();
    if (height > tall || height < int(std::ceil(least.toDouble() / DesignGeometry::Unit(window))))
        return false;
    window->setProperty(kWholeHeight, tall);
    window->resize(window->width(), height);
    return true;
}

void ShowWhole(QWidget *window)
{
    const QVariant whole = window ? window->property(kWholeHeight) : QVariant();
    if (whole.isValid() && window->height() != whole.toInt())
        window->resize(window->width(), whole.toInt());
}

int WholeHeight(const QWidget *window)
{
    const QVariant whole = window ? window->property(kWholeHeight) : QVariant();
    return whole.isValid() ? whole.toInt() : window ? window->height() : 0;
}

double Factor(const QWidget *window)
{
    const QVariant v = window ? window->property(kFactor) : QVariant();
    return v.isValid() ? v.toDouble() : 1.0;
}

} // namespace PopupScale
