#pragma once

#include <span>

class QListWidget;

// The Score window's fields are small and its lines long: the text takes
// the size that fits the field rather than being cut or elided.
namespace SheetFit {

// The smallest pixel size a line may take to stay in its field's width,
// and the smallest at which a whole sheet is still worth fitting into the
// field's height instead of scrolling.
constexpr int kSmallestPixels = 8;
constexpr int kReadablePixels = 10;

// The height of a line for text of `pixels`: a little more than the
// characters, whatever line gap the font itself asks for.
int RowHeight(int pixels);

// One size for every line of the lists (lists shown side by side stay
// level line for line): the largest, from the lists' own font down, at
// which every line fits the width and, down to kReadablePixels, all lines
// fit the height; failing the height, the largest that fits the width.
// Each line gets that font and row height. Returns the pixel size.
int FitLines(std::span<QListWidget *const> lists);

} // namespace SheetFit
