#pragma once

#include <array>
#include <cstdint>

namespace platform {

// The props plug-in as the client reaches it. The bridge grows the rest of
// the interface as it needs it.
class PropsPlugin {
public:
    virtual ~PropsPlugin() = default;
    virtual void Rec_MSG(std::array<std::uint8_t, 272> &frame) = 0;
    // A key F1 to F6 (112 to 117) pressed at the table; the plug-in may
    // change the code it is handed.
    virtual void SetKeyDown(int &keyCode) = 0;
    // Its bank window: 0 opens it, 2 closes it.
    virtual void setbankstate(int state) = 0;
    // Its opening animation of the treasure boxes (kind 1), on or off.
    virtual void ShowGif(int kind, bool show) = 0;
    // Its display for the next hand: true resets it as a hand is dealt,
    // false follows each settlement.
    virtual void InitShowNext(bool next) = 0;
};

} // namespace platform
