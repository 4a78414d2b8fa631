// A chat frame is handled while it is unpacked, before the dispatcher runs:
// a plug-in message goes to the plug-in, a chat line into the chat log and
// the message strip, a quick phrase also into the speaker's bubble and
// voice, and the chat button starts flashing for a line from another seat.
#include "link/incoming_chat.h"

#include "client.h"
#include "link/byte_io.h"
#include "link/command_handlers.h"
#include "link/frame.h"
#include "results/props_bridge.h"
#include "table/gbk.h"
#include "table/seat.h"
#include "table/sound.h"
#include "window/chat_log.h"
#include "window/main_form.h"
#include "window/quick_phrases.h"
#include "window/speak_box.h"
#include "window/table_sight.h"
#include "window/word_filter.h"

namespace General {
namespace {

constexpr std::size_t kMarkerAt = 236;
constexpr std::uint32_t kPluginMarkerA = 272, kPluginMarkerB = 260;
constexpr std::size_t kTextAt = wire::FrameAt::Payload;  // 16
constexpr std::size_t kTextLastByte = 215;
constexpr int kBlinks = 8;  // the chat button flashes four times

} // namespace

bool IsPluginChat(std::span<const std::uint8_t> frame)
{
    const bytes::Reader r(frame);
    const auto hi = r.U16BE(kMarkerAt), lo = r.U16BE(kMarkerAt + 2);
    if (!hi || !lo)
        return false;
    const std::uint32_t marker = std::uint32_t(*hi) << 16 | *lo;
    return marker == kPluginMarkerA || marker == kPluginMarkerB;
}

QString ChatFrameText(std::span<const std::uint8_t> frame)
{
    // Walk the characters to find where the text ends: at its first zero
    // byte, after byte 215, or after the trail byte of a character that
    // starts at 215.
    const bytes::Reader r(frame);
    std::size_t end = kTextAt;
    while (end <= kTextLastByte) {
        const auto b = r.U8(end);
        if (!b || *b == 0)
            break;
        end += *b >= 0x80 ? 2 : 1;
    }
    const auto text = r.Bytes(kTextAt, std::min(end, frame.size()) - std::min(kTextAt, frame.size()));
    return text ? Gbk::Decode(*text) : QString();
}

QString ChatLogText(const QString &text, const QString &ownNickName)
{
    QString line = text;
    if (!ownNickName.isEmpty() && !line.startsWith(QStringLiteral("系统提示"))) {
        const qsizetype at = line.indexOf(ownNickName);
        if (at >= 0)
            line.replace(at, ownNickName.size(), QStringLiteral("你"));
    }
    return FiltChat::FilterChat(line);
}

void ShowIncomingChat(Client &c)
{
    LinkState &l = c.link;
    if (IsPluginChat(l.Msg)) {
        Mod_Prop::PassToPlugin(c);
        return;
    }
    const QString text = ChatFrameText(l.Msg);

    // The speaker's screen position, when both seats are known.
    l.info.Seat = l.Msg[wire::FrameAt::Seat] & 15;
    const int ownMask = c.table.custom[0].Seat;
    const bool positioned = ownMask != 0 && l.info.Seat != 0;
    if (positioned)
        l.info.Seat = std::uint8_t(ScreenPosition(ownMask, l.info.Seat));

    const int list = l.info.value[0];
    const int item = l.info.value[3];
    if (positioned && (list == 1 || list == 2)) {
        const int position = l.info.Seat;
        const QString phrase = Forms::QuickPhrase(c, list, item);
        if (!phrase.isEmpty() && !TableSight::OutOfSight(c)) {
            Mod_SpeakBox::ShowPhraseBubble(c, position, phrase);
            // The speaker's voice code is used as the profile has it; the
            // own record is not touched (phrases are recorded for every
            // code).
            Mod_Sound::PlayPhraseVoice(c.sound, l.users[std::size_t(position)], position, item);
        }
    }

    const QString line = ChatLogText(text, l.users[0].NickName);
    Forms::AddChatLogText(c, line, kChatLogColumns);
    c.form->PostSystemMessage(line.left(kChatStripChars));

    if (l.info.Seat > 0)
        c.window.chatBlinkCount = kBlinks;
}

} // namespace General
