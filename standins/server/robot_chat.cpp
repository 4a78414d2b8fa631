// The robots' table talk: a few seeded lines in every hand, typed or
// chosen from the quick phrases, sent to the client as the table passes
// on any player's chat line.
#include "game_server.h"

#include "link/commands.h"
#include "table/ini_file.h"

#include <QTimer>

#include <random>

namespace {

// Typed lines, apart from the quick phrases.
const QStringList kTypedLines{
    QStringLiteral("这把我要胡了"),   QStringLiteral("谁打的这张牌？"), QStringLiteral("稳住，还有机会"),
    QStringLiteral("哈哈，手气来了"), QStringLiteral("今天的牌真怪"),   QStringLiteral("别走，再打两圈"),
};

constexpr int kLinesPerHand = 3;

int Pick(std::mt19937 &rng, int lo, int hi)
{
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

} // namespace

FrameBuilder GameServer::ChatFrame(int seatMask, int list, int item, const QString &line)
{
    FrameBuilder f(CMD_CHAT);
    f.Seat(seatMask).Values({std::int16_t(list), 0, 0, std::int16_t(item)});
    f.Gbk(wire::FrameAt::Payload, 200, line);
    return f;
}

void GameServer::ScheduleRobotChat()
{
    if (!options_.robotChat)
        return;
    if (!chatStarted_) {
        chatStarted_ = true;
        chatRng_.seed(options_.seed ^ 0x7a1cu);
        const IniSnapshot ini(options_.chatIni);
        for (int list = 0; list < 2; ++list) {
            const QString section = QStringLiteral("Phrase%1").arg(list + 1);
            const int n = ini.GetIniKey(section, QStringLiteral("num")).toInt();
            for (int k = 1; k <= std::min(n, 1000); ++k)
                phrases_[std::size_t(list)].push_back(ini.GetIniKey(section, QString::number(k)));
        }
    }
    const int hand = hand_.number;
    for (int i = 0; i < kLinesPerHand; ++i) {
        const int delay = Pick(chatRng_, options_.robotChatSpanMs / 10, options_.robotChatSpanMs);
        const int seat = (ownIndex_ + Pick(chatRng_, 1, 3)) % 4;
        // Every other line, when there are phrases, is a quick phrase.
        int list = i % 2 == 1 ? Pick(chatRng_, 1, 2) : 0;
        if (list > 0 && phrases_[std::size_t(list - 1)].isEmpty())
            list = 0;
        const int item = list > 0 ? Pick(chatRng_, 1, int(phrases_[std::size_t(list - 1)].size()))
                                  : Pick(chatRng_, 1, int(kTypedLines.size()));
        QTimer::singleShot(delay, this, [this, hand, seat, list, item] { SendRobotLine(hand, seat, list, item); });
    }
}

void GameServer::SendRobotLine(int hand, int seat, int list, int item)
{
    // Only while that hand is played and the client is there to hear it.
    if (phase_ != Phase::Playing || hand_.number != hand || !client_ ||
        client_->state() != QAbstractSocket::ConnectedState)
        return;
    const Player &who = players_[std::size_t(seat)];
    const QString words = list > 0 ? phrases_[std::size_t(list - 1)][item - 1] : kTypedLines[item - 1];
    const QString line = who.nickname + QStringLiteral("说道: ") + words;
    Send(ChatFrame(1 << seat, list, list > 0 ? item : 0, line).Wire(), false);
    emit TableNews(QStringLiteral("hand %1: %2").arg(hand).arg(line));
}
