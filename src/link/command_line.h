#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The session the hall hands the client: fifteen fields, each ended by
// "$". A line whose last character is not "$" is an onlooker's line.
struct HallCommandLine {
    QString UserName;
    QString Password;
    QString ServerHost;
    quint16 ServerPort = 0;
    QString PlaceText;
    int ConnectMode = 0;  // 0 direct, 5 through a SOCKS5 proxy, else none
    QString ProxyHost;
    quint16 ProxyPort = 0;
    QString ProxyUser;
    QString ProxyPassword;
    bool OwnCaptionMode = false;
    QString HallTitle;
    QString OwnCaption;
    std::int16_t PropSwitch = 0;
    std::int16_t PropInitArg = 0;

    bool onlookerMode = false;
    std::int64_t PlayerNo = 0;  // onlooker line only
};

// Nothing for an empty line (blanks trimmed). Missing fields stay empty;
// numbers that are empty or not numbers read as 0, as do ports outside
// 0..65535.
std::optional<HallCommandLine> ParseHallCommandLine(const QString &line);

// The leading number of a text, the way the hall's numeric fields are read:
// blanks skipped, an optional sign, digits up to the first other character.
std::int64_t LeadingNumber(const QString &text);
