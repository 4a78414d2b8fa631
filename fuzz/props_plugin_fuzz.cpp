// Arbitrary frames to the stand-in props plug-in, as the client hands them
// on (events, answers, score frames, marked chat lines): every field is read
// within the frame, and what the plug-in hands back stays well-formed.
#include "standin_props.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    StandinProps plugin;
    QString user, password;
    int layout = 1 + (data[0] & 1);
    // Never the refusing modes: a refused start takes no frames.
    int initArg = (data[0] >> 1) & 1;
    plugin.Initdll(user, password, QStringLiteral("DLL"), nullptr, QStringLiteral("orbelq"), &plugin, layout, initArg);
    for (int p = 0; p < 4; ++p) {
        QString nick = QStringLiteral("p%1").arg(p), name, tag, face;
        std::uint8_t mask = std::uint8_t(1 << p), sex = 1;
        int position = p;
        plugin.SetUserinfo(nick, name, mask, position, true, sex, tag, face);
    }
    ++data;
    --size;
    for (std::size_t at = 0; at < size; at += 272) {
        platform::PropsPlugin::Frame frame{};
        std::copy_n(data + at, std::min<std::size_t>(272, size - at), frame.begin());
        plugin.Rec_MSG(frame);
    }
    const int n = plugin.CheckSendBuff();
    for (int i = 0; i < n; ++i) {
        QImage picture;
        QString text;
        platform::PropsPlugin::Frame packet{};
        int kind = -1;
        std::vector<std::int32_t> values;
        std::array<std::int32_t, 5> values2{};
        plugin.GetSendBuff(picture, text, packet, kind, values, values2);
        if (kind < 0 || kind > 5 || (kind == 1 && values.size() != 4))
            __builtin_trap();
    }
    std::array<QString, 4> lines;
    std::array<double, 4> gold{};
    std::array<std::array<QString, 4>, 2> boxes;
    plugin.GetScoreInfo(lines, gold, boxes);
    plugin.GetScoreInfo(lines, gold, boxes);
    return 0;
}
