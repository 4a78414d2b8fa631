#pragma once

#include <QRectF>

#include <cstddef>

struct Client;

// Where the own answer to a claim offer stands (TableState::turnState).
enum : int {
    TURN_WAITING = 0,   // an offer waits for the player's answer
    TURN_ANSWERED = 1,
    TURN_HANDLING = 2,  // a click is being handled, or the discard went out
    TURN_TIMED_OUT = 3, // the automatic player answers; input is ignored
    TURN_CHUZHENG = 4,  // the 出争 prompt is open
};

// The own claim requests. Each copies the chosen hand tiles into the own
// seat's next meld slots (laid out only when the server confirms the claim)
// and sends CMD_CLAIM; every request but the win sets claimAnswered.
// Slot arguments are own hand slots; a request whose slots lie outside the
// concealed hand, or whose meld slots would leave the seat record, sends
// nothing.
namespace Operate {

void SendChi(Client &c, int slotA, int slotB);
void SendPeng(Client &c, int tile);
void SendExposedKong(Client &c, int slot);
void SendConcealedKong(Client &c, int slot);
void SendSingleTileKong(Client &c, int slot);
void SendWin(Client &c);

// The pass answer: sent at most once per offer.
void SendPass(Client &c);

// The claim buttons go away as the offer they answered: hidden, not
// clickable, with their resting pictures for the next offer (a hover
// picture left on one would greet the next offer lit).
void PutAwayClaimButtons(Client &c);
// The kong candidates and the chow choices go too: hidden, not clickable.
void PutAwayClaimChoices(Client &c);

// The kong button's work: finds the kongs the offer allows in the own
// (sorted) hand, sends the only one at once, or shows the candidates as
// choices with half the think time to choose.
void OfferKongs(Client &c);
// Where the kong's `i`th choice tile stands, in design units of the table
// area: a column rising from the claim buttons' row at 杠's left.
QRectF KongChoicePlace(const Client &c, std::size_t i);

// The player chose kong candidate i: sends the request its tiles call for.
// False when the candidate fits no kong and nothing was sent.
bool SendKongChoice(Client &c, int i);

// Whether a click would build a request, asked before the click changes
// anything: a pong of `tile` (a pair of it in the hand), a kong the offer
// allows in the own sorted hand, kong candidate i.
bool CanSendPeng(const Client &c, int tile);
bool HasKongs(Client &c);
bool CanSendKongChoice(const Client &c, int i);

// The red dragon that the offer lets the player lay, laid as its one-tile
// kong: a red dragon is never thrown away. False, nothing sent, when the
// offer allows no one-tile kong or the hand holds no red dragon. When the
// red dragon is the wild tile it is laid as the wild tile.
bool LayRedDragon(Client &c);
// The hand slot of that red dragon, or -1.
int RedDragonKongSlot(Client &c);

// Kinds of kong candidate. Searched in the order: the wild tile, the red
// dragon, a tile added to a pong, then the kongs of three and four.
enum class KongKind { LaiZi = 1, AddToPong, ThreeAndDiscard, FourInHand, ThreeFlipped, TwoFlippedAndDiscard, RedDragon };

} // namespace Operate
