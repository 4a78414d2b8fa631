#pragma once

struct VideoState {
    bool cameraOn = false;
    bool camTogglePending = false;
    int camToggleTicks = 0;
};
