// The table buttons: ready (or back to the hall once the table closed), the
// score window, the hero board and the quit dialog, their hover pictures,
// and the seat-shuffle banner that a ready press may start.
#include "client.h"
#include "link/commands.h"
#include "link/frame_io.h"
#include "link/hall_link.h"
#include "results/hero_board.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "table/resets.h"
#include "table/resource_pictures.h"
#include "window/main_form.h"
#include "window/popup_place.h"
#include "window/quit_dialog.h"
#include "window/seat_shuffle.h"
#include "window/stacking.h"

namespace {

constexpr int kReadyButton = 2;
constexpr int kQuitButton = 8;
constexpr int kContinuePicture = 6;
constexpr int kShuffleMs = 300;

int HoverSlot(int i) { return i < 2 ? 2 * i + 1 : i == kReadyButton ? 7 : 2 * i + 3; }
int NormalSlot(int i) { return i < 2 ? 2 * i : i == kReadyButton ? kContinuePicture : 2 * i + 2; }

// A visible window is hidden; a hidden one is shown centred over the table.
void ToggleOverTable(Client &c, QWidget *w)
{
    if (w->isVisible()) {
        w->hide();
        return;
    }
    PopupPlace::CentreOverTable(c, w);
    w->show();
    w->raise();
}

} // namespace

namespace Operate {

void ShowSeatShuffle(Client &c)
{
    MainForm &f = *c.form;
    LinkState &l = c.link;
    f.ImgShuffle->show();
    Stacking::BringToFront(f.ImgShuffle);
    f.LblShuffle->show();
    Stacking::BringToFront(f.LblShuffle);
    f.TimerShuffle->setInterval(kShuffleMs);
    f.TimerShuffle->start();
    l.shuffleStep = 0;
    f.LblShuffle->setText(l.shuffleTexts[0]);
    f.WebBrowser2->Navigate(l.adPage);
    f.WebBrowser2->raise();
    f.WebBrowser2->show();
    l.shuffling = true;
}

void StartSeatShuffle(Client &c)
{
    for (SeatRecord &seat : c.table.custom)
        seat.Seat = 0;
    c.link.shuffleArmed = false;
    ShowSeatShuffle(c);
}

void DeclareReady(Client &c)
{
    wire::InfoRecord rec;
    rec.Cmd = CMD_CONTINUE;
    rec.Seat = c.table.custom[0].Seat;
    rec.value[3] = 1;
    General::SendCommand(c, rec);
    if (c.link.shuffleArmed && c.link.randomSeating)
        StartSeatShuffle(c);
}

} // namespace Operate

void MainForm::AnNiu_Click(int Index)
{
    Client &c = client_;
    LinkState &l = c.link;
    TableState &t = c.table;
    switch (Index) {
    case kReadyButton: {
        if (l.tableClosed) {
            // The table is over: the button leads back to the hall and
            // tells the server nothing.
            Api::BackToHallReset(c);
            Operate::ReturnToHall(c);
            return;
        }
        if (c.window.buttonPressed[kReadyButton])
            return;
        Image_Resource::LoadResPicture(c.pics.buttonPicIds[kContinuePicture], "GIF", AnNiu[kReadyButton]);
        OK[0]->show();
        Stacking::BringToFront(OK[0]);
        l.readyTimer.on = false;
        Time_Img->hide();
        Number->hide();
        c.window.buttonPressed[kReadyButton] = true;
        if (!t.tableCleared)
            NewGame::NextHandReset(c);
        Operate::DeclareReady(c);
        return;
    }
    case 5: ToggleOverTable(c, &Forms::ScoreForm(c)); return;
    case 6: ToggleOverTable(c, &Forms::HeroForm(c)); return;
    case kQuitButton: Operate::ToggleQuitDialog(c); return;
    default:
        // Chat, the chat log, settings, hide and rules belong to the
        // windows they open.
        return;
    }
}

void MainForm::AnNiu_MouseMove(int Index)
{
    if (Index < 0 || Index >= int(AnNiu.size()))
        return;
    bool &hover = client_.window.buttonHover[std::size_t(Index)];
    if (hover)
        return;
    hover = true;
    Image_Resource::LoadResPicture(client_.pics.buttonPicIds[std::size_t(HoverSlot(Index))], "GIF",
                                   AnNiu[std::size_t(Index)]);
}

void MainForm::AnNiu_MouseLeave(int Index)
{
    if (Index < 0 || Index >= int(AnNiu.size()))
        return;
    bool &hover = client_.window.buttonHover[std::size_t(Index)];
    if (!hover)
        return;
    hover = false;
    Image_Resource::LoadResPicture(client_.pics.buttonPicIds[std::size_t(NormalSlot(Index))], "GIF",
                                   AnNiu[std::size_t(Index)]);
}

void MainForm::TimerShuffle_Timer()
{
    LinkState &l = client_.link;
    if (l.shuffleStep < 0 || l.shuffleStep >= int(l.shuffleTexts.size()))
        l.shuffleStep = 0;
    LblShuffle->setText(l.shuffleTexts[std::size_t(l.shuffleStep)]);
    if (++l.shuffleStep > 3)
        l.shuffleStep = 0;
}
