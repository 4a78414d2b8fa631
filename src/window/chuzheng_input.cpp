/*
 * Handles the two answer pictures. A click sends the chosen index as a command, then hides both
 * pictures with Time_Img and Number and sets the countdown back to the full thinking time. Mouse
 * movement loads a picture only when its hover flag changes, so repeated moves over the same one
 * load nothing.
 */
#include "client.h"
#include "link/commands.h"
#include "link/frame_io.h"
#include "table/resource_pictures.h"
#include "table/tiles.h"
#include "window/main_form.h"

namespace {
constexpr int GIF_ANSWER = 880;        // 880 过, 881 出争
constexpr int GIF_ANSWER_HOVER = 882;  // 882 过, 883 出争
} // namespace

void MainForm::imgChuZheng_Click(int Index)
{
    Client &c = client_;
    LinkState &l = c.link;
    if (Index < 0 || Index >= int(imgChuZheng.size()))
        return;
    wire::InfoRecord rec;
    rec.Cmd = CMD_CHUZHENG;
    rec.Seat = c.table.custom[POS_SELF].Seat;
    rec.value[1] = std::int16_t(Index);
    rec.value[3] = 1;
    General::SendCommand(c, rec);
    for (std::size_t i = 0; i < imgChuZheng.size(); ++i) {
        // A flag left set would keep the lit picture from loading at the next hover.
        l.chuZhengHover[i] = false;
        imgChuZheng[i]->hide();
    }
    l.chuZhengActive = false;
    Time_Img->hide();
    Number->hide();
    l.countdown = l.thinkTime;
}

void MainForm::imgChuZheng_MouseMove(int Index, int, int, float, float)
{
    Client &c = client_;
    if (Index < 0 || Index >= int(imgChuZheng.size()))
        return;
    // 1 - x gives the other picture only while there are exactly two.
    const std::size_t x = std::size_t(Index), other = 1 - x;
    if (c.link.chuZhengHover[other]) {
        c.link.chuZhengHover[other] = false;
        Image_Resource::LoadResPicture(GIF_ANSWER + int(other), "GIF", imgChuZheng[other]);
    }
    if (!c.link.chuZhengHover[x]) {
        c.link.chuZhengHover[x] = true;
        Image_Resource::LoadResPicture(GIF_ANSWER_HOVER + Index, "GIF", imgChuZheng[x]);
    }
}
