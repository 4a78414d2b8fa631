#pragma once

#include <QString>
#include <QStringList>

class QListWidget;

namespace General {

// Blanks in front of the text so that it stands right-aligned in a field of
// `length` characters; a text already that long comes back unchanged.
QString PadLeft(const QString &text, int length);
// Blanks behind the text up to `width` characters.
QString PadRight(const QString &text, int width);

// Money as the table prints it: the shortest decimal form, whole numbers as
// plain digits without separators, "-" in front when negative, never "-0".
QString AmountText(double value);

// True when the first character is one byte in GBK (or cannot be written
// in GBK at all, as it then travels as '?'); false for a double-byte one.
bool IsSingleByteChar(const QString &s);

// The list-box lines of a text `width` columns wide, a double-byte character
// counting two: a line ends at the character that brings it to the width or
// beyond (and keeps it), each line has one blank in front, and the text ends
// at its first NUL.
QStringList WrapLines(const QString &text, int width);
void AddWrappedText(QListWidget *list, const QString &text, int width);

} // namespace General
