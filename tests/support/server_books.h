#pragma once
// The stand-in server's books as the client's table shows them: by screen
// position, the own seat first. Position v sits in server seat
// (own - v) mod 4, and server seat s at position (own - s) mod 4.
#include "game_server.h"

#include <array>
#include <cstddef>
#include <sstream>
#include <string>

inline int ServerSeatOf(int own, int position)
{
    return (own + 4 - position) % 4;
}

struct ServerBooks {
    std::array<double, 4> amounts{};  // of the current hand, as its sheet shows them
    std::array<double, 4> totals{};
};

// The books as they stand: the current hand's amounts (none without a
// hand) and the running totals.
inline ServerBooks BooksOf(const GameServer &server)
{
    ServerBooks b;
    const int own = server.OwnIndex();
    for (int v = 0; v < 4; ++v) {
        const auto seat = std::size_t(ServerSeatOf(own, v));
        if (const engine::Hand *hand = server.CurrentHand())
            b.amounts[std::size_t(v)] = double(hand->Result().scores[seat].final);
        b.totals[std::size_t(v)] = double(server.Totals()[seat]);
    }
    return b;
}

// Where the client's figures differ from the server's, position by
// position: " position 2 total 30 not 40;" for `what` "total". Empty where
// they agree.
template <class T>
std::string PositionDifferences(const char *what, const std::array<T, 4> &got, const std::array<T, 4> &want)
{
    std::ostringstream out;
    for (std::size_t p = 0; p < 4; ++p)
        if (got[p] != want[p])
            out << " position " << p << " " << what << " " << got[p] << " not " << want[p] << ";";
    return out.str();
}

// The frames of the game so far: the table's hand frames and what the
// client sent. A wait on a game follows this count: the game goes on as
// long as it moves, however slowly a loaded machine plays it.
inline qint64 FramesExchanged(const GameServer &server)
{
    qint64 n = qint64(server.Journal().size());
    for (int count : server.Received())
        n += count;
    return n;
}
