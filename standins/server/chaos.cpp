/*
 * Passes bytes to a socket through one ordered queue and disturbs some frames on the way. Write
 * joins what it held back to the new bytes, settles by seeded draws what becomes of them, and
 * hands pieces, delays and a closing step to Queue; only Flush writes to the socket. A delay stops
 * the queue until its timer calls Flush again. When the socket changes, Forget empties this state
 * and raises the generation, so that a timer set for the earlier link does nothing.
 */
#include "chaos.h"

#include "link/commands.h"
#include "link/frame.h"

#include <QTimer>

#include <algorithm>
#include <array>

// A rate of 1 would disturb every frame that Write may touch, so anything below 2 counts as 2:
// about half of them.
Chaos::Chaos(std::uint32_t seed, int rate, QObject *parent) : QObject(parent), rng_(seed), rate_(std::max(2, rate)) {}

bool Chaos::EndsSession(int cmd)
{
    return cmd == CMD_FORCE_EXIT || cmd == CMD_CONTINUE || cmd == CMD_LOGIN || cmd == CMD_RECONNECT_RESULT;
}

// A few bytes after the command get values from the edges of their types
// or at random; the command and the session key stay.
QByteArray Chaos::RandomFields(QByteArray frame)
{
    static constexpr std::array<std::uint8_t, 8> kEdges{0x00, 0x01, 0x7f, 0x80, 0xff, 0xfe, 0x0f, 0x10};
    const int n = Uniform(1, 8);
    for (int i = 0; i < n; ++i) {
        // A draw that lands on the command byte goes to the first value byte instead. Offsets may
        // repeat, so fewer than n bytes can change.
        int at = Uniform(wire::FrameAt::FlagA - 1, wire::FrameAt::SessionKey - 1);
        if (at == wire::FrameAt::Cmd)
            at = wire::FrameAt::Values;
        frame[at] = char(Uniform(0, 1) ? kEdges[std::size_t(Uniform(0, int(kEdges.size()) - 1))] : Uniform(0, 255));
    }
    return frame;
}

void Chaos::Write(QTcpSocket *sock, const QByteArray &bytes)
{
    if (sock != sock_) {
        Forget();
        sock_ = sock;
    }
    const bool frame = bytes.size() == wire::FRAME_SIZE;
    const int cmd = frame ? std::uint8_t(bytes[wire::FrameAt::Cmd]) : -1;
    // Bytes held by an earlier call go in front of the new ones; if this call holds too, both wait
    // together.
    QByteArray out = coalesced_ + bytes;
    coalesced_.clear();
    // The draw comes last in the test, so frames that may not be disturbed use up no random
    // numbers and leave the seeded sequence where it was.
    if (!armed_ || !frame || EndsSession(cmd) || Uniform(1, rate_) != 1) {
        Queue(sock, 0, Step::Bytes, out);
        return;
    }
    const QByteArray head = out.left(out.size() - wire::FRAME_SIZE);
    const int pick = Uniform(0, 99);
    if (pick < 30) {
        emit News(QStringLiteral("chaos: random fields on command %1").arg(cmd));
        Queue(sock, 0, Step::Bytes, head + RandomFields(bytes));
    } else if (pick < 44) {
        QByteArray f = bytes;
        int random = Uniform(0, 255);
        // Draws again while the number is one that EndsSession names; the result may still equal
        // the true command.
        while (EndsSession(random))
            random = Uniform(0, 255);
        f[wire::FrameAt::Cmd] = char(random);
        if (Uniform(0, 3) == 0)
            f[wire::FrameAt::CmdHigh] = char(Uniform(1, 255));
        emit News(QStringLiteral("chaos: command %1 sent as %2").arg(cmd).arg(random));
        Queue(sock, 0, Step::Bytes, head + RandomFields(f));
    } else if (pick < 58) {
        emit News(QStringLiteral("chaos: command %1 split").arg(cmd));
        for (qsizetype at = 0; at < out.size();) {
            const qsizetype n = std::min<qsizetype>(Uniform(1, 60), out.size() - at);
            Queue(sock, Uniform(0, 40), Step::Bytes, out.mid(at, n));
            at += n;
        }
    } else if (pick < 66) {
        emit News(QStringLiteral("chaos: command %1 one byte at a time").arg(cmd));
        for (qsizetype at = 0; at < out.size(); ++at)
            Queue(sock, 0, Step::Bytes, out.mid(at, 1));
    } else if (pick < 78) {
        emit News(QStringLiteral("chaos: command %1 held for the next frame").arg(cmd));
        coalesced_ = out;
    } else if (pick < 88) {
        const int seconds = Uniform(2, 12);
        emit News(QStringLiteral("chaos: silence of %1 s before command %2").arg(seconds).arg(cmd));
        Queue(sock, seconds * 1000, Step::Bytes, out);
    } else {
        const bool reset = pick >= 94;
        // Between 1 and FRAME_SIZE - 1 bytes of this frame go out, so it is never whole, while the
        // held bytes in head are.
        const qsizetype cut = head.size() + Uniform(1, wire::FRAME_SIZE - 1);
        emit News(QStringLiteral("chaos: command %1 cut after %2 bytes, then the link %3")
                      .arg(cmd)
                      .arg(cut - head.size())
                      .arg(reset ? QStringLiteral("reset") : QStringLiteral("closed")));
        Queue(sock, 0, Step::Bytes, out.left(cut));
        Queue(sock, 0, reset ? Step::Abort : Step::Close);
    }
}

void Chaos::Forget()
{
    queue_.clear();
    coalesced_.clear();
    flushing_ = false;
    ++generation_;
}

void Chaos::Queue(QTcpSocket *sock, int delayMs, Step step, QByteArray bytes)
{
    sock_ = sock;
    queue_.push_back({delayMs, step, std::move(bytes)});
    if (!flushing_)
        Flush();
}

// Sends the queue in order; a delay holds everything behind it.
void Chaos::Flush()
{
    flushing_ = true;
    while (!queue_.empty()) {
        Pending &next = queue_.front();
        if (next.delayMs > 0) {
            // The delay is zeroed before the timer starts, or this entry would wait again at each
            // return. flushing_ stays true meanwhile, so Queue only appends.
            const int delay = next.delayMs;
            next.delayMs = 0;
            QTimer::singleShot(delay, this, [this, generation = generation_] {
                if (generation == generation_)
                    Flush();
            });
            return;
        }
        const Pending p = std::move(next);
        queue_.pop_front();
        if (!sock_)
            continue;
        switch (p.step) {
        case Step::Bytes:
            sock_->write(p.bytes);
            // abort() throws away unsent data, so a cut frame is pushed out before the step behind
            // it runs.
            sock_->flush();
            break;
        case Step::Close:
            sock_->disconnectFromHost();
            queue_.clear();
            break;
        case Step::Abort:
            sock_->abort();
            queue_.clear();
            break;
        }
    }
    flushing_ = false;
}
