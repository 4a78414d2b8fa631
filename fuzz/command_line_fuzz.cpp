// Arbitrary command lines, as UTF-8 and as Latin-1 text.
#include "link/command_line.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto *text = reinterpret_cast<const char *>(data);
    for (const QString &line : {QString::fromUtf8(text, qsizetype(size)),
                                QString::fromLatin1(text, qsizetype(size))}) {
        if (const auto cl = ParseHallCommandLine(line)) {
            // Every field is a plain copy of the line's text.
            if (cl->UserName.size() > line.size())
                __builtin_trap();
        }
    }
    return 0;
}
