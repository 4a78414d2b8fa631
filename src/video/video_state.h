#pragma once

#include <QByteArray>
#include <QPointer>

#include <array>

class SeatVideoWindow;
class VosSet;

struct VideoState {
    bool videoOn = false;
    bool relayConfigured = false;
    bool cameraOn = false;
    // The peers of this hand were requested (set by the first discard,
    // cleared by the login at the deal).
    bool videoPeersConnected = false;
    bool camTogglePending = false;
    int camToggleTicks = 0;
    // The remote boxes of positions 1 to 3 (index 0 unused).
    std::array<bool, 4> boxClosed{}, boxShown{};
    // Own frames sent per relay slot 1 to 3 (index 0 unused).
    std::array<int, 4> peerFrameCount{};
    // The last frame of each box: 0 the own camera, 1 to 3 the remote
    // positions; JPEG bytes kept unchanged.
    std::array<QByteArray, 4> lastVideoFrame{};
    // The screen position whose seat video window was opened or resized
    // last: the one the delayed repaint paints.
    int zoomSeat = 0;
    // The sixteen box buttons show their lit pictures.
    std::array<bool, 16> cmdHover{};

    // The settings dialog and the seat video windows, once loaded.
    QPointer<VosSet> settings;
    std::array<QPointer<SeatVideoWindow>, 4> seatWindows;
    // The seat windows put out of the way for a while (PutSeatWindowAside):
    // they come back unless their video went meanwhile.
    std::array<bool, 4> seatWindowAside{};
};
