#pragma once

#include "window/ink_height.h"

#include <QFont>
#include <QSize>
#include <QString>

class QLabel;
class QListWidget;
class QWidget;

// Text in a field made for a shorter one: a smaller size of the field's own
// font, rather than the text cut or elided.
namespace TextFit {

// `font` made smaller, half a point at a time and down to 6 points, until
// `text` fits `box`: its width, and when the box has a height, the height
// of its letters as drawn (the Chinese ones come from a fallback font that
// reaches higher and lower than the font's own ascent and descent).
QFont FontToFit(QFont font, const QString &text, QSize box);

// The font a one-row text line of `box` is drawn in: `font` made smaller
// to fit (FontToFit), but never below Readable for its text; a line still too
// long at that size has its letters drawn a little closer, down to a tenth
// of their size apart, before anything of it is cut.
QFont LineFont(QFont font, const QString &text, QSize box);

// A number shown on a plaque (the multipliers' 倍数 and 财富): the label
// reaches to the plaque's right edge and no further, in a font of
// `pointSize` or smaller, so that the whole number lies on the plaque.
void FitOnPlaque(QLabel *label, const QWidget *plaque, double pointSize);

// Whether every text of `window` reads: each label's font Readable, each
// list's lines whole (LinesWhole).
bool TextsReadable(const QWidget *window);

// What a line may use of `list`'s width: inside its frame, less the item
// text's margins on both sides and, when `scrolling`, the scroll bar (a
// list that never shows one, scrolled with another, keeps the width).
int LineWidth(const QListWidget *list, bool scrolling);

// Whether every line of `list` shows whole in its width (beside its scroll
// bar, when it has one), in a Readable font.
bool LinesWhole(const QListWidget *list);

} // namespace TextFit
