#pragma once

#include <functional>

class QWidget;

// A window of its own reaches the display once it stands in its place.
namespace ShowInPlace {

// Runs `open`, which shows the hidden window `w` and puts it in its place
// (moving it, making it smaller where it finds no room), with `w` kept off
// the display meanwhile; then puts it on the display where `open` left it.
// Mapped first and moved after, a window carries along, until it has
// painted, whatever the screen held where it was mapped: the table, moved
// or doubled, in the window's rectangle. A window already on the display
// moves with its picture: `open` runs as it is.
void Open(QWidget *w, const std::function<void()> &open);

} // namespace ShowInPlace
