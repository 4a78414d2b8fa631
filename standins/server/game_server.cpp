#include "game_server.h"

#include "link/byte_io.h"
#include "link/commands.h"
#include "table/gbk.h"

#include <QHostAddress>
#include <QTimer>

#include <algorithm>
#include <span>

namespace {

// The other three players at the stand-in's table.
const GameServer::Player kRobots[3] = {
    {QStringLiteral("robot_dong"), QStringLiteral("东方不败"), QStringLiteral("m3"), 1, 88000, QStringLiteral("雀圣"),
     QStringLiteral("广州"), true},
    {QStringLiteral("robot_nan"), QStringLiteral("南宫小雨"), QStringLiteral("w2"), 0, 52000, QStringLiteral("雀侠"),
     QStringLiteral("武汉"), true},
    {QStringLiteral("robot_xi"), QStringLiteral("西门吹雪"), QStringLiteral("m7"), 1, 31000, QStringLiteral("雀士"),
     QStringLiteral("成都"), true},
};

constexpr int kSeatOwnProfile = 15;
constexpr int kSeatNone = 0;
constexpr int kSeatingSettled = 2;

// The wall: four of each tile of the three suits.
std::array<std::uint8_t, 108> ShuffledWall(std::mt19937 &rng)
{
    std::array<std::uint8_t, 108> wall{};
    std::size_t n = 0;
    for (int suit : {2, 4, 8})
        for (int rank = 1; rank <= 9; ++rank)
            for (int copy = 0; copy < 4; ++copy)
                wall[n++] = std::uint8_t(suit << 4 | rank);
    std::shuffle(wall.begin(), wall.end(), rng);
    return wall;
}

int RandomIn(std::mt19937 &rng, int lo, int hi)
{
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

} // namespace

GameServer::GameServer(Options options, QObject *parent)
    : QObject(parent), options_(std::move(options)), rng_(options_.seed)
{
    connect(&server_, &QTcpServer::newConnection, this, &GameServer::OnConnection);
    if (!options_.recordPath.isEmpty()) {
        record_.setFileName(options_.recordPath);
        record_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    }
}

bool GameServer::Listen()
{
    // Loopback only: nothing here is reachable from another machine.
    return server_.listen(QHostAddress::LocalHost, options_.port);
}

void GameServer::OnConnection()
{
    QTcpSocket *sock = server_.nextPendingConnection();
    if (client_) {
        // One table, one client; a new connection replaces the old one.
        client_->disconnect(this);
        client_->deleteLater();
    }
    client_ = sock;
    pending_.clear();
    connect(sock, &QTcpSocket::readyRead, this, &GameServer::OnReadyRead);
}

void GameServer::OnReadyRead()
{
    pending_ += client_->readAll();
    qsizetype at = 0;
    for (; pending_.size() - at >= wire::FRAME_SIZE; at += wire::FRAME_SIZE) {
        const QByteArrayView whole(pending_.constData() + at, wire::FRAME_SIZE);
        wire::Frame f;
        for (std::size_t i = 0; i < f.size(); ++i)
            f[i] = std::uint8_t(whole[qsizetype(i)]);
        OnFrame(f);
    }
    pending_.remove(0, at);
}

void GameServer::OnFrame(const wire::Frame &f)
{
    const QString line = DescribeFrame(f);
    received_[CommandName(f[wire::FrameAt::Cmd])] += 1;
    if (record_.isOpen()) {
        record_.write(line.toUtf8() + '\n');
        record_.flush();
    }
    emit FrameReceived(line);

    const bytes::Reader r(f);
    switch (f[wire::FrameAt::Cmd]) {
    case CMD_LOGIN:
        SendHeader(CMD_LOGIN, 0, {std::int16_t(options_.timeoutLimit), std::int16_t(options_.thinkTime), 0,
                                  std::int16_t(options_.loginResult)});
        if (options_.loginResult != 1)
            return;
        if (options_.table && options_.script.empty()) {
            SeatTable(Gbk::DecodeSingleByte(std::span(f).subspan(wire::FrameAt::Payload, 16)));
            break;
        }
        // The seating is settled at once; it carries the ticket that a
        // reconnect must bring back.
        SendHeader(CMD_CONTINUE, 8, {0, 0, 0, kSeatingSettled}, options_.ticket);
        queue_.assign(options_.script.begin(), options_.script.end());
        SendNextScriptLine();
        break;
    case CMD_CLAIM:
    case CMD_DISCARD: {
        if (!engine_ || engine_->Result().over || !engine_->WaitingForClient())
            break;
        // Only the low bytes of the values count: the claim code in value(0),
        // the tile (with its flag above) in value(3).
        const int code = f[wire::FrameAt::Values + 1];
        const engine::Tile tile = f[wire::FrameAt::Values + 7];
        const bool taken = f[wire::FrameAt::Cmd] == CMD_CLAIM ? engine_->OnClientClaim(code, tile)
                                                             : engine_->OnClientDiscard(tile);
        if (!taken) {
            emit TableNews(QStringLiteral("hand %1: refused the client's %2").arg(hand_.number).arg(line));
            break;
        }
        AfterEngine();
        break;
    }
    case CMD_CHUZHENG: {
        // The answer to the 出争 question: value(1) 0 passes, 1 declares.
        if (!engine_ || !engine_->AskingChuZheng())
            break;
        engine_->OnClientChuZheng(f[wire::FrameAt::Values + 3] == 1 ? 1 : 0);
        AfterEngine();
        break;
    }
    case CMD_RECONNECT: {
        const bool known = *r.U32LE(wire::FrameAt::Ticket) == options_.ticket &&
                           wire::KeyOf(f) == options_.key;
        SendHeader(CMD_RECONNECT_RESULT, 0, {0, 0, 0, std::int16_t(known ? options_.reconnectResult : 2)});
        break;
    }
    default:
        break;
    }
}

void GameServer::SendHeader(int cmd, int seat, std::array<std::int16_t, 4> values, std::uint32_t ticket)
{
    wire::InfoRecord rec;
    rec.Cmd = std::int16_t(cmd);
    rec.Seat = std::uint8_t(seat);
    rec.value = values;
    wire::Frame f = wire::EncodeFrame(rec, options_.key);
    bytes::Writer(f).U32LE(wire::FrameAt::Ticket, ticket);
    Send(QByteArray(reinterpret_cast<const char *>(f.data()), wire::FRAME_SIZE), true);
}

void GameServer::DropClient()
{
    if (client_)
        client_->abort();
}

void GameServer::Send(QByteArray bytes, bool keepKey)
{
    if (!client_)
        return;
    if (!keepKey && bytes.size() == wire::FRAME_SIZE) {
        bytes[wire::FrameAt::SessionKey] = char(options_.key[0]);
        bytes[wire::FrameAt::SessionKey + 1] = char(options_.key[1]);
    }
    client_->write(bytes);
}

void GameServer::SendNextScriptLine()
{
    if (queue_.empty()) {
        pumping_ = false;
        return;
    }
    pumping_ = true;
    const int delay = queue_.front().delayMs;
    QTimer::singleShot(delay, this, [this] {
        if (queue_.empty()) {
            pumping_ = false;
            return;
        }
        // While the client's link is down the frames wait for it to come
        // back.
        if (!client_ || client_->state() != QAbstractSocket::ConnectedState) {
            QTimer::singleShot(100, this, [this] { SendNextScriptLine(); });
            return;
        }
        ScriptLine line = std::move(queue_.front());
        queue_.pop_front();
        Send(line.bytes, line.hasKey);
        SendNextScriptLine();
    });
}

void GameServer::Pump()
{
    if (!pumping_)
        SendNextScriptLine();
}

QString GameServer::Summary() const
{
    QStringList parts;
    for (auto it = received_.begin(); it != received_.end(); ++it)
        parts << QStringLiteral("%1 x%2").arg(it.key()).arg(it.value());
    return QStringLiteral("frames from the client: ") +
           (parts.isEmpty() ? QStringLiteral("none") : parts.join(QStringLiteral(", ")));
}

void GameServer::Queue(int delayMs, const FrameBuilder &frame)
{
    queue_.push_back(ScriptLine{delayMs, frame.Wire(), false});
}

FrameBuilder GameServer::Profile(int seatNibble, const Player &who, bool ready) const
{
    FrameBuilder f(CMD_PLAYER_INFO);
    f.Seat(seatNibble)
        .Gbk(16, 32, who.nickname)
        .Latin1(48, 16, who.face)
        .Byte(64, who.sex)
        .Gbk(72, 8, who.place)
        .U64LE(80, 1200)          // points
        .U64LE(88, 100)           // credit
        .U64LE(96, who.gold)
        .Gbk(112, 16, who.title)
        .U32LE(152, 321)          // logins
        .U32LE(156, 2)            // drops
        .U32LE(160, 150)          // wins
        .U32LE(164, 140)          // losses
        .Latin1(168, 16, who.account)
        .Gbk(184, 24, who.robot ? QStringLiteral("电脑") : QStringLiteral("玩家"))
        .Byte(208, ready ? 1 : 0)
        .Latin1(210, 8, QStringLiteral("00"))
        .Latin1(218, 8, who.sex == 0 ? QStringLiteral("20") : QStringLiteral("10"))
        .U64LE(226, 10000 + std::uint64_t(who.gold % 997))
        .U32LE(234, 0)            // no wealth multiplier
        .Byte(238, 1)             // the dice-doubling rule is on
        .Byte(255, 1);            // no props plug-in at this table
    return f;
}

// The table as a real server fills it: the client's own profile, the
// other players waiting with it, the four seat names, the seated profiles,
// then the settled seating and the first hand. The client takes one frame
// per 50 ms tick and stalls in its animations; the frames wait in its ring.
void GameServer::SeatTable(const QString &clientAccount)
{
    ownIndex_ = RandomIn(rng_, 0, 3);
    Player own{clientAccount, clientAccount, QStringLiteral("m1"), 1, 66000, QStringLiteral("雀友"),
               QStringLiteral("湖北"), false};
    for (int i = 0, r = 0; i < 4; ++i)
        players_[std::size_t(i)] = i == ownIndex_ ? own : kRobots[r++];

    queue_.clear();
    const int pace = options_.paceMs;
    Queue(300, Profile(kSeatOwnProfile, own, false));
    for (int i = 0; i < 4; ++i)
        if (i != ownIndex_)
            Queue(pace, Profile(kSeatNone, players_[std::size_t(i)], true));
    for (int i = 0; i < 4; ++i) {
        FrameBuilder name(CMD_SEAT_NAME);
        name.Seat(1 << i).Latin1(wire::FrameAt::Payload, 16, players_[std::size_t(i)].account);
        Queue(i == 0 ? 3 * pace : pace, name);
    }
    for (int i = 0; i < 4; ++i)
        Queue(pace, Profile(1 << i, players_[std::size_t(i)], false));
    emit TableNews(QStringLiteral("seated: %1 in seat %2 with %3, %4, %5")
                       .arg(clientAccount)
                       .arg(1 << ownIndex_)
                       .arg(kRobots[0].account, kRobots[1].account, kRobots[2].account));
    StartHand();
    Pump();
}

int GameServer::WallHeadFor(int d0, int d1, int dealerPosition)
{
    static constexpr int kShift[4] = {0, 27, 54, -27};
    const int head = (3 * (18 * ((d0 + d1 - 1) % 4) + std::max(d0, d1)) + 108) % 108;
    return (head + kShift[dealerPosition & 3] + 108) % 108;
}

void GameServer::StartHand()
{
    HandPlan h;
    h.number = hand_.number + 1;
    // The first dealer is drawn; then the winner deals, and the dealer
    // deals again after an empty wall.
    const int dealerIndex = hand_.number == 0 ? RandomIn(rng_, 0, 3) : nextDealer_ >= 0 ? nextDealer_ : MaskIndex(hand_.dealerMask);
    h.dealerMask = 1 << dealerIndex;
    h.dice = {RandomIn(rng_, 1, 6), RandomIn(rng_, 1, 6)};
    h.diceDouble = h.dice[0] == h.dice[1];
    h.ownMask = 1 << ownIndex_;
    h.dealerPosition = (ownIndex_ + 4 - dealerIndex) % 4;
    h.wallHead = WallHeadFor(h.dice[0], h.dice[1], h.dealerPosition);
    h.wallTail = (h.wallHead + 105) % 108;
    h.wall = ShuffledWall(rng_);
    // Thirteen tiles to each seat and the dealer's fourteenth come from the
    // head; the next one is turned up.
    h.flippedPlace = (h.wallHead + 4 * 13 + 1) % 108;
    h.flippedTile = h.wall[std::size_t(h.flippedPlace)];
    h.wildTile = (h.flippedTile & 0xF0) | (h.flippedTile % 16 % 9 + 1);
    hand_ = h;
    // 连赖: the wild tile in the same suit as the last hand's.
    wildRun_ = (lastWild_ & 0xF0) == (h.wildTile & 0xF0) ? wildRun_ + 1 : 0;
    lastWild_ = h.wildTile;

    const int pace = options_.paceMs;
    FrameBuilder settled(CMD_CONTINUE);
    settled.Seat(h.dealerMask).Values({0, 0, 0, kSeatingSettled}).Ticket(options_.ticket);
    Queue(h.number == 1 ? 2 * pace : options_.nextHandDelayMs, settled);
    FrameBuilder start(CMD_HAND_START);
    start.Seat(h.dealerMask)
        .Values({std::int16_t(h.dice[0]), std::int16_t(h.dice[1]), 0, 0})
        .Byte(wire::FrameAt::Payload, h.diceDouble ? 1 : 0);
    Queue(2 * pace, start);
    emit TableNews(QStringLiteral("hand %1: dealer seat %2 (screen position %3), dice %4+%5%6, wall head %7, "
                                  "tail %8, flipped tile 0x%9 at %10, wild tile 0x%11")
                       .arg(h.number)
                       .arg(h.dealerMask)
                       .arg(h.dealerPosition)
                       .arg(h.dice[0])
                       .arg(h.dice[1])
                       .arg(h.diceDouble ? QStringLiteral(" doubled") : QString())
                       .arg(h.wallHead)
                       .arg(h.wallTail)
                       .arg(h.flippedTile, 2, 16, QLatin1Char('0'))
                       .arg(h.flippedPlace)
                       .arg(h.wildTile, 2, 16, QLatin1Char('0')));

    engine::HandSetup setup;
    setup.number = h.number;
    setup.dealerIndex = dealerIndex;
    setup.ownIndex = ownIndex_;
    setup.dice = h.dice;
    setup.wallHead = h.wallHead;
    setup.wall = h.wall;
    setup.offerSeconds = options_.offerSeconds;
    setup.wildRun = wildRun_;
    setup.stake = options_.stake;
    setup.totalsBefore = totals_;
    firstDealFrame_ = true;
    engine_ = std::make_unique<engine::Hand>(setup, rng_(), [this](const FrameBuilder &f, int kind) {
        QueueHandFrame(f, kind);
    });
    engine_->Start();
    AfterEngine();
}

void GameServer::QueueHandFrame(const FrameBuilder &frame, int pauseKind)
{
    int delay = pauseKind == engine::Hand::kDraw    ? options_.drawPauseMs
                : pauseKind == engine::Hand::kThink ? options_.robotThinkMs
                                                    : options_.handPaceMs;
    if (firstDealFrame_) {
        delay = options_.dealDelayMs;
        firstDealFrame_ = false;
    }
    FrameBuilder f = frame;
    f.U32LE(kSerialAt, ++serial_);
    JournalEntry e;
    e.serial = serial_;
    e.cmd = f.Bytes()[wire::FrameAt::Cmd];
    e.hand = hand_.number;
    e.ownHand = engine_->Seats()[std::size_t(ownIndex_)].hand;
    std::sort(e.ownHand.begin(), e.ownHand.end());
    e.accounted = engine_->TilesAccountedFor();
    journal_.push_back(std::move(e));
    Queue(delay, f);
}

// After the hand moved on: its frames go out, the table waits for the
// client (and plays for it when it lets the time pass), or the hand ends.
void GameServer::AfterEngine()
{
    for (const std::string &l : engine_->Log())
        emit TableNews(QStringLiteral("hand %1 play: %2").arg(hand_.number).arg(QString::fromStdString(l)));
    engine_->Log().clear();
    Pump();
    const int generation = ++waitGeneration_;
    if (engine_->Result().over) {
        EndOfHand();
        return;
    }
    if (!engine_->WaitingForClient())
        return;
    QTimer::singleShot(options_.offerSeconds * 1000 + options_.patienceMs, this, [this, generation] {
        if (generation != waitGeneration_ || !engine_ || !engine_->WaitingForClient())
            return;
        emit TableNews(QStringLiteral("hand %1: the client let its time pass; the table plays for it")
                           .arg(hand_.number));
        engine_->OnClientTimeout();
        AfterEngine();
    });
}

void GameServer::EndOfHand()
{
    ++handsFinished_;
    const engine::HandResult &r = engine_->Result();
    QString line = QStringLiteral("hand %1: ").arg(hand_.number);
    if (r.winner < 0) {
        line += QStringLiteral("empty wall");
    } else {
        line += QStringLiteral("%1 (seat %2) wins ").arg(players_[std::size_t(r.winner)].account).arg(1 << r.winner);
        line += r.selfDrawn ? QStringLiteral("self-drawn")
                            : QStringLiteral("on %1's discard").arg(players_[std::size_t(r.discarder)].account);
        line += QStringLiteral(" with 0x%1, %2 tiles left in the wall")
                    .arg(r.winningTile, 2, 16, QLatin1Char('0'))
                    .arg(r.wallLeft);
    }
    // The money of the hand and the totals so far, by seat.
    QStringList scores;
    for (std::size_t s = 0; s < 4; ++s)
        scores << QStringLiteral("seat %1 %2%3 (total %4)")
                      .arg(1 << s)
                      .arg(r.scores[s].final >= 0 ? QStringLiteral("+") : QString())
                      .arg(r.scores[s].final)
                      .arg(r.totals[s]);
    line += QStringLiteral("; scores: ") + scores.join(QStringLiteral(", "));
    totals_ = r.totals;
    emit TableNews(line);
    nextDealer_ = r.winner >= 0 ? r.winner : MaskIndex(hand_.dealerMask);
    if (options_.hands > 0 && handsFinished_ >= options_.hands) {
        emit TableNews(QStringLiteral("hands played: %1").arg(handsFinished_));
        return;
    }
    QTimer::singleShot(0, this, [this] { StartHand(); });
}
