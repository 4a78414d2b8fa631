#pragma once

#include <QString>

struct Client;

// The speech bubbles of the quick phrases: one top-level window per screen
// position (0 own, 1 left, 2 top, 3 right), shaped like its bubble picture,
// that fades in beside the sender's seat, stays, fades out and moves off.
namespace Mod_SpeakBox {
// Shows `phrase` in the bubble of screen position `position`, making the
// bubble's window first if needed, and starts its fade from the beginning.
void ShowPhraseBubble(Client &c, int position, const QString &phrase);
} // namespace Mod_SpeakBox
