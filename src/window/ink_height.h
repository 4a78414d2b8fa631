#pragma once

#include <QFont>
#include <QString>

// How tall text stands on the screen: the rows its letters darken, which
// is what a player reads, rather than the font's nominal size (a font of
// ten pixels draws its digits eight tall). Kept apart from the rest of the
// text fitting so that the props plug-in's windows measure their letters
// the same way.
namespace TextFit {

// The smallest text a player must read stands this many pixels tall.
constexpr int kReadablePixels = 10;

// The rows of pixels that `text` in `font` darkens by at least half, as it
// is drawn on the screen: what a player sees of its letters' height.
int InkHeight(const QFont &font, const QString &text);
// The rows that InkHeight counts, from the first to one past the last,
// counted from the baseline (negative above it); both 0 where there are
// none: where to put the baseline to set the letters themselves in a box.
struct InkSpan {
    int first = 0;
    int end = 0;
};
InkSpan InkRowsOf(const QFont &font, const QString &text);
// The smallest pixel size of `font` at which its digits and its Chinese
// characters reach kReadablePixels of ink: at that many pixels the size
// itself, its digits are two or three pixels shorter. Given the `text` to
// be drawn, only the kinds it holds count (a line without digits reads
// smaller, Latin letters alone as the characters); any text may come where
// none is given.
int InkReadablePixels(const QFont &font, const QString &text = {});
// `font`, raised to InkReadablePixels where it would be drawn smaller.
QFont Readable(QFont font, const QString &text = {});
// The height of a row of text in `font` whose letters do not touch the
// next row's: its tallest and lowest letters' ink, faint edges and all,
// and a clear row of pixels.
int ClearRowHeight(const QFont &font);

} // namespace TextFit
