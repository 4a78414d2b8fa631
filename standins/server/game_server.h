#pragma once

#include "chaos.h"
#include "frame_builder.h"
#include "frame_script.h"
#include "hand_engine.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <random>

// The stand-in game server for one table, on loopback. It takes the
// client's login and answers it; then it either replays a frame script or
// seats three robot players beside the client and plays a game of hands
// with them: between hands it collects everyone's ready, sends away players
// short of coins, seats newcomers and, as the next hand starts, charges the
// table fee (the rules are in the README). It records every frame the client sends.
class GameServer : public QObject {
    Q_OBJECT
public:
    struct Options {
        quint16 port = 0;
        int loginResult = 1;
        int timeoutLimit = 3;
        int thinkTime = 8;
        wire::SessionKey key{0x12, 0x34};
        // The reconnect ticket given with the settled seating; -2 travels as
        // FE FF FF FF, which a client must echo byte for byte.
        std::uint32_t ticket = 0xFFFFFFFEu;
        int reconnectResult = 1;
        std::vector<ScriptLine> script;
        QString recordPath;
        // Seat three robots beside the client and start hands. Off, the
        // seating is settled at once with the ticket and nothing else comes
        // unless a script does.
        bool table = false;
        std::uint32_t seed = 1;
        int paceMs = 150;  // between the frames of the seating
        // Hands to play; 0 plays on until the server is stopped.
        int hands = 0;
        // Seconds of the countdown each claim offer gives the client.
        int offerSeconds = 10;
        // Pauses before the frames of a hand: most frames, draws (the
        // client files a pending discard for 0.4 s), and a robot's claim
        // or discard; the deal waits for the wall and the dice.
        int handPaceMs = 150;
        int drawPauseMs = 500;
        int robotThinkMs = 600;
        int dealDelayMs = 2500;
        int nextHandDelayMs = 3000;
        // How long past a question's countdown (a claim offer, the 出争
        // question) the table waits for the client's answer before it plays
        // for it, counted from the moment the question went out. It covers
        // the longest pause the client makes by design in a hand (its
        // animations and waits hold its answer too), so that a player who
        // answers within his clock is never overtaken.
        int patienceMs = 20000;
        // For a campaign of slow players: the question with this number (1
        // the first sent to the client) is played for the client this many
        // ms after it went out, whatever its countdown (0: none is).
        int overtakeAsk = 0;
        int overtakePatienceMs = 300;
        // Every hand is announced as 连赖 (the client plays its animation).
        bool lianLaiAlways = false;
        // Tell, for each question sent, how long after the table decided it
        // it went out (the paced frames before it, a reconnect).
        bool reportAsks = false;
        // How long the table waits for the client's ready after a hand
        // before it sends the client away, as a real table does with a
        // player who never comes back to it (0: it waits for ever).
        int readyPatienceMs = 0;
        // The table does not wait for the client's ready between hands: as
        // soon as a hand is over one robot leaves, a newcomer sits down and
        // the next hand starts, while the client may still be showing the
        // hand's end (a table that moves on without a slow player).
        bool moveOnUnready = false;
        // Money per unit of the scores, sent as the settlement rows' stake.
        std::int16_t stake = 100;
        // Between hands: the coins every seat pays per hand (0: none), the
        // coins a player needs to stay for the next hand, and the hand
        // after which one robot leaves as planned (0: none does).
        std::uint64_t fee = 10;
        std::uint64_t minGold = 1000;
        int leaveAfter = 0;
        // Starting coins: the client's, and the three robots' in the order
        // they sit down.
        // The first hand is the arranged one of engine::ClaimsWall: the
        // client deals and is offered a concealed kong, a pong and a win.
        bool arrangeClaims = false;
        // Four red dragons in the set (each laid alone as a kong); else the
        // three suits alone.
        bool redDragons = false;
        std::uint64_t ownGold = 66000;
        std::array<std::uint64_t, 3> robotGold{88000, 52000, 31000};
        // The loopback port of the page server (standins/pages) whose
        // page the login answer names; 0 names none.
        quint16 pagesPort = 0;
        // Drops the client's link once the hand's frame with this number
        // (1 the first deal frame) has gone out, in every hand (0: never),
        // as a lost link in the middle of a hand.
        int dropAtFrame = 0;
        // After the first hand and then every this many hands the seats are
        // shuffled before the next hand:
        // the table says so (the client shows its shuffle page) and seats
        // everyone again, each in the seat they had (0: never).
        int shuffleEvery = 0;
        int shuffleShowMs = 4000;
        // From the seating on, a hostile link (see Chaos) seeded with this
        // (none when below 0), disturbing one frame in chaosRate.
        std::int64_t chaosSeed = -1;
        int chaosRate = 12;
        // The robots talk: in every hand each of a few seeded moments brings
        // a typed line or a quick phrase from one of them. The phrases are
        // those of `chatIni` (the client's chat.ini); without it only typed
        // lines come.
        bool robotChat = false;
        QString chatIni;
        // The latest moment of a hand's line, after the hand's start; the
        // earliest is a tenth of it.
        int robotChatSpanMs = 40000;
        // The table runs the props plug-in: the profiles say so, and each
        // hand brings the plug-in's events, a plug-in chat line and its
        // score frame before the settlement rows (see props_frames.cpp).
        bool props = false;
        // The table is four robots and whoever logs in watches it: the
        // robot numbered kWatchedPlayerNo, whose tiles the frames carry.
        // The first login starts the game; a later one joins it where it
        // stands (in a hand: the hand's state, the players, a snapshot
        // of every seat, at the next draw).
        bool watch = false;
        // For a campaign of onlookers coming in: the watched table holds
        // before the hand frame after this serial number until a later
        // login comes, which then joins there (0: it never holds).
        std::uint32_t holdForWatcherAfter = 0;
    };
    static constexpr std::uint64_t kWatchedPlayerNo = 880001;

    // A chat frame as the table passes one on: the speaker's seat mask,
    // the list (0 typed, 1 or 2 a quick phrase) and the phrase's number,
    // the line in GBK from byte 16 (at most 200 bytes, whole characters).
    static FrameBuilder ChatFrame(int seatMask, int list, int item, const QString &line);

    // Each hand frame carries its serial number in bytes 262-265 (the
    // client does not read them); the journal holds, per serial, the
    // client's own concealed tiles and the tiles the table accounts for
    // as they stood when the frame was sent.
    static constexpr int kSerialAt = 262;
    // The login answer's page address: one byte per character, up to 100.
    static constexpr int kAdNameAt = 16, kAdNameBytes = 100;
    struct JournalEntry {
        std::uint32_t serial = 0;
        int cmd = 0;
        int hand = 0;
        std::vector<engine::Tile> ownHand;  // sorted
        int accounted = 0;
        // The whole table as it stood (every seat, by seat index, and the
        // wall), as an onlooker's table must show it.
        std::array<engine::SeatState, 4> seats{};
        int wallHead = 0, wallTail = 0, tilesOut = 0;
        engine::Tile wild = 0, flipped = 0;
    };
    const std::vector<JournalEntry> &Journal() const { return journal_; }
    // The hand under way (or the last one), if any.
    const engine::Hand *CurrentHand() const { return engine_.get(); }
    // Questions sent to the client so far (claim offers and 出争
    // questions, a question asked again after a reconnect included), and
    // the times the table played for the client when its patience ran out.
    int AsksSent() const { return asksSent_; }
    // The client's answers (claims, 出争 answers; taken or not) to each
    // question, in the order the questions went out: a player's question is
    // answered exactly once, by him or by his client's automatic play.
    const std::vector<int> &AnswersPerAsk() const { return answersPerAsk_; }
    int Overtaken() const { return overtaken_; }
    int HandsFinished() const { return handsFinished_; }
    // Each seat's money over the hands played so far, by server seat index;
    // a newcomer takes over the total of the seat it sits down in.
    const std::array<std::int64_t, 4> &Totals() const { return totals_; }
    // The coins of the player in a seat, by server seat index.
    std::uint64_t Coins(int seat) const { return players_[std::size_t(seat & 3)].gold; }
    // At a props table: the prop gold that the plug-in's score frame of the
    // current (or last) hand awards each seat, by server seat index. The
    // table pays it with the hand's money: it is in Coins() and Totals()
    // once the hand is over, as it is in the coins and totals the client
    // shows.
    const std::array<std::uint64_t, 4> &PropGold() const { return propGold_; }
    // Frames written to the client's links so far.
    int FramesSent() const { return framesSent_; }
    int OwnIndex() const { return ownIndex_; }
    // Robots that left the table and were replaced.
    int Departures() const { return departures_; }
    // Between two hands, waiting for the client's ready.
    bool WaitingForReady() const { return phase_ == Phase::AwaitingReady; }
    // The game has ended: played out, the client left or ran short of coins.
    bool GameOver() const { return phase_ == Phase::Over; }

    // What the table was when it answered a reconnect in the middle of a
    // hand with a snapshot, by server seat index: the client restores
    // exactly this.
    struct SnapshotRecord {
        int hand = 0;
        int handWallHead = 0;  // the client's wall place of the hand's first tile
        int headCounter = 0;
        int wallLeft = 0;
        int dealerMask = 0;
        std::array<int, 2> dice{};
        engine::Tile wild = 0;
        engine::Tile flipped = 0;
        std::array<engine::SeatState, 4> seats{};
    };
    // Every snapshot sent, and the reconnects taken.
    const std::vector<SnapshotRecord> &Snapshots() const { return snapshots_; }
    int Reconnects() const { return reconnects_; }
    // Reconnects taken after the hand had ended, answered with its end again.
    int EndsResent() const { return endsResent_; }

    // A player at the table, by server seat index.
    struct Player {
        QString account;
        QString nickname;
        QString face;
        int sex = 1;
        std::uint64_t gold = 0;
        QString title;
        QString place;
        bool robot = true;
        std::uint64_t number = 0;  // the player number; 0: one made from the coins
    };

    // What the server decided for a hand, and where the client will find
    // it on its screen.
    struct HandPlan {
        int number = 0;
        int dealerMask = 0;
        std::array<int, 2> dice{};
        bool diceDouble = false;
        int ownMask = 0;
        int dealerPosition = 0;  // the dealer's screen position at the client
        int wallHead = 0;        // the client's wall place of the first tile dealt
        int wallTail = 0;
        // The tiles in the client's wall places, and the tile that will be
        // turned up once the deal is done (the wild tile is the next rank).
        std::array<std::uint8_t, 108> wall{};
        int flippedPlace = 0;
        int flippedTile = 0;
        int wildTile = 0;
    };

    // The client's wall place of the first tile dealt, as the client counts
    // it from the dice and the dealer's screen position.
    static int WallHeadFor(int d0, int d1, int dealerPosition);
    // Server seat index of a one-bit seat mask.
    static int MaskIndex(int mask) { return mask >= 8 ? 3 : mask >= 4 ? 2 : mask >= 2 ? 1 : 0; }

    const std::array<Player, 4> &Players() const { return players_; }
    const HandPlan &LastHand() const { return hand_; }

    explicit GameServer(Options options, QObject *parent = nullptr);
    ~GameServer() override;
    bool Listen();
    quint16 Port() const { return server_.serverPort(); }

    // Closes the client's connection, as a lost link would.
    void DropClient();

    // Frames received, by command name.
    const QMap<QString, int> &Received() const { return received_; }
    QString Summary() const;

signals:
    void FrameReceived(const QString &description);
    // A whole frame written to the client, as it goes on the wire.
    void FrameSent(const QByteArray &frame);
    // A line about the table (seating, hands) for the console.
    void TableNews(const QString &line);

private:
    void OnConnection();
    void OnReadyRead();
    void OnFrame(const wire::Frame &frame);
    void Send(QByteArray bytes, bool keepKey);
    void SendNextScriptLine();
    void SendHeader(int cmd, int seat, std::array<std::int16_t, 4> values, std::uint32_t ticket = 0);
    void Queue(int delayMs, const FrameBuilder &frame);
    // A queue line that sends the frame after the pause; ofHand: a frame
    // of the hand under way.
    static ScriptLine FrameLine(int delayMs, const FrameBuilder &frame, bool ofHand = false)
    {
        ScriptLine line;
        line.delayMs = delayMs;
        line.bytes = frame.Wire();
        line.ofHand = ofHand;
        return line;
    }
    // A line about what the table has decided (the hand's moves, its
    // scores, the coins), told once the frames queued before it have gone
    // out, or at once when none wait: the table works a hand out ahead of
    // its frames (the robots play a watched hand at once), and its console
    // must not tell the onlooker or the player what their table shows
    // later.
    void Tell(const QString &line);
    // Empties the queue of frames; its lines are told first.
    void ClearQueue();
    FrameBuilder Profile(int seatNibble, const Player &who, bool ready) const;
    void SeatTable(const QString &clientAccount);
    void StartHand();
    void QueueHandFrame(const FrameBuilder &frame, int pauseKind);
    void Pump();
    void AfterEngine();
    // A question has gone out to the client: the table's patience with it
    // runs from now.
    void WaitForClient();
    void EndOfHand();
    void ChargeFee();
    // Every seat's coins: "seat 1 66000, seat 2 ...".
    QString CoinsText() const;
    void QueueRobotsReady();
    FrameBuilder ReadyFrame(const Player &who) const;
    void OnClientContinue(const wire::Frame &f);
    // A chat line from the client goes back to every seated client (here
    // the one); a whisper to the player it names and to its speaker.
    void RelayChat(const wire::Frame &f);
    bool SendAwayShortPlayers();
    // One of the robots, chosen at random, leaves and a newcomer sits down.
    void ReplaceARobot(const QString &why);
    void ReplaceRobot(int seat, const QString &why);
    void QueueSeating(int firstDelayMs = -1);
    void NextHand();
    void EndGame(const QString &why);
    void OnClientLost(QTcpSocket *sock);
    void PlayForAbsentClient();
    void ResumeHand();
    // The robots' lines of the hand just started (robot_chat.cpp).
    void ScheduleRobotChat();
    void SendRobotLine(int hand, int seat, int list, int item);
    // The props plug-in's frames around a hand frame about to be queued,
    // and the answer to a packet of the plug-in.
    void QueuePropFrames(int cmd);
    void OnPropPacket(const wire::Frame &f);
    // The onlookers' table (watch_table.cpp).
    void WatcherLogin();
    void SeatWatchedTable();
    bool SkipForWatcher();
    bool HoldForWatcher() const;
    void QueueWatchedProfiles(std::size_t at);
    void WatchedNextHand();

    Options options_;
    QTcpServer server_;
    QTcpSocket *client_ = nullptr;
    Chaos *chaos_ = nullptr;
    QByteArray pending_;
    std::deque<ScriptLine> queue_;
    QMap<QString, int> received_;
    QFile record_;
    std::mt19937 rng_;
    std::array<Player, 4> players_{};
    int ownIndex_ = 0;
    HandPlan hand_;
    std::unique_ptr<engine::Hand> engine_;
    std::vector<JournalEntry> journal_;
    std::uint32_t serial_ = 0;
    bool pumping_ = false;
    bool firstDealFrame_ = false;
    int waitGeneration_ = 0;
    int asksSent_ = 0;
    std::vector<int> answersPerAsk_;
    // When the table decided each question, by the serial of its frame.
    std::map<std::uint32_t, qint64> askDecided_;
    QElapsedTimer sinceStart_;
    int overtaken_ = 0;
    int handsFinished_ = 0;
    int nextDealer_ = -1;
    int lastWild_ = 0;
    int wildRun_ = 0;
    std::array<std::int64_t, 4> totals_{};
    // The props plug-in's side of a hand: frames queued so far and whether
    // its score frame went out.
    int propHandFrames_ = 0;
    bool propScoreSent_ = false;
    std::array<std::uint64_t, 4> propGold_{};
    int framesSent_ = 0;
    std::mt19937 propRng_;

    enum class Phase { Seating, Playing, AwaitingReady, Over };
    Phase phase_ = Phase::Seating;
    int departures_ = 0;
    int newcomersSeated_ = 0;
    bool plannedLeaveDone_ = false;
    // Departure frames queued but not yet sent: a ready that comes before
    // they are out answers the countdown they are about to restart.
    int departuresInFlight_ = 0;

    // The session key the table's frames carry now, and the keys of the
    // links lost before it. Each reconnect gives the session a new key, and
    // the client stamps a frame with the key it holds when it queues it; so
    // an answer carrying an old key was queued before the loss and answers
    // a question the table has settled, however late the client's send ring
    // lets it out (before or after the table asks again).
    wire::SessionKey key_{};
    std::vector<wire::SessionKey> lostKeys_;
    bool IsLostKey(wire::SessionKey key) const;
    // Such an answer: told on the console, and true.
    bool FromLostLink(const wire::Frame &f, const QString &line);

    // The client's seat is away: its link was lost and no reconnect has
    // come. The table plays its turns as its automatic play would.
    bool clientAway_ = false;
    // Answers from the client count only once it has been asked again
    // after coming back: what its send ring kept from before the loss
    // answers questions the table has settled for it.
    bool answersOpen_ = true;
    // The question the client was asked last (a claim offer or the 出争
    // question), asked again after a snapshot; and the hand's scores and
    // settlement rows, sent again to a client that comes back after the
    // hand's end.
    std::optional<FrameBuilder> lastAsk_;
    std::vector<FrameBuilder> handEnd_;
    std::vector<SnapshotRecord> snapshots_;
    int handFramesSent_ = 0;
    int reconnects_ = 0;
    int endsResent_ = 0;
    // The robots' talk: its own random numbers, so that the game's are the
    // same with it or without it; the phrase lists, read once.
    std::mt19937 chatRng_;
    bool chatStarted_ = false;
    std::array<QStringList, 2> phrases_;
    // An onlooker came in during a hand and waits for its place to join;
    // a new connection has not logged in yet (the table's frames are not
    // for it until then).
    bool watcherJoining_ = false;
    bool watcherAwaitingLogin_ = false;
    int watcherLogins_ = 0;
    // A new connection is the client's once its login or reconnect is
    // read: until then the table's frames wait, as they do while the link
    // is down.
    bool greeted_ = false;
};
