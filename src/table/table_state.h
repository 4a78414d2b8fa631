#pragma once

#include <QString>

#include <array>
#include <cstdint>

// The shared table model. Arrays of seat data are indexed by screen
// position: 0 own seat, 1 left, 2 top, 3 right.
struct SeatRecord {
    QString UserName;
    std::uint8_t Seat = 0;  // the seat's one-bit server mask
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
