#pragma once

#include <cstddef>

struct Client;

// The dispatcher's cases that the server link handles itself. Each works
// on the shared `info` and `Msg` of the frame being dispatched.
namespace General {

void OnSeatName(Client &c);
void OnHandStart(Client &c);
void OnClaimOffer(Client &c);
void OnChuZheng(Client &c);
void OnHandScore(Client &c);
void OnLaiZi(Client &c);
void OnContinue(Client &c);
void OnSettlement(Client &c);
void OnLogin(Client &c);
void OnChat(Client &c);
void OnPlayerInfo(Client &c);
void OnPlayerLeft(Client &c);
void OnForceExit(Client &c);
void OnReady(Client &c);
// Clears the table for the next hand when the three others are ready.
void ClearWhenOthersReady(Client &c);
void OnReconnectResult(Client &c);
void OnHandState(Client &c);
void OnPropFrame(Client &c);
void OnPropScore(Client &c);
void OnOwnGold(Client &c);
void OnPlayerGold(Client &c);

// The three other players marked ready after at least one hand: the table
// is cleared for the next hand while the own ready still comes from the
// next-hand countdown, whose seconds stay in view and whose 继续 button
// stays usable. One rule for the ready frames and for the profiles.
void ClearWhenOthersReady(Client &c);

// Chat work done while the frame is unpacked, before dispatch.
void ShowIncomingChat(Client &c);

// A player's place at position i (1 to 3) emptied: ready mark, portrait,
// name, coin and level labels, the seat's name, its wealth multiplier, its
// video box and the plug-in's record. The callers decide what of the
// player's profile is kept.
void VacatePosition(Client &c, std::size_t i);

// The video box of screen position k (1 to 3) goes away with its separate
// window.
void CloseVideoBox(Client &c, int k);

} // namespace General
