#pragma once

#include <QFont>
#include <QSize>
#include <QString>

class QLabel;
class QListWidget;
class QWidget;

// Text in a field made for a shorter one: a smaller size of the field's own
// font, rather than the text cut or elided.
namespace TextFit {

// The smallest text a player must read is drawn at this many pixels.
constexpr int kReadablePixels = 10;

// `font`, raised to kReadablePixels where it would be drawn smaller.
QFont Readable(QFont font);

// The rows of pixels that `text` in `font` darkens by at least half, as it
// is drawn on the screen: what a player sees of its letters' height.
int InkHeight(const QFont &font, const QString &text);
// The smallest pixel size of `font` at which its digits and its Chinese
// characters reach kReadablePixels of ink: at that many pixels the size
// itself, its digits are two or three pixels shorter.
int InkReadablePixels(const QFont &font);
// `font` at InkReadablePixels where it would be drawn smaller.
QFont InkReadable(QFont font);
// The height of a row of text in `font` whose letters do not touch the
// next row's: its tallest and lowest letters' ink, faint edges and all,
// and a clear row of pixels.
int ClearRowHeight(const QFont &font);

// `font` made smaller, half a point at a time and down to 6 points, until
// `text` fits `box`: its width, and when the box has a height, the height
// of its letters as drawn (the Chinese ones come from a fallback font that
// reaches higher and lower than the font's own ascent and descent).
QFont FontToFit(QFont font, const QString &text, QSize box);

// The font a one-row text line of `box` is drawn in: `font` made smaller
// to fit (FontToFit), but never below kReadablePixels; a line still too
// long at that size has its letters drawn a little closer, down to a tenth
// of their size apart, before anything of it is cut.
QFont LineFont(QFont font, const QString &text, QSize box);

// A number shown on a plaque (the multipliers' 倍数 and 财富): the label
// reaches to the plaque's right edge and no further, in a font of
// `pointSize` or smaller, so that the whole number lies on the plaque.
void FitOnPlaque(QLabel *label, const QWidget *plaque, double pointSize);

// Whether every text of `window` reads: each label's in kReadablePixels or
// more, each list's lines whole (LinesWhole).
bool TextsReadable(const QWidget *window);

// What a line may use of `list`'s width: inside its frame, less the item
// text's margins on both sides and, when `scrolling`, the scroll bar.
int LineWidth(const QListWidget *list, bool scrolling);

// Whether every line of `list` shows whole in its width (beside its scroll
// bar, when it has one), in `leastPixels` or more.
bool LinesWhole(const QListWidget *list, int leastPixels = kReadablePixels);

} // namespace TextFit
