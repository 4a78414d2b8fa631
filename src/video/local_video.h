#pragma once

struct Client;

namespace Operate {
// Shows the own camera in place of the own avatar, or the avatar again.
void ToggleLocalVideo(Client &c, bool videoOn, bool hide);

// The own camera's preview in the own portrait's place.
void StartLocalCamera(Client &c);

// Hides and closes the separate video window of screen position k.
void CloseSeatVideoWindow(Client &c, int k);
}
