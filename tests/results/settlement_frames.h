#pragma once
// A hand's end as the server sends it: the four hand scores and the four
// settlement rows, for the tests that play the settlement run.
#include "../table/hand_fixture.h"

#include <QTimer>

#include <functional>
#include <utility>
#include <vector>

namespace SettlementFrames {

constexpr int kOwn = 1, kRight = 2, kTop = 4, kLeft = 8;  // own seat 1: screen positions 0, 3, 2, 1

inline RawFrame Score8(int seat, std::int64_t result, std::int64_t total)
{
    RawFrame f;
    const std::uint64_t r = std::uint64_t(result < 0 ? -result : result);
    const std::uint64_t s = std::uint64_t(total < 0 ? -total : total);
    f.Cmd(CMD_HAND_SCORE).Set(6, {seat}).Set(10, {0, result < 0 ? 0 : 1}).Set(25, {total < 0 ? 0 : 1});
    for (int k = 0; k < 8; ++k) {
        f.Set(16 + k, {int(r >> (8 * k) & 255)});
        f.Set(26 + k, {int(s >> (8 * k) & 255)});
    }
    return f;
}

// A row in coins at stake 10: the final amount and the base units, the
// title 雀圣, with the given flags (frame byte, value).
inline RawFrame Row(int seat, std::int64_t final, std::int64_t base, std::vector<std::pair<int, int>> flags = {})
{
    RawFrame f;
    f.Cmd(CMD_SETTLEMENT).Set(6, {seat}).Set(10, {0, 10}).Set(14, {0, 1});
    const auto amount = [&](int signAt, std::int64_t v) {
        const std::uint64_t m = std::uint64_t(v < 0 ? -v : v);
        f.Set(signAt, {v < 0 ? 0 : 1});
        for (int k = 0; k < 8; ++k)
            f.Set(signAt + 1 + k, {int(m >> (8 * k) & 255)});
    };
    amount(44, final);
    amount(56, base);
    f.Set(28, {0xC8, 0xB8, 0xCA, 0xA5});
    for (auto [at, v] : flags)
        f.Set(at, {v});
    return f;
}

// The own seat wins `win` self-drawn, each other seat pays 10.
// `duringNotice` runs in the event loop while the horse notice is up.
inline void EndHand(TestClient &t, std::int64_t win = 30, const std::function<void()> &duringNotice = {})
{
    // The horse notice's five seconds pass in a few readings of the clock.
    const double step = t.clock.stepPerRead;
    t.clock.stepPerRead = 1.0;
    Dispatch(t, Score8(kOwn, win, win));
    for (int s : {kRight, kTop, kLeft})
        Dispatch(t, Score8(s, -10, -10));
    Dispatch(t, Row(kOwn, win, win / 10, {{17, 1}, {26, 1}}));
    Dispatch(t, Row(kRight, -10, -1));
    Dispatch(t, Row(kTop, -10, -1));
    if (duringNotice)
        QTimer::singleShot(0, duringNotice);
    Dispatch(t, Row(kLeft, -10, -1));
    t.clock.stepPerRead = step;
}

} // namespace SettlementFrames
