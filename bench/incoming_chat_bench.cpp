// The incoming chat path without its window: the text from the frame's
// GBK bytes, the own name and the blocked words, and the wrapped lines of
// the chat log; and the whole path into a shown chat log and the strip.
#include "link/commands.h"
#include "link/frame_io.h"
#include "link/incoming_chat.h"
#include "table/gbk.h"
#include "table/text_helpers.h"
#include "test_client.h"
#include "window/chat_log.h"
#include "window/main_form.h"

#include <benchmark/benchmark.h>

namespace {

// A full line: the speaker's name and mixed text, 200 bytes of GBK.
wire::Frame Sample()
{
    RawFrame raw;
    raw.Cmd(CMD_CHAT).Set(6, {4});
    const std::string text = Gbk::Encode(QStringLiteral("东方不败说道: 今天手气不错，ALICE你快点出牌吧 hurry up please "
                                                        "这一把我要自摸了，看好了 all right 再来一局"));
    for (std::size_t i = 0; i < text.size() && i < 200; ++i)
        raw.bytes[16 + i] = std::uint8_t(text[i]);
    return raw.bytes;
}

void ChatTextFilterWrap(benchmark::State &state)
{
    const wire::Frame f = Sample();
    const QString nick = QStringLiteral("ALICE");
    for (auto _ : state) {
        const QString line = General::ChatLogText(General::ChatFrameText(f), nick);
        QStringList lines = General::WrapLines(line, General::kChatLogColumns);
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(ChatTextFilterWrap);

// Through the ring and the unpacking into the log and the strip, the log
// cleared now and then as typing would.
void ChatFrameIntoTheLog(benchmark::State &state)
{
    TestClient t;
    Client &c = t.c();
    c.table.custom[0].Seat = 8;
    c.link.users[0].NickName = QStringLiteral("ALICE");
    Forms::ChatLog(c);  // made once, as on the first line of a run
    const wire::Frame f = Sample();
    int n = 0;
    for (auto _ : state) {
        c.link.recvRing.Append(f);
        General::ReceiveFrame(c);
        if (++n % 100 == 0)
            Forms::ClearChatLog(c);
    }
}
BENCHMARK(ChatFrameIntoTheLog);

} // namespace
