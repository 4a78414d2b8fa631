#pragma once

#include <array>

namespace platform {
class PropsPlugin;
}

// States of the props plug-in.
enum : int {
    PROP_DISABLED = -1,
    PROP_NOT_LOADED = 0,
    PROP_RUNNING = 1,
    PROP_BOXES = 2,
};

struct ResultsState {
    int Prop_GameDllState = PROP_NOT_LOADED;
    platform::PropsPlugin *Prop_Dll = nullptr;
    bool Prop_PumpOn = false;
    std::array<double, 4> runningTotal{};
    int Prop_ExitPending = 0;
    int Prop_ScoreState = 0;
};
