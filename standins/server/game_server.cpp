#include "game_server.h"

#include "link/byte_io.h"
#include "link/commands.h"
#include "table/gbk.h"

#include <QHostAddress>
#include <QTimer>

#include <algorithm>
#include <span>

namespace {

// The other three players at the stand-in's table; their coins come from
// the options.
const GameServer::Player kRobots[3] = {
    {QStringLiteral("robot_dong"), QStringLiteral("东方不败"), QStringLiteral("m3"), 1, 0, QStringLiteral("雀圣"),
     QStringLiteral("广州"), true},
    {QStringLiteral("robot_nan"), QStringLiteral("南宫小雨"), QStringLiteral("w2"), 0, 0, QStringLiteral("雀侠"),
     QStringLiteral("武汉"), true},
    {QStringLiteral("robot_xi"), QStringLiteral("西门吹雪"), QStringLiteral("m7"), 1, 0, QStringLiteral("雀士"),
     QStringLiteral("成都"), true},
};

// Robots that sit down in a seat left free between hands, in turn. There
// are more of them than robot seats, so one is always away from the table.
const GameServer::Player kNewcomers[4] = {
    {QStringLiteral("robot_bei"), QStringLiteral("北山听雨"), QStringLiteral("m5"), 1, 45000, QStringLiteral("雀士"),
     QStringLiteral("西安"), true},
    {QStringLiteral("robot_lan"), QStringLiteral("兰心小筑"), QStringLiteral("w4"), 0, 60000, QStringLiteral("雀侠"),
     QStringLiteral("苏州"), true},
    {QStringLiteral("robot_shi"), QStringLiteral("石头哥"), QStringLiteral("m9"), 1, 38000, QStringLiteral("雀友"),
     QStringLiteral("长沙"), true},
    {QStringLiteral("robot_yun"), QStringLiteral("云中鹤影"), QStringLiteral("w6"), 0, 72000, QStringLiteral("雀圣"),
     QStringLiteral("昆明"), true},
};

constexpr int kSeatOwnProfile = 15;
constexpr int kSeatNone = 0;
// The kinds of CMD_CONTINUE the server sends between hands.
constexpr int kNextHandArranged = 0;
constexpr int kSeatingSettled = 2;
constexpr int kGoldShortage = 3;
// A newcomer brings at least this many times the table minimum, so that it
// is not sent away again at once.
constexpr std::uint64_t kNewcomerMinimums = 20;

// Coins after a change, never below 0.
std::uint64_t AddCoins(std::uint64_t coins, std::int64_t change)
{
    if (change >= 0)
        return coins + std::uint64_t(change);
    const std::uint64_t loss = std::uint64_t(-(change + 1)) + 1;  // no overflow at INT64_MIN
    return loss >= coins ? 0 : coins - loss;
}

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
    : QObject(parent), options_(std::move(options)), rng_(options_.seed), propRng_(options_.seed), key_(options_.key)
{
    sinceStart_.start();
    connect(&server_, &QTcpServer::newConnection, this, &GameServer::OnConnection);
    if (!options_.recordPath.isEmpty()) {
        record_.setFileName(options_.recordPath);
        record_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    }
    if (options_.chaosSeed >= 0) {
        chaos_ = new Chaos(std::uint32_t(options_.chaosSeed), options_.chaosRate, this);
        connect(chaos_, &Chaos::News, this, &GameServer::TableNews);
    }
}

// The links are the listening socket's children, and it goes after the
// hand and the queued frames: a link closing as it goes would find the
// client away and play its turn on a hand already gone. The table stops
// hearing its links before any of it goes.
GameServer::~GameServer()
{
    server_.close();
    for (QTcpSocket *sock : server_.findChildren<QTcpSocket *>())
        sock->disconnect(this);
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
    greeted_ = false;
    watcherAwaitingLogin_ = options_.watch;
    connect(sock, &QTcpSocket::readyRead, this, &GameServer::OnReadyRead);
    connect(sock, &QTcpSocket::disconnected, this, [this, sock] { OnClientLost(sock); });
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

    // An onlooker's frames are recorded, and answer nothing.
    if (options_.watch && f[wire::FrameAt::Cmd] != CMD_LOGIN)
        return;
    const bytes::Reader r(f);
    switch (f[wire::FrameAt::Cmd]) {
    case CMD_LOGIN: {
        greeted_ = true;
        // The answer names the table's first page when a page server runs
        // beside this one; its advertisement page is that address with
        // ".gamead" appended.
        FrameBuilder answer(CMD_LOGIN);
        answer.Values({std::int16_t(options_.timeoutLimit), std::int16_t(options_.thinkTime), 0,
                       std::int16_t(options_.loginResult)});
        if (options_.pagesPort != 0)
            answer.Latin1(kAdNameAt, kAdNameBytes, QStringLiteral("http://127.0.0.1:%1/bird.html").arg(options_.pagesPort));
        Send(answer.Wire(), false);
        if (options_.loginResult != 1)
            return;
        if (options_.watch) {
            WatcherLogin();
            break;
        }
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
    }
    case CMD_CONTINUE:
        OnClientContinue(f);
        break;
    case CMD_CHAT:
        RelayChat(f);
        break;
    case CMD_PROP_45:
        if (options_.props)
            OnPropPacket(f);
        break;
    case CMD_CLAIM:
    case CMD_DISCARD: {
        if (FromLostLink(f, line))
            break;
        if (f[wire::FrameAt::Cmd] == CMD_CLAIM && !answersPerAsk_.empty())
            ++answersPerAsk_.back();
        if (phase_ != Phase::Playing || !engine_ || engine_->Result().over || !engine_->WaitingForClient() ||
            clientAway_ || !answersOpen_)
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
        if (FromLostLink(f, line))
            break;
        if (!answersPerAsk_.empty())
            ++answersPerAsk_.back();
        if (phase_ != Phase::Playing || !engine_ || !engine_->AskingChuZheng() || clientAway_ || !answersOpen_)
            break;
        engine_->OnClientChuZheng(f[wire::FrameAt::Values + 3] == 1 ? 1 : 0);
        AfterEngine();
        break;
    }
    case CMD_RECONNECT: {
        // The key is the one of the last frame the client took, on this
        // link or on one lost before it.
        const bool known = *r.U32LE(wire::FrameAt::Ticket) == options_.ticket &&
                           (wire::KeyOf(f) == key_ || IsLostKey(wire::KeyOf(f)));
        greeted_ = known;
        const bool resumes = known && options_.reconnectResult == 1 && options_.table && phase_ != Phase::Seating;
        if (resumes) {
            // The session goes on under a new key: what the client queued
            // before the loss still carries the old one.
            lostKeys_.push_back(key_);
            key_[1] = std::uint8_t(key_[1] + 1);
        }
        SendHeader(CMD_RECONNECT_RESULT, 0, {0, 0, 0, std::int16_t(known ? options_.reconnectResult : 2)});
        if (resumes) {
            ++reconnects_;
            clientAway_ = false;
            ResumeHand();
        }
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
    wire::Frame f = wire::EncodeFrame(rec, key_);
    bytes::Writer(f).U32LE(wire::FrameAt::Ticket, ticket);
    Send(QByteArray(reinterpret_cast<const char *>(f.data()), wire::FRAME_SIZE), true);
}

bool GameServer::IsLostKey(wire::SessionKey key) const
{
    return key != key_ && std::find(lostKeys_.begin(), lostKeys_.end(), key) != lostKeys_.end();
}

bool GameServer::FromLostLink(const wire::Frame &f, const QString &line)
{
    if (!IsLostKey(wire::KeyOf(f)))
        return false;
    emit TableNews(QStringLiteral("hand %1: the client's %2 was queued before its link was lost; it answers nothing")
                       .arg(hand_.number)
                       .arg(line));
    return true;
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
        bytes[wire::FrameAt::SessionKey] = char(key_[0]);
        bytes[wire::FrameAt::SessionKey + 1] = char(key_[1]);
    }
    ++framesSent_;
    if (bytes.size() == wire::FRAME_SIZE)
        emit FrameSent(bytes);
    if (chaos_)
        chaos_->Write(client_, bytes);
    else
        client_->write(bytes);
}

void GameServer::SendNextScriptLine()
{
    if (queue_.empty()) {
        pumping_ = false;
        QTimer::singleShot(0, this, [this] { PlayForAbsentClient(); });
        return;
    }
    pumping_ = true;
    const int delay = queue_.front().delayMs;
    QTimer::singleShot(delay, this, [this] {
        if (queue_.empty()) {
            pumping_ = false;
            return;
        }
        // A line for the console: its frames are out (or were passed, the
        // client away), whoever is there to be sent the next ones.
        if (!queue_.front().news.isEmpty()) {
            const QString news = queue_.front().news;
            queue_.pop_front();
            emit TableNews(news);
            SendNextScriptLine();
            return;
        }
        if (options_.watch && HoldForWatcher()) {
            QTimer::singleShot(20, this, [this] { SendNextScriptLine(); });
            return;
        }
        if (options_.watch && SkipForWatcher()) {
            SendNextScriptLine();
            return;
        }
        // While the client's link is down the frames wait for it to come
        // back.
        if (!client_ || client_->state() != QAbstractSocket::ConnectedState || !greeted_) {
            if (clientAway_ && queue_.front().ofHand) {
                // The hand goes on at its pace without the client; the
                // snapshot at its return holds what it missed.
                queue_.pop_front();
                SendNextScriptLine();
                return;
            }
            QTimer::singleShot(100, this, [this] { SendNextScriptLine(); });
            return;
        }
        ScriptLine line = std::move(queue_.front());
        queue_.pop_front();
        Send(line.bytes, line.hasKey);
        if (line.ofHand && line.bytes.size() == wire::FRAME_SIZE) {
            const auto *b = reinterpret_cast<const std::uint8_t *>(line.bytes.constData());
            const int cmd = b[wire::FrameAt::Cmd];
            if (cmd == CMD_CLAIM_OFFER || (cmd == CMD_CHUZHENG && b[wire::FrameAt::Values + 3] == 1)) {
                answersOpen_ = true;
                WaitForClient();
                const std::uint32_t serial = bytes::Reader(std::span<const std::uint8_t>(b, std::size_t(wire::FRAME_SIZE))).U32LE(kSerialAt).value_or(0);
                if (options_.reportAsks && askDecided_.count(serial))
                    emit TableNews(QStringLiteral("hand %1: question %2 sent %3 ms after the table decided it")
                                       .arg(hand_.number)
                                       .arg(serial)
                                       .arg(sinceStart_.elapsed() - askDecided_[serial]));
            }
            if (++handFramesSent_ == options_.dropAtFrame) {
                emit TableNews(QStringLiteral("hand %1: the client's link is dropped after the hand's frame %2")
                                   .arg(hand_.number)
                                   .arg(handFramesSent_));
                DropClient();
            }
        }
        if (departuresInFlight_ > 0 && line.bytes.size() > wire::FrameAt::Cmd &&
            std::uint8_t(line.bytes[wire::FrameAt::Cmd]) == CMD_PLAYER_LEFT)
            --departuresInFlight_;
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
    queue_.push_back(FrameLine(delayMs, frame));
}

void GameServer::Tell(const QString &line)
{
    if (queue_.empty()) {
        emit TableNews(line);
        return;
    }
    ScriptLine news;
    news.news = line;
    queue_.push_back(std::move(news));
}

void GameServer::ClearQueue()
{
    for (const ScriptLine &l : queue_)
        if (!l.news.isEmpty())
            emit TableNews(l.news);
    queue_.clear();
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
        .U64LE(226, who.number != 0 ? who.number : 10000 + std::uint64_t(who.gold % 997))
        .U32LE(234, 0)            // no wealth multiplier
        .Byte(238, 1)             // the dice-doubling rule is on
        .Byte(255, options_.props ? 0 : 1);  // 0: the props plug-in runs at this table
    return f;
}

// The table as a real server fills it: the client's own profile, the
// other players waiting with it, the four seat names, the seated profiles,
// then the settled seating and the first hand. The client takes one frame
// per 50 ms tick and stalls in its animations; the frames wait in its ring.
void GameServer::SeatTable(const QString &clientAccount)
{
    ownIndex_ = RandomIn(rng_, 0, 3);
    Player own{clientAccount, clientAccount, QStringLiteral("m1"), 1, options_.ownGold, QStringLiteral("雀友"),
               QStringLiteral("湖北"), false};
    for (int i = 0, r = 0; i < 4; ++i) {
        if (i == ownIndex_) {
            players_[std::size_t(i)] = own;
            continue;
        }
        players_[std::size_t(i)] = kRobots[r];
        players_[std::size_t(i)].gold = options_.robotGold[std::size_t(r)];
        ++r;
    }

    queue_.clear();
    const int pace = options_.paceMs;
    Queue(300, Profile(kSeatOwnProfile, own, false));
    for (int i = 0; i < 4; ++i)
        if (i != ownIndex_)
            Queue(pace, Profile(kSeatNone, players_[std::size_t(i)], true));
    QueueSeating();
    emit TableNews(QStringLiteral("seated: %1 in seat %2 with %3, %4, %5")
                       .arg(clientAccount)
                       .arg(1 << ownIndex_)
                       .arg(kRobots[0].account, kRobots[1].account, kRobots[2].account));
    if (chaos_)
        chaos_->Arm();
    StartHand();
    Pump();
}

// The four seat names, then the four seated profiles: the client seats the
// whole table again from them.
void GameServer::QueueSeating(int firstDelayMs)
{
    const int pace = options_.paceMs;
    for (int i = 0; i < 4; ++i) {
        FrameBuilder name(CMD_SEAT_NAME);
        name.Seat(1 << i).Latin1(wire::FrameAt::Payload, 16, players_[std::size_t(i)].account);
        Queue(i > 0 ? pace : firstDelayMs >= 0 ? firstDelayMs : 3 * pace, name);
    }
    for (int i = 0; i < 4; ++i)
        Queue(pace, Profile(1 << i, players_[std::size_t(i)], false));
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
    const bool arranged = options_.arrangeClaims && hand_.number == 0;
    const int dealerIndex = arranged ? ownIndex_
                            : hand_.number == 0 ? RandomIn(rng_, 0, 3)
                            : nextDealer_ >= 0  ? nextDealer_
                                                : MaskIndex(hand_.dealerMask);
    h.dealerMask = 1 << dealerIndex;
    h.dice = {RandomIn(rng_, 1, 6), RandomIn(rng_, 1, 6)};
    h.diceDouble = engine::DiceDoubled(h.dice);
    h.ownMask = 1 << ownIndex_;
    h.dealerPosition = (ownIndex_ + 4 - dealerIndex) % 4;
    h.wallHead = WallHeadFor(h.dice[0], h.dice[1], h.dealerPosition);
    h.wallTail = (h.wallHead + 105) % 108;
    h.wall = arranged ? engine::ClaimsWall(h.wallHead, rng_) : ShuffledWall(rng_);
    // Thirteen tiles to each seat and the dealer's fourteenth come from the
    // head; the next one is turned up.
    h.flippedPlace = (h.wallHead + 4 * 13 + 1) % 108;
    if (options_.redDragons && !arranged)
        engine::PutRedDragons(h.wall, h.flippedPlace, rng_);
    h.flippedTile = h.wall[std::size_t(h.flippedPlace)];
    h.wildTile = (h.flippedTile & 0xF0) | (h.flippedTile % 16 % 9 + 1);
    hand_ = h;
    // 连赖: the wild tile in the same suit as the last hand's.
    wildRun_ = (lastWild_ & 0xF0) == (h.wildTile & 0xF0) ? wildRun_ + 1 : 0;
    lastWild_ = h.wildTile;

    const int pace = options_.paceMs;
    FrameBuilder settled(CMD_CONTINUE);
    settled.Seat(h.dealerMask).Values({0, 0, 0, kSeatingSettled}).Ticket(options_.ticket);
    Queue(2 * pace, settled);
    FrameBuilder start(CMD_HAND_START);
    start.Seat(h.dealerMask)
        .Values({std::int16_t(h.dice[0]), std::int16_t(h.dice[1]), 0, 0})
        .Byte(wire::FrameAt::Payload, h.diceDouble ? 1 : 0);
    Queue(2 * pace, start);
    Tell(QStringLiteral("hand %1: dealer seat %2 (screen position %3), dice %4+%5%6, wall head %7, "
                        "tail %8, flipped tile 0x%9 at %10, wild tile 0x%11; coins: %12")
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
         .arg(h.wildTile, 2, 16, QLatin1Char('0'))
         .arg(CoinsText()));

    engine::HandSetup setup;
    setup.number = h.number;
    setup.dealerIndex = dealerIndex;
    setup.ownIndex = ownIndex_;
    setup.ownIsRobot = options_.watch;
    setup.dice = h.dice;
    setup.wallHead = h.wallHead;
    setup.wall = h.wall;
    setup.offerSeconds = options_.offerSeconds;
    setup.wildRun = options_.lianLaiAlways ? std::max(1, wildRun_) : wildRun_;
    setup.stake = options_.stake;
    setup.totalsBefore = totals_;
    for (std::size_t i = 0; i < 4; ++i)
        setup.titlesUtf8[i] = players_[i].title.toStdString();
    phase_ = Phase::Playing;
    firstDealFrame_ = true;
    propHandFrames_ = 0;
    propScoreSent_ = false;
    propGold_ = {};
    lastAsk_.reset();
    handEnd_.clear();
    handFramesSent_ = 0;
    engine_ = std::make_unique<engine::Hand>(setup, rng_(), [this](const FrameBuilder &f, int kind) {
        QueueHandFrame(f, kind);
    });
    engine_->Start();
    ScheduleRobotChat();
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
    const int cmd = f.Bytes()[wire::FrameAt::Cmd];
    if (options_.props)
        QueuePropFrames(cmd);
    if (cmd == CMD_CLAIM_OFFER || (cmd == CMD_CHUZHENG && f.Bytes()[wire::FrameAt::Values + 3] == 1)) {
        lastAsk_ = f;
        askDecided_[serial_] = sinceStart_.elapsed();
    }
    if (cmd == CMD_HAND_SCORE || cmd == CMD_SETTLEMENT)
        handEnd_.push_back(f);
    JournalEntry e;
    e.serial = serial_;
    e.cmd = f.Bytes()[wire::FrameAt::Cmd];
    e.hand = hand_.number;
    e.ownHand = engine_->Seats()[std::size_t(ownIndex_)].hand;
    std::sort(e.ownHand.begin(), e.ownHand.end());
    e.accounted = engine_->TilesAccountedFor();
    e.seats = engine_->Seats();
    e.wallHead = engine_->WallHead();
    e.wallTail = engine_->WallTail();
    e.tilesOut = engine_->TilesOut();
    e.wild = engine_->Wild();
    e.flipped = engine_->Flipped();
    journal_.push_back(std::move(e));
    queue_.push_back(FrameLine(delay, f, true));
}

// After the hand moved on: its frames go out, the table waits for the
// client (and plays for it when it lets the time pass), or the hand ends.
void GameServer::AfterEngine()
{
    for (const std::string &l : engine_->Log())
        Tell(QStringLiteral("hand %1 play: %2").arg(hand_.number).arg(QString::fromStdString(l)));
    engine_->Log().clear();
    Pump();
    ++waitGeneration_;
    if (engine_->Result().over) {
        EndOfHand();
        return;
    }
}

void GameServer::WaitForClient()
{
    if (options_.watch)
        return;
    const int generation = ++waitGeneration_;
    ++asksSent_;
    answersPerAsk_.push_back(0);
    const bool overtake = options_.overtakeAsk > 0 && asksSent_ == options_.overtakeAsk;
    const int wait = overtake ? options_.overtakePatienceMs : options_.offerSeconds * 1000 + options_.patienceMs;
    QTimer::singleShot(std::max(0, wait), this, [this, generation] {
        if (generation != waitGeneration_ || phase_ != Phase::Playing || !engine_ || !engine_->WaitingForClient())
            return;
        emit TableNews(QStringLiteral("hand %1: the client let its time pass; the table plays for it")
                           .arg(hand_.number));
        ++overtaken_;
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
    // The money of the hand and the totals so far, by seat. At a props
    // table the plug-in's prop gold comes with it, after the floor at 0,
    // as the client adds it to the coins and the total it shows.
    QStringList scores;
    for (std::size_t s = 0; s < 4; ++s) {
        totals_[s] = r.totals[s] + std::int64_t(propGold_[s]);
        players_[s].gold = AddCoins(players_[s].gold, r.scores[s].final) + propGold_[s];
        scores << QStringLiteral("seat %1 %2%3%4 (total %5)")
                      .arg(1 << s)
                      .arg(r.scores[s].final >= 0 ? QStringLiteral("+") : QString())
                      .arg(r.scores[s].final)
                      .arg(propGold_[s] > 0 ? QStringLiteral(" +%1 prop gold").arg(propGold_[s]) : QString())
                      .arg(totals_[s]);
    }
    line += QStringLiteral("; scores: ") + scores.join(QStringLiteral(", "));
    Tell(line);
    nextDealer_ = r.winner >= 0 ? r.winner : MaskIndex(hand_.dealerMask);
    Tell(QStringLiteral("hand %1: coins after the hand: %2").arg(hand_.number).arg(CoinsText()));
    if (options_.hands > 0 && handsFinished_ >= options_.hands) {
        const QString text = QStringLiteral("本桌%1局已经打完，牌局结束，感谢参与！").arg(handsFinished_);
        FrameBuilder exit(CMD_FORCE_EXIT);
        exit.Gbk(wire::FrameAt::Payload, 200, text);
        Queue(options_.handPaceMs, exit);
        Pump();
        EndGame(QStringLiteral("all %1 hands are played; the client is sent away").arg(handsFinished_));
        return;
    }
    if (options_.watch) {
        WatchedNextHand();
        return;
    }
    if (options_.moveOnUnready) {
        ReplaceARobot(QStringLiteral("a robot leaves after hand %1 without waiting for the client").arg(handsFinished_));
        QueueRobotsReady();
        NextHand();
        Pump();
        return;
    }
    QueueRobotsReady();
    phase_ = Phase::AwaitingReady;
    Pump();
    if (options_.readyPatienceMs > 0) {
        const int hand = handsFinished_;
        QTimer::singleShot(options_.readyPatienceMs, this, [this, hand] {
            if (phase_ != Phase::AwaitingReady || handsFinished_ != hand)
                return;
            FrameBuilder exit(CMD_FORCE_EXIT);
            exit.Gbk(wire::FrameAt::Payload, 200, QStringLiteral("您长时间没有准备，已被请出牌桌。"));
            Queue(options_.handPaceMs, exit);
            Pump();
            EndGame(QStringLiteral("the client was not ready after hand %1; it is sent away").arg(hand));
        });
    }
}

// The table fee, from every seat, as the next hand starts: the client hears
// of its own coins and of each other player's. Taken any earlier, it would
// reach the names under the pictures before the sheet brings the hand's
// money, and they would show coins the table never held.
void GameServer::ChargeFee()
{
    const std::uint64_t fee = options_.fee;
    if (fee == 0)
        return;
    for (int i = 0; i < 4; ++i) {
        Player &p = players_[std::size_t(i)];
        p.gold = fee >= p.gold ? 0 : p.gold - fee;
        FrameBuilder f(i == ownIndex_ ? CMD_OWN_GOLD : CMD_PLAYER_GOLD);
        f.Seat(1 << i).Byte(wire::FrameAt::Payload, 1).U64LE(wire::FrameAt::Payload + 1, fee);
        if (i != ownIndex_)
            f.Latin1(wire::FrameAt::Payload + 9, 16, p.account);
        Queue(options_.handPaceMs, f);
    }
    Tell(QStringLiteral("table fee %1 from every seat; coins now: %2").arg(fee).arg(CoinsText()));
}

QString GameServer::CoinsText() const
{
    QStringList coins;
    for (int i = 0; i < 4; ++i)
        coins << QStringLiteral("seat %1 %2").arg(1 << i).arg(players_[std::size_t(i)].gold);
    return coins.join(QStringLiteral(", "));
}

FrameBuilder GameServer::ReadyFrame(const Player &who) const
{
    FrameBuilder f(CMD_READY);
    f.Values({0, 0, 0, 1}).Latin1(wire::FrameAt::Payload, 16, who.account);
    return f;
}

// The robots declare themselves ready, one after another.
void GameServer::QueueRobotsReady()
{
    QStringList names;
    for (int i = 0; i < 4; ++i) {
        if (i == ownIndex_)
            continue;
        Queue(options_.robotThinkMs, ReadyFrame(players_[std::size_t(i)]));
        names << players_[std::size_t(i)].account;
    }
    Tell(QStringLiteral("ready: %1; waiting for the client's ready").arg(names.join(QStringLiteral(", "))));
}

// The client's CMD_CONTINUE: value(3) = 1 is its ready for the next hand;
// all values 0 is its leaving the table.
void GameServer::OnClientContinue(const wire::Frame &f)
{
    if (!options_.table || phase_ == Phase::Seating)
        return;
    const bytes::Reader r(f);
    bool allZero = true;
    for (std::size_t k = 0; k < 4; ++k)
        allZero = allZero && r.I16BE(wire::FrameAt::Values + 2 * k).value_or(0) == 0;
    const Player &own = players_[std::size_t(ownIndex_)];
    if (allZero) {
        if (phase_ == Phase::Over) {
            emit TableNews(QStringLiteral("%1 has left the table").arg(own.account));
            return;
        }
        ClearQueue();
        departuresInFlight_ = 0;
        EndGame(QStringLiteral("%1 leaves the table").arg(own.account));
        return;
    }
    if (r.I16BE(wire::FrameAt::Values + 6).value_or(0) != 1 || phase_ != Phase::AwaitingReady)
        return;
    if (departuresInFlight_ > 0) {
        // Its countdown is restarted by the departure still on its way: the
        // ready that counts is the one after it.
        emit TableNews(QStringLiteral("ready: %1, before the departure reached it; waiting for the next one")
                           .arg(own.account));
        return;
    }
    emit TableNews(QStringLiteral("ready: %1").arg(own.account));
    Queue(options_.handPaceMs, ReadyFrame(own));
    if (SendAwayShortPlayers()) {
        Pump();
        return;
    }
    if (options_.leaveAfter > 0 && !plannedLeaveDone_ && handsFinished_ >= options_.leaveAfter) {
        plannedLeaveDone_ = true;
        ReplaceARobot(QStringLiteral("leaves after hand %1 as planned").arg(handsFinished_));
        QueueRobotsReady();
        Pump();
        return;
    }
    NextHand();
    Pump();
}

// Everyone whom the next hand's fee would leave under the table minimum is
// named in one frame. The client short of coins ends its game; robots short
// of coins leave and newcomers sit down. True when anyone was short.
bool GameServer::SendAwayShortPlayers()
{
    int enough = 0;
    int changeRooms = 0;
    for (int i = 0; i < 4; ++i) {
        // What the seat keeps once the next hand's fee is taken.
        const std::uint64_t gold = players_[std::size_t(i)].gold;
        const std::uint64_t coins = options_.fee >= gold ? 0 : gold - options_.fee;
        if (coins >= options_.minGold)
            enough |= 1 << i;
        else if (coins > 0)
            changeRooms |= 1 << i;
    }
    if (enough == 15)
        return false;
    FrameBuilder shortage(CMD_CONTINUE);
    shortage.Seat(enough).Values({0, std::int16_t(changeRooms), 0, kGoldShortage});
    Queue(options_.handPaceMs, shortage);

    const Player &own = players_[std::size_t(ownIndex_)];
    if (!(enough & 1 << ownIndex_)) {
        EndGame(QStringLiteral("%1 lacks coins (%2 < %3) and must leave the table")
                    .arg(own.account)
                    .arg(own.gold)
                    .arg(options_.minGold));
        return true;
    }
    for (int i = 0; i < 4; ++i) {
        if (enough & 1 << i)
            continue;
        const Player &p = players_[std::size_t(i)];
        ReplaceRobot(i, QStringLiteral("%1 lacks coins (%2 < %3) and leaves").arg(p.account).arg(p.gold).arg(options_.minGold));
    }
    QueueRobotsReady();
    return true;
}

void GameServer::ReplaceARobot(const QString &why)
{
    std::vector<int> robots;
    for (int i = 0; i < 4; ++i)
        if (i != ownIndex_)
            robots.push_back(i);
    const int seat = robots[std::size_t(RandomIn(rng_, 0, 2))];
    ReplaceRobot(seat, QStringLiteral("%1 %2").arg(players_[std::size_t(seat)].account, why));
}

// A robot leaves its seat and a newcomer sits down in it: the departure
// (the client counts 15 s to its ready again), the newcomer's profile as a
// player waiting, then the whole table seated again. The seat keeps its
// total over the hands.
void GameServer::ReplaceRobot(int seat, const QString &why)
{
    Player &leaving = players_[std::size_t(seat)];
    FrameBuilder left(CMD_PLAYER_LEFT);
    left.Seat(1 << seat).Values({0, 0, 0, 0}).Latin1(wire::FrameAt::Payload, 16, leaving.account);
    Queue(options_.paceMs, left);
    ++departuresInFlight_;

    Player newcomer;
    for (;;) {
        newcomer = kNewcomers[std::size_t(newcomersSeated_++ % 4)];
        const bool atTable = std::any_of(players_.begin(), players_.end(),
                                         [&](const Player &p) { return p.account == newcomer.account; });
        if (!atTable)
            break;
    }
    newcomer.gold = std::max(newcomer.gold, kNewcomerMinimums * options_.minGold);
    Tell(QStringLiteral("%1; %2 sits down").arg(why, newcomer.nickname));
    leaving = newcomer;
    ++departures_;
    Queue(options_.paceMs, Profile(kSeatNone, newcomer, false));
    QueueSeating();
}

// The next hand: the table is arranged (no wealth multiplier), then the
// seating is settled and the hand starts. After the first hand and then
// every so many hands the seats are shuffled first: value(1) says the seating is random, value(2) that
// the shuffle runs now; while it shows, everyone is seated again (in the
// same seats: the totals stay with the seats).
void GameServer::NextHand()
{
    const bool shuffle = options_.shuffleEvery > 0 && (hand_.number - 1) % options_.shuffleEvery == 0;
    FrameBuilder arranged(CMD_CONTINUE);
    arranged.Values({0, std::int16_t(shuffle), std::int16_t(shuffle), kNextHandArranged})
        .U32LE(wire::FrameAt::Payload, 0);
    Queue(options_.nextHandDelayMs, arranged);
    ChargeFee();
    if (shuffle) {
        Tell(QStringLiteral("the seats are shuffled"));
        QueueSeating(options_.shuffleShowMs);
    }
    StartHand();
}

void GameServer::EndGame(const QString &why)
{
    phase_ = Phase::Over;
    ++waitGeneration_;
    Tell(QStringLiteral("%1; the game is over").arg(why));
    Tell(QStringLiteral("hands played: %1").arg(handsFinished_));
}

// The client's link is gone. In a hand its seat is away until it comes
// back: the table plays its turns as its automatic play would.
void GameServer::OnClientLost(QTcpSocket *sock)
{
    if (sock != client_ || !options_.table || options_.watch)
        return;
    answersOpen_ = false;
    if (phase_ != Phase::Playing && phase_ != Phase::AwaitingReady)
        return;
    clientAway_ = true;
    emit TableNews(QStringLiteral("hand %1: the client's link is lost; its seat is away").arg(hand_.number));
    PlayForAbsentClient();
}

// When the table comes to the away seat's turn (its question would have
// gone out now), it plays at once what the client's automatic play would:
// a pass on an offer, a red dragon laid or else the tile drawn last, a
// pass on the 出争 question.
void GameServer::PlayForAbsentClient()
{
    if (!clientAway_ || phase_ != Phase::Playing || !engine_ || engine_->Result().over ||
        !engine_->WaitingForClient())
        return;
    if (std::any_of(queue_.begin(), queue_.end(), [](const ScriptLine &l) { return l.ofHand; }))
        return;  // the hand has not come that far yet
    emit TableNews(QStringLiteral("hand %1: the table plays for the away seat").arg(hand_.number));
    engine_->OnClientTimeout();
    AfterEngine();
}

// A reconnect during a hand: the hand's frames still waiting for the old
// link go, and the client gets the hand as it stands (CMD_HAND_STATE and a
// snapshot of each seat), then the question it has to answer, if any.
// After the hand's end, before the next hand, it gets the four hand scores
// and the four settlement rows again: the frames it missed may be any of
// them, and it takes a hand's rows once.
void GameServer::ResumeHand()
{
    if (!engine_ || (phase_ != Phase::Playing && !engine_->Result().over)) {
        answersOpen_ = true;
        return;
    }
    // A discard still waiting for the client's claim has no place in a
    // snapshot (the client restores no discard pending): the away seat
    // passes it first, as its automatic play would have.
    if (phase_ == Phase::Playing && !engine_->Result().over && engine_->OfferingClaim()) {
        while (!engine_->Result().over && engine_->OfferingClaim())
            engine_->OnClientTimeout();
        emit TableNews(QStringLiteral("hand %1: the table passes the offer the away seat left open").arg(hand_.number));
        AfterEngine();
    }
    const bool over = engine_->Result().over;
    auto firstOfHand =
        std::find_if(queue_.begin(), queue_.end(), [](const ScriptLine &l) { return l.ofHand; });
    std::size_t at = firstOfHand != queue_.end() ? std::size_t(firstOfHand - queue_.begin())
                     : over                     ? 0
                                                : queue_.size();
    std::erase_if(queue_, [](const ScriptLine &l) { return l.ofHand; });

    std::vector<FrameBuilder> frames;
    if (over) {
        frames = handEnd_;
        answersOpen_ = true;
        ++endsResent_;
        emit TableNews(QStringLiteral("hand %1: the client is back after the hand's end; its end goes again")
                           .arg(hand_.number));
    } else {
        SnapshotRecord rec;
        rec.hand = hand_.number;
        rec.handWallHead = hand_.wallHead;
        rec.headCounter = engine_->TilesOut();
        rec.wallLeft = engine_->WallLeft();
        rec.dealerMask = hand_.dealerMask;
        rec.dice = hand_.dice;
        rec.wild = engine_->Wild();
        rec.flipped = engine_->Flipped();
        rec.seats = engine_->Seats();
        FrameBuilder state(CMD_HAND_STATE);
        state.Seat(rec.dealerMask)
            .Values({std::int16_t(rec.dice[0]), std::int16_t(rec.dice[1]), std::int16_t(rec.wild),
                     std::int16_t(rec.flipped)});
        frames.push_back(state);
        for (int s = 0; s < 4; ++s)
            frames.push_back(engine::SnapshotFrame(1 << s, rec.seats[std::size_t(s)], rec.wild, rec.headCounter));
        snapshots_.push_back(rec);
        if (engine_->WaitingForClient() && lastAsk_)
            frames.push_back(*lastAsk_);
        else
            answersOpen_ = true;
        emit TableNews(QStringLiteral("hand %1: the client is back; a snapshot with %2 tiles out of the wall")
                           .arg(hand_.number)
                           .arg(rec.headCounter));
    }
    std::vector<ScriptLine> lines;
    for (const FrameBuilder &f : frames)
        lines.push_back(FrameLine(options_.handPaceMs, f, true));
    queue_.insert(queue_.begin() + std::ptrdiff_t(std::min(at, queue_.size())), lines.begin(), lines.end());
    Pump();
}
