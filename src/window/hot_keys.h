#pragma once

class QKeyEvent;

namespace HotKeys {

// Key codes of the table's keyboard commands and of the keys around them.
enum : int {
    VK_BACK = 8,
    VK_TAB = 9,
    VK_RETURN = 13,
    VK_SHIFT = 16,
    VK_CONTROL = 17,
    VK_ALT = 18,
    VK_ESCAPE = 27,
    VK_SPACE = 32,
    VK_C = 67,
    VK_F1 = 112,
    VK_F6 = 117,
};

// The platform key code of a key press (letters and digits as their upper
// case character, F1 to F12 from 112); 0 for a key without one here.
int KeyCode(const QKeyEvent &e);

} // namespace HotKeys
