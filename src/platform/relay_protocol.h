#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The video relay's wire messages, spoken by the table's relay client and
// by the relay itself: one codec for both ends.
//
// A message is an 8-byte header and a body:
//   u32 LE  body length
//   u8      kind (RelayKind)
//   u8      slot (1..kRelayMaxSlots; 0 where no slot is meant)
//   i16 LE  value (slot count, state, format, size or request code)
//   body    a user name (UTF-8) or a frame (opaque bytes)
namespace RelayWire {

enum class Kind : std::uint8_t {
    // Client to relay.
    Login = 1,        // value: slot count; body: own user name
    Logout = 2,
    ConnectPeer = 3,  // slot; body: the peer's user name
    DropPeer = 4,     // slot
    SendFormat = 5,   // slot; value: capture format
    SendSize = 6,     // slot; value: capture size
    SendFrame = 7,    // slot; body: frame
    // Relay to client.
    State = 20,       // value: relay state (kStateLoggedIn once the login is taken)
    SlotState = 21,   // slot; value: slot state; body: the slot's user name
    Frame = 22,       // slot; body: frame from the peer in that slot
    PeerRequest = 23, // slot; value: request code
    PeerFormat = 24,  // slot; value: the peer's capture format
    PeerSize = 25,    // slot; value: the peer's capture size
};

constexpr std::size_t kHeaderSize = 8;
// A frame larger than this is refused by either end; a camera picture of
// the sizes the client sends is a few kilobytes.
constexpr std::size_t kMaxBody = 256 * 1024;
constexpr int kMaxSlots = 8;
constexpr int kMaxNameBytes = 64;

// Relay states and slot states as the table reads them.
constexpr int kStateLoggedIn = 2;
constexpr int kSlotFree = 0;
constexpr int kSlotRequested = 5;  // asked for, the peer has not asked back
constexpr int kSlotLinked = 10;
constexpr int kSlotEveryFrame = 15;
// Request codes: the peer asks for the stream's description.
constexpr int kRequestStream = 14;

struct Message {
    Kind kind = Kind::State;
    int slot = 0;
    int value = 0;
    QByteArray body;
};

QByteArray Encode(const Message &m);
// Convenience for the messages that carry a name.
QByteArray EncodeName(Kind kind, int slot, int value, const QString &name);

enum class Error {
    None,
    BodyTooLong,  // the header announces more than kMaxBody
    BadKind,      // a kind this protocol does not have
    BadSlot,      // a slot beyond kMaxSlots
    NameTooLong,  // a user name body beyond kMaxNameBytes
};

// Splits a byte stream into messages. Bytes go in as they arrive; each
// Next() gives one whole message, nothing while one is incomplete, or an
// error after which the stream is unusable (the peer is to be dropped).
class Decoder {
public:
    void Feed(const QByteArray &bytes);
    struct Result {
        std::optional<Message> message;
        Error error = Error::None;
    };
    Result Next();
    Error error() const { return error_; }
    std::size_t Buffered() const { return std::size_t(buffer_.size()) - read_; }

private:
    QByteArray buffer_;
    std::size_t read_ = 0;
    Error error_ = Error::None;
};

// The body of a name-carrying message as text (invalid UTF-8 is replaced).
QString NameOf(const Message &m);
bool CarriesName(Kind kind);

} // namespace RelayWire
