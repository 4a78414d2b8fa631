#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

// What the Score window shows of one hand, as plain data: the hand history
// saves it and loads it back, the settlement builds it.
struct SheetPage {
    std::array<QString, 4> names;      // the players' names above the columns
    std::array<QString, 4> picIndex;   // avatar numbers 0 to 19 as text; "" leaves the avatar
    std::array<QStringList, 8> lists;  // State(0..3) upper lists, State(4..7) lower boxes
    // Text colour of each upper list as the window system's colour value
    // (red in the low byte, then green, then blue).
    std::array<std::int32_t, 4> foreColor{};
};
