#pragma once

class QString;
struct Client;

namespace platform {
class VideoViewer;
}

namespace Operate {
// The hand's video, opened at the deal and closed with the hand's score.
// Each does nothing while video is switched off.

// Opens and starts the own camera over the own portrait; a missing or busy
// camera is reported on the message strip.
void StartLocalCamera(Client &c);
// Sets the relay's address and logs in under the own user name.
void LoginVideoServer(Client &c);
// Asks the relay for a link to each other player, once per hand.
void ConnectVideoPeers(Client &c);
// Hides the remote boxes, drops the links, stops the camera and logs out.
void CloseAllVideo(Client &c);
// Shows the own camera in place of the own avatar, or the avatar again.
void ToggleLocalVideo(Client &c, bool videoOn, bool hide);

// The relay slot (1 to 3) to request for the player of remote position k.
int PeerSlotFor(Client &c, int k);

// The relay's port: 8888 beside the game server; MJ_RELAY_PORT in the
// environment moves it for tests and demos that run side by side.
int RelayPort();

// The seat video windows (their own part of the video chat): hides and
// closes the window of screen position k; the viewer of position k's
// window while it is shown, else none.
void CloseSeatVideoWindow(Client &c, int k);
platform::VideoViewer *ShownSeatViewer(Client &c, int k);
}
