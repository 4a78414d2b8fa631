#pragma once

struct Client;

namespace Operate {
// Shows the own camera in place of the own avatar, or the avatar again.
void ToggleLocalVideo(Client &c, bool videoOn, bool hide);
}
