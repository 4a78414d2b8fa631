#pragma once

#include <cstdint>

struct Client;

namespace General {

// The handling that each command number reaches. Numbers 44 and 45 share
// one; every number without a handling of its own goes to the plug-in.
enum class Handling : std::uint8_t {
    HandOver,
    Deal,
    Discard,
    SeatName,
    HandStart,
    Draw,
    ClaimOffer,
    Claim,
    ChuZheng,
    HandScore,
    BuyHorse,
    LaiZi,
    Reveal,
    Continue,
    Settlement,
    Login,
    Chat,
    PlayerInfo,
    PlayerLeft,
    ForceExit,
    Ready,
    ReconnectResult,
    TableSnapshot,
    HandState,
    PropFrame,
    PropScore,
    OwnGold,
    PlayerGold,
};

Handling HandlingOf(int cmd);

// Takes the session key from the frame in `Msg` (not from a reconnect
// answer) and runs the handling of `info.Cmd`.
void DispatchCommand(Client &c);

} // namespace General
