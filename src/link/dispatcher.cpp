#include "link/dispatcher.h"

#include "client.h"
#include "link/command_handlers.h"
#include "link/commands.h"
#include "results/props_bridge.h"
#include "table/command_handlers.h"
#include "table/server_moves.h"
#include "table/tiles.h"

#include <array>

namespace General {
namespace {

constexpr int kLastMapped = 92;

constexpr std::array<Handling, kLastMapped + 1> BuildMap()
{
    std::array<Handling, kLastMapped + 1> map{};  // all HandOver
    map[CMD_DEAL] = Handling::Deal;
    map[CMD_DISCARD] = Handling::Discard;
    map[CMD_SEAT_NAME] = Handling::SeatName;
    map[CMD_HAND_START] = Handling::HandStart;
    map[CMD_DRAW] = Handling::Draw;
    map[CMD_CLAIM_OFFER] = Handling::ClaimOffer;
    map[CMD_CLAIM] = Handling::Claim;
    map[CMD_CHUZHENG] = Handling::ChuZheng;
    map[CMD_HAND_SCORE] = Handling::HandScore;
    map[CMD_BUY_HORSE] = Handling::BuyHorse;
    map[CMD_LAIZI] = Handling::LaiZi;
    map[CMD_REVEAL] = Handling::Reveal;
    map[CMD_CONTINUE] = Handling::Continue;
    map[CMD_SETTLEMENT] = Handling::Settlement;
    map[CMD_LOGIN] = Handling::Login;
    map[CMD_CHAT] = Handling::Chat;
    map[CMD_PLAYER_INFO] = Handling::PlayerInfo;
    map[CMD_PLAYER_LEFT] = Handling::PlayerLeft;
    map[CMD_FORCE_EXIT] = Handling::ForceExit;
    map[CMD_READY] = Handling::Ready;
    map[CMD_RECONNECT_RESULT] = Handling::ReconnectResult;
    map[CMD_TABLE_SNAPSHOT] = Handling::TableSnapshot;
    map[CMD_HAND_STATE] = Handling::HandState;
    map[CMD_PROP_44] = Handling::PropFrame;
    map[CMD_PROP_45] = Handling::PropFrame;
    map[CMD_PROP_SCORE] = Handling::PropScore;
    map[CMD_OWN_GOLD] = Handling::OwnGold;
    map[CMD_PLAYER_GOLD] = Handling::PlayerGold;
    return map;
}

constexpr auto kMap = BuildMap();

// The first frame after an accepted reconnect. Under a new key every frame
// still queued belongs to the lost session (answers to questions the table
// asks again, a ready the hand's end sent again will ask for): none goes
// out on the new link. Under the same key the session simply goes on.
void ResumeSending(Client &c)
{
    LinkState &l = c.link;
    l.resume = LinkState::Resume::None;
    if (wire::KeyOf(l.Msg) != l.frameKey)
        l.sendRing.Skip(l.sendRing.Unread());
    l.sendTimer.on = true;
}

// Frames that say the server has moved on in the hand: an offer or a
// question still open for the own seat is settled by now, whatever the
// player clicked or did not (the server may have answered for him).
bool MovesTheHand(Handling h)
{
    switch (h) {
    case Handling::Deal:
    case Handling::Discard:
    case Handling::Draw:
    case Handling::Claim:
    case Handling::BuyHorse:
    case Handling::Reveal:
    case Handling::HandScore:
    case Handling::HandStart:
    case Handling::HandState:
        return true;
    default:
        return false;
    }
}

// Whether the frame settles what the own seat was asked. A 出争 frame does
// only when it is about the own seat (a question put to it, or its own
// declaration coming back): another seat's declaration settles nothing of
// the own question, which a server asking several seats at once leaves open.
bool SettlesOwnQuestion(const Client &c, Handling h)
{
    const wire::InfoRecord &info = c.link.info;
    const bool ownSeat = (info.Seat & 15) == c.table.custom[POS_SELF].Seat;
    if (h == Handling::ChuZheng)
        return info.value[1] == 1 || ownSeat;
    return MovesTheHand(h) || (h == Handling::ClaimOffer && ownSeat);
}

} // namespace

Handling HandlingOf(int cmd)
{
    if (cmd < 1 || cmd > kLastMapped)
        return Handling::HandOver;
    return kMap[std::size_t(cmd)];
}

void DispatchCommand(Client &c)
{
    LinkState &l = c.link;
    if (l.Msg[wire::FrameAt::Cmd] != CMD_RECONNECT_RESULT) {
        if (l.resume == LinkState::Resume::Accepted)
            ResumeSending(c);
        l.frameKey = wire::KeyOf(l.Msg);
    }

    const Handling handling = HandlingOf(l.info.Cmd);
    if (!l.onlookerMode && SettlesOwnQuestion(c, handling))
        Operate::CloseOpenQuestion(c);

    switch (handling) {
    case Handling::HandOver: Mod_Prop::PassToPlugin(c); break;
    case Handling::Deal: Operate::OnDeal(c); break;
    case Handling::Discard: Operate::OnDiscard(c); break;
    case Handling::SeatName: OnSeatName(c); break;
    case Handling::HandStart: OnHandStart(c); break;
    case Handling::Draw: Operate::OnDraw(c); break;
    case Handling::ClaimOffer: OnClaimOffer(c); break;
    case Handling::Claim: Operate::OnClaim(c); break;
    case Handling::ChuZheng: OnChuZheng(c); break;
    case Handling::HandScore: OnHandScore(c); break;
    case Handling::BuyHorse: Operate::OnBuyHorse(c); break;
    case Handling::LaiZi: OnLaiZi(c); break;
    case Handling::Reveal: Operate::OnReveal(c); break;
    case Handling::Continue: OnContinue(c); break;
    case Handling::Settlement: OnSettlement(c); break;
    case Handling::Login: OnLogin(c); break;
    case Handling::Chat: OnChat(c); break;
    case Handling::PlayerInfo: OnPlayerInfo(c); break;
    case Handling::PlayerLeft: OnPlayerLeft(c); break;
    case Handling::ForceExit: OnForceExit(c); break;
    case Handling::Ready: OnReady(c); break;
    case Handling::ReconnectResult: OnReconnectResult(c); break;
    case Handling::TableSnapshot: Operate::OnTableSnapshot(c); break;
    case Handling::HandState: OnHandState(c); break;
    case Handling::PropFrame: OnPropFrame(c); break;
    case Handling::PropScore: OnPropScore(c); break;
    case Handling::OwnGold: OnOwnGold(c); break;
    case Handling::PlayerGold: OnPlayerGold(c); break;
    }
}

} // namespace General
