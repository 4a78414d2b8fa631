#pragma once

#include <array>
#include <cstdint>

namespace platform {

// The props plug-in as the link code reaches it. Only the hand-over of
// frames exists so far; the bridge grows the rest of the interface.
class PropsPlugin {
public:
    virtual ~PropsPlugin() = default;
    virtual void Rec_MSG(std::array<std::uint8_t, 272> &frame) = 0;
};

} // namespace platform
