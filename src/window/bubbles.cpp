#include "window/bubbles.h"

namespace Mod_SpeakBox {
void HideClaimBubble(Client &) {}
}
