#pragma once

#include <array>

// Flags of the table window that other subsystems read and set.
struct WindowState {
    int chatBlinkCount = 0;
    int bubbleSeat = 0;
    std::array<bool, 9> buttonPressed{};
    int timeoutnum = 0;
};
