#include "window/hover_tips.h"

#include "client.h"
#include "platform/video_viewer.h"
#include "results/props_bridge.h"
#include "table/countdown_clock.h"
#include "table/resource_pictures.h"
#include "window/design_geometry.h"
#include "window/main_form.h"
#include "window/player_card.h"
#include "window/popup_clearance.h"
#include "window/popup_place.h"
#include "window/table_sight.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>

namespace {

constexpr int kBankNormal = 450, kBankLit = 451;
using DesignGeometry::kTw;

// The pointer leaving the table window, for the player card.
class LeaveProbe : public QObject {
public:
    LeaveProbe(QObject *parent, Client &c) : QObject(parent), client_(c) {}

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Leave)
            PlayerCard::Hide(client_);
        return false;
    }

private:
    Client &client_;
};

} // namespace

namespace HoverTips {

void BankOff(Client &c)
{
    if (!c.window.bankHoverShown)
        return;
    c.window.bankHoverShown = false;
    Image_Resource::LoadResPicture(kBankNormal, "GIF", c.form->Bank);
}

} // namespace HoverTips

void MainForm::ConnectHoverTips()
{
    for (std::size_t i = 0; i < Tou.size(); ++i) {
        const int index = int(i);
        const auto forward = [this, index](Qt::MouseButtons b, QPointF at) {
            Tou_MouseMove(index, int(b), 0, float(at.x()), float(at.y()));
        };
        for (QLabel *w : {static_cast<QLabel *>(Tou[i]), static_cast<QLabel *>(Nid[i]),
                          static_cast<QLabel *>(Cash[i]), static_cast<QLabel *>(Level[i])})
            w->setMouseTracking(true);
        connect(Tou[i], &PictureImage::mouseMove, this, forward);
        connect(Nid[i], &TextLabel::mouseMove, this, forward);
        connect(Cash[i], &TextLabel::mouseMove, this, forward);
        connect(Level[i], &TextLabel::mouseMove, this, forward);
    }
    // The video component tells its own moves, in twips; a move over a
    // box is not the bare table's.
    for (int k = 1; k <= 3; ++k)
        connect(vshow[k], &platform::VideoViewer::MouseMove, this,
                [this, k](int Button, int Shift, float X, float Y) { vshow_MouseMove(k, Button, Shift, X, Y); });
    Proponeself->setMouseTracking(true);
    connect(Proponeself, &TextLabel::mouseMove, this, [this](Qt::MouseButtons b, QPointF at) {
        Proponeself_MouseMove(int(b), 0, float(at.x() * kTw), float(at.y() * kTw));
    });

    for (QLabel *w : {static_cast<QLabel *>(imgBeishu), static_cast<QLabel *>(lblDifen),
                      static_cast<QLabel *>(Imgwealth), static_cast<QLabel *>(lbwealth),
                      static_cast<QLabel *>(Bank), static_cast<QLabel *>(imgLocation)})
        w->setMouseTracking(true);
    connect(imgBeishu, &PictureImage::mouseMove, this, &MainForm::imgBeishu_MouseMove);
    connect(lblDifen, &TextLabel::mouseMove, this, &MainForm::imgBeishu_MouseMove);
    connect(Imgwealth, &PictureImage::mouseMove, this, &MainForm::Imgwealth_MouseMove);
    connect(lbwealth, &TextLabel::mouseMove, this, &MainForm::Imgwealth_MouseMove);
    connect(Bank, &PictureImage::mouseMove, this, &MainForm::Bank_MouseMove);
    // The lit picture says the pointer is on the button: it goes out as the
    // pointer leaves, wherever to (a table button, the hand, another window),
    // not only over the location strip or the bare table.
    connect(Bank, &PictureImage::mouseLeave, this, [this] { HoverTips::BankOff(client_); });
    connect(imgLocation, &PictureImage::mouseMove, this, &MainForm::imgLocation_MouseMove);

    // The card stands above every window on the screen, kept by no window
    // manager, so it goes once the player is done with the table: the
    // pointer leaves the table window (for another program's), or another
    // program takes the keyboard (the pointer may stay where it was).
    // A table button is no part of a player either, and the pointer may
    // come to one straight from a picture without crossing the bare table.
    installEventFilter(new LeaveProbe(this, client_));
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            PlayerCard::Hide(client_);
    });
    for (PictureImage *button : AnNiu)
        connect(button, &PictureImage::mouseMove, this, [this] { PlayerCard::Hide(client_); });
}

void MainForm::imgBeishu_MouseMove()
{
    if (client_.table.diceDouble == 0)
        return;
    const QString tip = QStringLiteral("骰子加倍 ×") + lblDifen->text();
    imgBeishu->setToolTip(tip);
    lblDifen->setToolTip(tip);
}

void MainForm::Imgwealth_MouseMove()
{
    if (client_.link.isWealthMutiple == 0)
        return;
    const QString tip = QStringLiteral("财富加倍 ×") + lbwealth->text();
    Imgwealth->setToolTip(tip);
    lbwealth->setToolTip(tip);
}

void MainForm::Bank_MouseMove()
{
    if (client_.window.bankHoverShown)
        return;
    Image_Resource::LoadResPicture(kBankLit, "GIF", Bank);
    client_.window.bankHoverShown = true;
}

void MainForm::imgLocation_MouseMove()
{
    HoverTips::BankOff(client_);
}

void MainForm::Tou_MouseMove(int Index, int, int, float, float)
{
    Client &c = client_;
    if (Index < 0 || Index > 3)
        return;
    const UserRecord &user = c.link.users[std::size_t(Index)];
    // A card on show stays as it is while the pointer stays with its
    // player; moved on to another player's portrait, name or coins, it
    // tells of that player, where his card stands. Over a hidden table
    // none shows.
    if (user.NickName.isEmpty() || TableSight::OutOfSight(c)
        || (PlayerCard::Shown(c) && c.window.cardSeat == Index))
        return;
    c.window.cardSeat = Index;
    Information &card = PlayerCard::Form(c);
    const QPointF at = PlayerCard::PlaceTw(c, Index);
    PopupPlace::MoveTw(&card, at.x(), at.y());
    // The own card stands over the left of the table, not over the hand.
    PopupPlace::ClearOfOwnHand(c, &card);
    card.Fill(user);
    card.show();
    card.raise();
    if (Time_Img->isVisible())
        General::KeepClockClear(c);
    // Nor over what the player opened: at the left of the small table the
    // own card lay over the settings' 确定 and 取消.
    PopupClearance::KeepClear(c, &card);
}

namespace {

// The plug-in's own card for position i when it runs, else the player card.
// A plug-in that shows no card of its own leaves the player card: the own
// camera frame lies over the own portrait, and the pointer there must open
// a card either way.
void CardOrPluginCard(Client &c, int i)
{
    if (c.results.Prop_GameDllState < 1) {
        c.form->Tou_MouseMove(i, 0, 0, 0, 0);
        return;
    }
    if (c.results.Prop_CardHover)
        return;
    c.results.Prop_CardHover = true;
    if (Mod_Prop::ShowQvVideo(c, i, true))
        c.results.Prop_CardSeat = i + 1;
    else
        c.form->Tou_MouseMove(i, 0, 0, 0, 0);
}

} // namespace

void MainForm::vshow_MouseMove(int Index, int, int, float X, float Y)
{
    Client &c = client_;
    if (Index < 1 || Index > 3)
        return;
    if (PlayerCard::Shown(c) || c.link.users[std::size_t(Index)].NickName.isEmpty())
        return;
    const QWidget *box = vshow[Index];
    if (!(X > 0 && Y > 0 && X / kTw < box->width() && Y / kTw < box->height()))
        return;
    CardOrPluginCard(c, Index);
}

void MainForm::Proponeself_MouseMove(int, int, float X, float Y)
{
    const QWidget *frame = Proponeself;
    if (!(X > 0 && Y > 0 && int(X / kTw) < frame->width() && int(Y / kTw) < frame->height()))
        return;
    CardOrPluginCard(client_, 0);
}
