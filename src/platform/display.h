#pragma once

class QWidget;

namespace platform {

// Whether windows go to a real display at all. Without one (the offscreen
// platform) nothing is ever seen, and nobody can answer a window.
bool HasDisplay();

// Whether the display shows the window now. A window manager may leave the
// toolkit believing a window minimised that it shows again (it hid and
// restored the window before the toolkit read either change): on X the
// server is asked whether the window is mapped and viewable and not held
// iconic, which is what the player sees. Without a display no window is
// shown.
bool ShownByDisplay(const QWidget *w);

// Whether minimising a window takes it off the screen. On an X display that
// is the window manager's doing: with none running, a window asked to
// minimise stays where it is, in sight. Without a display the toolkit's own
// state is all there is, and a minimised window counts as gone.
bool MinimisingHides();

} // namespace platform
