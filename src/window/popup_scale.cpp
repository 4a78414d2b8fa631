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
constexpr const char *kShrunk = "popupShrunk";
constexpr const char *kWhole = "popupWholeSize";
constexpr const char *kOriginalBack = "popupOriginalBackground";
constexpr const char *kOriginalBackFor = "popupOriginalBackgroundFor";
// The part below which the window's lines no longer read whole, found by
// the last step that tried it, and the height below which they no longer
// do in a window that shortens.
constexpr const char *kFloor = "popupReadableFloor";
constexpr const char *kShortens = "popupShortens";
constexpr const char *kShortFloor = "popupShortFloor";
constexpr const char *kKeepsSize = "popupKeepsSize";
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

// Sizes the window to `part` of its whole size, from the whole size each
// time, so that shrinking and growing back leave no pixel off.
void SizeTo(QWidget *window, double part)
{
    part = std::clamp(part, kSmallest, 1.0);
    const double now = PopupScale::Shrunk(window);
    if (std::abs(part - now) < 1e-9)
        return;
    if (!window->property(kWhole).isValid())
        window->setProperty(kWhole, window->size());
    const QSize whole = window->property(kWhole).toSize();
    window->setProperty(kShrunk, part);
    Rescale(window, part / now, Scaled(whole, part));
}

int TallHeight(const QWidget *window)
{
    return PopupScale::TallHeight(window);
}

// Holds what a window says of its own lines (KeepReadable).
class ReadableTest : public QObject {
public:
    static constexpr const char *kName = "popupReadableTest";
    ReadableTest(std::function<bool()> whole, QObject *parent) : QObject(parent), whole_(std::move(whole))
    {
        setObjectName(QLatin1String(kName));
    }
    bool Whole() const { return whole_(); }

private:
    std::function<bool()> whole_;
};

const ReadableTest *TestOf(const QWidget *window)
{
    // It has no meta-object of its own: found by its name.
    return dynamic_cast<const ReadableTest *>(
        window->findChild<QObject *>(QLatin1String(ReadableTest::kName), Qt::FindDirectChildrenOnly));
}

// One step off the height of a window that shortens, while its lines stay
// whole.
bool ShortenBy(QWidget *window, double step, const ReadableTest *test)
{
    const int height = window->height();
    const int shorter = std::max(int(std::lround(TallHeight(window) * kSmallest)), int(std::lround(height * step)));
    const QVariant floor = window->property(kShortFloor);
    if (shorter >= height || (floor.isValid() && shorter < floor.toInt()))
        return false;
    if (!window->property(kWhole).isValid())
        window->setProperty(kWhole, window->size());
    window->resize(window->width(), shorter);
    if (!test || test->Whole())
        return true;
    window->resize(window->width(), height);
    window->setProperty(kShortFloor, height);
    return false;
}

// One step off the whole window, contents and all, while its lines stay
// whole.
bool ScaleBy(QWidget *window, double step, const ReadableTest *test)
{
    const double now = PopupScale::Shrunk(window);
    const double part = std::max(kSmallest, now * step);
    const QVariant floor = window->property(kFloor);
    if (part > now - 1e-9 || (floor.isValid() && part < floor.toDouble() + 1e-9))
        return false;
    SizeTo(window, part);
    if (!test || test->Whole())
        return true;
    SizeTo(window, now);
    window->setProperty(kFloor, now);
    return false;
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

void ShrinkTo(QWidget *window, double part)
{
    if (!window)
        return;
    // Shown again at another size, it may try every step anew: its lines
    // may have changed since.
    window->setProperty(kFloor, QVariant());
    window->setProperty(kShortFloor, QVariant());
    // Its whole height back first: the sizes below scale from it.
    if (window->height() != TallHeight(window))
        window->resize(window->width(), TallHeight(window));
    SizeTo(window, part);
}

double Shrunk(const QWidget *window)
{
    const QVariant v = window ? window->property(kShrunk) : QVariant();
    return v.isValid() ? v.toDouble() : 1.0;
}

void KeepReadable(QWidget *window, std::function<bool()> whole)
{
    if (!window || !whole)
        return;
    delete const_cast<ReadableTest *>(TestOf(window));
    new ReadableTest(std::move(whole), window);
}

void MayShorten(QWidget *window)
{
    if (window)
        window->setProperty(kShortens, true);
}

double HeightGivenUp(const QWidget *window, double designHeight, double most)
{
    if (!window)
        return 0.0;
    const double unit = DesignGeometry::Unit(window);
    const double cut = std::clamp(designHeight - window->height() * unit, 0.0, std::max(0.0, most));
    return cut > 1.5 * unit ? cut : 0.0;
}

void KeepsItsSize(QWidget *window)
{
    if (window)
        window->setProperty(kKeepsSize, true);
}

bool SizeKept(const QWidget *window)
{
    return window && window->property(kKeepsSize).toBool();
}

bool ShrinkBy(QWidget *window, double step)
{
    if (!window || SizeKept(window))
        return false;
    // The window fits its lines to its new size as it is resized: where
    // they no longer read whole, it goes back to the size that held them.
    const ReadableTest *test = TestOf(window);
    if (!window->property(kShortens).toBool())
        return ScaleBy(window, step, test);
    // One that may shorten gives up height alone first, its text at its
    // size. As short as its lines allow, it is made smaller as a whole,
    // from its whole height at that size, to shorten again from there.
    if (ShortenBy(window, step, test))
        return true;
    const int height = window->height();
    window->resize(window->width(), TallHeight(window));
    if (ScaleBy(window, step, test)) {
        window->setProperty(kShortFloor, QVariant());
        return true;
    }
    window->resize(window->width(), height);
    return false;
}

bool AtSmallest(const QWidget *window)
{
    if (!window)
        return false;
    if (SizeKept(window))
        return true;
    const bool scaled = window->property(kFloor).isValid() || Shrunk(window) <= kSmallest + 1e-9;
    if (!window->property(kShortens).toBool())
        return scaled;
    return scaled && (window->property(kShortFloor).isValid() ||
                      window->height() <= int(std::lround(TallHeight(window) * kSmallest)));
}

bool IsWhole(const QWidget *window)
{
    return window && Shrunk(window) >= 1.0 - 1e-9 && window->height() == TallHeight(window);
}

int TallHeight(const QWidget *window)
{
    // The height the window has at its part of its whole size, shortened or
    // not.
    const QVariant whole = window->property(kWhole);
    return whole.isValid() ? Scaled(whole.toSize(), Shrunk(window)).height() : window->height();
}

QSize WholeSize(const QWidget *window)
{
    const QVariant whole = window->property(kWhole);
    return whole.isValid() ? whole.toSize() : window->size();
}

bool ShortenTo(QWidget *window, int height)
{
    if (!window || !window->property(kShortens).toBool() || height < TallHeight(window) / 4 ||
        height > TallHeight(window))
        return false;
    if (!window->property(kWhole).isValid())
        window->setProperty(kWhole, window->size());
    window->resize(window->width(), height);
    return true;
}

double Factor(const QWidget *window)
{
    const QVariant v = window ? window->property(kFactor) : QVariant();
    return (v.isValid() ? v.toDouble() : 1.0) * Shrunk(window);
}

} // namespace PopupScale
