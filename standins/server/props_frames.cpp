// The props plug-in's part of a hand at a table that runs it: events for
// the plug-in during the hand, one plug-in chat line, and the hand's prop
// gold just before the settlement rows; packets from the plug-in are
// answered.
#include "game_server.h"

#include "link/commands.h"
#include "prop_frames.h"

namespace {

// Which event goes out before which hand frame (counted from the deal):
// a tip, a text, a request for a packet back to this server, a second text
// and the F2 key (the plug-in uses a prop and tells this server). No
// whisper: the chat box's mode is the player's to choose, and a plug-in
// that switched it unasked would turn the next typed line into a whisper
// the player never meant. No player card either: one the player did not
// point at would stand over the left seat's melds, whatever the player was
// doing (opening the bank, say), until the pointer crossed the bare table.
struct PropEvent {
    int beforeFrame;
    int action;
    int arg;
    const char *text;
};
constexpr PropEvent kEvents[] = {
    {6, 1, 0, "道具提示：本局可使用道具"},
    {10, 0, 0, "欢迎使用道具商城，F2 至 F6 使用道具"},
    {14, 2, 0, "查询道具余额"},
    {18, 0, 0, "点击道具按钮可打开您的道具仓库"},
    {22, 4, 113, ""},
};
constexpr int kChatBefore = 30;

FrameBuilder EventFrame(const PropEvent &e)
{
    FrameBuilder f(CMD_PROP_44);
    prop_frames::Frame bytes = f.Bytes();
    prop_frames::PutText(bytes, QString::fromUtf8(e.text));
    for (std::size_t i = prop_frames::kTextLenAt; i < bytes.size(); ++i)
        f.Byte(int(i), bytes[i]);
    f.Byte(int(prop_frames::kActionAt), e.action).Byte(int(prop_frames::kArgAt), e.arg);
    return f;
}

} // namespace

void GameServer::QueuePropFrames(int cmd)
{
    if (cmd == CMD_SETTLEMENT) {
        if (propScoreSent_)
            return;
        propScoreSent_ = true;
        // The hand's winner (or everyone, after an empty wall) gets prop gold.
        const engine::HandResult &r = engine_->Result();
        // The table pays it with the hand's money (EndOfHand).
        FrameBuilder score(CMD_PROP_SCORE);
        for (int s = 0; s < 4; ++s) {
            const bool gets = r.winner < 0 || r.winner == s;
            propGold_[std::size_t(s)] = gets ? 20 + std::uint32_t(propRng_() % 5) * 10 : 0;
            score.U32LE(int(prop_frames::kGoldAt) + 4 * s, std::uint32_t(propGold_[std::size_t(s)]));
        }
        Queue(options_.handPaceMs, score);
        Tell(QStringLiteral("hand %1: props score frame sent").arg(hand_.number));
        return;
    }
    ++propHandFrames_;
    for (const PropEvent &e : kEvents)
        if (e.beforeFrame == propHandFrames_)
            Queue(options_.handPaceMs, EventFrame(e));
    if (propHandFrames_ == kChatBefore) {
        FrameBuilder chat(CMD_CHAT);
        prop_frames::Frame bytes{};
        const QByteArray text = QStringLiteral("系统：恭喜玩家获得宝箱一个").toUtf8();
        for (qsizetype i = 0; i < text.size() && prop_frames::kChatTextAt + std::size_t(i) < prop_frames::kChatTextEnd; ++i)
            chat.Byte(int(prop_frames::kChatTextAt) + int(i), std::uint8_t(text[i]));
        prop_frames::PutMark(bytes, hand_.number % 2 ? prop_frames::kMarkA : prop_frames::kMarkB);
        for (std::size_t i = prop_frames::kMarkAt; i < prop_frames::kMarkAt + 4; ++i)
            chat.Byte(int(i), bytes[i]);
        Queue(options_.handPaceMs, chat);
    }
}

void GameServer::OnPropPacket(const wire::Frame &f)
{
    const QString asked = prop_frames::TextOf(f);
    FrameBuilder answer(CMD_PROP_45);
    prop_frames::Frame bytes{};
    prop_frames::PutText(bytes, QStringLiteral("已收到：%1").arg(asked));
    for (std::size_t i = prop_frames::kTextLenAt; i < bytes.size(); ++i)
        answer.Byte(int(i), bytes[i]);
    Queue(options_.handPaceMs, answer);
    emit TableNews(QStringLiteral("props packet from the client: %1").arg(asked));
    Pump();
}
