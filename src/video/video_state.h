#pragma once

struct VideoState {
    bool videoOn = false;
    bool relayConfigured = false;
    bool relayLoggedIn = false;
    bool cameraOn = false;
    bool camTogglePending = false;
    int camToggleTicks = 0;
};
