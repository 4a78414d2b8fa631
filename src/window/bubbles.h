#pragma once

struct Client;

namespace Mod_SpeakBox {
// Hides the claim bubble of `bubbleSeat` and the claim word on it.
void HideClaimBubble(Client &c);
}
