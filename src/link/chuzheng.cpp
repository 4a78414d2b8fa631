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
