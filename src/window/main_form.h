#pragma once

#include <QWidget>

#include <array>

class QLabel;
class QListWidget;
class QTimer;
struct Client;

namespace platform {
class TcpClient;
}

// The table window. Its controls are public: the table model and the link
// code change them directly, the way the rest of the client expects.
class MainForm : public QWidget {
    Q_OBJECT
public:
    explicit MainForm(Client &client);
    ~MainForm() override;

    platform::TcpClient *Winsock1;
    QTimer *TimerBong;       // the 50 ms main tick
    QTimer *TimerKeepAlive;  // CMD_KEEPALIVE every 5 s while enabled

    std::array<QLabel *, 108> MJ_Image{};
    std::array<QLabel *, 9> AnNiu{};
    std::array<QListWidget *, 2> Sysmsg{};

    // Start-up from the hall's command line; false when the program ends.
    bool Form_Load(const QString &commandLine);

    // Event procedures.
    void TimerBong_Timer();
    void TimerKeepAlive_Timer();
    void Winsock1_DataArrival();
    void Winsock1_Close();

private:
    Client &client_;
};
