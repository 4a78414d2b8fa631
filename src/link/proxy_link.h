#pragma once

struct Client;

namespace Mod_Proxy {

// Connects the game socket to the proxy and sends the greeting; the rest of
// the handshake runs on the proxy's replies.
void ConnectViaProxy(Client &c);

// Reads the proxy's reply from the reply ring and goes on with the
// handshake: the next request, the switch to game frames and the login
// frame, or a message box and the socket closed.
void OnProxyReply(Client &c);

} // namespace Mod_Proxy
