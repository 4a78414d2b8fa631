// Arbitrary player-information frames: every field decodes within its bytes.
#include "link/user_info.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    wire::Frame frame{};
    std::copy_n(data, std::min(size, frame.size()), frame.begin());
    UserRecord user;
    General::DecodeUserInfo(user, frame);
    // Texts cannot hold more characters than their fields have bytes.
    if (user.NickName.size() > 32 || user.Account.size() > 16 || user.NameTag.size() > 24)
        __builtin_trap();
    return 0;
}
