// Arbitrary chat frames (of any length) through the incoming chat path:
// the plug-in marker, the text from its GBK bytes, the own name and the
// blocked words, and the chat log's wrapped lines.
#include "link/incoming_chat.h"
#include "table/text_helpers.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::span<const std::uint8_t> frame(data, size);
    if (General::IsPluginChat(frame))
        return 0;
    const QString text = General::ChatFrameText(frame);
    // At most 200 bytes and one trail byte: never more than 200 characters.
    if (text.size() > 200)
        __builtin_trap();
    // The own name as a fuzzer-chosen slice of the same text.
    const QString nick = text.mid(size % 7, size % 5);
    const QString line = General::ChatLogText(text, nick);
    if (line.size() > text.size())
        __builtin_trap();
    for (const QString &wrapped : General::WrapLines(line, General::kChatLogColumns))
        if (wrapped.size() > General::kChatLogColumns + 1)
            __builtin_trap();
    (void)line.left(General::kChatStripChars);
    return 0;
}
