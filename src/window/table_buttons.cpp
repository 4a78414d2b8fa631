// The nine table buttons: the chat line, the chat log, ready (or back to
// the hall once the table closed), the settings, hiding the table, the
// score window, the hero board, the rules page and the quit dialog; their
// hover pictures, the seat-shuffle banner that a ready press may start, and
// the props bank button.
#include "client.h"
#include "link/commands.h"
#include "link/frame_io.h"
#include "link/hall_link.h"
#include "link/hosts.h"
#include "platform/app.h"
#include "results/hero_board.h"
#include "results/props_bridge.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "table/resets.h"
#include "table/resource_pictures.h"
#include "window/chat_input.h"
#include "window/hot_keys.h"
#include "window/main_form.h"
#include "window/popup_clearance.h"
#include "window/popup_place.h"
#include "window/popups.h"
#include "window/quit_dialog.h"
#include "window/seat_shuffle.h"
#include "window/show_in_place.h"
#include "window/stacking.h"
#include "window/table_sight.h"

#include <QUrl>

namespace {

constexpr int kSendButton = 0, kChatLogButton = 1, kReadyButton = 2, kSettingsButton = 3, kHideButton = 4,
              kScoreButton = 5, kHeroButton = 6, kRulesButton = 7, kQuitButton = 8;
constexpr int kContinuePicture = 6;
constexpr int kShuffleMs = 300;

int HoverSlot(int i) { return i < 2 ? 2 * i + 1 : i == kReadyButton ? 7 : 2 * i + 3; }
int NormalSlot(int i) { return i < 2 ? 2 * i : i == kReadyButton ? kContinuePicture : 2 * i + 2; }

// A visible window is hidden; a hidden one is shown at once, centred over
// the table, or where it covers nothing the player acts on.
void ToggleOverTable(Client &c, QWidget *w)
{
    if (w->isVisible()) {
        w->hide();
        return;
    }
    ShowInPlace::Open(w, [&] { PopupClearance::Open(c, w, PopupPlace::OverTable); });
}

// The rules page on the game service's web site, in the system's browser.
void OpenRulesPage(Client &c)
{
    QUrl page;
    page.setScheme(QStringLiteral("http"));
    page.setHost(wire::WebSiteHost());
    page.setPath(QStringLiteral("/gameinfo/mrvn/index.php"));
    // A click that does nothing leaves the player waiting for a page that
    // never comes: without a browser the message strip says so.
    if (!c.app.OpenInBrowser(page))
        c.form->PostSystemMessage(QStringLiteral("本机没有可用的浏览器，无法打开游戏规则页面"));
}

// The hide button: the table goes down with the windows over it, then the
// window's own key handler takes F1 as the boss key (and the plug-in its
// F1).
void HideTable(Client &c)
{
    MainForm &f = *c.form;
    if (!TableSight::CanHide())
        return;  // the table would stay in sight, its sheet gone with nothing to bring it back
    // Before the boards go: the sheet on show comes back with the table.
    TableSight::PutAway(c);
    f.showMinimized();
    Forms::HideBoards(c);
    Forms::HideChatLog(c);
    Forms::HideSettings(c);
    f.Form_KeyDown(HotKeys::VK_F1, 0);
}

} // namespace

namespace Operate {

void ShowSeatShuffle(Client &c)
{
    MainForm &f = *c.form;
    LinkState &l = c.link;
    // The ready is out and the next hand is on its way: the boards of the
    // last hand, windows over the table, would hide the banner that says
    // why nothing happens yet. 战绩 brings the sheet back.
    Forms::HideBoards(c);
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
    c.link.readyDeclared = true;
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
    case kSendButton: Operate::SendChatLine(c); return;
    case kChatLogButton: Operate::ToggleChatLog(c); return;
    // These close the props bank, first: the window asked for takes its
    // place with the bank gone, not beside a bank about to close (where it
    // could find no room clear of the controls).
    case kSettingsButton:
        Mod_Prop::SetBankState(c, Mod_Prop::kBankClosed);
        Operate::ToggleSettings(c);
        return;
    case kHideButton: HideTable(c); return;
    case kScoreButton:
        Mod_Prop::SetBankState(c, Mod_Prop::kBankClosed);
        ToggleOverTable(c, &Forms::ScoreForm(c));
        return;
    case kHeroButton:
        Mod_Prop::SetBankState(c, Mod_Prop::kBankClosed);
        ToggleOverTable(c, &Forms::HeroForm(c));
        return;
    case kRulesButton: OpenRulesPage(c); return;
    case kQuitButton: Operate::ToggleQuitDialog(c); return;
    default: return;
    }
}

void MainForm::Bank_Click()
{
    const int state = client_.results.Prop_GameDllState;
    if (state == PROP_RUNNING || state == PROP_BOXES)
        Mod_Prop::SetBankState(client_, Mod_Prop::kBankOpen);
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
