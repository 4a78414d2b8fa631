/*
 * Plays out one hand of a four-seat mahjong game: it deals from a prepared wall, runs the turns
 * and claims, and finishes with horses, revealed tiles and scores. Play runs as a chain of nested
 * calls (Turn, Discard, AfterDiscard, ResolveClaims, Draw, Turn again) that emits a frame for each
 * move and unwinds when the client has to answer or the hand is over. phase_ records which answer
 * is awaited, and the OnClient functions check it, then pick the chain up from there. The robots
 * decide inside the chain, so a table of robots alone plays a whole hand within Start. The free
 * functions at the end work from plain input structs: they compute the payments and lay out the
 * score, settlement and snapshot frames.
 */
#include "hand_engine.h"

#include "link/commands.h"

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {

// The high four bits of a suit tile, in the order of the kind numbers. SuitIndex must stay the
// inverse of this table, or KindOf and TileOfKind no longer match.
constexpr int kSuits[3] = {2, 4, 8};

int SuitIndex(int suitBit)
{
    return suitBit == 2 ? 0 : suitBit == 4 ? 1 : suitBit == 8 ? 2 : -1;
}

std::string Hex(Tile t)
{
    char b[8];
    std::snprintf(b, sizeof b, "0x%02x", unsigned(t));
    return b;
}

// The tail's way back through the wall: down a stack, then to the top of
// the stack before it.
int TailStep(int place)
{
    // The remainder by 3 is the height in a stack: 0 the top, 2 the bottom. From 105 the way goes
    // 106, 107, 102, 103; from place 2 it wraps to 105. Followed long enough it visits every place
    // of the wall, which is what bounds the searches in TakeReplacement.
    return place % 3 < 2 ? (place + 1) % kSetSize : (place - 5 + kSetSize) % kSetSize;
}

// Tries to split the counted tiles and the jokers into sets of three, starting from the lowest
// kind still held: first three alike, then a run upward from it. The counts are changed in place
// for the recursion and put back before each return, so the caller finds them as they were.
bool Sets(std::array<int, 27> &counts, int jokers)
{
    int i = 0;
    while (i < 27 && counts[std::size_t(i)] == 0)
        ++i;
    // No real tile is left, so the remaining jokers have to make up whole sets among themselves;
    // none left passes too.
    if (i == 27)
        return jokers % 3 == 0;
    auto &c = counts[std::size_t(i)];
    // Three alike, jokers making up what is missing.
    const int real = std::min(c, 3);
    // A single tile needs two jokers here, a pair one. With four of a kind three are used and the
    // fourth stays for the next step of the recursion.
    if (3 - real <= jokers) {
        c -= real;
        const bool ok = Sets(counts, jokers - (3 - real));
        c += real;
        if (ok)
            return true;
    }
    // A run of three in the suit.
    if (i % 9 <= 6) {
        int need = 0;
        // Which of the three tiles are real has to be remembered: once the counts are lowered they
        // no longer tell a tile that was used from one a joker stood for, and the restore below
        // must add back exactly what was taken.
        std::array<bool, 3> used{};
        for (int k = 0; k < 3; ++k) {
            used[std::size_t(k)] = counts[std::size_t(i + k)] > 0;
            need += used[std::size_t(k)] ? 0 : 1;
        }
        if (need <= jokers) {
            for (int k = 0; k < 3; ++k)
                counts[std::size_t(i + k)] -= used[std::size_t(k)] ? 1 : 0;
            const bool ok = Sets(counts, jokers - need);
            for (int k = 0; k < 3; ++k)
                counts[std::size_t(i + k)] += used[std::size_t(k)] ? 1 : 0;
            if (ok)
                return true;
        }
    }
    return false;
}

} // namespace

// Numbers the suit tiles 0 to 26, nine to a suit: 0x48 is suit index 1, rank 8, so 9 + 8 - 1 = 16.
// Any other suit or rank gives -1, which callers must check before using it as an index.
int KindOf(Tile t)
{
    const int s = SuitIndex(t >> 4);
    const int r = t & 15;
    if (s < 0 || r < 1 || r > 9)
        return -1;
    return s * 9 + r - 1;
}

// The inverse of KindOf for 0 to 26: 16 gives suit 4 and rank 8, so 0x48. The range is not
// checked.
Tile TileOfKind(int kind)
{
    return Tile(kSuits[kind / 9] << 4 | (kind % 9 + 1));
}

Tile NextInSuit(Tile t)
{
    // Rank 9 wraps to 1 in the same suit: 0x29 gives 0x21, while 0x24 gives 0x25.
    return Tile((t & 0xF0) | ((t & 15) % 9 + 1));
}

// Tiles physically lying in the meld. A kong of the flipped tile has three, because the fourth is
// the one turned up from the wall; TilesAccountedFor counts that one separately.
int Meld::Tiles() const
{
    switch (kind) {
    case MeldKind::Pong:
    case MeldKind::FlippedKong:
    case MeldKind::FlippedConcealed:
        return 3;
    default:
        return 4;
    }
}

int CountOf(const std::vector<Tile> &tiles, Tile t)
{
    return int(std::count(tiles.begin(), tiles.end(), t));
}

// Looks for one pair plus sets of three, wild tiles standing in as jokers. Melds already laid are
// left out of `tiles`, so the size has to be 3n + 2: 14 with nothing laid, 11 after one meld. The
// number of jokers is not limited here; CanWinSelf and CanWinOn apply the game's limits first.
bool IsWinningHand(const std::vector<Tile> &tiles, Tile wild)
{
    if (tiles.size() % 3 != 2)
        return false;
    std::array<int, 27> counts{};
    int jokers = 0;
    for (Tile t : tiles) {
        if (t == wild) {
            ++jokers;
            continue;
        }
        const int k = KindOf(t);
        if (k < 0)
            return false;
        ++counts[std::size_t(k)];
    }
    for (std::size_t k = 0; k < 27; ++k) {
        for (int real = 2; real >= 0; --real) {
            // The pair may be two real tiles, one and a joker, or two jokers. Two jokers leave the
            // counts untouched whatever the kind, so that case is tried at kind 0 alone.
            if (counts[k] < real || 2 - real > jokers || (real == 0 && k > 0))
                continue;
            counts[k] -= real;
            const bool ok = Sets(counts, jokers - (2 - real));
            counts[k] += real;
            if (ok)
                return true;
        }
    }
    return false;
}

// Builds the arranged wall by listing the tiles in the order they will be taken and laying that
// list round the wall from `head`. It has to mirror DealAll with the client as dealer: if the deal
// order changes there, this list must change too. Only the tiles not fixed by the arrangement
// depend on `rng`.
std::array<Tile, kSetSize> ClaimsWall(int head, std::mt19937 &rng)
{
    namespace k = claims_hand;
    // Seat by seat from the client, the dealer. The client holds four of a
    // kind, a pair to pong, two sets of three, a tile waiting for its pair
    // and a lone tile. No robot holds a pair
    // or two tiles of a suit next to each other, so none can claim or win,
    // and each robot tile has a neighbour two ranks off: a tile the robot
    // draws that has none is the one it lets go.
    const std::array<std::vector<Tile>, 4> hands = {{
        {k::kKong, k::kKong, k::kKong, k::kKong, 0x26, 0x26, 0x26, k::kPong, k::kPong, 0x48, 0x48, 0x48, k::kWin,
         k::kLone},
        {0x21, 0x23, 0x25, 0x27, 0x28, 0x29, 0x81, 0x83, 0x85, 0x87, 0x89, 0x47, 0x49},
        {0x21, 0x23, 0x25, 0x27, 0x29, 0x41, 0x43, 0x45, 0x47, 0x49, 0x81, 0x83, 0x85},
        {0x21, 0x23, 0x25, 0x27, 0x29, 0x41, 0x43, 0x45, 0x47, 0x49, 0x85, 0x87, 0x89},
    }};
    std::vector<Tile> order;
    // Each pass gives four tiles to every seat, as the deal does: pass 1 takes entries 4 to 7 of
    // each hand. Entry 12 is the thirteenth tile, and the client's entry 13 the dealer's
    // fourteenth.
    for (std::size_t pass = 0; pass < 3; ++pass)
        for (const auto &hand : hands)
            order.insert(order.end(), hand.begin() + std::ptrdiff_t(4 * pass),
                         hand.begin() + std::ptrdiff_t(4 * pass + 4));
    for (const auto &hand : hands)
        order.push_back(hand[12]);
    order.push_back(hands[0][13]);
    order.push_back(k::kFlipped);
    // The first robot's two draws.
    order.push_back(k::kPong);
    order.push_back(k::kWin);
    // Two places for the dealer's horses, then out of everyone's reach in
    // that play: the wild tiles, and the fourth tile of the client's two
    // pongs (a kong's replacement comes from the far end of the wall).
    std::vector<Tile> rest;
    // A full set of 27 kinds by four is 108 tiles. Every tile placed by hand is then struck out
    // once, so the finished wall still holds four of each. The erasing relies on finding the tile:
    // the lists together may not name a tile more than four times.
    for (int kind = 0; kind < 27; ++kind)
        for (int copy = 0; copy < 4; ++copy)
            rest.push_back(TileOfKind(kind));
    const Tile wild = NextInSuit(k::kFlipped);
    std::vector<Tile> aside = {wild, wild, wild, wild, 0x26, 0x48};
    for (Tile t : order)
        rest.erase(std::find(rest.begin(), rest.end(), t));
    for (Tile t : aside)
        rest.erase(std::find(rest.begin(), rest.end(), t));
    std::shuffle(rest.begin(), rest.end(), rng);
    order.insert(order.end(), rest.begin(), rest.begin() + 2);
    rest.erase(rest.begin(), rest.begin() + 2);
    order.insert(order.end(), aside.begin(), aside.end());
    order.insert(order.end(), rest.begin(), rest.end());
    std::array<Tile, kSetSize> wall{};
    // The list starts at the head and wraps: with head 100, entry 8 lands on place 0.
    for (std::size_t i = 0; i < order.size() && i < wall.size(); ++i)
        wall[(std::size_t(head) + i) % kSetSize] = order[i];
    return wall;
}

// Swaps four tiles of the wall for red dragons, leaving the wall's size as it was. The four
// replaced tiles are all different, so no kind loses more than one. The place to be turned up is
// spared, because the wild tile is derived from the tile there.
void PutRedDragons(std::array<Tile, kSetSize> &wall, int flippedPlace, std::mt19937 &rng)
{
    std::vector<Tile> replaced;
    std::uniform_int_distribution<int> place(0, kSetSize - 1);
    // Random places are drawn until four are accepted; the limit keeps the loop finite, and a wall
    // that runs into it gets fewer dragons.
    for (int guard = 0; replaced.size() < 4 && guard < 10000; ++guard) {
        const int p = place(rng);
        Tile &t = wall[std::size_t(p)];
        if (p == flippedPlace || t == kRedDragon || CountOf(replaced, t) > 0)
            continue;
        replaced.push_back(t);
        t = kRedDragon;
    }
}

// Copies the setup and marks the robots; no frame goes out before Start. With ownIsRobot set all
// four seats are robots, and no question is ever put to a client.
Hand::Hand(const HandSetup &setup, std::uint32_t seed, Send send)
    : setup_(setup), rng_(seed), send_(std::move(send)), wall_(setup.wall)
{
    for (int s = 0; s < 4; ++s)
        seats_[std::size_t(s)].robot = s != setup_.ownIndex || setup_.ownIsRobot;
    head_ = setup_.wallHead;
    // Three places behind the head, counted round the wall: with the head at 0 the tail is 105,
    // the top of the last stack.
    tail_ = (head_ + 105) % kSetSize;
    result_.wallLeft = kSetSize;
}

// The frame is handed over at once, in the order of play, with the kind of pause to put before it.
// Without a callback the hand plays just the same and the frames are dropped.
void Hand::Emit(const FrameBuilder &f, int pause)
{
    if (send_)
        send_(f, pause);
}

// Counts the free places instead of measuring from head to tail, since replacements are taken some
// stacks back and leave gaps in between.
int Hand::WallLeft() const
{
    return int(std::count(taken_.begin(), taken_.end(), false));
}

// A check that no tile is lost or doubled: every tile is in the wall, turned up, bought as a
// horse, in a hand, in a river, or laid. Between moves the sum is the size of the set, 108,
// because each move takes a tile from one of these and adds it to another.
int Hand::TilesAccountedFor() const
{
    int n = WallLeft() + (flippedPlace_ >= 0 ? 1 : 0) + int(result_.horses.size());
    for (const SeatState &s : seats_) {
        n += int(s.hand.size() + s.river.size()) + s.wildKongs + s.redKongs;
        for (const Meld &m : s.melds)
            n += m.Tiles();
    }
    return n;
}

// Takes the next tile from the front of the wall. Callers make sure a tile is left. Afterwards
// head_ again points at a free place if there is one; RevealAll and the search for horses build on
// that.
Tile Hand::TakeHead()
{
    // A replacement may have taken places ahead of the head, so taken ones are skipped.
    for (int guard = 0; taken_[std::size_t(head_)] && guard < kSetSize; ++guard)
        head_ = (head_ + 1) % kSetSize;
    const int i = head_;
    taken_[std::size_t(i)] = true;
    // The head has reached the tail: the tail gives way unless it is the
    // bottom of its stack.
    if (i == tail_ && tail_ % 3 != 2)
        tail_ = (tail_ + 1) % kSetSize;
    head_ = (head_ + 1) % kSetSize;
    for (int guard = 0; taken_[std::size_t(head_)] && guard < kSetSize; ++guard)
        head_ = (head_ + 1) % kSetSize;
    return wall_[std::size_t(i)];
}

// The replacement of a kong: the top of the stack `die` stacks back from
// the tail's (the tail's own stack counting as the first when the tail is
// at a stack's top), or the next free place on the tail's way back.
Tile Hand::TakeReplacement(int die)
{
    // The formula depends on how far down its stack the tail is. Tail 105 with die 1 gives 105
    // itself, with die 3 gives 99. Tail 106 or 107 with die 1 gives 102, the top of the stack
    // before.
    const int row = tail_ % 3;
    int r = row == 0 ? tail_ - 3 * (die - 1) : row == 1 ? tail_ - 3 * die - 1 : tail_ - 3 * die - 2;
    // The remainder of a negative number is negative in C++, hence the second step: tail 3 with
    // die 6 gives -12, which becomes place 96.
    r = ((r % kSetSize) + kSetSize) % kSetSize;
    const bool fromTail = r == tail_;
    for (int guard = 0; taken_[std::size_t(r)] && guard < kSetSize; ++guard)
        r = TailStep(r);
    taken_[std::size_t(r)] = true;
    // The tail moves only when its own tile went; a tile taken further back leaves it where it is.
    // It stops at the head instead of walking past it.
    if (fromTail || r == tail_)
        for (int guard = 0; taken_[std::size_t(tail_)] && tail_ != head_ && guard < kSetSize; ++guard)
            tail_ = TailStep(tail_);
    // The replacement was the head's own tile, as happens when the wall is nearly used up, so the
    // head moves on to a free place.
    if (r == head_)
        for (int guard = 0; taken_[std::size_t(head_)] && guard < kSetSize; ++guard)
            head_ = (head_ + 1) % kSetSize;
    return wall_[std::size_t(r)];
}

// Returns when the client has a question to answer or, with robots alone, when the hand is over.
// The dealer may win at once on the fourteen tiles dealt.
void Hand::Start()
{
    DealAll();
    Turn(setup_.dealerIndex, true);
}

void Hand::DealAll()
{
    // Three passes of four tiles, each client dealing its own seat first
    // and then round the table: the server follows the client's order so
    // that each tile comes from the wall place the client takes it from.
    FrameBuilder deal(CMD_DEAL);
    deal.Seat(MaskOf(setup_.ownIndex)).Values({0, 12, 0, 0});
    int own = 0;
    for (int pass = 0; pass < 3; ++pass)
        for (int j = 0; j < 4; ++j) {
            const int seat = (setup_.ownIndex + j) % 4;
            for (int k = 0; k < 4; ++k) {
                const Tile t = wall_[std::size_t(head_)];
                taken_[std::size_t(head_)] = true;
                head_ = (head_ + 1) % kSetSize;
                seats_[std::size_t(seat)].hand.push_back(t);
                if (seat == setup_.ownIndex) {
                    // Each of the client's twelve tiles takes two bytes, rank then suit, from byte
                    // 16 on: 0x48 as the first tile puts 8 in byte 16 and 4 in byte 17.
                    deal.Byte(16 + 2 * own, t & 15).Byte(17 + 2 * own, t >> 4);
                    ++own;
                }
            }
        }
    Emit(deal, kShort);
    // The thirteenth tile of every seat from the dealer round, then the
    // dealer's fourteenth.
    for (int j = 0; j <= 4; ++j) {
        const int seat = (setup_.dealerIndex + j) % 4;
        const Tile t = TakeHead();
        seats_[std::size_t(seat)].hand.push_back(t);
        FrameBuilder draw(CMD_DRAW);
        draw.Seat(MaskOf(seat)).Values({0, 0, 0, std::int16_t(seat == setup_.ownIndex ? t : 0)});
        Emit(draw, kShort);
    }
    // The tile at the head is turned up; the next rank of its suit is wild.
    flippedPlace_ = head_;
    flipped_ = TakeHead();
    wild_ = NextInSuit(flipped_);
    FrameBuilder laizi(CMD_LAIZI);
    laizi.Values({0, std::int16_t(setup_.wildRun), std::int16_t(wild_), std::int16_t(flipped_)});
    Emit(laizi, kShort);
    log_.push_back("flipped " + Hex(flipped_) + " at place " + std::to_string(flippedPlace_) + ", wild " + Hex(wild_));
}

// The kong to offer a seat in its turn, as one code and not a combination: a tile laid alone or
// added to a pong comes before a concealed kong. It is what the client gets to see; DoTurnKong
// makes its own checks when a kong is asked for.
int Hand::TurnKongMask(int seat) const
{
    const SeatState &s = seats_[std::size_t(seat)];
    // Most kongs draw a replacement, so they need a tile in the wall. Three flipped tiles draw
    // none and can be laid even when the wall is empty.
    const bool canReplace = WallLeft() > 0;
    if (canReplace && (CountOf(s.hand, wild_) > 0 || CountOf(s.hand, kRedDragon) > 0))
        return OP_SINGLE_GANG;
    if (canReplace)
        for (const Meld &m : s.melds)
            if (m.kind == MeldKind::Pong && !m.addOnBarred && CountOf(s.hand, m.tile) > 0)
                return OP_SINGLE_GANG;
    if (CountOf(s.hand, flipped_) >= 3)
        return OP_ANGANG;
    if (canReplace)
        for (Tile t : s.hand)
            if (t != wild_ && CountOf(s.hand, t) == 4)
                return OP_ANGANG;
    return 0;
}

bool Hand::CanWinSelf(int seat) const
{
    const auto &hand = seats_[std::size_t(seat)].hand;
    // A hand with two or more wild tiles cannot win; the spare ones have to be laid first.
    return CountOf(hand, wild_) <= 1 && IsWinningHand(hand, wild_);
}

bool Hand::CanWinOn(int seat, Tile t) const
{
    std::vector<Tile> hand = seats_[std::size_t(seat)].hand;
    // Stricter than a self-drawn win: a single wild tile in the hand rules out winning on a
    // discard, and a discarded wild tile cannot be won on.
    if (t == wild_ || CountOf(hand, wild_) > 0)
        return false;
    hand.push_back(t);
    return IsWinningHand(hand, wild_);
}

// What a seat may do with another's discard, as a set of bits. With three of an ordinary tile in
// hand and tiles left in the wall, both the pong and the kong bit are set. Wild tiles and red
// dragons cannot be claimed.
int Hand::ClaimMaskOn(int seat, Tile t) const
{
    if (t == wild_ || t == kRedDragon)
        return 0;
    int m = CanWinOn(seat, t) ? OP_HU : 0;
    const int c = CountOf(seats_[std::size_t(seat)].hand, t);
    // One of the four lies turned up, so two in hand and the discard already make the kong; a pong
    // is not offered. No replacement follows, so the wall does not matter.
    if (t == flipped_) {
        if (c >= 2)
            m |= OP_GANG;
    } else {
        if (c >= 2)
            m |= OP_PENG;
        if (c >= 3 && WallLeft() > 0)
            m |= OP_GANG;
    }
    return m;
}

// Tells the table about a pong, kong or win. `die` has to be the one later given to Draw, so that
// frame and wall agree on the replacement's place; it is 0 where no replacement is drawn.
void Hand::SendClaim(int seat, int code, Tile tile, int die)
{
    const bool one = code == OP_SINGLE_GANG || code == OP_HU;
    FrameBuilder f(CMD_CLAIM);
    f.Seat(MaskOf(seat))
        .Values({std::int16_t(code), std::int16_t(one ? 0 : tile), std::int16_t(one ? 0 : tile), std::int16_t(tile)})
        .Byte(16, die);
    Emit(f, seats_[std::size_t(seat)].robot ? kThink : kShort);
}

// Gives the turn to a seat that holds a tile to discard. `mayWin` is false after a pong or after
// laying three flipped tiles, since the seat has drawn nothing. A robot plays on inside this call,
// often through several more seats; for the client an offer goes out and the chain stops.
void Hand::Turn(int seat, bool mayWin)
{
    turnSeat_ = seat;
    turnMayWin_ = mayWin;
    if (seats_[std::size_t(seat)].robot) {
        phase_ = Phase::Idle;
        RobotTurn(seat);
        return;
    }
    // Passing is part of every offer, even when there is nothing else to choose; the client then
    // simply discards.
    const int mask = OP_PASS | (mayWin && CanWinSelf(seat) ? OP_HU : 0) | TurnKongMask(seat);
    FrameBuilder offer(CMD_CLAIM_OFFER);
    offer.Seat(MaskOf(seat)).Values({std::int16_t(mask), 0, 0, 0}).Byte(100, setup_.offerSeconds);
    Emit(offer, kShort);
    phase_ = Phase::ClientTurn;
}

void Hand::Draw(int seat, bool replacement, int die)
{
    // The hand ends when a seat has to draw and nothing is left, not when the last tile is taken:
    // the seat that drew it still plays its turn.
    if (WallLeft() == 0) {
        EmptyWall();
        return;
    }
    const Tile t = replacement ? TakeReplacement(die) : TakeHead();
    // Kept until the discard, so that a win on that discard can be marked as coming after a kong.
    drewReplacement_ = replacement;
    seats_[std::size_t(seat)].hand.push_back(t);
    FrameBuilder draw(CMD_DRAW);
    draw.Seat(MaskOf(seat)).Values({0, 0, 0, std::int16_t(seat == setup_.ownIndex ? t : 0)});
    Emit(draw, kDraw);
    Turn(seat, true);
}

// Lays a kong from the seat's own tiles if the rules allow it. False means the tiles are
// untouched. True means the play has moved on, perhaps to the end of the hand, so callers must
// return at once without relying on what they read before.
bool Hand::DoTurnKong(int seat, int code, Tile tile)
{
    SeatState &s = seats_[std::size_t(seat)];
    auto removeN = [&](Tile t, int n) {
        for (int k = 0; k < n; ++k)
            s.hand.erase(std::find(s.hand.begin(), s.hand.end(), t));
    };
    // Rolled before the checks, so even a refused kong uses up a random number and alters the
    // later rolls.
    const int die = std::uniform_int_distribution<int>(1, 6)(rng_);
    if (code == OP_SINGLE_GANG && WallLeft() > 0) {
        // The wild tile and the red dragon are each laid alone.
        if ((tile == wild_ || tile == kRedDragon) && CountOf(s.hand, tile) > 0) {
            removeN(tile, 1);
            ++(tile == wild_ ? s.wildKongs : s.redKongs);
            log_.push_back("seat " + std::to_string(MaskOf(seat)) +
                           (tile == wild_ ? " lays the wild tile" : " lays a red dragon"));
            SendClaim(seat, OP_SINGLE_GANG, tile, die);
            Draw(seat, true, die);
            return true;
        }
        for (Meld &m : s.melds)
            if (m.kind == MeldKind::Pong && m.tile == tile && !m.addOnBarred && CountOf(s.hand, tile) > 0) {
                // All that is needed from `m` is used before Draw: the play inside it may add
                // melds to this seat, and the vector may then move its contents.
                removeN(tile, 1);
                m.kind = MeldKind::AddedKong;
                log_.push_back("seat " + std::to_string(MaskOf(seat)) + " adds " + Hex(tile) + " to its pong");
                SendClaim(seat, OP_SINGLE_GANG, tile, die);
                Draw(seat, true, die);
                return true;
            }
        return false;
    }
    if (code == OP_ANGANG) {
        if (tile == flipped_ && CountOf(s.hand, tile) >= 3) {
            removeN(tile, 3);
            s.melds.push_back({MeldKind::FlippedConcealed, tile, false, -1});
            // Nothing is drawn for this kong, so the coming discard does not count as one after a
            // replacement, even if the tile before it was.
            drewReplacement_ = false;
            log_.push_back("seat " + std::to_string(MaskOf(seat)) + " lays three flipped " + Hex(tile));
            SendClaim(seat, OP_ANGANG, tile, 0);
            Turn(seat, false);
            return true;
        }
        // Four wild tiles do not make a concealed kong; they are laid one at a time above.
        if (tile != wild_ && CountOf(s.hand, tile) == 4 && WallLeft() > 0) {
            removeN(tile, 4);
            s.melds.push_back({MeldKind::ConcealedKong, tile, false, -1});
            log_.push_back("seat " + std::to_string(MaskOf(seat)) + " concealed kong " + Hex(tile));
            SendClaim(seat, OP_ANGANG, tile, die);
            Draw(seat, true, die);
            return true;
        }
    }
    return false;
}

// Moves a tile from the hand to the river and lets the others claim it. The tile must be in the
// hand; OnClientDiscard checks that for the client.
void Hand::Discard(int seat, Tile tile)
{
    SeatState &s = seats_[std::size_t(seat)];
    s.hand.erase(std::find(s.hand.begin(), s.hand.end(), tile));
    s.river.push_back(tile);
    FrameBuilder f(CMD_DISCARD);
    f.Seat(MaskOf(seat)).Values({0, 0, 0, std::int16_t(tile)});
    Emit(f, s.robot ? kThink : kShort);
    discarder_ = seat;
    discard_ = tile;
    // The mark covers this discard alone: it is copied here for Win to read, then cleared for the
    // next turn.
    discardAfterKong_ = drewReplacement_;
    drewReplacement_ = false;
    AfterDiscard();
}

// Works out what each seat may do with the discard. The robots choose at once, but nothing is
// carried out until the client has answered, because its win or its place in the turn order may
// come first.
void Hand::AfterDiscard()
{
    bool askClient = false;
    for (int s = 0; s < 4; ++s) {
        claimMask_[std::size_t(s)] = s == discarder_ ? 0 : ClaimMaskOn(s, discard_);
        claimChoice_[std::size_t(s)] = OP_PASS;
        if (claimMask_[std::size_t(s)] == 0)
            continue;
        if (seats_[std::size_t(s)].robot)
            claimChoice_[std::size_t(s)] = RobotClaim(s, claimMask_[std::size_t(s)]);
        else
            askClient = true;
    }
    if (askClient) {
        const int own = setup_.ownIndex;
        FrameBuilder offer(CMD_CLAIM_OFFER);
        offer.Seat(MaskOf(own))
            .Values({std::int16_t(claimMask_[std::size_t(own)] | OP_PASS), 0, 0, 0})
            .Byte(100, setup_.offerSeconds);
        Emit(offer, kShort);
        phase_ = Phase::ClientClaim;
        return;
    }
    ResolveClaims();
}

// A win goes first, to the first winner after the discarder in turn
// order; then a kong or a pong (only one seat can hold two of the tile
// besides the discard).
void Hand::ResolveClaims()
{
    // Set before anything else, since the claim carried out below leads into another turn that
    // sets the phase itself.
    phase_ = Phase::Idle;
    for (int j = 1; j < 4; ++j) {
        const int s = (discarder_ + j) % 4;
        if (claimChoice_[std::size_t(s)] == OP_HU) {
            Win(s, false, discard_);
            return;
        }
    }
    for (int j = 1; j < 4; ++j) {
        const int s = (discarder_ + j) % 4;
        const int choice = claimChoice_[std::size_t(s)];
        if (choice != OP_PENG && choice != OP_GANG)
            continue;
        SeatState &claimer = seats_[std::size_t(s)];
        // The claimed tile leaves the river for the meld; otherwise it would be counted twice.
        seats_[std::size_t(discarder_)].river.pop_back();
        auto removeN = [&](int n) {
            for (int k = 0; k < n; ++k)
                claimer.hand.erase(std::find(claimer.hand.begin(), claimer.hand.end(), discard_));
        };
        const std::string who = "seat " + std::to_string(MaskOf(s));
        if (choice == OP_GANG && discard_ == flipped_) {
            removeN(2);
            claimer.melds.push_back({MeldKind::FlippedKong, discard_, false, discarder_});
            drewReplacement_ = false;
            log_.push_back(who + " kongs the flipped " + Hex(discard_));
            SendClaim(s, OP_GANG, discard_, 0);
            Turn(s, false);
        } else if (choice == OP_GANG) {
            removeN(3);
            claimer.melds.push_back({MeldKind::DiscardKong, discard_, false, discarder_});
            log_.push_back(who + " kongs " + Hex(discard_));
            const int die = std::uniform_int_distribution<int>(1, 6)(rng_);
            SendClaim(s, OP_GANG, discard_, die);
            Draw(s, true, die);
        } else {
            removeN(2);
            // Taken after two tiles have gone: a third still in hand means the seat could have
            // made a kong and chose the pong, and this pong then cannot be added to later.
            claimer.melds.push_back({MeldKind::Pong, discard_, CountOf(claimer.hand, discard_) > 0, discarder_});
            drewReplacement_ = false;
            log_.push_back(who + " pongs " + Hex(discard_));
            SendClaim(s, OP_PENG, discard_, 0);
            Turn(s, false);
        }
        return;
    }
    // Nobody claimed the tile, so it stays in the river and the next seat draws.
    Draw((discarder_ + 1) % 4, false, 0);
}

void Hand::Win(int seat, bool selfDrawn, Tile tile)
{
    // A winning discard goes into the winner's hand, so that the hand is complete when SendScores
    // looks for wild tiles in it. RevealAll takes it out of its copy again.
    if (!selfDrawn) {
        seats_[std::size_t(discarder_)].river.pop_back();
        seats_[std::size_t(seat)].hand.push_back(tile);
    }
    SendClaim(seat, OP_HU, tile, 0);
    result_ = HandResult{};
    result_.winner = seat;
    result_.selfDrawn = selfDrawn;
    result_.discarder = selfDrawn ? -1 : discarder_;
    result_.winningTile = tile;
    // Counted before the dealer buys horses, so the result line shows the wall as it was at the
    // win.
    result_.wallLeft = WallLeft();
    result_.afterKong = !selfDrawn && discardAfterKong_;
    AskChuZheng(0);
}

// With no winner there are no horses and no 出争 round, but the scores still go out, because kongs
// are paid in an empty-wall hand as well.
void Hand::EmptyWall()
{
    result_ = HandResult{};
    log_.push_back("the wall is empty");
    FinishHand();
}

// The 出争 round: every seat in turn from the winner, once. A declaration
// goes to the whole table; the question goes to the client alone.
void Hand::AskChuZheng(int from)
{
    for (int k = from; k < 4; ++k) {
        const int seat = (result_.winner + k) % 4;
        if (!seats_[std::size_t(seat)].robot) {
            // The round stops here and OnClientChuZheng resumes it one seat further on, so no seat
            // is asked twice. `k` counts from the winner and is not a seat number.
            chuZhengAt_ = k;
            FrameBuilder ask(CMD_CHUZHENG);
            ask.Seat(MaskOf(seat)).Values({0, 1, 0, 0}).Byte(100, setup_.offerSeconds);
            Emit(ask, kShort);
            phase_ = Phase::ClientChuZheng;
            return;
        }
        if (RobotDeclares(seat))
            Declare(seat);
    }
    FinishHand();
}

// Records the declaration for the scores, where it doubles the seat's win and horse payments. The
// frame differs from the question in its values: here the 1 stands last, there second.
void Hand::Declare(int seat)
{
    result_.declared[std::size_t(seat)] = true;
    FrameBuilder f(CMD_CHUZHENG);
    f.Seat(MaskOf(seat)).Values({0, 0, 0, 1});
    Emit(f, seats_[std::size_t(seat)].robot ? kThink : kShort);
    log_.push_back("seat " + std::to_string(MaskOf(seat)) + " declares 出争");
}

// A robot stakes its horses when it won, or when it holds a kong.
bool Hand::RobotDeclares(int seat) const
{
    const SeatState &s = seats_[std::size_t(seat)];
    // Laid red dragons do not count as a reason to declare.
    if (seat == result_.winner || s.wildKongs > 0)
        return true;
    return std::any_of(s.melds.begin(), s.melds.end(), [](const Meld &m) { return m.IsKong(); });
}

// Any answer but 1 declines. When the question is not open, false is returned and nothing changes.
bool Hand::OnClientChuZheng(int answer)
{
    if (phase_ != Phase::ClientChuZheng)
        return false;
    phase_ = Phase::Idle;
    if (answer == 1)
        Declare(setup_.ownIndex);
    AskChuZheng(chuZhengAt_ + 1);
    return true;
}

// The order matters: the horses have to leave the wall before the first reveal frame names the
// tiles still in it, and the scores need to know where the horses fall. The phase stays idle
// meanwhile, so client answers are refused.
void Hand::FinishHand()
{
    phase_ = Phase::Idle;
    BuyHorses();
    RevealAll();
    SendScores();
    phase_ = Phase::Over;
    result_.over = true;
}

// The dealer buys two horses from the wall head after a win, when the
// wall still has two tiles.
void Hand::BuyHorses()
{
    if (result_.winner < 0 || WallLeft() < 2)
        return;
    const Tile a = TakeHead();
    const Tile b = TakeHead();
    result_.horses = {a, b};
    FrameBuilder f(CMD_BUY_HORSE);
    f.Seat(MaskOf(setup_.dealerIndex)).Values({0, std::int16_t(a), 0, std::int16_t(b)});
    Emit(f, kShort);
    log_.push_back("the dealer buys horses " + Hex(a) + " and " + Hex(b));
}

// Every seat's hidden tiles, four a frame; the first frame also names up
// to five tiles still in the wall, at the places the client looks them up:
// the tail, the tail's partner in its stack (or the stack before), then
// the head onward.
void Hand::RevealAll()
{
    std::vector<int> places;
    if (WallLeft() > 0) {
        // Adds a place if it is free and not yet listed. The first refusal ends the whole list, so
        // what is sent is an unbroken start of the sequence and may be empty.
        auto add = [&](int p) {
            p = ((p % kSetSize) + kSetSize) % kSetSize;
            if (taken_[std::size_t(p)] || std::find(places.begin(), places.end(), p) != places.end())
                return false;
            places.push_back(p);
            return true;
        };
        bool more = add(tail_) && add(tail_ % 2 == 0 ? tail_ + 1 : tail_ - 3);
        for (int k = 0; more && k < 3; ++k)
            more = add(head_ + k);
    }
    bool first = true;
    for (int s = 0; s < 4; ++s) {
        std::vector<Tile> hidden = seats_[std::size_t(s)].hand;
        // The winning discard lies beside the winner's hand.
        if (s == result_.winner && !result_.selfDrawn)
            hidden.erase(std::find(hidden.begin(), hidden.end(), result_.winningTile));
        std::sort(hidden.begin(), hidden.end());
        for (std::size_t i = 0; i < hidden.size(); i += 4) {
            std::array<std::int16_t, 4> v{};
            // Filled from the last value backwards: a final frame with two tiles has zeros in the
            // first two values and the lower tile in the last.
            for (std::size_t j = 0; j < 4 && i + j < hidden.size(); ++j)
                v[3 - j] = std::int16_t(hidden[i + j]);
            FrameBuilder f(CMD_REVEAL);
            f.Seat(MaskOf(s)).Values(v);
            if (first)
                for (std::size_t k = 0; k < places.size(); ++k)
                    f.Byte(16 + int(k), wall_[std::size_t(places[k])]);
            first = false;
            Emit(f, kShort);
        }
    }
}

// Gathers the facts of the hand, computes the payments and sends a score frame for each seat,
// followed by the four settlement rows.
void Hand::SendScores()
{
    ScoreInput in;
    in.dealer = setup_.dealerIndex;
    in.winner = result_.winner;
    in.selfDrawn = result_.selfDrawn;
    in.discarder = result_.discarder;
    in.afterKong = result_.afterKong;
    // A hard win has no wild tile in the winning hand; wild tiles laid earlier as kongs do not
    // spoil it.
    in.hardWin = result_.winner >= 0 && CountOf(seats_[std::size_t(result_.winner)].hand, wild_) == 0;
    for (std::size_t s = 0; s < 4; ++s) {
        in.melds[s] = seats_[s].melds;
        in.wildKongs[s] = seats_[s].wildKongs;
    }
    in.horses = result_.horses;
    in.declared = result_.declared;
    in.stake = setup_.stake;
    in.diceFactor = DiceFactor(setup_.dice);
    in.titlesUtf8 = setup_.titlesUtf8;
    result_.scores = ScoreHand(in);

    const std::string note = HandNote(in);
    result_.note = note;
    for (int s = 0; s < 4; ++s) {
        const auto i = std::size_t(s);
        result_.totals[i] = setup_.totalsBefore[i] + result_.scores[i].final;
        Emit(HandScoreFrame(MaskOf(s), result_.scores[i].final, result_.scores[i].subtotal, note), kShort);
    }
    const std::array<RowFacts, 4> rows = SettlementRows(in, result_.scores);
    for (int s = 0; s < 4; ++s)
        Emit(SettlementFrame(MaskOf(s), setup_.stake, rows[std::size_t(s)]), kShort);
}

std::string Hand::ResultLine() const
{
    if (result_.winner < 0)
        return result_.over ? "empty wall" : "under way";
    std::string line = "seat " + std::to_string(MaskOf(result_.winner)) + " wins ";
    line += result_.selfDrawn ? "self-drawn " : "on seat " + std::to_string(MaskOf(result_.discarder)) + "'s ";
    return line + Hex(result_.winningTile) + ", " + std::to_string(result_.wallLeft) + " tiles left in the wall";
}

// Takes the client's answer to a claim offer or its choice in its own turn. False means the answer
// does not fit the open question, which then stays open.
bool Hand::OnClientClaim(int code, Tile tile)
{
    const int own = setup_.ownIndex;
    if (phase_ == Phase::ClientClaim) {
        // Every bit of the answer must have been offered: a kong answered to an offer of pong or
        // win is refused.
        if (code != OP_PASS && (code & claimMask_[std::size_t(own)]) != code)
            return false;
        claimChoice_[std::size_t(own)] = code;
        ResolveClaims();
        return true;
    }
    if (phase_ != Phase::ClientTurn)
        return false;
    // Passing in one's own turn only turns down the win or kong; the turn stays open until a tile
    // is discarded.
    if (code == OP_PASS) {
        clientPassedTurn_ = true;
        return true;
    }
    if (code == OP_HU) {
        if (!turnMayWin_ || !CanWinSelf(own))
            return false;
        // Drawn tiles are appended to the hand, so the last one is the tile that completed it.
        Win(own, true, seats_[std::size_t(own)].hand.back());
        return true;
    }
    if (code == OP_SINGLE_GANG || code == OP_ANGANG) {
        // Set before the attempt, because a kong that succeeds leaves its own phase behind, such
        // as a new client turn or the hand's end. It is put back only when the kong was refused.
        phase_ = Phase::Idle;
        if (DoTurnKong(own, code, tile))
            return true;
        phase_ = Phase::ClientTurn;
    }
    return false;
}

// Valid in the client's own turn and for a tile it holds; otherwise nothing changes and false is
// returned.
bool Hand::OnClientDiscard(Tile tile)
{
    const int own = setup_.ownIndex;
    if (phase_ != Phase::ClientTurn || CountOf(seats_[std::size_t(own)].hand, tile) == 0)
        return false;
    phase_ = Phase::Idle;
    Discard(own, tile);
    return true;
}

// Plays for a client that has not answered: it declines the 出争 question, passes on a claim and, in
// its turn, lays a red dragon or discards. A possible win is not taken. With no question open it
// does nothing.
void Hand::OnClientTimeout()
{
    if (phase_ == Phase::ClientChuZheng)
        OnClientChuZheng(0);
    else if (phase_ == Phase::ClientClaim)
        OnClientClaim(OP_PASS, 0);
    else if (phase_ == Phase::ClientTurn) {
        // As the client's automatic play: a red dragon is laid while the
        // wall lasts, else the tile drawn last goes. (A kong tried for
        // nothing would still roll its die and change the hand.)
        const auto &hand = seats_[std::size_t(setup_.ownIndex)].hand;
        if (CountOf(hand, kRedDragon) > 0 && WallLeft() > 0 && OnClientClaim(OP_SINGLE_GANG, kRedDragon))
            return;
        OnClientDiscard(hand.back());
    }
}

// Tries the robot's moves in a fixed order: win, kongs, then a discard. After a kong the next
// decision is made by a fresh call reached through Draw or Turn, which is why each success returns
// at once. When the wall is empty the kongs needing a replacement are refused and the robot goes
// on to the next choice.
void Hand::RobotTurn(int seat)
{
    SeatState &s = seats_[std::size_t(seat)];
    if (turnMayWin_ && CanWinSelf(seat)) {
        Win(seat, true, s.hand.back());
        return;
    }
    // One wild tile is kept as a joker; any more are laid down. A red
    // dragon is laid at once.
    if (CountOf(s.hand, wild_) >= 2 && DoTurnKong(seat, OP_SINGLE_GANG, wild_))
        return;
    if (CountOf(s.hand, kRedDragon) > 0 && DoTurnKong(seat, OP_SINGLE_GANG, kRedDragon))
        return;
    for (const Meld &m : s.melds)
        if (m.kind == MeldKind::Pong && !m.addOnBarred && CountOf(s.hand, m.tile) > 0 &&
            DoTurnKong(seat, OP_SINGLE_GANG, m.tile))
            return;
    if (CountOf(s.hand, flipped_) >= 3 && DoTurnKong(seat, OP_ANGANG, flipped_))
        return;
    // Walks a copy, since DoTurnKong removes tiles from the hand itself.
    for (Tile t : std::vector<Tile>(s.hand))
        if (t != wild_ && CountOf(s.hand, t) == 4 && DoTurnKong(seat, OP_ANGANG, t))
            return;
    Discard(seat, RobotDiscardChoice(seat));
}

// The tile that helps the hand least: lone tiles far from their
// neighbours first; the wild tile only when nothing else is left.
Tile Hand::RobotDiscardChoice(int seat) const
{
    const auto &hand = seats_[std::size_t(seat)].hand;
    // Stays the choice when the hand holds nothing but wild tiles, which the loop skips.
    Tile best = hand.back();
    int bestScore = 1 << 20;
    for (auto it = hand.rbegin(); it != hand.rend(); ++it) {
        const Tile t = *it;
        if (t == wild_)
            continue;
        // Four points for each further copy, three for each kind one rank away, one for each kind
        // two ranks away. With 0x23, 0x23 and 0x24 in that suit, 0x24 scores 3 and 0x23 scores 4 +
        // 3 = 7, so 0x24 goes first.
        int score = 4 * (CountOf(hand, t) - 1);
        const int rank = t & 15;
        for (int d : {-2, -1, 1, 2}) {
            const int r = rank + d;
            if (r >= 1 && r <= 9 && CountOf(hand, Tile((t & 0xF0) | r)) > 0)
                score += d == -1 || d == 1 ? 3 : 1;
        }
        if (t == flipped_)
            score += 2;
        // The hand is walked from its newest tile, and only a strictly lower score replaces the
        // choice, so among equals the tile drawn last goes.
        if (score < bestScore) {
            bestScore = score;
            best = t;
        }
    }
    return best;
}

// Takes the strongest claim offered, without weighing whether it helps the hand.
int Hand::RobotClaim(int, int mask) const
{
    for (int code : {int(OP_HU), int(OP_GANG), int(OP_PENG)})
        if (mask & code)
            return code;
    return OP_PASS;
}

// Counts round from the dealer by rank: ranks 1, 5 and 9 fall on the dealer, 2 and 6 on the next
// seat. Dealer 2 with a rank 7 gives (2 + 7 + 3) % 4 = 0.
int HorseSeat(Tile horse, int dealer)
{
    return (dealer + (horse & 15) + 3) % 4;
}

// Groups the melds by how they are paid. The three-tile kongs of the flipped tile rank with the
// four-tile ones; a pong gives 0, meaning no kong.
int KongKindOf(const Meld &m)
{
    switch (m.kind) {
    case MeldKind::ConcealedKong:
    case MeldKind::FlippedConcealed:
        return kKongConcealed;
    case MeldKind::AddedKong:
        return kKongAdded;
    case MeldKind::DiscardKong:
    case MeldKind::FlippedKong:
        return kKongExposed;
    case MeldKind::Pong:
        break;
    }
    return 0;
}

// Units owed by each payer. A concealed kong brings 2 from each of three seats, 6 in all; an added
// one 1 from each; an exposed one 1 from its supplier alone.
int KongUnits(const Meld &m)
{
    const int kind = KongKindOf(m);
    return kind == kKongConcealed ? 2 : kind == 0 ? 0 : 1;
}

std::int64_t SeatFactor(const ScoreInput &in, int seat)
{
    const auto i = std::size_t(seat);
    // Only four wild tiles exist; a larger count would be no hand of this game.
    const int wild = std::clamp(in.wildKongs[i], 0, 4);
    // Each wild tile laid doubles the factor, and the fourth doubles it once more: one gives 2,
    // three give 8, four give 32. A declaration doubles that again.
    std::int64_t f = std::int64_t(1) << wild;
    if (wild == 4)
        f *= 2;
    if (in.declared[i])
        f *= 2;
    return f;
}

// What one loser owes for the win itself. On a discard the discarder alone pays. A self-drawn hard
// win starts at 2 x 2 = 4; with one wild tile laid by the winner and a declaration by the loser it
// becomes 16.
std::int64_t WinUnits(const ScoreInput &in, int loser)
{
    if (in.winner < 0 || loser == in.winner || (!in.selfDrawn && loser != in.discarder))
        return 0;
    std::int64_t u = in.selfDrawn ? 2 : 1;
    if (in.hardWin)
        u *= 2;
    return u * SeatFactor(in, in.winner) * SeatFactor(in, loser);
}

// Computes all payments of a hand in units and turns them into amounts at the end. Each payment is
// taken from one seat and given to another, so the four results add up to zero. The seat factors
// apply to the win alone, not to kongs.
std::array<SeatScore, 4> ScoreHand(const ScoreInput &in)
{
    std::array<SeatScore, 4> out{};
    auto pay = [&](int from, int to, std::int64_t units, std::int64_t SeatScore::*field) {
        out[std::size_t(from)].*field -= units;
        out[std::size_t(to)].*field += units;
    };
    // Kongs are paid won hand or empty wall: a kong on a discard by its
    // supplier, the others by every other seat.
    for (int s = 0; s < 4; ++s)
        for (const Meld &m : in.melds[std::size_t(s)]) {
            // A supplier that is not another valid seat leaves the kong unpaid.
            if (KongKindOf(m) == kKongExposed) {
                if (m.from >= 0 && m.from < 4 && m.from != s)
                    pay(m.from, s, KongUnits(m), &SeatScore::baseUnits);
                continue;
            }
            for (int o = 0; o < 4; ++o)
                if (o != s)
                    pay(o, s, KongUnits(m), &SeatScore::baseUnits);
        }
    if (in.winner >= 0) {
        for (int l = 0; l < 4; ++l)
            if (l != in.winner)
                pay(l, in.winner, WinUnits(in, l), &SeatScore::baseUnits);
        // Each horse: on the winner, every loser pays the winner a unit; on
        // a loser, the winner pays that loser a unit. 出争 doubles every
        // horse payment its declarer takes part in.
        const auto times = [&](int a, int b) {
            return (in.declared[std::size_t(a)] ? 2 : 1) * (in.declared[std::size_t(b)] ? 2 : 1);
        };
        // With nobody declared, a horse on the winner brings 3 units, one from each loser; a horse
        // on a loser costs the winner 1. If both sides of a payment declared, it counts 4.
        for (std::size_t h = 0; h < in.horses.size() && h < 2; ++h) {
            const int on = HorseSeat(in.horses[h], in.dealer);
            out[std::size_t(on)].horseOwner[h] = true;
            std::array<std::int64_t, 4> units{};
            if (on == in.winner) {
                for (int l = 0; l < 4; ++l)
                    if (l != in.winner) {
                        units[std::size_t(l)] -= times(in.winner, l);
                        units[std::size_t(in.winner)] += times(in.winner, l);
                    }
            } else {
                units[std::size_t(in.winner)] -= times(in.winner, on);
                units[std::size_t(on)] += times(in.winner, on);
            }
            for (std::size_t s = 0; s < 4; ++s)
                out[s].horseUnits[h] = units[s];
        }
    }
    // Example: 6 base units with horses of 3 and -1 make 8; at a stake of 100 the subtotal is 800,
    // and with dice 3 and 3 the final amount is 4800.
    for (SeatScore &s : out) {
        s.subtotal = (s.baseUnits + s.horseUnits[0] + s.horseUnits[1]) * in.stake;
        s.final = s.subtotal * in.diceFactor;
    }
    return out;
}

bool DiceDoubled(const std::array<int, 2> &dice)
{
    return dice[0] == dice[1];
}

// Doubles multiply the whole result by the sum of the dice: 4 and 4 give 8, while 3 and 5 give 1.
std::int64_t DiceFactor(const std::array<int, 2> &dice)
{
    return DiceDoubled(dice) ? dice[0] + dice[1] : 1;
}

// Describes one seat as it stands, for a client that joins or returns during a hand. The hand
// tiles are written as they are, whichever seat it is, so the caller decides what the receiver
// gets to see. Of the river just the length is sent, capped at what a byte holds.
FrameBuilder SnapshotFrame(int seatMask, const SeatState &seat, Tile wild, int headCounter)
{
    constexpr int kTagHand = 0x10, kTagMeld = 0x20, kEntries = 24;
    FrameBuilder f(CMD_TABLE_SNAPSHOT);
    f.Seat(seatMask)
        .Byte(wire::FrameAt::FlagB, int(std::min<std::size_t>(seat.river.size(), 255)))
        .Values({0, std::int16_t(headCounter), 0, std::int16_t(kSnapshotTailCounter)});
    int g = 0;
    // Each entry is a tag and a tile in two bytes, 24 entries filling bytes 16 to 63. Laid tiles
    // go in before the hand; entries past the limit are left out, so they cannot run into other
    // bytes.
    auto put = [&](int tag, Tile t) {
        if (g < kEntries)
            f.Byte(16 + 2 * g, tag).Byte(17 + 2 * g, t);
        ++g;
    };
    for (const Meld &m : seat.melds)
        for (int k = 0; k < m.Tiles(); ++k)
            put(kTagMeld, m.tile);
    for (int k = 0; k < seat.wildKongs; ++k)
        put(kTagMeld, wild);
    for (int k = 0; k < seat.redKongs; ++k)
        put(kTagMeld, kRedDragon);
    for (Tile t : seat.hand)
        put(kTagHand, t);
    return f;
}

FrameBuilder HandScoreFrame(int seatMask, std::int64_t result, std::int64_t subtotal, const std::string &noteUtf8)
{
    // Two's complement amounts, kept as they are (value(1) = 1, byte 25 = 1).
    FrameBuilder f(CMD_HAND_SCORE);
    f.Seat(seatMask)
        .Values({0, 1, 0, 0})
        .U64LE(16, std::uint64_t(result))
        .Byte(25, 1)
        .U64LE(26, std::uint64_t(subtotal))
        .Gbk(36, 20, QString::fromStdString(noteUtf8));
    return f;
}

namespace {

// Nine bytes: a sign byte, 1 for zero and above, then the amount without its sign. -800 becomes 0
// followed by 800. HandScoreFrame writes its amounts differently, as plain two's complement.
void SignAndMagnitude(FrameBuilder &f, int signAt, std::int64_t v)
{
    f.Byte(signAt, v < 0 ? 0 : 1);
    // The magnitude of the most negative amount is still right as unsigned.
    f.U64LE(signAt + 1, v < 0 ? 0 - std::uint64_t(v) : std::uint64_t(v));
}

} // namespace

// Lays out one seat's row of the settlement. The final result is an amount in coins, while the
// base and horse figures are bare units, before stake and dice.
FrameBuilder SettlementFrame(int seatMask, std::int16_t stake, const RowFacts &row)
{
    constexpr std::int16_t kCoins = 1;
    FrameBuilder f(CMD_SETTLEMENT);
    f.Seat(seatMask).Values({0, stake, 0, kCoins});
    f.Byte(17, row.won ? 1 : 0)
        .Byte(18, row.afterKong ? 4 : 0)
        .Byte(19, 0)  // no kong is ever robbed at this table
        .Byte(20, row.horse1 ? 1 : 0)
        .Byte(21, row.declared ? 1 : 0)
        .Byte(24, row.horse2 ? 1 : 0)
        .Byte(25, row.dealtIn)
        .Byte(26, row.selfDrawn ? 1 : 0)
        .Byte(27, row.dealer ? 1 : 0)
        .Gbk(28, 16, QString::fromStdString(row.titleUtf8));
    SignAndMagnitude(f, 44, row.final);
    SignAndMagnitude(f, 56, row.baseUnits);
    SignAndMagnitude(f, 65, row.horseUnits[0]);
    // The last of the nine-byte amounts: it ends at byte 83, directly before the hard-win flag.
    SignAndMagnitude(f, 75, row.horseUnits[1]);
    f.Byte(84, row.hardWin ? 1 : 0).Byte(85, row.wildKongs).Byte(86, int(std::min<std::size_t>(row.kongs.size(), 4)));
    // Seven bytes a kong from byte 87, so the fourth starts at 108. The limit of four matches the
    // count written above.
    for (std::size_t k = 0; k < row.kongs.size() && k < 4; ++k) {
        const int at = 87 + 7 * int(k);
        f.Byte(at, row.kongs[k].kind).Byte(at + 1, row.kongs[k].tile).Byte(at + 3, row.kongs[k].supplierMask);
    }
    return f;
}

// Names the outcome in two parts, hard or soft win and how the winning tile came, for example
// 硬胡自摸. The after-kong wording is used for a win on a discard only.
std::string HandNote(const ScoreInput &in)
{
    if (in.winner < 0)
        return "流局";
    return std::string(in.hardWin ? "硬胡" : "软胡") + (in.selfDrawn ? "自摸" : in.afterKong ? "杠上炮" : "点炮");
}

// Turns the scores and the facts of the hand into one row per seat. Marks that describe the win,
// such as self-drawn, hard or after a kong, are set in the winner's row alone.
std::array<RowFacts, 4> SettlementRows(const ScoreInput &in, const std::array<SeatScore, 4> &scores)
{
    std::array<RowFacts, 4> rows{};
    for (int s = 0; s < 4; ++s) {
        const auto i = std::size_t(s);
        const SeatScore &sc = scores[i];
        RowFacts &row = rows[i];
        const bool winner = s == in.winner;
        row.won = winner;
        row.afterKong = winner && in.afterKong;
        row.horse1 = sc.horseOwner[0];
        row.horse2 = sc.horseOwner[1];
        row.declared = in.declared[i];
        // On a self-drawn win the discarder is -1, so no seat is marked.
        row.dealtIn = in.winner >= 0 && s == in.discarder ? 1 : 0;
        row.selfDrawn = winner && in.selfDrawn;
        row.dealer = s == in.dealer;
        row.hardWin = winner && in.hardWin;
        row.titleUtf8 = in.titlesUtf8[i];
        row.final = sc.final;
        row.baseUnits = sc.baseUnits;
        row.horseUnits = sc.horseUnits;
        row.wildKongs = in.wildKongs[i];
        // A 明杠 names the seat that paid for it; the others the owner.
        for (const Meld &m : in.melds[i]) {
            const int kind = KongKindOf(m);
            if (kind == 0 || row.kongs.size() >= 4)
                continue;
            const bool supplied = kind == kKongExposed && m.from >= 0 && m.from < 4;
            // The seat is written as a one-bit mask: an exposed kong supplied by seat index 2
            // carries 4.
            row.kongs.push_back({kind, m.tile, 1 << (supplied ? m.from : s)});
        }
    }
    return rows;
}

} // namespace engine
