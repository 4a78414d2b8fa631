// The table that onlookers watch: four robots play hand after hand, and
// a client that logs in watches the robot numbered kWatchedPlayerNo. It
// sends nothing the table answers; the table never waits for it.
#include "game_server.h"

#include "link/commands.h"

#include <QTimer>

#include <algorithm>

namespace {

// The four players of the watched table; the first one is watched.
const GameServer::Player kWatchedTable[4] = {
    {QStringLiteral("robot_zhong"), QStringLiteral("中原一点红"), QStringLiteral("m4"), 1, 75000,
     QStringLiteral("雀圣"), QStringLiteral("郑州"), true, GameServer::kWatchedPlayerNo},
    {QStringLiteral("robot_dong"), QStringLiteral("东方不败"), QStringLiteral("m3"), 1, 88000, QStringLiteral("雀圣"),
     QStringLiteral("广州"), true, GameServer::kWatchedPlayerNo + 1},
    {QStringLiteral("robot_nan"), QStringLiteral("南宫小雨"), QStringLiteral("w2"), 0, 52000, QStringLiteral("雀侠"),
     QStringLiteral("武汉"), true, GameServer::kWatchedPlayerNo + 2},
    {QStringLiteral("robot_xi"), QStringLiteral("西门吹雪"), QStringLiteral("m7"), 1, 31000, QStringLiteral("雀士"),
     QStringLiteral("成都"), true, GameServer::kWatchedPlayerNo + 3},
};

std::uint32_t SerialOf(const QByteArray &bytes)
{
    const auto at = qsizetype(GameServer::kSerialAt);
    if (bytes.size() < at + 4)
        return 0;
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k)
        v = v << 8 | std::uint8_t(bytes[at + k]);
    return v;
}

} // namespace

void GameServer::WatcherLogin()
{
    watcherAwaitingLogin_ = false;
    ++watcherLogins_;
    if (phase_ == Phase::Seating) {
        SeatWatchedTable();
        return;
    }
    // A newcomer to a table already playing. In a hand it joins at the
    // next draw after the tile is turned up, where no discard waits for a
    // claim; between hands it gets the players at once.
    const bool inHand =
        std::any_of(queue_.begin(), queue_.end(), [](const ScriptLine &l) { return l.ofHand; });
    if (inHand) {
        watcherJoining_ = true;
        emit TableNews(QStringLiteral("hand %1: an onlooker comes in; it joins at the next draw").arg(hand_.number));
    } else {
        QueueWatchedProfiles(0);
        emit TableNews(QStringLiteral("an onlooker comes in between hands"));
    }
    Pump();
}

void GameServer::SeatWatchedTable()
{
    ownIndex_ = int(rng_() % 4);
    for (int i = 0; i < 4; ++i)
        players_[std::size_t(i)] = kWatchedTable[(i - ownIndex_ + 4) % 4];
    queue_.clear();
    QueueWatchedProfiles(queue_.size());
    QStringList seats;
    for (int i = 0; i < 4; ++i)
        seats << QStringLiteral("%1 in seat %2").arg(players_[std::size_t(i)].account).arg(1 << i);
    emit TableNews(QStringLiteral("seated for onlookers: %1; %2 is watched")
                       .arg(seats.join(QStringLiteral(", ")), players_[std::size_t(ownIndex_)].account));
    StartHand();
    Pump();
}

// The four seated profiles, which seat the onlooker's table.
void GameServer::QueueWatchedProfiles(std::size_t at)
{
    std::vector<ScriptLine> lines;
    for (int i = 0; i < 4; ++i)
        lines.push_back(FrameLine(options_.paceMs, Profile(1 << i, players_[std::size_t(i)], false)));
    queue_.insert(queue_.begin() + std::ptrdiff_t(std::min(at, queue_.size())), lines.begin(), lines.end());
}

bool GameServer::HoldForWatcher() const
{
    return options_.holdForWatcherAfter != 0 && watcherLogins_ < 2 && !queue_.empty() &&
           SerialOf(queue_.front().bytes) > options_.holdForWatcherAfter;
}

// The front of the queue in watch mode: true when it was not for the
// onlooker and has been taken off (nobody watches, or the onlooker that
// came in waits for its place in the hand); the join's frames then lead
// the queue.
bool GameServer::SkipForWatcher()
{
    if (queue_.empty())
        return false;
    if (!client_ || client_->state() != QAbstractSocket::ConnectedState || watcherAwaitingLogin_) {
        queue_.pop_front();
        return true;
    }
    if (!watcherJoining_)
        return false;
    if (!queue_.front().ofHand) {
        // The hand's frames are out: it comes in between hands.
        watcherJoining_ = false;
        QueueWatchedProfiles(0);
        return true;
    }
    const ScriptLine line = queue_.front();
    queue_.pop_front();
    const std::uint32_t serial = SerialOf(line.bytes);
    const auto e = std::find_if(journal_.begin(), journal_.end(),
                                [&](const JournalEntry &j) { return j.serial == serial; });
    if (e == journal_.end() || e->cmd != CMD_DRAW || e->flipped == 0)
        return true;

    // The table as it stands after that draw.
    watcherJoining_ = false;
    std::vector<FrameBuilder> frames;
    FrameBuilder state(CMD_HAND_STATE);
    state.Seat(hand_.dealerMask)
        .Values({std::int16_t(hand_.dice[0]), std::int16_t(hand_.dice[1]), std::int16_t(e->wild),
                 std::int16_t(e->flipped)});
    frames.push_back(state);
    for (int i = 0; i < 4; ++i)
        frames.push_back(Profile(1 << i, players_[std::size_t(i)], false));
    for (int s = 0; s < 4; ++s)
        frames.push_back(engine::SnapshotFrame(1 << s, e->seats[std::size_t(s)], e->wild, e->tilesOut));
    std::vector<ScriptLine> lines;
    for (const FrameBuilder &f : frames)
        lines.push_back(FrameLine(options_.handPaceMs, f));
    queue_.insert(queue_.begin(), lines.begin(), lines.end());

    SnapshotRecord rec;
    rec.hand = hand_.number;
    rec.handWallHead = hand_.wallHead;
    rec.headCounter = e->tilesOut;
    rec.wallLeft = 108 - e->tilesOut;
    rec.dealerMask = hand_.dealerMask;
    rec.dice = hand_.dice;
    rec.wild = e->wild;
    rec.flipped = e->flipped;
    rec.seats = e->seats;
    snapshots_.push_back(rec);
    emit TableNews(QStringLiteral("hand %1: the onlooker joins after frame %2, %3 tiles out of the wall")
                       .arg(hand_.number)
                       .arg(serial)
                       .arg(e->tilesOut));
    return true;
}

// Once the hand's last frames have gone out (the robots play a whole hand
// at once), everyone is ready and the next hand follows; nobody leaves.
void GameServer::WatchedNextHand()
{
    if (std::any_of(queue_.begin(), queue_.end(), [](const ScriptLine &l) { return l.ofHand; })) {
        QTimer::singleShot(100, this, [this] { WatchedNextHand(); });
        return;
    }
    if (phase_ == Phase::Over)
        return;
    QStringList names;
    for (const Player &p : players_) {
        Queue(options_.robotThinkMs, ReadyFrame(p));
        names << p.account;
    }
    Tell(QStringLiteral("ready: %1").arg(names.join(QStringLiteral(", "))));
    FrameBuilder arranged(CMD_CONTINUE);
    arranged.Values({0, 0, 0, 0}).U32LE(wire::FrameAt::Payload, 0);
    Queue(options_.nextHandDelayMs, arranged);
    ChargeFee();
    StartHand();
    Pump();
}
