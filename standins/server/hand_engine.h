#pragma once

#include "frame_builder.h"

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

// One hand of the table's game, played by the rules in the README: the
// wall in the client's wall places, the deal, the flipped and the wild
// tile, draws from the head and kong replacements from the tail, robots
// for the three other seats, claim offers to the client and the claims'
// priority, the end by a win or an empty wall. It knows nothing of
// sockets: every frame it decides goes to `send`, and the client's answers
// come in through OnClient*().
namespace engine {

using Tile = std::uint8_t;  // suit bit << 4 | rank; 0 none

constexpr int kSetSize = 108;

// 0..26 for the 27 kinds of tile of the three suits; -1 for anything else.
int KindOf(Tile t);
Tile TileOfKind(int kind);
// The rank after the flipped tile's, in its suit (nine is followed by one).
Tile NextInSuit(Tile t);

enum class MeldKind : std::uint8_t {
    Pong,           // two hand tiles and a discard
    DiscardKong,    // three hand tiles and a discard
    ConcealedKong,  // four hand tiles
    AddedKong,      // a pong and the fourth tile from the hand
    FlippedKong,    // two hand tiles equal to the flipped tile and the discard
    FlippedConcealed,  // three hand tiles equal to the flipped tile
};

struct Meld {
    MeldKind kind = MeldKind::Pong;
    Tile tile = 0;
    bool addOnBarred = false;  // ponged while the hand held the fourth tile
    int from = -1;             // seat index that gave the tile; -1 the hand itself
    int Tiles() const;
    bool IsKong() const { return kind != MeldKind::Pong; }
};

struct SeatState {
    std::vector<Tile> hand;  // concealed, the tile drawn last at the back
    std::vector<Meld> melds;
    std::vector<Tile> river;  // discards not claimed (the pending one too)
    int wildKongs = 0;        // wild tiles laid down one by one
    int redKongs = 0;         // red dragons laid down one by one
    bool robot = true;
};

// Whether these concealed tiles (3n + 2 of them) form n sets and a pair,
// with every tile equal to `wild` standing for any tile.
bool IsWinningHand(const std::vector<Tile> &tiles, Tile wild);
int CountOf(const std::vector<Tile> &tiles, Tile t);

// The red dragon, in a set that holds it (the table's --red-dragons): each
// one is laid alone as a kong, never kept, claimed or won with.
constexpr Tile kRedDragon = 0x15;

// The wall of a hand arranged so that the client, dealing, is offered each
// of its claims in turn (the README's --arrange-claims): a concealed kong
// at once, then a pong on the first robot's discard, then a win on its
// next one. `head` is the wall place of the first tile dealt; the places
// no one reaches in that play are filled from `rng`.
std::array<Tile, kSetSize> ClaimsWall(int head, std::mt19937 &rng);
// Four red dragons into a wall of the three suits (the table's
// --red-dragons), each in place of a tile of another kind, at places drawn
// from `rng`; never at `flippedPlace`, whose tile names the wild tile.
void PutRedDragons(std::array<Tile, kSetSize> &wall, int flippedPlace, std::mt19937 &rng);
// The tiles of that hand.
namespace claims_hand {
constexpr Tile kKong = 0x24;    // four in the client's hand
constexpr Tile kPong = 0x42;    // two in the client's hand, the first robot's first discard
constexpr Tile kLone = 0x86;    // the client's tile to let go after the pong
constexpr Tile kWin = 0x44;     // the client's waiting tile, the first robot's second discard
constexpr Tile kFlipped = 0x87; // so 0x88 is wild
} // namespace claims_hand

// What a hand needs to be told for the seed and the seats.
struct HandSetup {
    int number = 1;
    int dealerIndex = 0;  // server seat index 0..3 (mask 1 << index)
    int ownIndex = 0;     // the client's seat index
    // The client watches the seat at ownIndex, which a robot plays: it is
    // asked nothing, and is told that seat's tiles.
    bool ownIsRobot = false;
    std::array<int, 2> dice{1, 1};
    int wallHead = 0;     // the client's wall place of the first tile dealt
    std::array<Tile, kSetSize> wall{};  // tiles by the client's wall places
    int offerSeconds = 8;
    int wildRun = 0;  // hands in a row with the wild tile in one suit (连赖)
    std::int16_t stake = 100;  // money per unit, in the settlement rows
    std::array<std::int64_t, 4> totalsBefore{};  // each seat's sum of earlier hands
    // Each seat's level title (雀圣, 雀士, ...), as its profile gives it.
    std::array<std::string, 4> titlesUtf8{};
};

// The kinds of kong a settlement row names.
enum KongKind : std::uint8_t { kKongAdded = 1, kKongConcealed = 2, kKongExposed = 3 };

// What the scores of a hand are made of (the rules are in the README).
struct ScoreInput {
    int dealer = 0;
    int winner = -1;  // -1 for an empty wall
    bool selfDrawn = false;
    int discarder = -1;
    bool afterKong = false;  // won on the discard that followed a kong
    bool hardWin = false;    // the winning hand holds no wild tile
    std::array<std::vector<Meld>, 4> melds{};
    std::array<int, 4> wildKongs{};
    std::vector<Tile> horses;  // 0 or 2
    std::array<bool, 4> declared{};
    std::int64_t stake = 100;
    // The hand's dice multiplier (骰子加倍): 1, or the dice's sum after a pair.
    std::int64_t diceFactor = 1;
    // Each seat's level title, which its settlement row carries.
    std::array<std::string, 4> titlesUtf8{};
};

struct SeatScore {
    std::int64_t baseUnits = 0;
    std::array<std::int64_t, 2> horseUnits{};
    std::int64_t subtotal = 0;  // the hand's money before the dice factor: the units times the stake
    std::int64_t final = 0;     // money: the subtotal times the dice factor
    std::array<bool, 2> horseOwner{};
};

// The seat (index) a horse tile falls on: its rank counted round the
// table from the dealer, the dealer being one.
int HorseSeat(Tile horse, int dealer);
// The kind a settlement row names for a kong meld (0 for a pong): 暗杠 for
// four hand tiles or three flipped ones, 回头杠 for an added kong, 明杠 for
// a kong on a discard, the flipped tile's too.
int KongKindOf(const Meld &m);
// Units one kong brings its owner from each seat that pays for it: 2 from
// every other seat for a 暗杠, 1 from every other seat for a 回头杠, 1 from
// the supplier alone for a 明杠. Ten points of the sheet's kong lines are
// one unit.
int KongUnits(const Meld &m);
// What a seat's own doublings multiply every win payment it takes part in
// by: 2 for 出争, 2 for each wild tile it laid alone, 2 more for all four.
std::int64_t SeatFactor(const ScoreInput &in, int seat);
// Units the loser pays the winner for the win itself: 2 from every loser
// when self-drawn, else 1 from the seat that dealt the winning tile and
// nothing from the others; doubled for a hard win and multiplied by both
// seats' factors. The dealer pays and takes like anyone else.
std::int64_t WinUnits(const ScoreInput &in, int loser);
// A pair of dice doubles the hand: its money is multiplied by the dice's
// sum, the factor the client's table and sheet show (6+6: 12, 3+3: 6).
bool DiceDoubled(const std::array<int, 2> &dice);
std::int64_t DiceFactor(const std::array<int, 2> &dice);
std::array<SeatScore, 4> ScoreHand(const ScoreInput &in);

// The tail counter every snapshot carries. The restoring client moves its
// tail (the hand's head + 105) on by an odd counter plus one and shows one
// place more: 1 puts the tail at the hand's head + 107 and shows the places
// from the head counter on up to it, exactly the 108 - counter tiles left;
// the place after it is the first tile the restore laid on the table.
constexpr int kSnapshotTailCounter = 1;

// One seat's CMD_TABLE_SNAPSHOT: its river count, the head and tail
// counters, its exposed tiles (melds, then each wild tile and each red
// dragon laid alone)
// and its concealed tiles in the order they came, the last drawn last.
FrameBuilder SnapshotFrame(int seatMask, const SeatState &seat, Tile wild, int headCounter);

// The end-of-hand frames, built alone so that they can be checked alone.
FrameBuilder HandScoreFrame(int seatMask, std::int64_t result, std::int64_t subtotal, const std::string &noteUtf8);
struct RowFacts {
    bool won = false, afterKong = false, horse1 = false, horse2 = false, declared = false;
    int dealtIn = 0;  // winners the seat dealt the winning tile to
    bool selfDrawn = false, dealer = false, hardWin = false;
    std::string titleUtf8;
    std::int64_t final = 0, baseUnits = 0;
    std::array<std::int64_t, 2> horseUnits{};
    int wildKongs = 0;
    struct Kong {
        int kind = 0;
        Tile tile = 0;
        int supplierMask = 0;
    };
    std::vector<Kong> kongs;
};
FrameBuilder SettlementFrame(int seatMask, std::int16_t stake, const RowFacts &row);
// The note of the hand scores: how the hand was won (硬胡点炮, 软胡自摸,
// 硬胡杠上炮...), or 流局 for an empty wall.
std::string HandNote(const ScoreInput &in);
// The four seats' rows of a scored hand, by seat index. A row's title is
// its seat's level title: the client shows it under the name, where the
// hand's result (陪打, 点炮) would stand into the next hand.
std::array<RowFacts, 4> SettlementRows(const ScoreInput &in, const std::array<SeatScore, 4> &scores);

struct HandResult {
    bool over = false;
    int winner = -1;        // seat index; -1 for an empty wall
    bool selfDrawn = false;
    int discarder = -1;     // who dealt in the winning tile
    Tile winningTile = 0;
    int wallLeft = 0;
    bool afterKong = false;  // the winning discard followed a kong
    // The end of the hand: the 出争 declarations, the dealer's horses and
    // the scores.
    std::array<bool, 4> declared{};
    std::vector<Tile> horses;
    std::array<SeatScore, 4> scores{};
    std::array<std::int64_t, 4> totals{};  // after this hand
    std::string note;
};

class Hand {
public:
    // frame, and how long the table should pause before it (ms).
    using Send = std::function<void(const FrameBuilder &, int pauseKind)>;
    enum Pause { kShort = 0, kDraw = 1, kThink = 2 };

    Hand(const HandSetup &setup, std::uint32_t seed, Send send);

    // The deal and the play until the client must answer or the hand ends.
    void Start();

    // The client's answers. Each returns false (and changes nothing) when
    // the answer is not one the table can take now.
    bool OnClientClaim(int code, Tile tile);
    bool OnClientDiscard(Tile tile);
    // The client's answer to the 出争 question: 0 passes, 1 declares.
    bool OnClientChuZheng(int answer);
    // The client let its time pass: the table plays for it (a pass, then
    // a red dragon laid, or else the tile it drew last).
    void OnClientTimeout();

    bool WaitingForClient() const
    {
        return phase_ == Phase::ClientTurn || phase_ == Phase::ClientClaim || phase_ == Phase::ClientChuZheng;
    }
    bool AskingChuZheng() const { return phase_ == Phase::ClientChuZheng; }
    bool OfferingClaim() const { return phase_ == Phase::ClientClaim; }
    const HandResult &Result() const { return result_; }
    const std::array<SeatState, 4> &Seats() const { return seats_; }
    Tile Wild() const { return wild_; }
    Tile Flipped() const { return flipped_; }
    int FlippedPlace() const { return flippedPlace_; }
    int WallHead() const { return head_; }
    int WallTail() const { return tail_; }
    int WallLeft() const;
    // Tiles out of the wall so far: the deal, the draws from the head and
    // the tail, the flipped tile and the horses.
    int TilesOut() const { return kSetSize - WallLeft(); }
    // Hands, melds, rivers, laid wild tiles, the flipped tile, the horses
    // and the wall:
    // always the whole set.
    int TilesAccountedFor() const;
    // Lines about the hand for the console.
    std::vector<std::string> &Log() { return log_; }
    std::string ResultLine() const;

private:
    enum class Phase { Idle, ClientTurn, ClientClaim, ClientChuZheng, Over };

    void Emit(const FrameBuilder &f, int pause);
    int MaskOf(int seat) const { return 1 << seat; }
    Tile TakeHead();
    Tile TakeReplacement(int die);
    void DealAll();
    // The seat's turn with 3n + 2 tiles; mayWin after a draw.
    void Turn(int seat, bool mayWin);
    void Draw(int seat, bool replacement, int die);
    void Discard(int seat, Tile tile);
    void AfterDiscard();
    void ResolveClaims();
    void Win(int seat, bool selfDrawn, Tile tile);
    void EmptyWall();
    // The end of the hand: the 出争 round from seat `from` on (in turn
    // order after the winner), then the horses, the reveal, the scores.
    void AskChuZheng(int from);
    void Declare(int seat);
    bool RobotDeclares(int seat) const;
    void FinishHand();
    void BuyHorses();
    void RevealAll();
    void SendScores();
    void SendClaim(int seat, int code, Tile tile, int die);

    // Own-turn actions.
    int TurnKongMask(int seat) const;
    bool CanWinSelf(int seat) const;
    bool CanWinOn(int seat, Tile t) const;
    int ClaimMaskOn(int seat, Tile t) const;
    bool DoTurnKong(int seat, int code, Tile tile);
    // The robots.
    void RobotTurn(int seat);
    Tile RobotDiscardChoice(int seat) const;
    int RobotClaim(int seat, int mask) const;

    HandSetup setup_;
    std::mt19937 rng_;
    Send send_;
    std::array<SeatState, 4> seats_{};
    std::array<Tile, kSetSize> wall_{};
    std::array<bool, kSetSize> taken_{};
    int head_ = 0, tail_ = 0;
    Tile flipped_ = 0, wild_ = 0;
    int flippedPlace_ = -1;

    Phase phase_ = Phase::Idle;
    int turnSeat_ = 0;
    bool turnMayWin_ = false;
    bool clientPassedTurn_ = false;
    // The discard waiting for claims.
    int discarder_ = -1;
    Tile discard_ = 0;
    std::array<int, 4> claimMask_{};   // offered per seat
    std::array<int, 4> claimChoice_{}; // chosen per seat (OP_ code, 1 pass)
    HandResult result_;
    std::vector<std::string> log_;
    bool drewReplacement_ = false;  // the seat in turn drew a kong's replacement
    bool discardAfterKong_ = false;
    int chuZhengAt_ = 0;
};

} // namespace engine
