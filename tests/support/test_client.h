#pragma once

#include "client.h"
#include "link/frame.h"
#include "platform/app.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/hall.h"
#include "platform/props_plugin.h"
#include "platform/sound_buffer.h"

#include <QPointer>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <array>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <utility>
#include <string>
#include <vector>

// A clock that only moves when the test says so: by hand, by a step on each
// reading, or by a deliberate pause (which then costs no real time).
class FakeClock final : public platform::Clock {
public:
    double SecondsSinceMidnight() const override
    {
        const double t = now;
        now += stepPerRead;
        if (now >= 86400.0)
            now -= 86400.0;
        return t;
    }
    void Sleep(int milliseconds) override
    {
        slept.push_back(milliseconds);
        now += milliseconds / 1000.0;
    }
    // A clock that moves on each reading needs no real time to pass in an
    // event-loop wait: the wait reads it again after one round of events.
    int WaitSliceMs(int remaining) const override
    {
        return stepPerRead > 0 ? 0 : platform::Clock::WaitSliceMs(remaining);
    }

    mutable double now = 36000.0;
    double stepPerRead = 0.0;
    std::vector<int> slept;
};

// Records message boxes and the end of the program instead of exiting.
class AppRecorder final : public platform::App {
public:
    void MessageBox(const QString &text, const QString &title) override
    {
        boxes.push_back({text, title});
    }
    void End() override { ++ends; }
    bool Ended() const override { return ends > 0; }
    // Why a campaign's run stopped when the client ended: the box it
    // showed last, as the player would have read it.
    std::string EndedWhy() const
    {
        return "the client ended: " + (boxes.empty() ? std::string("no box") : boxes.front().first.toStdString());
    }
    QSize ScreenSize() const override { return screen; }
    platform::InstanceCheck CheckInstance() override { return instance; }
    QString ProgramDir() const override { return folder.path(); }
    bool OpenInBrowser(const QUrl &page) override
    {
        opened.push_back(page);
        return browser;
    }

    std::vector<std::pair<QString, QString>> boxes;
    std::vector<QUrl> opened;  // pages handed to the system's browser
    bool browser = true;  // the system has a browser to hand pages to
    platform::InstanceCheck instance;  // the only instance unless a test says otherwise
    QTemporaryDir folder;  // the program's folder, fresh for each client
    QSize screen{1024, 768};  // the screen the table window is laid out for
    int ends = 0;
};

// A hall window that exists (or not) and remembers what it was told.
class HallRecorder final : public platform::Hall {
public:
    bool Find(const QString &) override { return present; }
    void Post(const QString &, std::uint32_t msg) override { posted.push_back(msg); }
    void Restore(const QString &) override { ++restored; }
    void Minimize(const QString &) override { ++minimized; }
    void SetReceiver(std::function<void(std::uint32_t)> r) override { receiver = std::move(r); }

    bool present = true;
    std::vector<std::uint32_t> posted;
    int restored = 0;
    int minimized = 0;
    std::function<void(std::uint32_t)> receiver;
};

// A plug-in that records what the client tells it and hands out what the
// test queues.
class PluginRecorder final : public platform::PropsPlugin {
public:
    struct Message {
        int kind = -1;
        QString text;
        Frame packet{};
        std::vector<std::int32_t> values;
        std::array<std::int32_t, 5> values2{};
    };

    bool Initdll(QString &, QString &, const QString &, QWidget *, const QString &, PropsPlugin *, int &,
                 int &) override
    {
        return startAnswer;
    }
    bool GetBaoInfo(TreasureBoxLayout &) override { return boxes; }
    bool SetUserinfo(QString &nickName, QString &, std::uint8_t &, int &position, bool, std::uint8_t &, QString &,
                     QString &) override
    {
        players.push_back({position, nickName});
        return playerAnswer;
    }
    void ClearUser(int position) override { cleared.push_back(position); }
    void Rec_MSG(std::array<std::uint8_t, 272> &frame) override { frames.push_back(frame); }
    int CheckSendBuff() override { return int(outbox.size()); }
    void GetSendBuff(QImage &, QString &text, Frame &packet, int &kind, std::vector<std::int32_t> &values,
                     std::array<std::int32_t, 5> &values2) override
    {
        ++fetched;
        if (onFetch)
            onFetch();
        if (outbox.empty())
            return;
        Message m = outbox.front();
        outbox.erase(outbox.begin());
        kind = m.kind;
        text = m.text;
        packet = m.packet;
        values = m.values;
        values2 = m.values2;
    }
    int GetScoreInfo(std::array<QString, 4> &lines, std::array<double, 4> &gold,
                     std::array<std::array<QString, 4>, 2> &boxInfo) override
    {
        ++scoreAsks;
        if (scoreAsks < scoreReadyAt)
            return 0;
        lines = scoreLines;
        gold = scoreGold;
        boxInfo = scoreBoxes;
        return 1;
    }
    bool ShowQvVideo(int position, bool show, int) override
    {
        cardRequests.push_back({position, show});
        return show && showsCards;
    }
    bool Ainit(const QString &) override { return true; }
    void InitShowEnd() override { ++showEnds; }
    void FixBuffPos() override { ++fixBuffPos; }
    void InitShowNext(bool flag) override { showNext.push_back(flag); }
    void ShowGif(int kind, bool show) override { gifs.push_back({kind, show}); }
    void InitExit(int &code) override { exitCodes.push_back(code); }
    void rec_state(int kind, bool &flag, int position) override { states.push_back({kind, flag, position}); }
    void SetKeyDown(int &keyCode) override
    {
        keys.push_back(keyCode);
        if (keyAnswer)
            keyCode = keyAnswer;
    }
    void setbankstate(int state) override { bankStates.push_back(state); }
    void UpdataMyProp(bool) override {}

    struct State {
        int kind;
        bool flag;
        int position;
        bool operator==(const State &) const = default;
    };
    std::vector<wire::Frame> frames;
    std::vector<int> keys;
    std::vector<int> bankStates;
    std::vector<std::pair<int, bool>> gifs;
    std::vector<std::pair<int, bool>> cardRequests;  // ShowQvVideo: position, show
    bool showsCards = false;  // whether the plug-in shows a card of its own
    std::vector<bool> showNext;
    int keyAnswer = 0;  // when set, the code the plug-in hands back for a key
    bool startAnswer = true, boxes = false, playerAnswer = true;
    std::vector<std::pair<int, QString>> players;
    std::vector<int> cleared;
    std::vector<Message> outbox;
    int fetched = 0;
    std::function<void()> onFetch;
    int scoreAsks = 0, scoreReadyAt = 1;
    std::array<QString, 4> scoreLines;
    std::array<double, 4> scoreGold{};
    std::array<std::array<QString, 4>, 2> scoreBoxes;  // treasure-box names and prize lines
    int showEnds = 0;
    int fixBuffPos = 0;
    std::vector<int> exitCodes;
    std::vector<State> states;
};

// A fresh client with recording services.
struct TestClient {
    FakeClock clock;
    AppRecorder app;
    HallRecorder hall;
    platform::RecordingSoundSystem sound;
    std::unique_ptr<Client> client;

    TestClient();
    Client &c() { return *client; }

    // One tick of the main timer, with the timer itself kept stopped so that
    // only the test decides when the next tick runs.
    void Tick(int n = 1);

    // Plays `stream` as the server's bytes arriving in pieces of `chunk`
    // bytes, three ticks after each, then drains whole frames still in the
    // ring (bounded: a held departure never leaves it). Stops as soon as the
    // program ends.
    void PlayStream(std::span<const std::uint8_t> stream, std::size_t chunk);

    // For a client that serves many runs (the fuzz targets): MarkStart notes
    // the windows and objects the client has now; ResetToStart deletes every
    // one made since, gives each subsystem a fresh state, puts the table's
    // sprites and controls back as a new hand finds them and stops the
    // timers. Pop-ups made on first use therefore go with the run that made
    // them instead of piling up under the table window. The program's folder
    // gets back the files it had, as they were, and loses the ones made since;
    // the services forget what they recorded.
    void MarkStart();
    void ResetToStart();

private:
    void RestoreProgramFolder();

    std::vector<QPointer<QObject>> startObjects_;
    std::map<QString, QByteArray> startFiles_;  // path in the program's folder -> content
    QStringList startDirs_;  // the folders directly in it
};

// A frame built byte by byte, the way the server puts it on the wire.
struct RawFrame {
    wire::Frame bytes{};
    RawFrame &Set(int at, std::initializer_list<int> values);
    RawFrame &Cmd(int cmd) { return Set(3, {cmd}); }
    RawFrame &Key(int hi, int lo) { return Set(260, {hi, lo}); }
};

// Puts frames on the receive ring as if they had arrived.
void Arrive(Client &c, const std::vector<wire::Frame> &frames);
