#pragma once

class QKeyEvent;

namespace HotKeys {

// Key codes of the table's keyboard commands.
enum : int {
    VK_ALT = 18,
    VK_ESCAPE = 27,
    VK_F1 = 112,
};

// The platform key code of a key press (letters and digits as their upper
// case character, F1 to F12 from 112); 0 for a key without one here.
int KeyCode(const QKeyEvent &e);

} // namespace HotKeys
