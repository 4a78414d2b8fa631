#include "hand_engine.h"

#include "link/commands.h"

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {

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
    return place % 3 < 2 ? (place + 1) % kSetSize : (place - 5 + kSetSize) % kSetSize;
}

bool Sets(std::array<int, 27> &counts, int jokers)
{
    int i = 0;
    while (i < 27 && counts[std::size_t(i)] == 0)
        ++i;
    if (i == 27)
        return jokers % 3 == 0;
    auto &c = counts[std::size_t(i)];
    // Three alike, jokers making up what is missing.
    const int real = std::min(c, 3);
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

int KindOf(Tile t)
{
    const int s = SuitIndex(t >> 4);
    const int r = t & 15;
    if (s < 0 || r < 1 || r > 9)
        return -1;
    return s * 9 + r - 1;
}

Tile TileOfKind(int kind)
{
    return Tile(kSuits[kind / 9] << 4 | (kind % 9 + 1));
}

Tile NextInSuit(Tile t)
{
    return Tile((t & 0xF0) | ((t & 15) % 9 + 1));
}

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

Hand::Hand(const HandSetup &setup, std::uint32_t seed, Send send)
    : setup_(setup), rng_(seed), send_(std::move(send)), wall_(setup.wall)
{
    for (int s = 0; s < 4; ++s)
        seats_[std::size_t(s)].robot = s != setup_.ownIndex;
    head_ = setup_.wallHead;
    tail_ = (head_ + 105) % kSetSize;
    result_.wallLeft = kSetSize;
}

void Hand::Emit(const FrameBuilder &f, int pause)
{
    if (send_)
        send_(f, pause);
}

int Hand::WallLeft() const
{
    return int(std::count(taken_.begin(), taken_.end(), false));
}

int Hand::TilesAccountedFor() const
{
    int n = WallLeft() + (flippedPlace_ >= 0 ? 1 : 0);
    for (const SeatState &s : seats_) {
        n += int(s.hand.size() + s.river.size()) + s.wildKongs;
        for (const Meld &m : s.melds)
            n += m.Tiles();
    }
    return n;
}

Tile Hand::TakeHead()
{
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
    const int row = tail_ % 3;
    int r = row == 0 ? tail_ - 3 * (die - 1) : row == 1 ? tail_ - 3 * die - 1 : tail_ - 3 * die - 2;
    r = ((r % kSetSize) + kSetSize) % kSetSize;
    const bool fromTail = r == tail_;
    for (int guard = 0; taken_[std::size_t(r)] && guard < kSetSize; ++guard)
        r = TailStep(r);
    taken_[std::size_t(r)] = true;
    if (fromTail || r == tail_)
        for (int guard = 0; taken_[std::size_t(tail_)] && tail_ != head_ && guard < kSetSize; ++guard)
            tail_ = TailStep(tail_);
    if (r == head_)
        for (int guard = 0; taken_[std::size_t(head_)] && guard < kSetSize; ++guard)
            head_ = (head_ + 1) % kSetSize;
    return wall_[std::size_t(r)];
}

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

int Hand::TurnKongMask(int seat) const
{
    const SeatState &s = seats_[std::size_t(seat)];
    const bool canReplace = WallLeft() > 0;
    if (canReplace && CountOf(s.hand, wild_) > 0)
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
    return CountOf(hand, wild_) <= 1 && IsWinningHand(hand, wild_);
}

bool Hand::CanWinOn(int seat, Tile t) const
{
    std::vector<Tile> hand = seats_[std::size_t(seat)].hand;
    if (t == wild_ || CountOf(hand, wild_) > 0)
        return false;
    hand.push_back(t);
    return IsWinningHand(hand, wild_);
}

int Hand::ClaimMaskOn(int seat, Tile t) const
{
    if (t == wild_)
        return 0;
    int m = CanWinOn(seat, t) ? OP_HU : 0;
    const int c = CountOf(seats_[std::size_t(seat)].hand, t);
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

void Hand::SendClaim(int seat, int code, Tile tile, int die)
{
    const bool one = code == OP_SINGLE_GANG || code == OP_HU;
    FrameBuilder f(CMD_CLAIM);
    f.Seat(MaskOf(seat))
        .Values({std::int16_t(code), std::int16_t(one ? 0 : tile), std::int16_t(one ? 0 : tile), std::int16_t(tile)})
        .Byte(16, die);
    Emit(f, seats_[std::size_t(seat)].robot ? kThink : kShort);
}

void Hand::Turn(int seat, bool mayWin)
{
    turnSeat_ = seat;
    turnMayWin_ = mayWin;
    if (seats_[std::size_t(seat)].robot) {
        phase_ = Phase::Idle;
        RobotTurn(seat);
        return;
    }
    const int mask = OP_PASS | (mayWin && CanWinSelf(seat) ? OP_HU : 0) | TurnKongMask(seat);
    FrameBuilder offer(CMD_CLAIM_OFFER);
    offer.Seat(MaskOf(seat)).Values({std::int16_t(mask), 0, 0, 0}).Byte(100, setup_.offerSeconds);
    Emit(offer, kShort);
    phase_ = Phase::ClientTurn;
}

void Hand::Draw(int seat, bool replacement, int die)
{
    if (WallLeft() == 0) {
        EmptyWall();
        return;
    }
    const Tile t = replacement ? TakeReplacement(die) : TakeHead();
    seats_[std::size_t(seat)].hand.push_back(t);
    FrameBuilder draw(CMD_DRAW);
    draw.Seat(MaskOf(seat)).Values({0, 0, 0, std::int16_t(seats_[std::size_t(seat)].robot ? 0 : t)});
    Emit(draw, kDraw);
    Turn(seat, true);
}

bool Hand::DoTurnKong(int seat, int code, Tile tile)
{
    SeatState &s = seats_[std::size_t(seat)];
    auto removeN = [&](Tile t, int n) {
        for (int k = 0; k < n; ++k)
            s.hand.erase(std::find(s.hand.begin(), s.hand.end(), t));
    };
    const int die = std::uniform_int_distribution<int>(1, 6)(rng_);
    if (code == OP_SINGLE_GANG && WallLeft() > 0) {
        if (tile == wild_ && CountOf(s.hand, tile) > 0) {
            removeN(tile, 1);
            ++s.wildKongs;
            log_.push_back("seat " + std::to_string(MaskOf(seat)) + " lays the wild tile");
            SendClaim(seat, OP_SINGLE_GANG, tile, die);
            Draw(seat, true, die);
            return true;
        }
        for (Meld &m : s.melds)
            if (m.kind == MeldKind::Pong && m.tile == tile && !m.addOnBarred && CountOf(s.hand, tile) > 0) {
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
            s.melds.push_back({MeldKind::FlippedConcealed, tile, false});
            log_.push_back("seat " + std::to_string(MaskOf(seat)) + " lays three flipped " + Hex(tile));
            SendClaim(seat, OP_ANGANG, tile, 0);
            Turn(seat, false);
            return true;
        }
        if (tile != wild_ && CountOf(s.hand, tile) == 4 && WallLeft() > 0) {
            removeN(tile, 4);
            s.melds.push_back({MeldKind::ConcealedKong, tile, false});
            log_.push_back("seat " + std::to_string(MaskOf(seat)) + " concealed kong " + Hex(tile));
            SendClaim(seat, OP_ANGANG, tile, die);
            Draw(seat, true, die);
            return true;
        }
    }
    return false;
}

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
    AfterDiscard();
}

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
        seats_[std::size_t(discarder_)].river.pop_back();
        auto removeN = [&](int n) {
            for (int k = 0; k < n; ++k)
                claimer.hand.erase(std::find(claimer.hand.begin(), claimer.hand.end(), discard_));
        };
        const std::string who = "seat " + std::to_string(MaskOf(s));
        if (choice == OP_GANG && discard_ == flipped_) {
            removeN(2);
            claimer.melds.push_back({MeldKind::FlippedKong, discard_, false});
            log_.push_back(who + " kongs the flipped " + Hex(discard_));
            SendClaim(s, OP_GANG, discard_, 0);
            Turn(s, false);
        } else if (choice == OP_GANG) {
            removeN(3);
            claimer.melds.push_back({MeldKind::DiscardKong, discard_, false});
            log_.push_back(who + " kongs " + Hex(discard_));
            const int die = std::uniform_int_distribution<int>(1, 6)(rng_);
            SendClaim(s, OP_GANG, discard_, die);
            Draw(s, true, die);
        } else {
            removeN(2);
            claimer.melds.push_back({MeldKind::Pong, discard_, CountOf(claimer.hand, discard_) > 0});
            log_.push_back(who + " pongs " + Hex(discard_));
            SendClaim(s, OP_PENG, discard_, 0);
            Turn(s, false);
        }
        return;
    }
    Draw((discarder_ + 1) % 4, false, 0);
}

void Hand::Win(int seat, bool selfDrawn, Tile tile)
{
    if (!selfDrawn) {
        seats_[std::size_t(discarder_)].river.pop_back();
        seats_[std::size_t(seat)].hand.push_back(tile);
    }
    SendClaim(seat, OP_HU, tile, 0);
    phase_ = Phase::Over;
    result_ = {true, seat, selfDrawn, selfDrawn ? -1 : discarder_, tile, WallLeft()};
}

void Hand::EmptyWall()
{
    phase_ = Phase::Over;
    result_ = {true, -1, false, -1, 0, 0};
}

std::string Hand::ResultLine() const
{
    if (!result_.over)
        return "under way";
    if (result_.winner < 0)
        return "empty wall";
    std::string line = "seat " + std::to_string(MaskOf(result_.winner)) + " wins ";
    line += result_.selfDrawn ? "self-drawn " : "on seat " + std::to_string(MaskOf(result_.discarder)) + "'s ";
    return line + Hex(result_.winningTile) + ", " + std::to_string(result_.wallLeft) + " tiles left in the wall";
}

bool Hand::OnClientClaim(int code, Tile tile)
{
    const int own = setup_.ownIndex;
    if (phase_ == Phase::ClientClaim) {
        if (code != OP_PASS && (code & claimMask_[std::size_t(own)]) != code)
            return false;
        claimChoice_[std::size_t(own)] = code;
        ResolveClaims();
        return true;
    }
    if (phase_ != Phase::ClientTurn)
        return false;
    if (code == OP_PASS) {
        clientPassedTurn_ = true;
        return true;
    }
    if (code == OP_HU) {
        if (!turnMayWin_ || !CanWinSelf(own))
            return false;
        Win(own, true, seats_[std::size_t(own)].hand.back());
        return true;
    }
    if (code == OP_SINGLE_GANG || code == OP_ANGANG) {
        phase_ = Phase::Idle;
        if (DoTurnKong(own, code, tile))
            return true;
        phase_ = Phase::ClientTurn;
    }
    return false;
}

bool Hand::OnClientDiscard(Tile tile)
{
    const int own = setup_.ownIndex;
    if (phase_ != Phase::ClientTurn || CountOf(seats_[std::size_t(own)].hand, tile) == 0)
        return false;
    phase_ = Phase::Idle;
    Discard(own, tile);
    return true;
}

void Hand::OnClientTimeout()
{
    if (phase_ == Phase::ClientClaim)
        OnClientClaim(OP_PASS, 0);
    else if (phase_ == Phase::ClientTurn)
        OnClientDiscard(seats_[std::size_t(setup_.ownIndex)].hand.back());
}

void Hand::RobotTurn(int seat)
{
    SeatState &s = seats_[std::size_t(seat)];
    if (turnMayWin_ && CanWinSelf(seat)) {
        Win(seat, true, s.hand.back());
        return;
    }
    // One wild tile is kept as a joker; any more are laid down.
    if (CountOf(s.hand, wild_) >= 2 && DoTurnKong(seat, OP_SINGLE_GANG, wild_))
        return;
    for (const Meld &m : s.melds)
        if (m.kind == MeldKind::Pong && !m.addOnBarred && CountOf(s.hand, m.tile) > 0 &&
            DoTurnKong(seat, OP_SINGLE_GANG, m.tile))
            return;
    if (CountOf(s.hand, flipped_) >= 3 && DoTurnKong(seat, OP_ANGANG, flipped_))
        return;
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
    Tile best = hand.back();
    int bestScore = 1 << 20;
    for (auto it = hand.rbegin(); it != hand.rend(); ++it) {
        const Tile t = *it;
        if (t == wild_)
            continue;
        int score = 4 * (CountOf(hand, t) - 1);
        const int rank = t & 15;
        for (int d : {-2, -1, 1, 2}) {
            const int r = rank + d;
            if (r >= 1 && r <= 9 && CountOf(hand, Tile((t & 0xF0) | r)) > 0)
                score += d == -1 || d == 1 ? 3 : 1;
        }
        if (t == flipped_)
            score += 2;
        if (score < bestScore) {
            bestScore = score;
            best = t;
        }
    }
    return best;
}

int Hand::RobotClaim(int, int mask) const
{
    for (int code : {int(OP_HU), int(OP_GANG), int(OP_PENG)})
        if (mask & code)
            return code;
    return OP_PASS;
}

} // namespace engine
