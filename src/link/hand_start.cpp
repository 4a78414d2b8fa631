// A new hand (wall, dice, dealer, where the deal starts, the multiplier
// marks) and a hand the client joins while it is under way.
#include "link/hand_start.h"

#include "client.h"
#include "link/reconnect.h"
#include "window/text_fit.h"
#include "link/command_handlers.h"
#include "link/frame_io.h"
#include "link/hall_link.h"
#include "platform/app.h"
#include "results/settlement.h"
#include "table/claims.h"
#include "table/dice.h"
#include "table/picture_ids.h"
#include "table/resets.h"
#include "table/resource_pictures.h"
#include "table/seat.h"
#include "table/tiles.h"
#include "table/wall.h"
#include "window/main_form.h"
#include "window/quit_dialog.h"
#include "window/stacking.h"

namespace General {
namespace {

constexpr int kDiceDoubleAt = 16;
constexpr int kContinuePicture = 6;  // the continue button, normal

// Frames of the plug-in parked at the end of the last hand go out now,
// unless their hold is still on.
void ReleaseParked(Client &c, wire::Frame &parked, bool hold)
{
    if (parked[wire::FrameAt::Cmd] == 0 || hold)
        return;
    parked[wire::FrameAt::Seat] = c.table.custom[POS_SELF].Seat;
    QueueFrame(c, parked);
    parked[wire::FrameAt::Cmd] = 0;
}

void ShowSmallDie(Client &c, PictureImage *icon, int face)
{
    // A face without a picture shows no die rather than the last hand's.
    if (Image_Resource::LoadResPicture(Image_Resource::PicId(c.pics.smallDicePicIds, face - 1), "GIF", icon))
        icon->show();
    else
        icon->hide();
}

void ShowDiceMultiplier(Client &c, int d0, int d1)
{
    MainForm &f = *c.form;
    c.table.diceDouble = c.link.Msg[kDiceDoubleAt];
    if (c.table.diceDouble != 0) {
        for (TextLabel *rule : f.lbfont)
            rule->hide();
        f.lblDifen->setText(QString::number(d0 + d1));
        TextFit::FitOnPlaque(f.lblDifen, f.imgBeishu, 18);
        f.lblDifen->show();
        f.imgBeishu->show();
        ShowSmallDie(c, f.imgsezi[0], d0);
        ShowSmallDie(c, f.imgsezi[1], d1);
    } else {
        f.lblDifen->hide();
        f.imgBeishu->hide();
        f.imgsezi[0]->hide();
        f.imgsezi[1]->hide();
        for (TextLabel *rule : f.lbfont) {
            rule->hide();
            Stacking::BringToFront(rule);
        }
    }
}

// What every hand the client takes part in starts with, whether it sees
// the hand's first frame or joins it under way: the last hand's holds and
// marks end, and the hand gets its number.
void OpenHand(Client &c)
{
    LinkState &l = c.link;
    // A table that started the hand without the own ready (the sheet was
    // still held, say) waits for it no more: its countdown would otherwise
    // run on into the hand, sharing the seconds of the turns' countdowns,
    // and send a ready in the middle of the hand.
    if (l.readyTimer.on) {
        l.readyTimer.on = false;
        c.form->Number->hide();
        c.form->Time_Img->hide();
    }
    ReleaseParked(c, l.heldFrameA, l.holdFrameA);
    ReleaseParked(c, l.heldFrameB, l.holdFrameB);
    l.holdFrameA = false;
    l.holdLeaveMsgs = false;
    l.gameStarted = true;
    l.randomSeating = false;
    l.seatViewResetPending = true;
    l.readyDeclared = false;

    l.tableClosed = false;
    l.blinkTimer.Start();
    c.table.inHand = true;
    c.results.handSettled = false;
    c.results.handScored = false;
    // A question to leave that is up stays where the player is about to
    // click, and now warns that leaving costs points: taken away under his
    // pointer, his click would land on the table.
    Forms::FollowQuitWarning(c);
    c.table.ownConcealedKongCount = 0;
    c.results.keptHandEnd.reset();
    c.results.rowSeats = 0;
    for (PictureImage *mark : c.form->OK)
        mark->hide();
    // The last hand's sheet would lie over the table the player now plays
    // on, and its call to press 继续 is answered.
    Operate::ClearBetweenHands(c);
    General::ClearReconnectNotice(c);
    ++l.handNumber;
}

} // namespace

QString DealerWind(int mask)
{
    static const QString winds = QStringLiteral("北西南东北西南");
    return winds.mid(MaskToIndex(mask & 15), 1);
}

void OnHandStart(Client &c)
{
    LinkState &l = c.link;
    TableState &t = c.table;
    MainForm &f = *c.form;

    if (l.onlookerMode) {
        // A playing client cleared its table when it said it was ready.
        NewGame::NextHandReset(c);
    }
    OpenHand(c);

    NewGame::ResetTable(c);
    // The wall and the dice let the event loop run. Left meanwhile (退出,
    // the hall's idle request), the seats are empty and no dealer is found:
    // that is the player's leave, not a player of the table gone, so the
    // hand stops here without a word.
    if (!NewGame::BuildWall(c))
        return;

    // The dealer. A mask of 0 is nobody's seat, even where a position has
    // nobody seated.
    int dealer = -1;
    for (int p = 0; p < 4 && l.info.Seat != 0; ++p) {
        if (t.custom[std::size_t(p)].Seat != l.info.Seat)
            continue;
        dealer = p;
        t.custom[std::size_t(p)].IsDealer = true;
        std::array<std::int16_t, 2> faces{l.info.value[0], l.info.value[1]};
        if (!NewGame::RollDice(c, faces))
            return;
        l.info.value[0] = faces[0];
        l.info.value[1] = faces[1];
        break;
    }

    const int d0 = l.info.value[0];
    const int d1 = l.info.value[1];
    NewGame::SetWallEnds(c, d0, d1, dealer);

    ShowDiceMultiplier(c, d0, d1);

    if (l.isWealthMutiple != 0) {
        t.wealthText = f.lbwealth->text();
        f.Imgwealth->show();
        f.lbwealth->show();
    } else {
        f.Imgwealth->hide();
        f.lbwealth->hide();
    }

    if (dealer < 0) {
        Operate::EndToHall(c, QStringLiteral("有玩家退出，游戏结束！"));
        return;
    }

    f.ZhiNan->show();
    f.Host->show();
    f.Zhuang->show();
    Stacking::BringToFront(f.Zhuang);
    Operate::PutAwayClaimButtons(c);
}

void OnHandState(Client &c)
{
    LinkState &l = c.link;
    TableState &t = c.table;
    MainForm &f = *c.form;

    // After the last hand's sheet (or before any hand) this is a hand whose
    // start the lost link took: it opens here, or its end would be taken
    // for a repeat of the last one and its result lost.
    const bool opens = c.results.handSettled || l.handNumber == 0;
    NewGame::NextHandReset(c);
    // The snapshot that follows counts its own four frames, whatever a
    // seating left unfinished.
    t.seatFrameCount = 0;
    if (opens)
        OpenHand(c);
    t.inHand = true;
    // A question put before the table was taken down is void: its
    // countdown, held while the link was lost, would otherwise run out on
    // the restored table and discard from the restored hand. The server
    // asks again what is still open.
    l.turnTimer.on = false;
    l.chuZhengActive = false;
    f.Time_Img->hide();
    f.Number->hide();
    l.info.Seat &= 15;
    // The buttons look as in a hand the player has been at from its start:
    // 发送 and 聊天 at rest and usable all through the hand (lit, they
    // would look pointed at until the pointer crossed them), and the ready
    // button the pressed 继续 that waits for the sheet, not a lit 开始.
    for (std::size_t i = 0; i <= 2; ++i)
        c.window.buttonHover[i] = false;
    c.window.buttonPressed[0] = c.window.buttonPressed[1] = false;
    c.window.buttonPressed[2] = true;
    Image_Resource::LoadResPicture(c.pics.buttonPicIds[0], "GIF", f.AnNiu[0]);
    Image_Resource::LoadResPicture(c.pics.buttonPicIds[2], "GIF", f.AnNiu[1]);
    Image_Resource::LoadResPicture(c.pics.buttonPicIds[kContinuePicture], "GIF", f.AnNiu[2]);
    f.Zhuang->setText(DealerWind(l.info.Seat));
    f.Host->show();
    f.Zhuang->show();
    Stacking::BringToFront(f.Zhuang);

    t.dealerMask = l.info.Seat;
    t.laiZiTile = l.info.value[2];
    t.flippedTile = l.info.value[3];
    t.dice = {l.info.value[0], l.info.value[1]};

    // The hand's wall values start afresh as at a hand start, or the last
    // hand's taken places and concealed kongs would stand in this one. A
    // playing client knows its seats: the wall's ends follow from the dealer
    // and the dice as at a hand start, and the snapshot counts on from them.
    // A watcher sets them when the seats' profiles have come.
    NewGame::StartWallValues(c);
    if (!l.onlookerMode) {
        int dealer = -1;
        for (int p = 0; p < 4 && t.dealerMask != 0; ++p)
            if (t.custom[std::size_t(p)].Seat == t.dealerMask) {
                dealer = p;
                break;
            }
        NewGame::SetWallEnds(c, t.dice[0], t.dice[1], dealer);
    }
}

} // namespace General
