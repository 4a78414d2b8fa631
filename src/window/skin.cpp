#include "client.h"
#include "window/control_setup.h"
#include "window/design_geometry.h"
#include "window/main_form.h"
#include "window/stacking.h"
#include "window/window_art.h"

#include <QListWidget>

namespace DG = DesignGeometry;

void MainForm::PaintSkin()
{
    // Eight cuts of the 46 x 220 frame picture: corners copied as they
    // are, edges stretched between them, for the window's size now.
    const double W = windowTw_.width();
    const double H = windowTw_.height();
    skinCuts_ = {
        {{0, 0, 120, 300}, {0, 0, 120, 300}},
        {{120, 0, W - 240, 300}, {120, 0, 120, 300}},
        {{W - 120, 0, 120, 300}, {570, 0, 120, 300}},
        {{0, 300, 120, H - 420}, {0, 300, 120, 2880}},
        {{W - 120, 300, 120, H - 420}, {570, 300, 120, 2880}},
        {{0, H - 120, 120, 120}, {0, 3180, 120, 120}},
        {{120, H - 120, W - 240, 120}, {120, 3180, 120, 120}},
        {{W - 120, H - 120, 120, 120}, {570, 3180, 120, 120}},
    };
    ++paintSkinCalls_;
    skinPaintedForTw_ = QSizeF(W, H);
    update();

    if (!windowIcon().isNull()) {
        ImgIcon->SetStretch(true);
        ImgIcon->setPixmap(windowIcon().pixmap(16, 16));
        DG::Move(ImgIcon, 50, 50, 240, 240);
    }

    // A frameless window's inner width is its width.
    ImgClose[0]->setPixmap(ImgClose[1]->pixmap());
    ImgClose[0]->setProperty("artKey", ImgClose[1]->property("artKey"));
    DG::Move(ImgClose[0], W - DG::Width(ImgClose[0]) - 70, 25);
    Stacking::BringToFront(ImgClose[0]);

    ImgMin[0]->setPixmap(ImgMin[1]->pixmap());
    ImgMin[0]->setProperty("artKey", ImgMin[1]->property("artKey"));
    DG::Move(ImgMin[0], DG::Left(ImgClose[0]) - DG::Width(ImgMin[0]) - 30, 25);
    Stacking::BringToFront(ImgMin[0]);

    DG::Move(LbMove, 290, 0, DG::Left(ImgMin[0]) - 290, DG::Height(ImgClose[0]) + 50);
    DG::Move(lcaption, 300, 25);
    ControlSetup::SetForeColour(lcaption, Qt::white);
}

void MainForm::SizeToScreen(QSize screenPx)
{
    WindowState &w = client_.window;
    const double screenW = screenPx.width() * DG::kTwipsPerPixel;
    const double screenH = screenPx.height() * DG::kTwipsPerPixel;
    QRectF win = windowTw_;
    QRectF table = DG::Get(Pic1);

    // The framed window (the table with the frame round it) only where
    // the screen holds all of it; otherwise the window fills the screen in
    // that direction and the table fills the window.
    if (screenPx.height() > 768 && screenH >= 11940) {
        win = QRectF(win.left(), 0, win.width(), 11940);
        SetWindowTw(win);
        PaintSkin();
        table = QRectF(table.left(), 300, table.width(), win.height() - 420);
    } else {
        win = QRectF(win.left(), 0, win.width(), screenH);
        SetWindowTw(win);
        table = QRectF(table.left(), 0, table.width(), win.height());
    }
    DG::Set(Pic1, table);
    if (screenPx.width() > 1024 && screenW >= 15600) {
        win = QRectF(0, win.top(), 15600, win.height());
        SetWindowTw(win);
        PaintSkin();
        table = QRectF(120, table.top(), win.width() - 240, table.height());
    } else {
        win = QRectF(0, win.top(), screenW, win.height());
        SetWindowTw(win);
        table = QRectF(0, table.top(), win.width(), table.height());
    }
    DG::Set(Pic1, table);

    // A frame painted before the width was final would leave the caption
    // buttons outside the window: paint it again for the final size.
    if (paintSkinCalls_ > 0 && skinPaintedForTw_ != windowTw_.size())
        PaintSkin();

    if (screenPx.height() < 768 || screenPx.width() < 1024) {
        w.sx = 800.0 / 1024.0;
        w.sy = 600.0 / 768.0;
        if (Pic2->Picture().isNull())
            Pic2->SetPicture(WindowArt::Picture(Pic2->property("artKey").toString()));
        Pic1->SetPicture(Pic2->Picture());
        Pic1->setProperty("artKey", Pic2->property("artKey"));
        Stacking::SendToBack(Pic1);
        DG::Move(Host, 6, 192);
        DG::Move(Zhuang, 45, 192);
        for (QListWidget *line : Sysmsg) {
            QFont f = line->font();
            f.setPointSizeF(8);
            line->setFont(f);
        }
    } else {
        w.sx = 1.0;
        w.sy = 1.0;
    }
}
