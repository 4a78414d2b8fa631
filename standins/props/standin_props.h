#pragma once

#include "platform/props_plugin.h"

#include <QPointer>
#include <QString>

#include <array>
#include <cstdint>
#include <deque>
#include <utility>
#include <random>
#include <vector>

#include "bank_window.h"

// The stand-in props plug-in: frames from the server become tips, texts,
// whispers, key presses, card requests and packets back to the server; the
// server's score frame becomes the end-of-hand lines and prop gold; it
// draws its own treasure boxes. Deterministic for a given start argument.
//
// The start argument (the hall's PropInitArg): its low four bits choose a
// mode, the rest seeds the bank's contents.
class StandinProps : public platform::PropsPlugin {
public:
    enum Mode { WithBoxes = 0, WithoutBoxes = 1, RefuseStart = 2, RefusePlayers = 3 };

    // Actions of the server's CMD_PROP_44 frames (byte 16).
    enum Action { SayText = 0, ShowTip = 1, SendPacket = 2, Whisper = 3, PressKey = 4, ShowCard = 5 };

    StandinProps();
    ~StandinProps() override;

    bool Initdll(QString &userName, QString &password, const QString &caller, QWidget *window, const QString &key,
                 PropsPlugin *self, int &layout, int &initArg) override;
    bool GetBaoInfo(TreasureBoxLayout &layout) override;
    bool SetUserinfo(QString &nickName, QString &userName, std::uint8_t &seatMask, int &position, bool creditNonZero,
                     std::uint8_t &sex, QString &nameTag, QString &face) override;
    void ClearUser(int position) override;
    void Rec_MSG(Frame &frame) override;
    int CheckSendBuff() override;
    void GetSendBuff(QImage &picture, QString &text, Frame &packet, int &kind, std::vector<std::int32_t> &values,
                     std::array<std::int32_t, 5> &values2) override;
    int GetScoreInfo(std::array<QString, 4> &lines, std::array<double, 4> &gold,
                     std::array<std::array<QString, 4>, 2> &boxInfo) override;
    bool ShowQvVideo(int position, bool show, int spare) override;
    bool Ainit(const QString &fileName) override;
    void InitShowEnd() override;
    void FixBuffPos() override {}
    void InitShowNext(bool flag) override;
    void ShowGif(int, bool) override {}
    void InitExit(int &code) override;
    void rec_state(int kind, bool &flag, int position) override;
    void SetKeyDown(int &keyCode) override;
    void setbankstate(int state) override;
    void UpdataMyProp(bool) override {}

    // A plug-in gone wrong, from now on: it keeps its scores to itself
    // (every question for them finds them not ready), or it refuses every
    // player it is told of.
    void WithholdScores() { withholdScores_ = true; }
    void RefuseEveryPlayer() { refusePlayers_ = true; }

    // What tests look at.
    struct Message {
        int kind = -1;
        QString text;
        Frame packet{};
        std::vector<std::int32_t> values;
        std::array<std::int32_t, 5> values2{};
    };
    const std::deque<Message> &Outbox() const { return outbox_; }
    BankWindow *Bank() const { return bank_; }
    const std::vector<BankWindow::Item> &Items() const { return items_; }
    int Mode() const { return mode_; }
    int FramesTaken() const { return framesTaken_; }
    int LastExitCode() const { return lastExitCode_; }
    bool LinkUp() const { return linkUp_; }

private:
    void Queue(Message m);
    void OnEvent(const Frame &frame);
    void OnScore(const Frame &frame);
    QString Name(int position) const;
    // The table's layout factor, read from its window's width.
    double Scale() const;

    int mode_ = WithBoxes;
    int layout_ = 1;
    std::mt19937 rng_;
    QPointer<QWidget> window_;
    QPointer<BankWindow> bank_;
    // The player's props with their counts, made at the start; F2 to F6
    // use one of the rows.
    std::vector<BankWindow::Item> items_;
    std::deque<Message> outbox_;
    // Per screen position: nickname and seat mask as registered.
    std::array<QString, 4> names_;
    std::array<std::uint8_t, 4> masks_{};
    // The hand's prop gold per screen position once the score frame came;
    // the first question after it finds the lines still being made.
    std::array<double, 4> gold_{};
    bool scoreIn_ = false;
    int scoreAsks_ = 0;
    int framesTaken_ = 0;
    int lastExitCode_ = -1;
    bool linkUp_ = false;
    bool withholdScores_ = false;
    bool refusePlayers_ = false;
};
