#pragma once

#include <cstdint>

// The steps of one main tick, in the order they run. A soft-timer step is
// reported when it runs; the countdown and plug-in steps when their turn
// comes (they decide themselves whether there is work).
enum class TickStep : std::uint8_t {
    Send,
    Receive,
    Login,
    Blink,
    ChoiceCountdown,
    TurnCountdown,
    ReadyCountdown,
    LinkCheck,
    Bubble,
    PropPump,
    ScoreHandOff,
    BoxCountdown,
    CameraSwitch,
};
