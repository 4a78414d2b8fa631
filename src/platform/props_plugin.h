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
    // A change of state: kind 1 the function sounds were switched (flag the
    // new switch), kind 2 the video box of screen position `position` was
    // hidden (flag true) or shown.
    virtual void rec_state(int kind, bool &flag, int position) = 0;
    // Its bank window: 0 opens it, 2 closes it.
    virtual void setbankstate(int state) = 0;
};

} // namespace platform
