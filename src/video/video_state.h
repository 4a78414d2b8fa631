#pragma once

#include <QByteArray>
#include <QPointer>

#include <array>

class SeatVideoWindow;
class VosSet;

struct VideoState {
    bool videoOn = false;
    bool relayConfigured = false;
    bool relayLoggedIn = false;
    bool cameraOn = false;
    bool camTogglePending = false;
    int camToggleTicks = 0;
    // The remote boxes of positions 1 to 3 (index 0 unused).
    std::array<bool, 4> boxClosed{}, boxShown{};

    // The last frame of each box by screen position (0 the own camera), as
    // the video component delivered it; each new frame replaces it whole.
    std::array<QByteArray, 4> lastVideoFrame;
    // The seat whose video window was opened or resized last: the one the
    // delayed repaint paints.
    int zoomSeat = 0;
    // The sixteen box buttons show their lit pictures.
    std::array<bool, 16> cmdHover{};

    // The settings dialog and the seat video windows, once loaded.
    QPointer<VosSet> settings;
    std::array<QPointer<SeatVideoWindow>, 4> seatWindows;
};
