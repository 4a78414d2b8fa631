#pragma once

#include "link/frame.h"
#include "link/hosts.h"
#include "link/user_info.h"
#include "link/rings.h"

#include "link/main_tick.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace wire {

// A flag and a tick counter that the main tick advances every 50 ms.
struct SoftTimer {
    bool on = false;
    int ticks = 0;

    void Start()
    {
        on = true;
        ticks = 0;
    }
    void Stop()
    {
        on = false;
        ticks = 0;
    }
};

} // namespace wire

// Everything the server link keeps for the run.
struct LinkState {
    wire::ByteRing recvRing{wire::RING_SIZE};
    wire::ByteRing sendRing{wire::RING_SIZE};
    wire::ByteRing proxyReply{wire::PROXY_RING_SIZE};
    // When each frame of the receive ring came whole off the socket (clock
    // seconds, by the frame's place in the ring; below 0 none known), and
    // that reading for the frame being dispatched: how long a frame waited
    // behind the table's pauses, for the tools that time the link. No
    // clock counts from it: a question's seconds are the player's from
    // when the table shows it.
    std::array<double, wire::RING_SIZE / wire::FRAME_SIZE> arrivedAt = [] {
        std::array<double, wire::RING_SIZE / wire::FRAME_SIZE> a{};
        a.fill(-1);
        return a;
    }();
    double frameArrival = -1;
    bool linkReady = true;  // arriving bytes are game frames, not proxy replies

    wire::Frame Msg{};          // the frame being dispatched
    wire::InfoRecord info;      // its decoded header
    wire::SessionKey frameKey{0, 0};
    QString chatOut;            // text of the next outgoing chat frame
    // The flood lock: Enter may send a line (taken for 800 ms by each line).
    bool chatAllowed = true;
    // A whisper: the chat box's prefix "你对" name "说:" and the seat mask of
    // the player it goes to.
    QString whisperPrefix;
    int whisperSeat = 0;
    std::array<QString, 4> seatNames;  // by server seat index
    std::array<UserRecord, 4> users;   // the players' profiles, by screen position

    // Soft timers of the main tick.
    wire::SoftTimer sendTimer, recvTimer, loginTimer, blinkTimer, linkCheckTimer, turnTimer,
        readyTimer, bubbleTimer;
    int chuZhengTicks = 0;

    // The one visible countdown (turn, ready or 出争) and the clock readings
    // of its last second; a reading below the stamp means midnight passed.
    int countdown = 0;
    double turnStamp = 0, readyStamp = 0;
    // The ready countdown waits with its full seconds for the sheet it
    // came with to reach the screen (the clock reading when it started,
    // below 0 when it waits for nothing): a busy machine or window manager
    // can take seconds to put a new window up, and those are not the
    // player's.
    double readyHeldSince = -1;
    bool chuZhengActive = false;
    std::array<bool, 2> chuZhengHover{};
    bool bossHidden = false;  // the boss key hid the table
    // The last question put to the player (an offer, an own turn, the kong
    // choices, 出争): its full seconds and the clock reading when the table
    // put it up. What it still has is counted from there, also when the
    // table comes back from hiding.
    int questionSeconds = 0;
    double questionAskedAt = 0;

    // Every soft timer of the main tick, for the steps that treat them alike.
    std::array<wire::SoftTimer *, 8> SoftTimers()
    {
        return {&sendTimer, &recvTimer, &loginTimer, &blinkTimer, &linkCheckTimer, &turnTimer, &readyTimer,
                &bubbleTimer};
    }
    void StopSoftTimers()
    {
        for (wire::SoftTimer *t : SoftTimers())
            t->Stop();
    }
    // Told of each step of a tick as it runs (tests follow the order), and
    // of each frame once its handling has returned (the lag tool times it).
    std::function<void(TickStep)> onTickStep;
    std::function<void()> onDispatched;

    std::int32_t linkIdleTicks = 0;  // receive steps without a frame during a hand
    bool frameWaiting = false;
    bool holdLeaveMsgs = false;
    // Departures that came while the hand's end held them, with the frames
    // of the table that must find them done (readies, the next seating), in
    // their order: the hand's rows and the plug-in's frames behind them
    // still pass, and they are dispatched once the hold ends.
    std::vector<wire::HeldFrame> heldLeaves;
    bool holdFrameA = false, holdFrameB = false;
    wire::Frame heldFrameA{}, heldFrameB{};
    // Frames refused because the send ring had no room for them; the ring
    // never overwrites what is still unsent.
    int sendDropped = 0;

    wire::HostRecord serverHost;
    wire::HostRecord proxyHost;
    wire::ProxyLoginRecord proxyAuth;
    int proxyKind = 0;              // 0 direct, 5 through the SOCKS5 proxy, else none
    bool onlookerMode = false;      // watching a table instead of playing
    std::uint8_t proxyStep = 0;     // where the proxy handshake stands
    QPointer<QTimer> proxyReplyTimer;
    // How long a connect, and a proxy's answer, may take before the client
    // gives them up.
    int connectTimeoutMs = 15000;
    int proxyReplyTimeoutMs = 10000;
    wire::Frame loginFrame{};
    // The player as the hall's command line names him: every new login is
    // built from these.
    QString loginUser, loginPassword;
    // The seating's reconnect ticket, the four bytes as the server sent them.
    std::array<std::uint8_t, 4> reconnectTicket{};
    QPointer<QWidget> reconnectDialog;
    // When the reconnect attempt under way must have stood or failed: the
    // next attempt is due then.
    QDeadlineTimer attemptDeadline{QDeadlineTimer::Forever};
    // The message strip's lines (chat among them) as the link was lost: the
    // reconnect's notices take the strip meanwhile, and the lines come back
    // with the table.
    std::optional<std::array<QStringList, 2>> stripBeforeLoss;
    bool loginSent = false;
    bool loggedIn = false;
    bool g_bCanRecon = false;
    bool afterReconnect = false;
    // Counts the session resets: a handling that waits with the event loop
    // running sees it change when the player left the table meanwhile.
    int sessionResets = 0;
    // From a reconnect until the first frame of the session it resumes,
    // nothing goes out: what was queued meanwhile still carries the key of
    // the lost session, and is dropped if the server has given the session
    // a new one (its answers and its ready belong to questions asked on the
    // lost link).
    enum class Resume { None, Reconnecting, Accepted };
    Resume resume = Resume::None;
    // The own ready for the next hand was declared since the last hand
    // opened: a ready that never reached the server is declared again when
    // the server sends the hand's end again.
    bool readyDeclared = false;
    QString hallTitle;

    // From the login answer.
    int timeoutLimit = 3;
    int thinkTime = 8;
    QString adName, adPage;
    // The first page failed to load: for the rest of the run it is not
    // laid onto the table, whatever completes later.
    bool page1Failed = false;
    bool gameStarted = false;
    int handNumber = 0;
    bool seatViewResetPending = false;
    int readyCountdownPending = -1;
    bool namesArrived = false;                   // the seat names of the table have come
    std::array<std::int32_t, 4> wealthMultiples{};  // by seat, from the table rules

    // Seating.
    int opponentCount = 0;        // other players shown while waiting for a seat
    bool randomSeating = false;   // the next seating is drawn at random
    bool tableClosed = false;     // the ready button leaves instead of readying
    QString forceExitText;        // the server's text when it ended the game
    bool shuffleArmed = false, shuffling = false;  // the seat-shuffle display
    int shuffleStep = 0;  // the next of the shuffle texts
    std::array<QString, 4> shuffleTexts;
    std::int32_t isWealthMutiple = 0;  // the table's wealth multiplier; 0 off
    // Profiles of a watched table, collected until all four are there.
    std::array<wire::Frame, 4> infoFrames{};

    // Voices given out at the seating.
    std::array<bool, 6> maleVoiceTaken{}, femaleVoiceTaken{};
    std::array<QString, 4> ownVoiceCodes;  // by screen position
};
