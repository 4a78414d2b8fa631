#pragma once

#include <QString>

#include <array>
#include <cstdint>

// Slot states of a seat's tile places.
enum : std::int16_t {
    SLOT_EMPTY = 0,
    SLOT_HAND = 1,
    SLOT_CHI = 2,
    SLOT_PENG = 3,
    SLOT_GANG = 4,
    SLOT_ANGANG = 5,
    SLOT_SINGLE_GANG = 6,
};

// The wall: 108 places, 27 to a side in front of each screen position,
// nine stacks of three per side.
constexpr int WALL_SIZE = 108;
constexpr int WALL_SIDE = 27;

struct TileSlot {
    std::int16_t State = SLOT_EMPTY;
    std::int16_t Tile = 0;
    std::int16_t ImgIndex = -1;  // the MJ_Image showing the tile; -1 none
};

// One screen position at the table (0 own seat at the bottom, 1 left,
// 2 top, 3 right).
struct SeatRecord {
    static constexpr int kSlots = 18;

    QString UserName;
    std::int64_t HandScore = 0;  // the hand's result, whole
    std::uint8_t Seat = 0;  // the seat's one-bit server mask; 0 nobody
    bool IsDealer = false;
    std::int16_t RiverX = 0, RiverY = 0;
    std::int16_t RiverRowX = 0, RiverRowY = 0;
    std::int16_t HandX = 0, HandY = 0;
    std::array<TileSlot, kSlots> Slot{};
    // As the table reset leaves them: the melds fill the slots before the
    // hand (the own seat's first meld in slots 1 to 3, the others' in 2 to 4).
    std::int16_t MeldEnd = 4;
    std::int16_t HandStart = 4;
    std::int16_t HandCount = 0;
    std::int16_t LaiZiCount = 0;
    std::int16_t HongZhongGangs = 0;
    std::int16_t LaiZiGangs = 0;
};

// Where each of the 108 tiles is during a hand, for a check that none is
// lost. Every tile is one MJ_Image, whose index is its wall place:
//  - still in the wall: the places p with wallTaken[p] == 0;
//  - the flipped tile: flippedImage, once laiZiTile is named;
//  - in a hand: custom[p].Slot[HandStart .. HandStart + HandCount - 1] (the
//    own hand's Tile holds the code; the others' hands only ImgIndex);
//  - in melds: 3 x melds[p] tiles in the slots before HandStart, plus
//    meldExtras[p] (a kong's fourth tile, a one-tile kong);
//  - in a river: riverCount[p] images in riverImages[p], plus
//    lastDiscardImage while a discard lies in the centre (pendingDiscard).
// untaken + 1 (flipped) + hand slots + 3 x melds + extras + rivers +
// pending = 108.
struct TableState {
    std::array<SeatRecord, 4> custom = [] {
        std::array<SeatRecord, 4> seats{};
        seats[0].MeldEnd = 3;
        return seats;
    }();

    // The tile size of each screen position as it is laid now.
    std::array<std::int16_t, 4> TileW{}, TileH{};

    bool inHand = false;
    bool tableCleared = false;

    // The hand's results as the end of the hand announces them.
    std::array<std::int64_t, 4> subTotals{};
    std::uint8_t scoreSeats = 0;  // bit p: the hand score of position p came
    std::array<double, 4> handAmount{};
    int resultFrameCount = 0;
    int winnerSeat = -1;  // screen position; -1 none

    // The wall. wallHead is the next place dealt or drawn, wallTail the
    // place the replacement tiles of kongs come from.
    int wallHead = 0;
    int wallTail = 0;
    std::array<std::int16_t, WALL_SIZE> wallTaken{};  // 1: the tile has left the wall
    bool drawFromHead = true;
    int kongCount = 0;  // the last kong's die

    // The tile turned up from the wall and the hand's wild tile (-1 until
    // the server names it).
    int flippedTile = 0;
    int flippedImage = 0;
    int laiZiTile = -1;

    // The dealer and the dice as the hand (or a hand joined under way)
    // gave them.
    std::uint8_t dealerMask = 0;
    std::array<std::int16_t, 2> dice{};
    int diceDouble = 0;  // the hand's dice-multiplier byte; 0 off
    QString wealthText;  // the wealth factor's caption at the hand start

    // Four frames of one seat each (names, profiles, snapshots).
    int seatFrameCount = 0;

    // A hand joined under way, rebuilt from one snapshot frame per seat:
    // the most tiles any frame says have left the wall at the head, the
    // fewest at the tail, the wall places handed out so far (from wallHead
    // on), and each position's river length.
    int snapHeadCount = 0;
    int snapTailCount = 0;
    int snapWallIndex = 0;
    std::array<int, 4> snapRiverCount{};
    bool snapshotApplied = false;  // a whole snapshot has been laid out

    // Claims: the server's offer and the own answer to it. An offer opens
    // one answer (claimAnswered); turnState says what the input may still do.
    bool offerPending = false;  // the offer came in the own turn: a tile press discards
    std::array<std::int16_t, 5> operationState{};  // per claim button: 2 offered, 0 not
    int offerMask = 0;          // the last offer that held a kong bit
    int ownOfferMask = 0;       // the last offer to the own seat, whatever it held
    bool claimAnswered = false;
    int turnState = 0;          // TURN_WAITING ... TURN_CHUZHENG (table/claims.h)
    std::array<std::int16_t, 10> kongChoices{};  // own hand slots of the kong candidates
    int kongChoiceCount = 0;
    std::array<std::int16_t, 2> chowSlots{};
    // A kong took the last discard: the replacement draw must not file it.
    bool discardTaken = false;
    std::array<std::int16_t, 4> pengTiles{};
    int pengCount = 0;

    // Tiles shown at the end of a hand and stacks whose order is kept.
    std::array<std::array<std::int16_t, SeatRecord::kSlots>, 4> revealedTiles{};  // positions 1..3
    std::array<std::int16_t, 24> rightRiverImages{};
    // Every river in laying order, and the melds each position laid.
    std::array<std::array<std::int16_t, 40>, 4> riverImages{};
    std::array<int, 4> riverCount{};
    std::array<int, 4> melds{};
    std::array<int, 4> meldExtras{};
    // A discard lies in the centre, not yet filed nor claimed.
    bool pendingDiscard = false;
    // The tile of the own discard laid last, as the client laid it.
    int ownDiscardTile = 0;
    int rightRiverCount = 0;
    std::array<std::array<std::int16_t, 8>, 4> meldImages{};
    std::array<std::int16_t, 16> hiddenKongImages{}, hiddenKongTiles{};
    std::array<std::uint8_t, 16> hiddenKongSeats{};
    int hiddenKongCount = 0;
    // The own concealed kongs of the hand under way, by tile. A snapshot
    // that resumes the hand lists them among the open melds; the table
    // keeps them face down as the player laid them.
    std::array<std::int16_t, 4> ownConcealedKongs{};
    int ownConcealedKongCount = 0;
    std::array<std::int16_t, 5> wallPeekTiles{}, wallPeekImages{};
    int wallPeekCount = 0;
    bool lastWasDraw = false;
    int Fen_Num = 0;  // settlement rows taken in

    // The last discard and its blinking in the table's centre.
    int lastDiscardTile = 0;
    int lastDiscardImage = -1;
    int lastDiscarder = 0;
    // Onlooker mode files each discard into its river at once; this is the
    // discarder's river cursor from before, so that a claim of the discard
    // can put the cursor back where the tile lay.
    std::int16_t prevRiverX = 0, prevRiverY = 0;
    int blinkPrevImage = -1;
    int blinkCount = 0;
};
