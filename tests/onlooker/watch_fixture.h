#pragma once

// A client started as an onlooker (its hall line without the last "$"),
// and the watched table's profiles as the server sends them.
#include "../table/hand_fixture.h"
#include "table/tile_moves.h"
#include "window/table_controls.h"

#include <QWidget>

// The watched player's number; on the hall's line it also stands where the
// connect mode would be, and 9 there connects nowhere.
constexpr std::uint64_t kWatchedNo = 9;

inline RawFrame WatchProfile(int seat, std::uint64_t number, const std::string &account)
{
    Profile p;
    p.seat = seat;
    p.account = account;
    p.nickname = QString::fromStdString(account).toUpper();
    RawFrame f = ProfileFrame(p);
    for (int k = 0; k < 8; ++k)
        f.Set(226 + k, {int(number >> (8 * k) & 0xFF)});
    return f;
}

// The four profiles of a table whose seat `watchedIndex` is watched, in
// seat order, without a hand.
inline std::unique_ptr<TestClient> WatchingClientAt(int watchedIndex, QSize screen = kLargeScreen)
{
    auto t = std::make_unique<TestClient>();
    t->app.screen = screen;
    t->clock.stepPerRead = 0.05;
    t->c().form->Form_Load(QStringLiteral("watcher$pw$127.0.0.1$1$一号桌$%1").arg(kWatchedNo));
    for (int i = 0; i < 4; ++i)
        Dispatch(*t, WatchProfile(1 << i, i == watchedIndex ? kWatchedNo : 500 + i, "seat" + std::to_string(1 << i)));
    return t;
}

// Seated and in a hand that `dealerMask` deals with dice 3 and 4.
inline std::unique_ptr<TestClient> WatchingClient(int watchedIndex, int dealerMask, QSize screen = kLargeScreen)
{
    auto t = WatchingClientAt(watchedIndex, screen);
    RawFrame settled;
    settled.Cmd(CMD_CONTINUE).Set(6, {dealerMask}).Set(15, {2});
    Dispatch(*t, settled);
    Dispatch(*t, HandStartFrame(dealerMask, 3, 4));
    return t;
}

inline int PicIdOf(Client &c, int image)
{
    if (image < 0 || image >= WALL_SIZE)
        return -1;
    return c.form->MJ_Image[std::size_t(image)]->property("picId").toInt();
}
inline int TilePicId(int pictureIndex) { return 201 + pictureIndex; }
