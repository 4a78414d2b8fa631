#pragma once

struct Client;

// The dispatcher's cases that change the table model. In onlooker mode the
// deal, draw, discard and claim cases hand the frame to the onlooker view.
namespace Operate {

void OnDeal(Client &c);
void OnDraw(Client &c);
void OnDiscard(Client &c);
void OnClaim(Client &c);
void OnBuyHorse(Client &c);
void OnReveal(Client &c);
void OnTableSnapshot(Client &c);

} // namespace Operate
