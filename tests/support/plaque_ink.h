#pragma once
// A number on its plaque as a picture shows it (the multipliers' 倍数 and
// 财富): where the plaque's caption ends, and where the number's green ink
// lies about the plaque.
#include <QImage>
#include <QRect>

#include <algorithm>

struct PlaqueInk {
    int captionRight = -1;  // the caption's last column in the plaque, -1 when none is drawn
    int digits = 0;         // the number's inked pixels around the plaque
    int outside = 0;        // of them, off the plaque
    int overCaption = 0;    // of them, over the caption's columns
    int top = -1, bottom = -1;  // the rows of the number's ink, in the plaque's own rows
};

// `plaque` is the plaque's own picture; `shot` shows it at `at`.
inline PlaqueInk ReadPlaque(const QImage &shot, const QRect &at, const QImage &plaque)
{
    // The caption's fill, not its rim or the plaque's gold edge.
    const auto caption = [](QRgb p) { return qRed(p) > 235 && qGreen(p) > 195 && qBlue(p) > 90 && qBlue(p) < 160; };
    const auto digit = [](QRgb p) { return qGreen(p) > 150 && qRed(p) < 120 && qBlue(p) < 120; };
    PlaqueInk ink;
    const QImage own = plaque.convertToFormat(QImage::Format_RGB32);
    for (int y = 3; y < own.height() - 3; ++y)
        for (int x = 3; x < own.width() - 3; ++x)
            if (caption(own.pixel(x, y)))
                ink.captionRight = std::max(ink.captionRight, x);
    const QImage seen = shot.convertToFormat(QImage::Format_RGB32);
    const QRect around = at.adjusted(-40, -20, 60, 20).intersected(seen.rect());
    for (int y = around.top(); y <= around.bottom(); ++y)
        for (int x = around.left(); x <= around.right(); ++x) {
            if (!digit(seen.pixel(x, y)))
                continue;
            ++ink.digits;
            const int row = y - at.top();
            ink.top = ink.top < 0 ? row : std::min(ink.top, row);
            ink.bottom = std::max(ink.bottom, row);
            if (!at.contains(x, y))
                ++ink.outside;
            else if (x - at.left() <= ink.captionRight)
                ++ink.overCaption;
        }
    return ink;
}
