#pragma once

#include "link/frame.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// A readable frame script: one frame per line.
//
//   # comment
//   [+MS] CMD [seat=N] [a=N] [b=N] [v=V0,V1,V2,V3] [key=HI,LO] [ticket=N]
//             [@OFFSET=HEX] [@OFFSET="single-byte text"] [@OFFSET=gbk:"text"]
//   [+MS] raw HEX            bytes sent as they stand (need not be a frame)
//
// CMD is a number or a constant's name (CMD_SEAT_NAME). "+MS" waits that
// many milliseconds before the line is sent. Values are 16-bit, written
// big-endian; a frame without key= carries the server's session key.
struct ScriptLine {
    int delayMs = 0;
    QByteArray bytes;      // what goes on the wire
    bool hasKey = false;   // key= given: leave the key as written
    // A frame of the hand under way (the game server's own): while the
    // client's link is down it is not kept for it, as a snapshot of the
    // table stands in for it when the client comes back.
    bool ofHand = false;
    // A line for the console in place of a frame (bytes empty): told when
    // the frames queued before it have gone out, so that what the table
    // says follows what the client was sent, never runs ahead of it.
    QString news;
};

struct ScriptError {
    int line = 0;
    QString message;
};

std::optional<ScriptLine> ParseScriptLine(const QString &text, QString *error);
std::vector<ScriptLine> ParseScript(const QString &text, std::vector<ScriptError> *errors);

// The script line that reproduces a frame (how the server records what the
// client sent).
QString DescribeFrame(const wire::Frame &frame);

int CommandNumber(const QString &name);   // -1 when unknown
QString CommandName(int number);          // the constant's name, or the number
