// Arbitrary bytes as a relay stream, split into pieces the way a socket
// may deliver them: the decoder never reads out of bounds, never hands out
// a message beyond its limits, and re-encoding a message it took gives the
// same bytes back.
//
// Input: the first byte picks the piece size (1 to 256), the rest is the
// stream.
#include "platform/relay_protocol.h"

#include <cstddef>
#include <cstdint>

namespace {

void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::size_t piece = std::size_t(data[0]) + 1;
    const QByteArray stream(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    RelayWire::Decoder d;
    qsizetype consumed = 0;
    for (qsizetype at = 0; at < stream.size(); at += qsizetype(piece)) {
        d.Feed(stream.mid(at, qsizetype(piece)));
        for (;;) {
            const RelayWire::Decoder::Result r = d.Next();
            if (r.error != RelayWire::Error::None || !r.message)
                break;
            const RelayWire::Message &m = *r.message;
            Check(std::size_t(m.body.size()) <= RelayWire::kMaxBody);
            Check(m.slot >= 0 && m.slot <= RelayWire::kMaxSlots);
            if (RelayWire::CarriesName(m.kind))
                Check(m.body.size() <= RelayWire::kMaxNameBytes);
            const QByteArray again = RelayWire::Encode(m);
            Check(again == stream.mid(consumed, again.size()));
            consumed += again.size();
            (void)RelayWire::NameOf(m);
        }
        if (d.error() != RelayWire::Error::None)
            break;
    }
    return 0;
}
