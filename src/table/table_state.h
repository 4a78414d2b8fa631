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
    std::int32_t HandScore = 0;
    std::uint8_t Seat = 0;  // the seat's one-bit server mask; 0 nobody
    bool IsDealer = false;
    std::int16_t RiverX = 0, RiverY = 0;
    std::int16_t RiverRowX = 0, RiverRowY = 0;
    std::int16_t HandX = 0, HandY = 0;
    std::array<TileSlot, kSlots> Slot{};
    std::int16_t MeldEnd = 0;
    std::int16_t HandStart = 0;
    std::int16_t HandCount = 0;
    std::int16_t LaiZiCount = 0;
    std::int16_t HongZhongGangs = 0;
    std::int16_t LaiZiGangs = 0;
};

struct TableState {
    std::array<SeatRecord, 4> custom{};

    bool inHand = false;
    bool tableCleared = false;

    // The last discard and its blinking in the table's centre.
    int lastDiscardImage = -1;
    int blinkPrevImage = -1;
    int blinkCount = 0;
};
