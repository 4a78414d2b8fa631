#include "client.h"
#include "table/picture_ids.h"
#include "table/resource_pictures.h"
#include "window/control_setup.h"
#include "window/design_geometry.h"
#include "window/layout.h"
#include "window/main_form.h"
#include "window/stacking.h"
#include "window/text_fit.h"

#include <algorithm>

namespace DG = DesignGeometry;
using Stacking::BringToFront;

namespace NewGame {

void LayoutSeats(Client &c)
{
    MainForm &f = *c.form;
    WindowState &w = c.window;
    const double sx = w.sx;
    const double sy = w.sy;
    const bool small = w.SmallScreen();

    f.imgChuZheng[0]->hide();
    f.imgChuZheng[1]->hide();
    c.link.readyCountdownPending = -1;
    f.imgMa->hide();

    // The wild-tile panel keeps its size on both screens; the tile sits in
    // its well. Kept at its scaled place, the unscaled panel would reach 2
    // pixels past the right edge of the small table: it keeps inside.
    const double tableW = f.Pic1WidthTw() / DG::kTwipsPerPixel;
    DG::Move(f.LaiZi, std::min(932 * sx, tableW - DG::Width(f.LaiZi)), 92 * sy);
    DG::SetWidth(f.LZ_Image, 36);
    DG::SetHeight(f.LZ_Image, 56);
    DG::Move(f.LZ_Image, DG::Left(f.LaiZi) + 20, DG::Top(f.LaiZi) + 59);
    BringToFront(f.LZ_Image);
    f.LZ_Image->hide();

    // Portraits: the own one at the bottom left, the others along the top.
    DG::Move(f.Tou[0], 10 * sx, 668 * sy, 85 * sx, 90 * sy);
    for (std::size_t i = 1; i <= 3; ++i) {
        ControlSetup::CopyFromFirst(f.Tou[0], f.Tou[i]);
        DG::SetWidth(f.Tou[i], 70 * sx);
        DG::SetHeight(f.Tou[i], 62 * sy);
        f.Tou[i]->show();
    }
    const double touLeft[4] = {0, 7, 350, 693};
    for (std::size_t i = 1; i <= 3; ++i)
        DG::Move(f.Tou[i], touLeft[i] * sx, 15 * sy);

    // Video boxes of the three others: frame, strip beside it, viewer
    // inside it.
    const double kuangLeft[4] = {0, 0, 342, 685};
    for (int k = 1; k <= 3; ++k) {
        PictureImage *frame = f.ImgKuang[k];
        DG::Move(frame, kuangLeft[k] * sx, 3, 126 * sx, 105 * sy);
        frame->hide();
    }
    DG::SetWidth(f.PicLocal[0], 87 * sx);
    DG::SetHeight(f.PicLocal[0], 17 * sy);
    for (std::size_t k = 1; k <= 3; ++k) {
        DG::SetWidth(f.PicLocal[k], 145 * sx);
        DG::SetHeight(f.PicLocal[k], 17 * sy);
    }
    DG::Move(f.PicLocal[0], 9 * sx, 742 * sy);
    for (int k = 1; k <= 3; ++k) {
        PictureBox *strip = f.PicLocal[std::size_t(k)];
        DG::SetTop(strip, 88 * sy);
        DG::SetLeft(strip, DG::Left(f.ImgKuang[k]) + DG::Width(f.ImgKuang[k]));
    }
    for (PictureBox *strip : f.PicLocal)
        strip->hide();
    for (PictureImage *show : f.ImgShow)
        show->hide();

    for (int k = 1; k <= 3; ++k) {
        platform::VideoViewer *view = f.vshow[k];
        PictureImage *frame = f.ImgKuang[k];
        view->ViewOption1 = true;
        DG::SetTop(view, DG::Top(frame) + 5 * sy);
        DG::SetLeft(view, DG::Left(frame) + 5 * sx);
        DG::SetWidth(view, DG::Width(frame) - 10 * sx);
        DG::SetHeight(view, DG::Height(frame) - 10 * sy);
    }
    for (int k = 1; k <= 3; ++k)
        f.vshow[k]->hide();

    const double showLeft[4] = {0, 32, 380, 720};
    for (std::size_t i = 1; i <= 3; ++i)
        DG::Move(f.ImgShow[i], showLeft[i] * sx, 80 * sy, 16 * sx, 14 * sy);
    DG::Move(f.ImgShow[0], 104 * sx, 688 * sy);

    // Every strip icon gets the hand pointer; on the small screen they
    // shrink with the strips.
    for (std::size_t i = 1; i < f.ImCmd.size(); ++i) {
        if (f.ImCmd[0]->testAttribute(Qt::WA_SetCursor))
            f.ImCmd[i]->setCursor(f.ImCmd[0]->cursor());
        f.ImCmd[i]->setProperty("handPointer", f.ImCmd[0]->property("handPointer"));
    }
    if (small) {
        for (PictureImage *icon : f.ImCmd) {
            icon->SetStretch(true);
            const QRectF r = DG::Get(icon);
            DG::Move(icon, r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy);
        }
    }

    // The table buttons: their pictures size them.
    for (std::size_t i = 1; i <= 8; ++i) {
        ControlSetup::CopyFromFirst(f.AnNiu[0], f.AnNiu[i]);
        f.AnNiu[i]->show();
        BringToFront(f.AnNiu[i]);
    }
    for (std::size_t i = 0; i <= 8; ++i) {
        w.buttonPressed[i] = false;
        w.buttonHover[i] = false;
        DG::SetWidth(f.AnNiu[i], i == 0 ? 50 : 60);
        DG::SetHeight(f.AnNiu[i], 30);
        // Pair 3 (continue) takes the start button's place later.
        const std::size_t pair = i < 3 ? i : i + 1;
        Image_Resource::LoadResPicture(c.pics.buttonPicIds[2 * pair], "GIF", f.AnNiu[i]);
    }
    w.buttonPressed[2] = true;

    DG::Move(f.AnNiu[0], 573 * sx, 730 * sy);
    DG::Move(f.AnNiu[1], 648 * sx, 699 * sy);
    for (std::size_t i = 2; i <= 4; ++i)
        DG::Move(f.AnNiu[i], 70 * sx + DG::Left(f.AnNiu[i - 1]), DG::Top(f.AnNiu[i - 1]));
    DG::Move(f.AnNiu[5], DG::Left(f.AnNiu[1]), 32 * sy + DG::Top(f.AnNiu[1]));
    for (std::size_t i = 6; i <= 8; ++i)
        DG::Move(f.AnNiu[i], 70 * sx + DG::Left(f.AnNiu[i - 1]), DG::Top(f.AnNiu[i - 1]));

    // Names, gold and levels of the other seats.
    for (std::size_t i = 1; i <= 3; ++i) {
        ControlSetup::CopyFromFirst(f.Nid[0], f.Nid[i]);
        ControlSetup::CopyFromFirst(f.Cash[0], f.Cash[i]);
        ControlSetup::CopyFromFirst(f.Level[0], f.Level[i]);
        f.Nid[i]->show();
        f.Cash[i]->show();
        f.Level[i]->show();
        if (small) {
            ControlSetup::SetFontSize(f.Cash[i], 8);
            ControlSetup::SetFontSize(f.Level[i], 8);
            ControlSetup::SetFontSize(f.Level[0], 8);
        }
    }
    // The coins are what a coin player checks most, and a 9-point font
    // (8 on the small table) drew their digits 8 or 9 pixels tall: every
    // line of a player's information is at least as large as it reads,
    // digits and characters alike, whatever a name holds.
    for (const auto *labels : {&f.Nid, &f.Cash, &f.Level})
        for (TextLabel *label : *labels)
            label->setFont(TextFit::Readable(label->font()));
    c.link.namesArrived = false;
    LayoutPlayerInfo(c);

    // Ready marks keep their size, on the small table too. The others'
    // come while the hand's tiles still lie there (the table waits for the
    // own ready, or for the treasure boxes), so each stands where its seat
    // has nothing at the hand's end, at either scale: the left one below
    // that player's avatar, the top one below the right end of that
    // player's hand, clear of the treasure boxes' panel, the right one
    // beside that player's hand below its 出争 mark. At the design's places
    // they lay over the side players' hands and melds and over the 出争
    // marks. The own one comes only once the own ready has cleared the
    // table.
    for (std::size_t i = 1; i <= 3; ++i)
        ControlSetup::CopyFromFirst(f.OK[0], f.OK[i]);
    DG::Move(f.OK[0], 460 * sx, 630 * sy);
    DG::Move(f.OK[1], 58 * sx, 115 * sy);
    DG::Move(f.OK[2], 875 * sx, 174 * sy);
    DG::Move(f.OK[3], 957 * sx, 412 * sy);

    c.results.Prop_ExitPending = 0;
    c.results.Prop_ScoreState = 0;

    if (small) {
        DG::SetWidth(f.Bank, DG::Width(f.Bank) * sx);
        DG::SetHeight(f.Bank, DG::Height(f.Bank) * sy);
    }
    DG::Move(f.Bank, 699 * sx, 658 * sy);
    f.Bank->show();
    BringToFront(f.Bank);

    // The wild-tile animation and its backing disc share one box.
    DG::Move(f.uc_lianLai, 420 * sx, 270 * sy, 150 * sx, 150 * sy);
    DG::Move(f.img_lianLaiBack, 420 * sx, 270 * sy, 150 * sx, 150 * sy);
    f.uc_lianLai->SetAnimatedGIF({});
    f.uc_lianLai->hide();
}

void LayoutPlayerInfo(Client &c)
{
    MainForm &f = *c.form;
    const double sx = c.window.sx;
    const double sy = c.window.sy;

    DG::Move(f.Nid[0], 181 * sx, 700 * sy);
    DG::Move(f.Cash[0], 181 * sx, 724 * sy);
    DG::Move(f.Level[0], 181 * sx, 744 * sy);
    const double left[4] = {0, 165, 509, 852};
    for (std::size_t i = 1; i <= 3; ++i) {
        DG::Move(f.Nid[i], left[i] * sx, 15 * sy);
        DG::Move(f.Cash[i], left[i] * sx, 40 * sy);
        DG::Move(f.Level[i], left[i] * sx, 64 * sy);
    }
    DG::Move(f.Location, 760 * sx, 668 * sy);
    // The phrase buttons keep their box when the lit picture comes: at its
    // own size 常用语一 ran under 道具 on the small layout.
    // Each is as tall as its caption's letters at a readable size, up to
    // the step from one to the next: 13 pixels scaled to 10 cut the
    // letters' tops and feet on the small layout.
    double wordHeight = 13 * sy;
    for (PictureImage *word : {f.imgword1, f.imgword2}) {
        word->SetStretch(true);
        const QFont font = TextFit::LineFont(word->font(), word->Caption(), QSize(int(57 * sx), 0));
        wordHeight = std::max(wordHeight, std::min(16 * sy, TextFit::InkHeight(font, word->Caption()) + 2.0));
    }
    DG::Move(f.imgword1, 640 * sx, 659 * sy, 57 * sx, wordHeight);
    DG::Move(f.imgword2, 640 * sx, 675 * sy, 57 * sx, wordHeight);
    f.imgLocation->SetStretch(true);
    DG::Move(f.imgLocation, 632 * sx, 654 * sy, 394 * sx, 39 * sy);
}

} // namespace NewGame
