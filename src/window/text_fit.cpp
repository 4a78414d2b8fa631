#include "window/text_fit.h"

#include <QFontInfo>
#include <QFontMetricsF>

namespace TextFit {

QFont FontToFit(QFont font, const QString &text, QSize box)
{
    constexpr double kSmallestPoints = 6.0;
    const auto fits = [&](const QFont &f) {
        const QFontMetricsF metrics(f);
        if (metrics.horizontalAdvance(text) > box.width())
            return false;
        return box.height() <= 0 || metrics.tightBoundingRect(text).height() + 2 <= box.height();
    };
    double points = font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
    font.setPointSizeF(points);
    while (points - 0.5 >= kSmallestPoints && !fits(font)) {
        points -= 0.5;
        font.setPointSizeF(points);
    }
    return font;
}

} // namespace TextFit
