#pragma once

#include "window/text_fit.h"

#include <span>

class QFont;

class QListWidget;
class QString;

// The Score window's fields are small and its lines long: the text takes
// the size that fits the field rather than being cut or elided.
namespace SheetFit {

// The smallest pixel size a line may take in `font` (smaller is too small
// to read): its digits and characters at least TextFit::kReadablePixels
// tall on the screen.
int ReadablePixels(const QFont &font);
// Smaller only for a line no readable size holds, rather than cut.
constexpr int kLastResortPixels = 8;

// A line of '=' only: a rule between the sheet's parts, drawn across
// whatever width its list has rather than fitted like a line of text.
bool IsRule(const QString &line);

// The height of a line for text in `font`: a little more than the
// characters, whatever line gap the font itself asks for, and never so
// little that a line's letters touch the next line's.
int RowHeight(const QFont &font);

// One size for every line of the lists (lists shown side by side stay
// level line for line): the largest, from the lists' own font down, at
// which every line fits the width and all lines fit the height, in rows
// of RowHeight (half that for a row blank in every list); failing the
// height even at ReadablePixels, the largest that fits the width, with a
// scroll bar. Each line gets that font and row height.
struct Fitted {
    int pixels = 0;
    // Every line readable (ReadablePixels or more) and whole in the width
    // (beside the scroll bar where the lines overflow the height).
    bool whole = false;
};
Fitted FitLines(std::span<QListWidget *const> lists);

} // namespace SheetFit
