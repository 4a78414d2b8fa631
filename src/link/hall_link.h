#pragma once

#include <QString>

#include <cstdint>

struct Client;

// Private messages between the hall and the client.
enum : std::uint32_t {
    WM_HALL_LOGIN = 0x16,
    WM_HALL_CONNECTED = 0x303,
    WM_HALL_IDLE = 0x400,
    WM_HALL_INGAME = 0x465,
    WM_HALL_LOGGEDIN = 0x466,
    WM_HALL_HANDSTART = 0x467,
};

namespace Api {
// Posts `msg` to the hall's window when it exists.
void PostToHall(Client &c, std::uint32_t msg);
// Tells the server the player leaves (when connected) and stops the link.
void LeaveTable(Client &c);
// Closes the link and clears the session's display and timers.
void ResetSession(Client &c);
// The way back to the hall, after the leave frame where one is sent: the
// session reset, then the table emptied as for a client at no table.
// Followed by Operate::ReturnToHall.
void BackToHallReset(Client &c);
// The table window's answer to the hall's messages: state queries, leaving
// the table, and a new connection and login.
void WndProc(Client &c, std::uint32_t msg);
} // namespace Api

namespace Operate {
// Bring the hall's window back / minimise it; a hall window that is gone
// ends the program.
void RestoreHall(Client &c);
void MinimizeHall(Client &c);
// The table window makes way for the hall: it is minimised and the hall's
// window brought forward; with no hall window the program ends.
void ReturnToHall(Client &c);
// Brings the hall's window back and ends the program.
void EndInHall(Client &c);
// Shows `text` in a message box and, once it is closed, does EndInHall.
void EndToHall(Client &c, const QString &text, const QString &title = {});
} // namespace Operate
