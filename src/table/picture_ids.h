#pragma once

#include <array>
#include <cstddef>
#include <optional>

// The resource ids of the program's pictures, gathered in twelve tables
// through which the rest of the client names a picture. Filled once, after
// the layout scale is known and before the first picture is loaded.
struct PictureIds {
    // Five views of 36 pictures: 0 own lying, 1 left, 2 top, 3 right,
    // 4 own standing hand. Inside a view: tile number (9 x suit index +
    // rank - 1), with the standing back at 7 and the lying back at 8.
    std::array<int, 180> tilePicIds{};
    // Table buttons: entries 2p (normal) and 2p + 1 (lit) of button pair p
    // (send, chat, start, continue, settings, hide, scores, history, rules,
    // quit).
    std::array<int, 20> buttonPicIds{};
    // Claim buttons: entry 3 x button + state (state 0 idle, 1 offered,
    // 2 pressed).
    std::array<int, 18> claimButtonPicIds{};
    // Claim words shown over the claimer's bubble (WORD_CHI ... WORD_HU).
    std::array<int, 8> claimWordPicIds{};
    // Die faces 1 to 6, then ten tumbling frames.
    std::array<int, 16> dicePicIds{};
    // Small die faces 1 to 6 (entry = die value - 1).
    std::array<int, 6> smallDicePicIds{};
    // Portraits: 0-9 male, 10-19 female.
    std::array<int, 20> avatarPicIds{};
    // Compass discs, entry = seat index of the own seat.
    std::array<int, 4> compassPicIds{};
    std::array<int, 3> bannerPicIds{};
    std::array<int, 8> dialogButtonPicIds{};
    // Seat video window skins: small, medium, big; + 3 on the small layout.
    std::array<int, 6> videoSkinPicIds{};
    std::array<int, 16> videoButtonPicIds{};
};

namespace Image_Resource {

// Fills the tables for the horizontal layout scale `sx`: only the table
// buttons differ, the full-size set when sx is exactly 1.0.
PictureIds InitResourceIds(double sx);

// Entry `index` of a table, or nothing when the index lies outside it.
// Indexes computed from server data (dice, portrait codes, wild-tile ranks)
// go through here, so a bad value shows no picture instead of reading past
// the table.
template <std::size_t N>
constexpr std::optional<int> PicId(const std::array<int, N> &table, long long index)
{
    if (index < 0 || index >= static_cast<long long>(N))
        return std::nullopt;
    return table[static_cast<std::size_t>(index)];
}

} // namespace Image_Resource
