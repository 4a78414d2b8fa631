#include "client.h"
#include "table/picture_ids.h"
#include "table/resource_pictures.h"
#include "table/tile_places.h"
#include "window/control_setup.h"
#include "window/design_geometry.h"
#include "window/layout.h"
#include "window/main_form.h"
#include "window/stacking.h"

#include <QLineEdit>
#include <QListWidget>

namespace DG = DesignGeometry;
using Stacking::BringToFront;

namespace NewGame {

void LayoutCentre(Client &c)
{
    MainForm &f = *c.form;
    const double sx = c.window.sx;
    const double sy = c.window.sy;
    const bool small = c.window.SmallScreen();

    // The compass stands at the left edge, under the left player's claim
    // bubble, clear of the walls, hands and multiplier displays: in the
    // centre it would lie over the discard that a claim offer is about,
    // and beside the bubble the claim word would lie over it.
    f.ZhiNan->hide();
    DG::Move(f.ZhiNan, 4 * sx, 430 * sy, 77 * sx, 77 * sy);

    // The countdown sits under the wild-tile panel.
    DG::SetWidth(f.Time_Img, 81 * sx);
    DG::SetHeight(f.Time_Img, 38 * sy);
    DG::SetLeft(f.Time_Img, DG::Left(f.LaiZi) - 10 * sx);
    DG::SetTop(f.Time_Img, DG::Top(f.LaiZi) + DG::Height(f.LaiZi) + 20 * sy);
    DG::SetWidth(f.Number, 24 * sx);
    DG::SetHeight(f.Number, 24 * sy);
    DG::SetLeft(f.Number, DG::Left(f.Time_Img) + 48 * sx);
    DG::SetTop(f.Number, DG::Top(f.Time_Img) + 5 * sy);
    if (small) {
        DG::SetLeft(f.Time_Img, DG::Left(f.LaiZi));
        ControlSetup::SetFontSize(f.Number, 12);
        DG::SetLeft(f.Number, DG::Left(f.Time_Img) + 48 * sx + 2);
    }
    // The digits' box reaches to the clock plaque's right edge: 24 pixels
    // wide it cut both digits of an offer's 30 seconds.
    DG::SetWidth(f.Number, DG::Left(f.Time_Img) + DG::Width(f.Time_Img) - DG::Left(f.Number) - 2 * sx);

    // Claim buttons in a row, each picture drawn to the layout's size: a
    // picture that set its own size kept the large table's on the small.
    DG::Move(f.Operation[0], 358 * sx, 461 * sy);
    for (std::size_t i = 1; i < f.Operation.size(); ++i)
        ControlSetup::CopyFromFirst(f.Operation[0], f.Operation[i]);
    for (std::size_t i = 0; i < f.Operation.size(); ++i) {
        PictureImage *button = f.Operation[i];
        button->SetStretch(true);
        DG::SetWidth(button, 50 * sx);
        DG::SetHeight(button, 71 * sy);
        Image_Resource::LoadResPicture(c.pics.claimButtonPicIds[3 * i], "GIF", button);
        if (i > 0) {
            DG::SetTop(button, DG::Top(f.Operation[0]));
            DG::SetLeft(button, DG::Left(f.Operation[i - 1]) + DG::Width(f.Operation[0]));
        }
        button->setEnabled(false);
        button->hide();
    }

    f.imgChuZheng[0]->hide();
    f.imgChuZheng[1]->hide();
    // The 出争 answers at the layout's size, ending above the own hand
    // even when a tile of it is raised: at 540 they lay over its top.
    const double answerTop = TilePlaces::kHandAnchor[0][1] * sy - TilePlaces::kOwnTileRaise - 2 - 38 * sy;
    for (PictureImage *answer : f.imgChuZheng)
        answer->SetStretch(true);
    DG::Move(f.imgChuZheng[1], 400 * sx, answerTop, 66 * sx, 38 * sy);
    DG::Move(f.imgChuZheng[0], DG::Left(f.imgChuZheng[1]) + 162 * sx, DG::Top(f.imgChuZheng[1]), 66 * sx, 38 * sy);

    DG::Move(f.imgMa, 450 * sx, 320 * sy);
    f.imgMa->hide();

    for (std::size_t i = 1; i < f.MJ_Image.size(); ++i) {
        ControlSetup::CopyFromFirst(f.MJ_Image[0], f.MJ_Image[i]);
        BringToFront(f.MJ_Image[i]);
    }
    BringToFront(f.MJ_Image[0]);

    for (std::size_t i = 1; i < f.SZ_Image.size(); ++i) {
        ControlSetup::CopyFromFirst(f.SZ_Image[0], f.SZ_Image[i]);
        Image_Resource::LoadResPicture(c.pics.dicePicIds[i], "GIF", f.SZ_Image[i]);
    }
    Image_Resource::LoadResPicture(c.pics.dicePicIds[0], "GIF", f.SZ_Image[0]);

    // Two message lines, one under the other, each as high as on the
    // large table: a lower row held its letters only below a readable
    // size. They are as tall as the letters of a readable size (at 13
    // pixels their tops or feet were cut) and still end above the chat box.
    constexpr double kRow = 15;
    DG::SetHeight(f.Sysmsg[0], kRow);
    DG::SetHeight(f.Sysmsg[1], kRow);
    DG::SetTop(f.Sysmsg[0], small ? 696 * sy - 2 : 696);
    DG::SetTop(f.Sysmsg[1], DG::Top(f.Sysmsg[0]) + kRow);
    DG::Move(f.Lbchat, 594 * sx, 694 * sy, 25 * sx, 33 * sy);
    DG::SetWidth(f.Sysmsg[0], 281 * sx);
    DG::SetLeft(f.Sysmsg[0], 312 * sx);
    DG::SetWidth(f.Sysmsg[1], DG::Width(f.Sysmsg[0]));
    DG::SetLeft(f.Sysmsg[1], DG::Left(f.Sysmsg[0]));
    f.Sysmsg[0]->show();
    f.Sysmsg[1]->show();

    // Text the window draws itself; the controls keep their own fonts.
    f.ownFontPointSize = 10;

    f.Chat->show();
    DG::Move(f.Chat, 312 * sx, 732 * sy, 250 * sx, 33 * sy);

    DG::Move(f.Bird, 936 * sx, 680 * sy, 82 * sx, 80 * sy);
    f.WebBrowser1->hide();
    DG::Move(f.WebBrowser1, DG::Left(f.Bird) + 2, DG::Top(f.Bird) + 2, 82 * sx, 80 * sy);

    DG::Move(f.uc_lianLai, 420 * sx, 270 * sy, 150 * sx, 150 * sy);
    DG::Move(f.img_lianLaiBack, 420 * sx, 270 * sy, 150 * sx, 150 * sy);
    f.uc_lianLai->SetAnimatedGIF({});
    Image_Resource::LoadResPicture(877, "GIF", f.img_lianLaiBack);

    // The camera preview takes the own portrait's place; the props layer
    // lies round it.
    f.vcap1->OpenDevice();
    DG::Move(f.vcap1, DG::Left(f.Tou[0]), DG::Top(f.Tou[0]), DG::Width(f.Tou[0]),
             DG::Height(f.Tou[0]) - 7 * sx);
    DG::Move(f.Proponeself, DG::Left(f.vcap1) - 10, DG::Top(f.vcap1) - 10, DG::Width(f.vcap1) + 15,
             DG::Height(f.vcap1) + 35);
    f.Proponeself->setEnabled(true);
    BringToFront(f.Proponeself);
    f.vcap1->hide();

    // Rule displays: hidden until a hand starts.
    struct Place {
        QWidget *w;
        double smallLeft, largeLeft, smallTop, largeTop;
    };
    // On the small table they stand in the large table's order, the dice
    // over 倍数 over 财富, below the dealer's marker (which keeps its
    // size): in the design's order the dice and 倍数 lay over 财富, and
    // both captions over each other. 财富 comes where its number goes.
    const Place places[] = {
        {f.imgBeishu, 10, 10, 320, 248}, {f.lblDifen, 74, 62, 321, 249},   {f.Imgwealth, 10, 10, 359, 280},
        {f.lbwealth, 56, 62, 351, 282},  {f.imgsezi[0], 25, 25, 288, 221}, {f.imgsezi[1], 55, 55, 288, 221},
    };
    for (const Place &p : places) {
        DG::Move(p.w, (small ? p.smallLeft : p.largeLeft) * sx, (small ? p.smallTop : p.largeTop) * sy);
        if (p.w == f.lbwealth)
            ControlSetup::SetFontSize(f.lbwealth, 18);
        BringToFront(p.w);
        p.w->hide();
    }
    ControlSetup::SetFontSize(f.lblDifen, 18);

    const double ruleTop[3] = {280, 312, 344};
    for (std::size_t i = 0; i < f.lbfont.size(); ++i) {
        f.lbfont[i]->hide();
        DG::SetTop(f.lbfont[i], ruleTop[i] * sy);
        DG::SetLeft(f.lbfont[i], small ? 424 * sx - 10 : 424 * sx);
    }

    c.link.wealthMultiples.fill(0);

    f.ConnectTableInput();
}

} // namespace NewGame
