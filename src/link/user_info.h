#pragma once

#include "link/frame.h"

#include <QString>

#include <cstdint>

// A player's profile as the server sends it (one per screen position).
struct UserRecord {
    QString NickName;
    QString Face;  // "m" or "w" and a number
    std::uint8_t Sex = 0;  // 0 female, 1 male
    QString Location;
    double Points = 0, Credit = 0, Gold = 0, Spare1 = 0;
    QString LevelTitle;
    double Spare2 = 0, Spare3 = 0, Spare4 = 0;
    std::int32_t Logins = 0, Drops = 0, Wins = 0, Losses = 0;
    QString Account;
    QString NameTag;
    QString VoiceSet;
    QString VoiceCode;
    std::uint8_t VoiceKind = 0;
    std::int16_t HandShown = 0;
    double PlayerNo = 0;
};

namespace General {

// Fills the record from the profile in bytes 16 to 233 of a player
// information frame. Every field is read within its own bytes; a text that
// fills its field ends there.
void DecodeUserInfo(UserRecord &user, const wire::Frame &frame);

} // namespace General
