#include "link/user_info.h"

#include "link/byte_io.h"
#include "table/gbk.h"

#include <limits>

namespace General {
namespace {

std::span<const std::uint8_t> Field(const wire::Frame &f, int from, int to)
{
    return std::span(f).subspan(std::size_t(from), std::size_t(to - from + 1));
}

// Text up to the first 0 byte or the end of its field (account names,
// faces and voice fields are plain ASCII in practice; a nickname mixes in
// double-byte characters).
QString Text(const wire::Frame &f, int from, int to)
{
    return Gbk::Decode(Field(f, from, to));
}

// Double-byte characters only: pairs until one whose lead byte is 0.
QString PairText(const wire::Frame &f, int from, int to)
{
    QString out;
    for (int at = from; at + 1 <= to; at += 2) {
        if (f[std::size_t(at)] == 0)
            break;
        out += Gbk::Decode(Field(f, at, at + 1));
    }
    return out;
}

double Amount(const bytes::Reader &r, int at)
{
    return double(*r.U64LE(std::size_t(at)));
}

// A counter that does not fit a signed 32-bit number stops at its largest.
std::int32_t Counter(const bytes::Reader &r, int at)
{
    const std::uint32_t v = *r.U32LE(std::size_t(at));
    return v > std::uint32_t(std::numeric_limits<std::int32_t>::max())
               ? std::numeric_limits<std::int32_t>::max()
               : std::int32_t(v);
}

} // namespace

void DecodeUserInfo(UserRecord &user, const wire::Frame &frame)
{
    const bytes::Reader r(frame);
    user.Account = Text(frame, 168, 183);
    user.NickName = Text(frame, 16, 47);
    user.Face = Text(frame, 48, 63);
    if (user.Face.isEmpty())
        user.Face = QStringLiteral("m1");
    user.Sex = frame[64];
    user.Location = PairText(frame, 72, 79);
    user.Points = Amount(r, 80);
    user.Credit = Amount(r, 88);
    user.Gold = Amount(r, 96);
    user.Spare1 = Amount(r, 104);
    user.LevelTitle = PairText(frame, 112, 127);
    user.Spare2 = Amount(r, 128);
    user.Spare3 = Amount(r, 136);
    user.Spare4 = Amount(r, 144);
    user.Logins = Counter(r, 152);
    user.Drops = Counter(r, 156);
    user.Wins = Counter(r, 160);
    user.Losses = Counter(r, 164);
    user.NameTag = PairText(frame, 184, 207);
    user.VoiceSet = Text(frame, 210, 217);
    user.VoiceCode = Text(frame, 218, 225);
    user.PlayerNo = Amount(r, 226);
}

} // namespace General
