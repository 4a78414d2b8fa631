#include "client.h"
#include "link/command_line.h"
#include "link/frame_io.h"
#include "link/login_frame.h"
#include "platform/app.h"
#include "platform/tcp_client.h"
#include "table/picture_ids.h"
#include "window/control_setup.h"
#include "window/layout.h"
#include "window/main_form.h"

#include <QListWidget>
#include <QTimer>

namespace {
constexpr int kDirect = 0;
}

bool MainForm::Form_Load(const QString &commandLine)
{
    Client &c = client_;
    LinkState &l = c.link;
    General::ResetNetBuffers(c);

    // The window for the screen, then the pictures and the seats.
    WebBrowser2->hide();
    c.window.captionButtonsNormal = true;
    SizeToScreen(c.app.ScreenSize());
    P2PSocket1->hide();
    TimerShuffle->stop();
    LblShuffle->hide();
    ImgShuffle->hide();
    c.pics = Image_Resource::InitResourceIds(c.window.sx);
    NewGame::LayoutSeats(c);

    const std::optional<HallCommandLine> cl = ParseHallCommandLine(commandLine);
    if (!cl) {
        c.app.MessageBox(QStringLiteral("本游戏需从游戏大厅中启动！"), QStringLiteral("警告"));
        c.app.End();
        return false;
    }
    c.table.custom[0].UserName = cl->UserName;
    // Long place names get a smaller font to stay on the strip.
    if (c.window.SmallScreen())
        ControlSetup::SetFontSize(Location, 10);
    if (cl->PlaceText.size() > 10)
        ControlSetup::SetFontSize(Location, Location->font().pointSizeF() - 2);
    Location->setText(cl->PlaceText);
    l.serverHost = {cl->ServerHost, cl->ServerPort};
    l.hallTitle = cl->OwnCaptionMode ? cl->HallTitle : QStringLiteral("Tolvane");
    if (cl->OwnCaptionMode) {
        setWindowTitle(cl->OwnCaption);
        l.thinkTime = 15;
    }

    Sysmsg[0]->clear();
    Sysmsg[0]->addItem(QStringLiteral("正在连接服务器..."));
    l.loginFrame = wire::BuildLoginFrame(cl->UserName, cl->Password);

    if (cl->ConnectMode == kDirect) {
        Winsock1->Connect(l.serverHost.Host, l.serverHost.Port);
        TimerBong->start();
        l.loginTimer.Start();
    }

    show();
    NewGame::LayoutCentre(c);
    return true;
}
