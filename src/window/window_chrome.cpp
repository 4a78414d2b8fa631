// The caption strip of the framed window: its two buttons with their
// hover and pressed pictures, the drag strip that moves the window, and
// the bare table's click that clears the pop-ups away.
#include "client.h"
#include "results/horse_notice.h"
#include "results/result_windows.h"
#include "window/design_geometry.h"
#include "window/main_form.h"
#include "window/popups.h"

#include <QMouseEvent>
#include <QMoveEvent>
#include <QWindow>

namespace {

using DesignGeometry::kTw;

int ButtonOf(Qt::MouseButton b) { return b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : b == Qt::MiddleButton ? 4 : 0; }

using CaptionButton = std::array<PictureImage *, 4>;
constexpr std::size_t kNormal = 1, kHover = 2, kPressed = 3;

void ShowPictureOf(CaptionButton &b, std::size_t picture)
{
    b[0]->setPixmap(b[picture]->pixmap());
    b[0]->setProperty("artKey", b[picture]->property("artKey"));
}

// The first caption button the pointer reaches lights up; the other stays
// as it is until the pointer has crossed the frame or the drag strip.
void Hover(Client &c, CaptionButton &b)
{
    if (!c.window.captionButtonsNormal)
        return;
    ShowPictureOf(b, kHover);
    c.window.captionButtonsNormal = false;
}

void BothNormal(Client &c, MainForm &f)
{
    if (c.window.captionButtonsNormal)
        return;
    c.window.captionButtonsNormal = true;
    ShowPictureOf(f.ImgClose, kNormal);
    ShowPictureOf(f.ImgMin, kNormal);
}

} // namespace

// The drag strip's mouse: a press starts the move, and where the window
// system does not move the window itself the strip's own moves carry it.
class DragStrip : public QObject {
public:
    explicit DragStrip(MainForm *form) : QObject(form), form_(form) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto *e = static_cast<QMouseEvent *>(event);
            form_->LbMove_MouseDown(ButtonOf(e->button()), 0, float(e->position().x()), float(e->position().y()));
            return true;
        }
        case QEvent::MouseMove: {
            const auto *e = static_cast<QMouseEvent *>(event);
            if (form_->dragging_ && (e->buttons() & Qt::LeftButton)) {
                const QPointF moved = (e->globalPosition() - form_->dragFrom_) * kTw;
                QRectF r = form_->WindowTw();
                r.moveTopLeft(form_->dragStartTw_ + moved);
                form_->SetWindowTw(r);
            } else {
                form_->dragging_ = false;
                form_->LbMove_MouseMove(int(e->buttons()), 0, float(e->position().x()), float(e->position().y()));
            }
            return true;
        }
        case QEvent::MouseButtonRelease:
            form_->dragging_ = false;
            return true;
        default:
            return false;
        }
    }

private:
    MainForm *form_;
};

void MainForm::ConnectChrome()
{
    setMouseTracking(true);
    LbMove->setMouseTracking(true);
    LbMove->installEventFilter(new DragStrip(this));
    const auto connectButton = [this](PictureImage *b, auto down, auto move, auto up, auto click) {
        b->setMouseTracking(true);
        connect(b, &PictureImage::mouseDown, this, [this, down](Qt::MouseButton button, QPointF at) {
            (this->*down)(0, ButtonOf(button), 0, float(at.x()), float(at.y()));
        });
        connect(b, &PictureImage::mouseMove, this, [this, move](Qt::MouseButtons buttons, QPointF at) {
            (this->*move)(0, int(buttons), 0, float(at.x()), float(at.y()));
        });
        connect(b, &PictureImage::mouseUp, this, [this, up](Qt::MouseButton button, QPointF at) {
            (this->*up)(0, ButtonOf(button), 0, float(at.x()), float(at.y()));
        });
        connect(b, &PictureImage::clicked, this, [this, click] { (this->*click)(0); });
    };
    connectButton(ImgClose[0], &MainForm::ImgClose_MouseDown, &MainForm::ImgClose_MouseMove,
                  &MainForm::ImgClose_MouseUp, &MainForm::ImgClose_Click);
    connectButton(ImgMin[0], &MainForm::ImgMin_MouseDown, &MainForm::ImgMin_MouseMove, &MainForm::ImgMin_MouseUp,
                  &MainForm::ImgMin_Click);
    connect(Pic1, &PictureBox::clicked, this, &MainForm::Pic1_Click);
}

void MainForm::ImgClose_MouseMove(int Index, int, int, float, float)
{
    if (Index == 0)
        Hover(client_, ImgClose);
}

void MainForm::ImgMin_MouseMove(int Index, int, int, float, float)
{
    if (Index == 0)
        Hover(client_, ImgMin);
}

void MainForm::ImgClose_MouseDown(int Index, int, int, float, float)
{
    if (Index == 0)
        ShowPictureOf(ImgClose, kPressed);
}

void MainForm::ImgMin_MouseDown(int Index, int, int, float, float)
{
    if (Index == 0)
        ShowPictureOf(ImgMin, kPressed);
}

void MainForm::ImgClose_MouseUp(int Index, int, int, float, float)
{
    if (Index == 0)
        ShowPictureOf(ImgClose, kHover);
}

void MainForm::ImgMin_MouseUp(int Index, int, int, float, float)
{
    if (Index == 0)
        ShowPictureOf(ImgMin, kHover);
}

// The caption's close is the exit button: it asks before anything is left.
void MainForm::ImgClose_Click(int Index)
{
    if (Index == 0)
        AnNiu_Click(8);
}

// The hide button's way (the hall goes down too), then the table window is
// minimised, whether or not that way already did it.
void MainForm::ImgMin_Click(int Index)
{
    if (Index != 0)
        return;
    AnNiu_Click(4);
    showMinimized();
}

void MainForm::LbMove_MouseMove(int, int, float, float)
{
    LbMove->unsetCursor();
    BothNormal(client_, *this);
}

void MainForm::Form_MouseMove(int, int, float, float)
{
    BothNormal(client_, *this);
}

void MainForm::mouseMoveEvent(QMouseEvent *e)
{
    Form_MouseMove(int(e->buttons()), 0, float(e->position().x()), float(e->position().y()));
}

void MainForm::LbMove_MouseDown(int Button, int, float X, float Y)
{
    if (Button != 1)
        return;
    // The chat log and the quick phrases would be left behind over the
    // old place.
    Forms::HideChatLog(client_);
    Forms::HidePhrases(client_);
    LbMove->setCursor(Qt::SizeAllCursor);
    if (QWindow *w = windowHandle(); w && w->startSystemMove())
        return;
    dragging_ = true;
    dragFrom_ = LbMove->mapToGlobal(QPointF(X, Y));
    dragStartTw_ = WindowTw().topLeft();
}

// A move by the window system (a drag of the strip) is the window's new
// place; the twips kept for it follow unless they already round to it.
void MainForm::moveEvent(QMoveEvent *e)
{
    QWidget::moveEvent(e);
    if (isWindow() && !(windowState() & Qt::WindowMinimized) &&
        QPointF(WindowTw().topLeft() / kTw).toPoint() != e->pos()) {
        windowTw_.moveTopLeft(QPointF(e->pos()) * kTw);
    }
}

// The windows that only show something go. The quit dialog stays: it
// waits for the player's answer, and a click beside it is no answer (the
// player clicks the table to have the keys there, and his Esc then brought
// back the dialog the click had just put away).
void MainForm::Pic1_Click()
{
    Client &c = client_;
    Forms::HideChatLog(c);
    Forms::HidePhrases(c);
    Forms::HideBoards(c);
    Forms::HideSettings(c);
    if (Forms::HorseNoticeLoaded(c))
        Forms::HorseNotice(c).hide();
}
