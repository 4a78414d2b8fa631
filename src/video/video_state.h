#pragma once

#include <array>

struct VideoState {
    bool videoOn = false;
    bool relayConfigured = false;
    bool relayLoggedIn = false;
    bool cameraOn = false;
    bool camTogglePending = false;
    int camToggleTicks = 0;
    // The remote boxes of positions 1 to 3 (index 0 unused).
    std::array<bool, 4> boxClosed{}, boxShown{};
};
