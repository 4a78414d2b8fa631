#pragma once

class QWidget;

namespace platform {

// Whether windows go to a real display at all. Without one (the offscreen
// platform) nothing is ever seen, and nobody can answer a window.
bool HasDisplay();

// Whether the display shows the window now. A window manager may leave the
// toolkit believing a window minimised that it shows again; what the display
// exposes is what the player sees. Without a display no window is shown.
bool ShownByDisplay(const QWidget *w);

} // namespace platform
