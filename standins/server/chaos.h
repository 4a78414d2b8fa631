#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpSocket>

#include <cstdint>
#include <deque>
#include <random>

// A hostile link between the table and its client: once armed (after the
// login and the seating), it lets most frames through as they are and, at a
// seeded rate, sends one with random field values on its valid command or
// with a random command, splits a frame into pieces or single bytes,
// coalesces it with the next, cuts it and closes or resets the link, or
// falls silent for a few seconds. Every write keeps its order; what it did
// is told in News.
class Chaos : public QObject {
    Q_OBJECT
public:
    // One frame in `rate` is disturbed (at least 2).
    Chaos(std::uint32_t seed, int rate, QObject *parent = nullptr);

    void Arm() { armed_ = true; }
    bool Armed() const { return armed_; }

    // Writes one frame (or other bytes) to the client, perhaps disturbed.
    void Write(QTcpSocket *sock, const QByteArray &bytes);
    // A new link: what was held for the old one is dropped.
    void Forget();

    // The frames of a session's end are never disturbed: a random end would
    // only stop the run early.
    static bool EndsSession(int cmd);

signals:
    void News(const QString &line);

private:
    enum class Step { Bytes, Close, Abort };
    struct Pending {
        int delayMs = 0;
        Step step = Step::Bytes;
        QByteArray bytes;
    };

    void Queue(QTcpSocket *sock, int delayMs, Step step, QByteArray bytes = {});
    void Flush();
    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    QByteArray RandomFields(QByteArray frame);

    std::mt19937 rng_;
    int rate_;
    bool armed_ = false;
    bool flushing_ = false;
    int generation_ = 0;  // a delay of a forgotten link ends nothing
    QByteArray coalesced_;
    QPointer<QTcpSocket> sock_;
    std::deque<Pending> queue_;
};
