#include "client.h"
#include "results/props_bridge.h"
#include "table/claims.h"
#include "table/hand_sort.h"
#include "table/reveal.h"
#include "table/resource_pictures.h"
#include "table/seat.h"
#include "table/server_moves.h"
#include "table/tile_images.h"
#include "table/tile_places.h"
#include "table/tile_moves.h"
#include "table/tiles.h"
#include "link/commands.h"
#include "link/frame_io.h"
#include "window/design_geometry.h"
#include "window/hover_tips.h"
#include "window/main_form.h"
#include "window/player_card.h"
#include "window/window_art.h"

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

namespace DG = DesignGeometry;
namespace TM = TileMoves;

namespace {

constexpr int kPointerDefault = 0;
constexpr int kPointerTile = 99;
constexpr int kRaise = TilePlaces::kOwnTileRaise;

// The pointer of a tile image changes only when it differs.
void SetPointer(QWidget *w, int pointer)
{
    if (w->property("mousePointer").toInt() == pointer)
        return;
    w->setProperty("mousePointer", pointer);
    if (pointer == kPointerTile)
        WindowArt::SetHandPointer(w);
    else
        w->unsetCursor();
}

int ButtonOf(Qt::MouseButton b) { return b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : b == Qt::MiddleButton ? 4 : 0; }

// The table area's own mouse moves and releases (over no image on it).
class TableAreaInput : public QObject {
public:
    TableAreaInput(MainForm *form) : QObject(form), form_(form) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseMove) {
            const auto *e = static_cast<QMouseEvent *>(event);
            form_->Pic1_MouseMove(int(e->buttons()), 0, float(e->position().x()), float(e->position().y()));
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const auto *e = static_cast<QMouseEvent *>(event);
            form_->Pic1_MouseUp(ButtonOf(e->button()), 0, float(e->position().x()), float(e->position().y()));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    MainForm *form_;
};

} // namespace

void MainForm::ConnectTableInput()
{
    if (property("tableInputConnected").toBool())
        return;
    setProperty("tableInputConnected", true);
    for (std::size_t i = 0; i < MJ_Image.size(); ++i) {
        PictureImage *tile = MJ_Image[i];
        if (!tile)
            continue;
        tile->setMouseTracking(true);
        const int index = int(i);
        connect(tile, &PictureImage::mouseDown, this, [this, index](Qt::MouseButton b, QPointF at) {
            MJ_Image_MouseDown(index, ButtonOf(b), 0, float(at.x()), float(at.y()));
        });
        connect(tile, &PictureImage::mouseMove, this, [this, index](Qt::MouseButtons b, QPointF at) {
            MJ_Image_MouseMove(index, int(b), 0, float(at.x()), float(at.y()));
        });
    }
    for (std::size_t i = 0; i < Operation.size(); ++i)
        connect(Operation[i], &PictureImage::clicked, this, [this, i] { Operation_Click(int(i)); });
    for (std::size_t i = 0; i < AnNiu.size(); ++i) {
        AnNiu[i]->setMouseTracking(true);
        connect(AnNiu[i], &PictureImage::clicked, this, [this, i] { AnNiu_Click(int(i)); });
        connect(AnNiu[i], &PictureImage::mouseMove, this, [this, i] { AnNiu_MouseMove(int(i)); });
        connect(AnNiu[i], &PictureImage::mouseLeave, this, [this, i] { AnNiu_MouseLeave(int(i)); });
    }
    connect(TimerShuffle, &QTimer::timeout, this, &MainForm::TimerShuffle_Timer);
    for (std::size_t i = 0; i < Gang.size(); ++i)
        connect(Gang[i], &PictureImage::clicked, this, [this, i] { Gang_Click(int(i)); });
    for (std::size_t i = 0; i < Chi.size(); ++i)
        connect(Chi[i], &PictureImage::clicked, this, [this, i] { Chi_Click(int(i)); });
    for (std::size_t i = 0; i < imgChuZheng.size(); ++i) {
        imgChuZheng[i]->setMouseTracking(true);
        connect(imgChuZheng[i], &PictureImage::clicked, this, [this, i] { imgChuZheng_Click(int(i)); });
        connect(imgChuZheng[i], &PictureImage::mouseMove, this, [this, i](Qt::MouseButtons b, QPointF at) {
            imgChuZheng_MouseMove(int(i), int(b), 0, float(at.x()), float(at.y()));
        });
    }
    Pic1->setMouseTracking(true);
    Pic1->installEventFilter(new TableAreaInput(this));
    connect(Bank, &PictureImage::clicked, this, &MainForm::Bank_Click);
    ConnectChatInput();
    for (std::size_t i = 0; i < ImgProp.size(); ++i)
        connect(ImgProp[i], &PictureImage::clicked, this, [this, i] { ImgProp_Click(int(i)); });
    connect(TimerProp, &QTimer::timeout, this, &MainForm::TimerProp_Timer);
    ConnectKeys();
    WatchForReturn();
}

namespace {

void IdleClaimButtons(Client &c)
{
    MainForm &f = *c.form;
    for (std::size_t j = 0; j < f.Operation.size(); ++j) {
        Image_Resource::LoadResPicture(c.pics.claimButtonPicIds[3 * j], "GIF", f.Operation[j]);
        f.Operation[j]->setEnabled(false);
    }
}

void HideClaimButtons(Client &c)
{
    for (PictureImage *b : c.form->Operation)
        b->hide();
}

void StopTurnCountdown(Client &c)
{
    c.link.turnTimer.Stop();
    // The clock on show counts the sheet's seconds to the next hand: it
    // stays, and so do its seconds.
    if (c.link.readyTimer.on)
        return;
    c.link.countdown = c.link.thinkTime;
    c.form->Number->hide();
    c.form->Time_Img->hide();
}

bool OwnTurn(const Client &c) { return (c.table.custom[POS_SELF].HandCount - 2) % 3 == 0; }

// The pass by the right button or the 过 button: outside the own turn the
// countdown stops; in the own turn it runs on, the player still discards.
// The player answered: the time-outs in a row start again from none.
void PassSteps(Client &c)
{
    c.window.timeoutnum = 0;
    HideClaimButtons(c);
    if (!OwnTurn(c))
        StopTurnCountdown(c);
    Operate::SendPass(c);
    IdleClaimButtons(c);
}

// Whether claim button i builds a request from the own hand. The kong
// button looks for kongs in the hand as its click will: sorted first when
// a concealed kong is offered.
bool ClaimBuilds(Client &c, int i)
{
    TableState &t = c.table;
    if (i == 1)
        return Operate::CanSendPeng(c, t.lastDiscardTile);
    if (i == 2) {
        if (t.offerMask & OP_ANGANG)
            Operate::SortHand(c, POS_SELF, t.custom[POS_SELF].HandCount);
        return Operate::HasKongs(c);
    }
    return true;
}

void HandSize(Client &c)
{
    c.table.TileW[0] = TM::Scaled(48, c.window.sx);
    c.table.TileH[0] = TM::Scaled(78, c.window.sy);
}

void DiscardTile(Client &c, int index)
{
    TableState &t = c.table;
    SeatRecord &own = t.custom[POS_SELF];
    t.turnState = TURN_HANDLING;
    t.offerPending = false;
    // The press answers the offer as a claim button does: the player is at
    // the table, so the time-outs in a row start again from none.
    c.window.timeoutnum = 0;
    StopTurnCountdown(c);
    Operate::SendPass(c);
    Operate::PutAwayClaimButtons(c);
    if (!OwnTurn(c))
        return;
    const int k = General::FindHandSlot(own, index);
    if (k < 0)
        return;
    wire::InfoRecord rec;
    rec.Cmd = CMD_DISCARD;
    rec.Seat = own.Seat;
    rec.value[3] = std::int16_t(General::DiscardWireValue(own.Slot[std::size_t(k)].Tile));
    General::SendCommand(c, rec);
    Operate::DiscardFromHand(c, k);
}

void RestoreChuZhengHover(Client &c)
{
    for (std::size_t i = 0; i < 2; ++i)
        if (c.link.chuZhengHover[i]) {
            c.link.chuZhengHover[i] = false;
            Image_Resource::LoadResPicture(880 + int(i), "GIF", c.form->imgChuZheng[i]);
        }
}

} // namespace

void MainForm::MJ_Image_MouseDown(int Index, int Button, int, float, float)
{
    Client &c = client_;
    if (c.table.turnState == TURN_TIMED_OUT || !c.link.loggedIn)
        return;
    const bool own = Operate::IsOwnHandTile(c, Index);
    // Once the hand is over a press on the hand laid down discards nothing.
    if (own && c.table.offerPending && c.table.inHand)
        DiscardTile(c, Index);
    else if (!Operation[4]->isHidden() && Button == 2 && !own)
        PassSteps(c);
    Operate::RevealAfterWin(c, Index);
}

void MainForm::MJ_Image_MouseMove(int Index, int, int, float, float)
{
    Client &c = client_;
    if (Index < 0 || Index >= int(MJ_Image.size()))
        return;
    RestoreChuZhengHover(c);
    PictureImage *tile = MJ_Image[std::size_t(Index)];
    const SeatRecord &own = c.table.custom[POS_SELF];
    const double top = DG::Top(tile);
    const double handY = own.HandY;
    if (top < handY - kRaise || c.link.onlookerMode || !c.window.buttonPressed[2] ||
        !Operate::IsOwnHandTile(c, Index)) {
        SetPointer(tile, kPointerDefault);
        return;
    }
    SetPointer(tile, kPointerTile);
    if (top != handY)
        return;
    for (int k = own.HandStart; k < own.HandStart + own.HandCount && k < SeatRecord::kSlots; ++k) {
        const int image = own.Slot[std::size_t(k)].ImgIndex;
        if (TM::IsImage(image) && TM::Top(c, image) == handY - kRaise)
            TM::MoveTo(c, image, TM::Left(c, image), handY);
    }
    DG::SetTop(tile, handY - kRaise);
}

void MainForm::Pic1_MouseMove(int, int, float X, float Y)
{
    Client &c = client_;
    RestoreChuZhengHover(c);
    for (std::size_t i = 0; i < c.window.buttonHover.size(); ++i)
        AnNiu_MouseLeave(int(i));
    if (c.window.buttonPressed[2] && !c.link.onlookerMode) {
        const SeatRecord &own = c.table.custom[POS_SELF];
        // The visit stays inside the slots; the hand itself is not touched.
        const int end = std::min<int>(own.HandStart + own.HandCount, SeatRecord::kSlots);
        for (int k = std::max<int>(own.HandStart, 0); k < end; ++k) {
            const int image = own.Slot[std::size_t(k)].ImgIndex;
            if (!TM::IsImage(image) || TM::Top(c, image) != own.HandY - kRaise)
                continue;
            const double l = TM::Left(c, image), t = TM::Top(c, image);
            const double w = TM::Width(c, image), h = TM::Height(c, image);
            const bool inside = l < X && X < l + w && t < Y && Y < t + h + kRaise;
            if (!inside) {
                TM::MoveTo(c, image, l, own.HandY);
                break;
            }
        }
    }
    PlayerCard::Hide(c);
    HoverTips::BankOff(c);
    c.results.Prop_CardHover = false;
    if (c.results.Prop_CardSeat >= 1 && c.results.Prop_CardSeat <= 4) {
        Mod_Prop::ShowQvVideo(c, c.results.Prop_CardSeat - 1, false);
        c.results.Prop_CardSeat = 0;
    }
    if (c.video.cameraOn && !Tiplbl->isHidden())
        Tiplbl->hide();
}

void MainForm::Pic1_MouseUp(int Button, int, float, float)
{
    Client &c = client_;
    if (!c.link.loggedIn || Button != 2 || Operation[4]->isHidden() || c.table.turnState > TURN_WAITING)
        return;
    c.table.turnState = TURN_HANDLING;
    PassSteps(c);
    c.table.turnState = TURN_ANSWERED;
}

void MainForm::Operation_Click(int Index)
{
    Client &c = client_;
    TableState &t = c.table;
    if (Index < 0 || Index >= int(Operation.size()))
        return;
    if (t.operationState[std::size_t(Index)] < 2 || !c.link.loggedIn || t.turnState > TURN_WAITING)
        return;
    if (!ClaimBuilds(c, Index)) {
        // The hand cannot make this claim: the click leaves the offer as it
        // stands, its other buttons and its countdown, so that the player
        // (or, at zero, the automatic play) still answers it. Only this
        // button goes idle.
        t.operationState[std::size_t(Index)] = 0;
        Image_Resource::LoadResPicture(c.pics.claimButtonPicIds[std::size_t(3 * Index)], "GIF",
                                       Operation[std::size_t(Index)]);
        Operation[std::size_t(Index)]->setEnabled(false);
        return;
    }
    t.turnState = TURN_HANDLING;
    t.operationState.fill(0);
    Image_Resource::LoadResPicture(c.pics.claimButtonPicIds[std::size_t(3 * Index)], "GIF", Operation[std::size_t(Index)]);
    Operation[std::size_t(Index)]->setEnabled(false);
    if (Index < 4)
        StopTurnCountdown(c);
    HandSize(c);
    switch (Index) {
    case 1:
        c.window.timeoutnum = 0;
        t.offerPending = false;
        HideClaimButtons(c);
        Operate::SendPeng(c, t.lastDiscardTile);
        break;
    case 2:
        c.window.timeoutnum = 0;
        t.offerPending = false;
        for (int i : {0, 1, 3, 4})
            Operation[std::size_t(i)]->hide();
        if (t.offerMask & OP_ANGANG)
            Operate::SortHand(c, POS_SELF, t.custom[POS_SELF].HandCount);
        Operate::OfferKongs(c);
        break;
    case 3:
        c.window.timeoutnum = 0;
        t.offerPending = false;
        Operate::SendWin(c);
        HideClaimButtons(c);
        break;
    case 4:
        c.window.timeoutnum = 0;
        HideClaimButtons(c);
        if (!OwnTurn(c))
            StopTurnCountdown(c);
        Operate::SendPass(c);
        break;
    default: break;  // the chow has no input
    }
    IdleClaimButtons(c);
    t.turnState = TURN_ANSWERED;
}

void MainForm::Gang_Click(int Index)
{
    Client &c = client_;
    if (c.table.turnState == TURN_TIMED_OUT || !c.link.loggedIn)
        return;
    if (!Operate::CanSendKongChoice(c, Index)) {
        // A choice whose tiles make no kong request goes; the others, and
        // the countdown that ends in the automatic play, stay.
        if (Index >= 0 && Index < int(Gang.size())) {
            Gang[std::size_t(Index)]->setEnabled(false);
            Gang[std::size_t(Index)]->hide();
        }
        return;
    }
    c.link.turnTimer.Stop();  // the digits stay shown, frozen
    for (std::size_t j = 0; j < Gang.size(); ++j) {
        Gang[j]->setEnabled(false);
        Gang[j]->hide();
        Operation[j]->hide();
    }
    Operate::SendKongChoice(c, Index);
}

// The client sends no chow: the chow panel is never shown.
void MainForm::Chi_Click(int) {}
