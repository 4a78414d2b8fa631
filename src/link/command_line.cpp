#include "link/command_line.h"

#include <QStringList>

#include <limits>

std::int64_t LeadingNumber(const QString &text)
{
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        negative = t[i++] == u'-';
    std::int64_t v = 0;
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max() / 10 - 9;
    for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i) {
        if (v > kMax)
            break;  // far beyond any field's range; stop before overflowing
        v = v * 10 + (t[i].unicode() - u'0');
    }
    return negative ? -v : v;
}

namespace {

quint16 Port(const QString &text)
{
    const std::int64_t v = LeadingNumber(text);
    return v >= 0 && v <= 65535 ? quint16(v) : 0;
}

std::int16_t Small(const QString &text)
{
    const std::int64_t v = LeadingNumber(text);
    return v >= -32768 && v <= 32767 ? std::int16_t(v) : 0;
}

} // namespace

std::optional<HallCommandLine> ParseHallCommandLine(const QString &line)
{
    const QString text = line.trimmed();
    if (text.isEmpty())
        return std::nullopt;

    HallCommandLine cl;
    cl.onlookerMode = !text.endsWith(u'$');

    QStringList fields;
    qsizetype from = 0;
    while (fields.size() < 15) {
        const qsizetype end = text.indexOf(u'$', from);
        if (end < 0) {
            // The onlooker's line ends without its last "$".
            fields << text.mid(from);
            break;
        }
        fields << text.mid(from, end - from);
        from = end + 1;
    }
    while (fields.size() < 15)
        fields << QString();

    if (cl.onlookerMode) {
        // An onlooker's line stops after the place: what follows field 5's
        // "$" is the watched player's number, and every later field is
        // missing, so empty (the connection is direct, with no proxy).
        cl.PlayerNo = LeadingNumber(fields[5]);
        for (qsizetype i = 5; i < fields.size(); ++i)
            fields[i].clear();
    }

    cl.UserName = fields[0];
    cl.Password = fields[1];
    cl.ServerHost = fields[2];
    cl.ServerPort = Port(fields[3]);
    cl.PlaceText = fields[4];
    cl.ConnectMode = int(Small(fields[5]));
    cl.ProxyHost = fields[6];
    cl.ProxyPort = Port(fields[7]);
    cl.ProxyUser = fields[8];
    cl.ProxyPassword = fields[9];
    cl.OwnCaptionMode = LeadingNumber(fields[10]) == 1;
    cl.HallTitle = fields[11];
    cl.OwnCaption = fields[12];
    cl.PropSwitch = Small(fields[13]);
    cl.PropInitArg = Small(fields[14]);
    return cl;
}
