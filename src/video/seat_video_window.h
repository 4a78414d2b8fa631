#pragma once

#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <array>

class PictureImage;
class QMouseEvent;
struct Client;

namespace platform {
class VideoViewer;
}

// A seat's own video window (frm_Local for screen position 0, frm_Remote1
// to frm_Remote3 for positions 1 to 3): a borderless window beside the
// table that shows the seat's video larger than its box, in three sizes.
// The four are one design and differ only by the seat.
//
// Units: the window's place and size, and the places of its view and
// buttons, are twips; the window keeps them as doubles so that its width
// tells its size exactly (the window system keeps only whole pixels).
class SeatVideoWindow : public QWidget {
    Q_OBJECT
public:
    enum Size { Small = 0, Medium = 1, Big = 2, NoSize = -1 };

    SeatVideoWindow(Client &client, int seat, QWidget *owner = nullptr);

    int Seat() const { return seat_; }
    int skinOffset = 0;

    platform::VideoViewer *vshow = nullptr;
    std::array<PictureImage *, 3> ImgCmd{};  // 0 close, 1 enlarge, 2 shrink

    // The load step: medium size and skin, the view, the buttons. It does
    // not place the window.
    void Form_Load();
    // A press of the left button on the window's own surface drags it.
    void Form_MouseDown(int Button, int Shift, float X, float Y);
    // 0 close (unload), 1 enlarge, 2 shrink; other values do nothing.
    void ImgCmd_Click(int Index);

    // The size the width tells, or NoSize.
    Size CurrentSize() const;

    QRectF GeometryTw() const { return geomTw_; }
    void MoveTw(double leftTw, double topTw);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    void SetWidthTw(double w);
    void SetHeightTw(double h);
    void SetLeftTw(double l);
    void SetTopTw(double t);
    void Apply();
    void LoadSkin(int index);
    void ResizeTo(Size size, bool enlarging);

    Client &client_;
    int seat_;
    QRectF geomTw_;
    // A drag the window system does not carry out itself.
    bool dragging_ = false;
    QPointF pressedAt_;  // on the screen
    QPointF dragFrom_;
    QPointF dragStartTw_;
};

namespace VideoBoxes {
// The seat window of screen position k (0 to 3), loaded when it is not.
SeatVideoWindow &SeatWindow(Client &c, int k);
// The seat window when it is loaded, else nothing.
SeatVideoWindow *LoadedSeatWindow(const Client &c, int k);
// Unloads the seat window when it is loaded.
void UnloadSeatWindow(Client &c, int k);
} // namespace VideoBoxes
