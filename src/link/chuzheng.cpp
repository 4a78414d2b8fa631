#include "client.h"
#include "table/claim_bubble.h"
#include "link/command_handlers.h"
#include "table/claims.h"
#include "table/countdown_clock.h"
#include "table/resource_pictures.h"
#include "table/seat.h"
#include "table/tiles.h"
#include "window/design_geometry.h"
#include "window/main_form.h"
#include "window/stacking.h"
#include "results/treasure_boxes.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace DG = DesignGeometry;

namespace General {

namespace {

constexpr int GIF_CHUZHENG_ANSWER = 880;  // 880 过, 881 出争
constexpr int GIF_CHUZHENG_WORD = 890;

// The two answers and their own countdown for the own player.
void AskChuZheng(Client &c)
{
    LinkState &l = c.link;
    MainForm &f = *c.form;
    c.table.turnState = TURN_CHUZHENG;
    for (std::size_t i = 0; i < f.imgChuZheng.size(); ++i) {
        Image_Resource::LoadResPicture(GIF_CHUZHENG_ANSWER + int(i), "GIF", f.imgChuZheng[i]);
        l.chuZhengHover[i] = false;
        f.imgChuZheng[i]->show();
        Stacking::BringToFront(f.imgChuZheng[i]);
    }
    int seconds = l.Msg[100];
    if (seconds <= 2)
        seconds = 8;
    StartQuestionClock(c, seconds, 0xFF00);
    l.chuZhengActive = true;
    l.chuZhengTicks = 0;
}

// What stands in the side columns of the table, and the places the
// treasure boxes' prizes slide to: a side seat's 出争 stays to the next
// hand, so it must lie on none of them (on the small table the 倍数 and
// 财富 plaques and the right player's ready mark stand where it goes).
std::vector<QRectF> SideColumnPlaces(const Client &c)
{
    const MainForm &f = *c.form;
    std::vector<QRectF> places;
    const auto add = [&places](const QWidget *w) { places.push_back(QRectF(w->geometry())); };
    for (const QWidget *w : std::initializer_list<const QWidget *>{f.Host, f.Zhuang, f.imgBeishu, f.lblDifen, f.Imgwealth,
                                                                   f.lbwealth, f.ZhiNan, f.LaiZi, f.Time_Img, f.Number})
        add(w);
    for (const QWidget *w : f.imgsezi)
        add(w);
    for (const QWidget *w : f.OK)
        add(w);
    const TreasureBoxLayout &boxes = c.results.boxLayout;
    if (boxes.Prop_PrizeSize[0] > 0 && boxes.Prop_PrizeSize[1] > 0)
        for (const auto &target : boxes.Prop_SeatTarget)
            places.emplace_back(target[0], target[1], boxes.Prop_PrizeSize[0], boxes.Prop_PrizeSize[1]);
    return places;
}

// The top nearest `top` at which the bubble, `size` at `left`, lies on
// none of the side columns' places, within the table's height.
double ClearTop(const Client &c, double left, double top, QSizeF size)
{
    const std::vector<QRectF> places = SideColumnPlaces(c);
    const double lowest = c.form->Pic1->height() - size.height();
    const auto clear = [&](double at) {
        const QRectF box(QPointF(left, at), size);
        return at >= 0 && at <= lowest &&
               std::none_of(places.begin(), places.end(), [&box](const QRectF &r) { return r.intersects(box); });
    };
    for (double d = 0; d <= lowest; d += 1) {
        if (clear(top + d))
            return top + d;
        if (clear(top - d))
            return top - d;
    }
    return top;
}

// The word 出争 in a bubble beside the avatar of the seat that declared it.
void MarkDeclaration(Client &c, int seatMask)
{
    MainForm &f = *c.form;
    const double sx = c.window.sx, sy = c.window.sy;
    const int p = ScreenPosition(c.table.custom[POS_SELF].Seat, seatMask);
    if (p == POS_SELF)
        return;
    const std::size_t k = std::size_t(p - 1);
    PictureImage *bubble = f.Speak[k];
    PictureImage *word = f.Words_ChuZheng[k];
    if (p == POS_TOP) {
        const PictureImage *tou = f.Tou[2];
        ClaimBubble::Place(c, bubble, DG::Left(tou) + 0.8 * DG::Width(tou) - 60 * sy,
                           DG::Top(tou) + 0.8 * DG::Height(tou) + 65 * sy);
    } else {
        ClaimBubble::Place(c, bubble, (p == POS_LEFT ? 8 : 936) * sx, 280 * sy + 50 * sy);
        DG::SetTop(bubble, ClearTop(c, DG::Left(bubble), DG::Top(bubble), QSizeF(DG::Width(bubble), DG::Height(bubble))));
    }
    Image_Resource::LoadResPicture(GIF_CHUZHENG_WORD, "GIF", word);
    ClaimBubble::ShowWord(c, bubble, word);
}

} // namespace

void OnChuZheng(Client &c)
{
    const wire::InfoRecord &info = c.link.info;
    if (info.value[1] == 1)
        AskChuZheng(c);
    else if (info.value[3] == 1)
        MarkDeclaration(c, info.Seat & 15);
}

} // namespace General
