#pragma once

// A client that went through start-up on a chosen screen without a
// connection, with a clock that moves on every reading so the event-loop
// waits of the animations end; and the server's frames of a seating and a
// hand start, byte by byte as they travel.
#include "link/commands.h"
#include "link/dispatcher.h"
#include "link/frame_io.h"
#include "table/gbk.h"
#include "test_client.h"
#include "window/main_form.h"

#include <QSize>
#include <QString>

#include <memory>
#include <string>

inline std::unique_ptr<TestClient> SeatedClientOn(QSize screen, const QString &account = QStringLiteral("alice"))
{
    auto t = std::make_unique<TestClient>();
    t->app.screen = screen;
    t->clock.stepPerRead = 0.05;
    // Connection mode 9: no connection at all.
    t->c().form->Form_Load(QStringLiteral("%1$pw$127.0.0.1$1$一号桌$9$$$$$0$$$0$0$").arg(account));
    return t;
}

// Through the receive ring, the unpacking and the dispatcher, as the main
// tick hands a frame on.
inline void Dispatch(TestClient &t, const RawFrame &frame)
{
    Arrive(t.c(), {frame.bytes});
    General::ReceiveFrame(t.c());
    General::DispatchCommand(t.c());
}

inline RawFrame &PutText(RawFrame &f, int at, const std::string &bytes)
{
    for (unsigned char ch : bytes)
        f.Set(at++, {ch});
    return f;
}

inline RawFrame SeatNameFrame(int seat, const std::string &account)
{
    RawFrame f;
    f.Cmd(CMD_SEAT_NAME).Set(6, {seat});
    return PutText(f, 16, account);
}

struct Profile {
    int seat = 0;
    std::string account;
    QString nickname;
    std::string face = "m1";
    int sex = 1;
    int ready = 0;
    unsigned gold = 5000;  // little-endian in bytes 96-103
    unsigned wealth = 0;   // bytes 234-237
    int diceRule = 0;      // byte 238
};

inline RawFrame ProfileFrame(const Profile &p)
{
    RawFrame f;
    f.Cmd(CMD_PLAYER_INFO).Set(6, {p.seat});
    PutText(f, 16, Gbk::Encode(p.nickname));
    PutText(f, 48, p.face);
    f.Set(64, {p.sex});
    f.Set(96, {int(p.gold & 0xFF), int(p.gold >> 8 & 0xFF), int(p.gold >> 16 & 0xFF), int(p.gold >> 24)});
    PutText(f, 112, Gbk::Encode(QStringLiteral("雀圣")));
    PutText(f, 168, p.account);
    PutText(f, 184, Gbk::Encode(QStringLiteral("电脑")));
    f.Set(208, {p.ready});
    PutText(f, 210, "00");
    PutText(f, 218, "10");
    f.Set(234, {int(p.wealth & 0xFF), int(p.wealth >> 8 & 0xFF), int(p.wealth >> 16 & 0xFF), int(p.wealth >> 24)});
    f.Set(238, {p.diceRule});
    f.Set(255, {1});  // no props plug-in
    return f;
}

inline RawFrame HandStartFrame(int dealer, int d0, int d1, int doubled = 0)
{
    RawFrame f;
    f.Cmd(CMD_HAND_START).Set(6, {dealer}).Set(8, {0, d0, 0, d1}).Set(16, {doubled});
    return f;
}

// Four names with `account` in server seat `ownIndex`, then the four
// seated profiles (the own one carries the own mask).
inline void SeatTable(TestClient &t, int ownIndex, const std::string &account = "alice")
{
    const std::string robots[3] = {"bot_a", "bot_b", "bot_c"};
    std::string names[4];
    for (int i = 0, r = 0; i < 4; ++i)
        names[i] = i == ownIndex ? account : robots[r++];
    for (int i = 0; i < 4; ++i)
        Dispatch(t, SeatNameFrame(1 << i, names[i]));
    for (int i = 0; i < 4; ++i) {
        Profile p;
        p.seat = 1 << i;
        p.account = names[i];
        p.nickname = QString::fromStdString(names[i]).toUpper();
        p.face = i % 2 ? "w3" : "m4";
        p.sex = i % 2 ? 0 : 1;
        Dispatch(t, ProfileFrame(p));
    }
}
