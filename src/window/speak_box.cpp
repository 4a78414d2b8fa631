#include "window/speak_box.h"

#include "client.h"

namespace Mod_SpeakBox {

void ShowPhraseBubble(Client &, int, const QString &) {}

} // namespace Mod_SpeakBox
