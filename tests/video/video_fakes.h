/*
 * Both fakes turn the control calls made on them into text lines in call order, so a test can
 * compare a whole sequence with one string list. The relay also keeps a name and a state per slot,
 * which connecting and dropping change and the queries read back. Queries and picture reads leave
 * no line.
 */
#pragma once

// The video component as the tests see it: a relay client that records
// the calls made on it (its slots set by the test), and a camera source
// that records its use and can be missing.
#include "platform/camera_source.h"
#include "platform/p2p_socket.h"
#include "platform/test_pattern.h"

#include <QStringList>

#include <array>

class RecordingRelay final : public platform::P2PSocket {
public:
    using P2PSocket::P2PSocket;
    void Login(const QString &userName) override
    {
        calls << QStringLiteral("Login %1 %2:%3 x%4").arg(userName, RelayHost).arg(RelayPort).arg(UserCount);
    }
    void Logout() override { calls << QStringLiteral("Logout"); }
    void ConnectPeer(int slot, const QString &peer) override
    {
        calls << QStringLiteral("ConnectPeer %1 %2").arg(slot).arg(peer);
        user[std::size_t(slot)] = peer;
        // The tests treat 5 as not yet linked; nothing here moves it on, so a test sets 10 or 15
        // itself.
        state[std::size_t(slot)] = 5;
    }
    void DropPeer(int slot) override
    {
        calls << QStringLiteral("DropPeer %1").arg(slot);
        user[std::size_t(slot)].clear();
        state[std::size_t(slot)] = 0;
    }
    // Slots outside 1 to 3 read as 0, the same as a dropped slot.
    int SlotState(int slot) const override { return slot >= 1 && slot <= 3 ? state[std::size_t(slot)] : 0; }
    QString UserID(int slot) const override { return slot >= 1 && slot <= 3 ? user[std::size_t(slot)] : QString(); }
    void SendFormat(int slot, int format) override { calls << QStringLiteral("SendFormat %1 %2").arg(slot).arg(format); }
    void SendSize(int slot, int size) override { calls << QStringLiteral("SendSize %1 %2").arg(slot).arg(size); }
    void SendFrame(int slot, const QByteArray &frame) override
    {
        calls << QStringLiteral("SendFrame %1 %2").arg(slot).arg(QString::fromLatin1(frame));
    }

    QStringList calls;
    std::array<int, 4> state{};
    std::array<QString, 4> user{};
};

class RecordingCamera final : public platform::CameraSource {
public:
    explicit RecordingCamera(QStringList &log, bool present = true) : log_(log), present_(present) {}
    bool Open() override
    {
        // Logged before the result, so a missing camera still leaves its "Open".
        log_ << QStringLiteral("Open");
        return present_;
    }
    bool Start() override
    {
        log_ << QStringLiteral("Start");
        return present_;
    }
    void Stop() override { log_ << QStringLiteral("Stop"); }
    void Close() override { log_ << QStringLiteral("Close"); }
    // Unlogged, so capture ticks do not disturb the expected start and stop lines.
    QImage Latest() override { return TestPattern::Picture(QStringLiteral("REC"), step_++); }

private:
    QStringList &log_;
    bool present_;
    int step_ = 0;
};
