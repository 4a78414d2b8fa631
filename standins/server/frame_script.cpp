/*
 * Turns lines of text into frames with a delay, and frames back into such lines. ParseScriptLine
 * strips a comment, splits the rest with Tokens, takes the delay and the command off the front and
 * lets ApplyField write each remaining field into a zeroed frame; ParseScript does this for a
 * whole text and gathers the errors. DescribeFrame goes the other way and can leave out zero
 * payload bytes, as the zeroed frame supplies them.
 */
#include "frame_script.h"

#include "link/byte_io.h"
#include "link/commands.h"
#include "table/gbk.h"

#include <QRegularExpression>
#include <QStringList>

#include <array>
#include <utility>

namespace {

// Read in both directions, by CommandNumber and CommandName. A command without an entry can still
// be written as a plain number. The array size has to grow with the list.
constexpr std::array<std::pair<int, const char *>, 30> kNames{{
    {CMD_DEAL, "CMD_DEAL"},
    {CMD_DISCARD, "CMD_DISCARD"},
    {CMD_SEAT_NAME, "CMD_SEAT_NAME"},
    {CMD_HAND_START, "CMD_HAND_START"},
    {CMD_DRAW, "CMD_DRAW"},
    {CMD_CLAIM_OFFER, "CMD_CLAIM_OFFER"},
    {CMD_CLAIM, "CMD_CLAIM"},
    {CMD_CHUZHENG, "CMD_CHUZHENG"},
    {CMD_HAND_SCORE, "CMD_HAND_SCORE"},
    {CMD_BUY_HORSE, "CMD_BUY_HORSE"},
    {CMD_LAIZI, "CMD_LAIZI"},
    {CMD_REVEAL, "CMD_REVEAL"},
    {CMD_CONTINUE, "CMD_CONTINUE"},
    {CMD_SETTLEMENT, "CMD_SETTLEMENT"},
    {CMD_LOGIN, "CMD_LOGIN"},
    {CMD_CHAT, "CMD_CHAT"},
    {CMD_PLAYER_INFO, "CMD_PLAYER_INFO"},
    {CMD_PLAYER_LEFT, "CMD_PLAYER_LEFT"},
    {CMD_FORCE_EXIT, "CMD_FORCE_EXIT"},
    {CMD_READY, "CMD_READY"},
    {CMD_KEEPALIVE, "CMD_KEEPALIVE"},
    {CMD_RECONNECT, "CMD_RECONNECT"},
    {CMD_RECONNECT_RESULT, "CMD_RECONNECT_RESULT"},
    {CMD_TABLE_SNAPSHOT, "CMD_TABLE_SNAPSHOT"},
    {CMD_HAND_STATE, "CMD_HAND_STATE"},
    {CMD_PROP_44, "CMD_PROP_44"},
    {CMD_PROP_45, "CMD_PROP_45"},
    {CMD_PROP_SCORE, "CMD_PROP_SCORE"},
    {CMD_OWN_GOLD, "CMD_OWN_GOLD"},
    {CMD_PLAYER_GOLD, "CMD_PLAYER_GOLD"},
}};

// The whole text must be a number: empty text, trailing letters and overflow give nothing. A
// leading minus works with decimals only, so -16 is read and -0x10 is not.
std::optional<long long> Number(const QString &s)
{
    bool ok = false;
    const long long v = s.startsWith(u"0x", Qt::CaseInsensitive) ? s.mid(2).toLongLong(&ok, 16)
                                                                  : s.toLongLong(&ok, 10);
    return ok ? std::optional(v) : std::nullopt;
}

std::optional<QByteArray> Hex(QString s)
{
    s.remove(u' ');
    if (s.size() % 2 != 0)
        return std::nullopt;
    // fromHex skips characters it does not know, so without this check a typing error would
    // silently shorten the data. Empty text passes and gives no bytes.
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]*$"));
    if (!hex.match(s).hasMatch())
        return std::nullopt;
    return QByteArray::fromHex(s.toLatin1());
}

// Splits on blanks, keeping quoted texts whole.
QStringList Tokens(const QString &text)
{
    QStringList out;
    QString cur;
    bool quoted = false;
    for (QChar ch : text) {
        // The quotes stay in the token, as ApplyField tells text from hex by them: @16="a b" b=1
        // gives two tokens, the first with its quotes and its blank. A quote left open runs to the
        // end of the line.
        if (ch == u'"')
            quoted = !quoted;
        if (!quoted && ch.isSpace()) {
            if (!cur.isEmpty())
                out << std::exchange(cur, {});
            continue;
        }
        cur += ch;
    }
    if (!cur.isEmpty())
        out << cur;
    return out;
}

bool Fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// Fields are applied from left to right, so a later one overwrites an earlier one on the same
// bytes. On failure f may be partly written; ParseScriptLine then throws it away.
bool ApplyField(wire::Frame &f, const QString &tok, ScriptLine &line, QString *error)
{
    bytes::Writer w(f);
    const qsizetype eq = tok.indexOf(u'=');
    if (eq < 0)
        return Fail(error, QStringLiteral("expected name=value: ") + tok);
    const QString name = tok.left(eq), value = tok.mid(eq + 1);

    if (name.startsWith(u'@')) {
        const auto at = Number(name.mid(1));
        if (!at || *at < 0 || *at >= wire::FRAME_SIZE)
            return Fail(error, QStringLiteral("bad offset: ") + name);
        QByteArray data;
        // The opening gbk:" is five characters, so a length of at least 6 makes sure the closing
        // quote is a second one. For gbk:"ab", 8 long, mid(5, 2) takes ab.
        if (value.startsWith(u"gbk:\"") && value.endsWith(u'"') && value.size() >= 6) {
            const std::string enc = Gbk::Encode(value.mid(5, value.size() - 6));
            data = QByteArray(enc.data(), qsizetype(enc.size()));
        } else if (value.startsWith(u'"') && value.endsWith(u'"') && value.size() >= 2) {
            data = value.mid(1, value.size() - 2).toLatin1();
        } else if (auto hex = Hex(value)) {
            data = *hex;
        } else {
            return Fail(error, QStringLiteral("bad bytes: ") + value);
        }
        const std::span span(reinterpret_cast<const std::uint8_t *>(data.constData()),
                             std::size_t(data.size()));
        // Only the start was checked above; the writer refuses data whose end lies outside the
        // frame.
        if (!w.Bytes(std::size_t(*at), span))
            return Fail(error, QStringLiteral("bytes run past the frame: ") + tok);
        return true;
    }
    if (name == u"v") {
        const QStringList parts = value.split(u',');
        if (parts.size() != 4)
            return Fail(error, QStringLiteral("v= needs four values"));
        for (int i = 0; i < 4; ++i) {
            const auto v = Number(parts[i]);
            // Signed and unsigned 16-bit spellings are both taken: -1 and 65535 each write FF FF.
            if (!v || *v < -32768 || *v > 65535)
                return Fail(error, QStringLiteral("bad value: ") + parts[i]);
            w.U16BE(std::size_t(wire::FrameAt::Values + 2 * i), std::uint16_t(*v));
        }
        return true;
    }
    if (name == u"key") {
        const QStringList parts = value.split(u',');
        const auto byte = [](const QString &s) -> int {
            const auto n = Number(s);
            return n && *n >= 0 && *n <= 255 ? int(*n) : -1;
        };
        const int hi = parts.size() == 2 ? byte(parts[0]) : -1;
        const int lo = parts.size() == 2 ? byte(parts[1]) : -1;
        if (hi < 0 || lo < 0)
            return Fail(error, QStringLiteral("bad key: ") + value);
        wire::StampKey(f, {std::uint8_t(hi), std::uint8_t(lo)});
        // Keeps the game server from stamping its own key over this one. Bytes written at the
        // key's offset with @ do not set the flag, so they are replaced on sending.
        line.hasKey = true;
        return true;
    }
    const auto v = Number(value);
    if (!v)
        return Fail(error, QStringLiteral("bad number: ") + tok);
    if (name == u"ticket") {
        if (*v < -2147483648LL || *v > 4294967295LL)
            return Fail(error, QStringLiteral("bad ticket: ") + value);
        w.U32LE(wire::FrameAt::Ticket, std::uint32_t(*v));
        return true;
    }
    int at = -1;
    if (name == u"seat")
        at = wire::FrameAt::Seat;
    else if (name == u"a")
        at = wire::FrameAt::FlagA;
    else if (name == u"b")
        at = wire::FrameAt::FlagB;
    if (at < 0)
        return Fail(error, QStringLiteral("unknown field: ") + name);
    if (*v < 0 || *v > 255)
        return Fail(error, QStringLiteral("byte out of range: ") + tok);
    w.U8(std::size_t(at), std::uint8_t(*v));
    return true;
}

} // namespace

int CommandNumber(const QString &name)
{
    for (const auto &[n, s] : kNames)
        if (name == QLatin1String(s))
            return n;
    const auto v = Number(name);
    return v && *v >= 0 && *v <= 255 ? int(*v) : -1;
}

QString CommandName(int number)
{
    for (const auto &[n, s] : kNames)
        if (n == number)
            return QLatin1String(s);
    return QString::number(number);
}

// Returns nothing both for an empty line and for a bad one; only the bad one sets error, so a
// caller who must tell them apart passes in an empty string.
std::optional<ScriptLine> ParseScriptLine(const QString &text, QString *error)
{
    QString body = text;
    const qsizetype hash = body.indexOf(u'#');
    // An even count of quotes before the # puts it outside quoted text. In @16="a#b" one quote
    // comes before it, so the line is kept whole.
    if (hash >= 0 && body.left(hash).count(u'"') % 2 == 0)
        body.truncate(hash);
    QStringList toks = Tokens(body);
    if (toks.isEmpty())
        return std::nullopt;

    ScriptLine line;
    if (toks.front().startsWith(u'+')) {
        const auto ms = Number(toks.takeFirst().mid(1));
        if (!ms || *ms < 0 || *ms > 3600000) {
            Fail(error, QStringLiteral("bad delay"));
            return std::nullopt;
        }
        line.delayMs = int(*ms);
    }
    if (toks.isEmpty()) {
        Fail(error, QStringLiteral("delay without a frame"));
        return std::nullopt;
    }
    if (toks.front() == u"raw") {
        const auto hex = Hex(toks.mid(1).join(QString()));
        if (!hex) {
            Fail(error, QStringLiteral("bad raw bytes"));
            return std::nullopt;
        }
        line.bytes = *hex;
        // Raw bytes may happen to be as long as a frame; the flag keeps the sender from writing a
        // key into them.
        line.hasKey = true;
        return line;
    }
    const int cmd = CommandNumber(toks.takeFirst());
    if (cmd < 0) {
        Fail(error, QStringLiteral("unknown command"));
        return std::nullopt;
    }
    wire::Frame f{};
    f[wire::FrameAt::Cmd] = std::uint8_t(cmd);
    for (const QString &tok : toks)
        if (!ApplyField(f, tok, line, error))
            return std::nullopt;
    line.bytes = QByteArray(reinterpret_cast<const char *>(f.data()), wire::FRAME_SIZE);
    return line;
}

// A bad line is reported with its number, counted from 1 with blank lines included, and the lines
// after it are still read. A carriage return at a line's end counts as a blank in Tokens.
std::vector<ScriptLine> ParseScript(const QString &text, std::vector<ScriptError> *errors)
{
    std::vector<ScriptLine> out;
    int number = 0;
    for (const QString &raw : text.split(u'\n')) {
        ++number;
        QString error;
        if (auto line = ParseScriptLine(raw, &error))
            out.push_back(std::move(*line));
        else if (!error.isEmpty() && errors)
            errors->push_back({number, error});
    }
    return out;
}

QString DescribeFrame(const wire::Frame &f)
{
    const bytes::Reader r(f);
    QString s = CommandName(f[wire::FrameAt::Cmd]);
    const auto field = [&](const char *name, int at) {
        if (f[std::size_t(at)])
            s += QStringLiteral(" %1=%2").arg(QLatin1String(name)).arg(f[std::size_t(at)]);
    };
    field("seat", wire::FrameAt::Seat);
    field("a", wire::FrameAt::FlagA);
    field("b", wire::FrameAt::FlagB);
    s += QStringLiteral(" v=%1,%2,%3,%4")
             .arg(*r.I16BE(8))
             .arg(*r.I16BE(10))
             .arg(*r.I16BE(12))
             .arg(*r.I16BE(14));
    // Written even when zero, so that parsing the line sets hasKey and the recorded key is sent as
    // it was.
    s += QStringLiteral(" key=%1,%2").arg(f[wire::FrameAt::SessionKey]).arg(f[wire::FrameAt::SessionKey + 1]);
    if (const std::uint32_t t = *r.U32LE(wire::FrameAt::Ticket))
        s += QStringLiteral(" ticket=%1").arg(t);
    // Payload runs of non-zero bytes, as hex.
    for (int i = wire::FrameAt::Payload; i < wire::FrameAt::SessionKey;) {
        // A zero byte ends a run. Bytes 31 32 00 33 from offset 16 on, with zeros after them,
        // become @16=3132 @19=33.
        if (!f[std::size_t(i)]) {
            ++i;
            continue;
        }
        int j = i;
        while (j < wire::FrameAt::SessionKey && f[std::size_t(j)])
            ++j;
        const QByteArray run(reinterpret_cast<const char *>(f.data()) + i, j - i);
        s += QStringLiteral(" @%1=%2").arg(i).arg(QString::fromLatin1(run.toHex()));
        i = j;
    }
    return s;
}
