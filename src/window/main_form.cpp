#include "window/main_form.h"

#include "platform/tcp_client.h"

#include <QLabel>
#include <QListWidget>
#include <QTimer>

MainForm::MainForm(Client &client)
    : Winsock1(new platform::TcpClient(this)),
      TimerBong(new QTimer(this)),
      TimerKeepAlive(new QTimer(this)),
      client_(client)
{
    TimerBong->setInterval(50);
    TimerKeepAlive->setInterval(5000);
    connect(TimerBong, &QTimer::timeout, this, &MainForm::TimerBong_Timer);
    connect(TimerKeepAlive, &QTimer::timeout, this, &MainForm::TimerKeepAlive_Timer);
    connect(Winsock1, &platform::TcpClient::DataArrival, this, &MainForm::Winsock1_DataArrival);
    connect(Winsock1, &platform::TcpClient::Closed, this, &MainForm::Winsock1_Close);

    for (auto &img : MJ_Image) {
        img = new QLabel(this);
        img->setScaledContents(true);
        img->hide();
    }
    for (auto &button : AnNiu)
        button = new QLabel(this);
    for (int i = 0; i < int(Sysmsg.size()); ++i) {
        auto *line = new QListWidget(this);
        line->setGeometry(8, 8 + 24 * i, 600, 24);
        line->setFrameShape(QFrame::NoFrame);
        line->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        Sysmsg[std::size_t(i)] = line;
    }
}

MainForm::~MainForm() = default;
