/*
 * Makes blank canvases, sets up painters and draws captions as scaled vector outlines. Both font
 * getters share one builder, which takes its family name from a lookup kept in function statics.
 * The text fitter turns a font's glyphs into a path, so the final size comes from the target box
 * and not from the font.
 */
#include "window/drawing.h"

#include <QFontDatabase>
#include <QPainterPath>

#include <cstdio>

namespace art {

QImage Canvas(int w, int h, QColor fill)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with uninitialised pixels, so even a transparent canvas needs this fill.
    img.fill(fill);
    return img;
}

void Prepare(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

namespace {

// Font families with Chinese glyphs, looked up once; the font files of the
// Noto CJK package are added when the system does not list them.
QString Family(bool serif)
{
    static QString sans, serifFamily;
    static bool looked = false;
    if (!looked) {
        // Set before the searches, so a family that was not found is not searched for again.
        looked = true;
        auto find = [](const QString &wanted, const char *file) {
            if (QFontDatabase::families().contains(wanted))
                return wanted;
            // A file that cannot be loaded gives id -1, whose family list is empty, and the search
            // ends in the message below.
            const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (families.contains(wanted))
                return wanted;
            if (!families.isEmpty())
                return families.front();
            std::fprintf(stderr, "no font %s: captions use the default font\n",
                         qPrintable(wanted));
            return QString();
        };
        sans = find(QStringLiteral("Noto Sans CJK SC"),
                    "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc");
        serifFamily = find(QStringLiteral("Noto Serif CJK SC"),
                           "/usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc");
    }
    return serif ? serifFamily : sans;
}

QFont Make(bool serif, bool bold)
{
    QFont f(Family(serif));
    f.setPixelSize(100);
    f.setWeight(bold ? QFont::Black : QFont::Normal);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

} // namespace

QFont Sans(bool bold)
{
    return Make(false, bold);
}

QFont Serif(bool bold)
{
    return Make(true, bold);
}

void FitText(QPainter &p, const QRectF &box, const QString &text, const QFont &font,
             const QBrush &fill, const QColor &outline, qreal outlineWidth)
{
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF br = path.boundingRect();
    // Empty or blank text has no outline; leaving here keeps the scale below from dividing by
    // zero.
    if (br.isEmpty())
        return;
    const QRectF inner = box.adjusted(outlineWidth, outlineWidth, -outlineWidth, -outlineWidth);
    // The tighter direction decides: a 200 x 100 outline in a 100 x 100 inner box gets min(0.5, 1)
    // = 0.5.
    const qreal s = std::min(inner.width() / br.width(), inner.height() / br.height());
    QTransform t;
    t.translate(inner.center().x(), inner.center().y());
    t.scale(s, s);
    // The last call applies first: centre to the origin, scale, then out to the box's centre.
    t.translate(-br.center().x(), -br.center().y());
    const QPainterPath placed = t.map(path);
    p.save();
    if (outlineWidth > 0 && outline.alpha() > 0) {
        // The pen straddles the path, so a width of 3 needs a pen of 6.
        p.setPen(QPen(outline, 2 * outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(placed);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(placed);
    p.restore();
}

QColor Mix(const QColor &a, const QColor &b, qreal t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

} // namespace art
