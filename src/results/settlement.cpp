// The settlement run: from the four settlement rows to the sheet on the
// screen, the totals, the boards and the countdown to the next hand.
#include "results/settlement.h"

#include "client.h"
#include "link/command_handlers.h"
#include "results/hand_history.h"
#include "results/hero_board.h"
#include "results/horse_notice.h"
#include "results/player_records.h"
#include "results/result_row.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "results/settlement_sheet.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/props_plugin.h"
#include "results/props_bridge.h"
#include "table/countdown_clock.h"
#include "table/resource_pictures.h"
#include "table/text_helpers.h"
#include "table/waits.h"
#include "window/control_setup.h"
#include "window/main_form.h"
#include "window/popup_clearance.h"
#include "window/popup_place.h"
#include "window/popup_scale.h"
#include "window/show_in_place.h"
#include "window/table_sight.h"

#include <QListWidget>
#include <QWindow>

#include <utility>

namespace Operate {

namespace {

constexpr float kHorseNoticeSeconds = 5.0f;
constexpr int kReadySeconds = 15;

const QString kPressContinue = QStringLiteral("请点击【继续】按钮继续游戏！");
const QString kStartsSoon = QStringLiteral("游戏将在15秒内开始");

// The rows taken in: the amounts into the totals, the titles, the hand on
// the hero board and the winner.
Total::SheetInput TakeRows(Client &c)
{
    TableState &t = c.table;
    ResultsState &r = c.results;
    LinkState &l = c.link;
    Total::SheetInput in;
    const auto kept = std::exchange(r.keptHandEnd, std::nullopt);
    for (int v = 0; v < 4; ++v) {
        const auto i = std::size_t(v);
        in.rows[i] = Total::ReadRow(r, v);
        in.amount[i] = double(in.rows[i].Final);
        t.handAmount[i] = in.amount[i];
        r.runningTotal[i] += in.amount[i];
        l.users[i].LevelTitle = Total::LevelTitleOf(in.rows[i]);
        c.form->Level[i]->setText(l.users[i].LevelTitle);
        in.handScore[i] = kept ? kept->handScore[i] : t.custom[i].HandScore;
        in.seatMask[i] = kept ? kept->seatMask[i] : t.custom[i].Seat;
        in.subTotals[i] = kept ? kept->subTotals[i] : t.subTotals[i];
        // The coins the hand began with: the fee that the server takes for
        // the next hand once the rows are out is not this hand's.
        in.cashText[i] = kept ? kept->cashText[i] : c.form->Cash[i]->text();
    }
    in.diceDouble = kept ? kept->diceDouble : t.diceDouble;
    in.difenText = kept ? kept->difenText : c.form->lblDifen->text();
    in.wealthText = kept ? kept->wealthText : t.wealthText;
    if (kept && t.winnerSeat == -1)
        t.winnerSeat = kept->winnerSeat;
    if (t.winnerSeat == -1)
        t.winnerSeat = Total::WinnerByScores(in.handScore);
    return in;
}

// Before the sheet: on which players the dealer's horses fell, for five
// seconds, while the event loop goes on.
// False when the player left the table while it showed.
bool ShowHorseNotice(Client &c, const Total::SheetInput &in)
{
    tipMa &notice = Forms::HorseNotice(c);
    notice.lblMaName1->setText(Total::HorseText(in, false));
    notice.lblManame2->setText(Total::HorseText(in, true));
    const double scale = PopupScale::Factor(&notice);
    ControlSetup::SetFontSize(notice.lblMaName1, 16 * scale);
    ControlSetup::SetFontSize(notice.lblManame2, 16 * scale);
    PopupPlace::OverTable(c, &notice);
    // Over a hidden table it would stand alone on the desktop: it waits
    // for the table, which shows it when it comes back within the seconds.
    c.results.horseNoticeUp = true;
    if (!TableSight::OutOfSight(c))
        notice.show();
    const bool stayed = General::WaitSeconds(c, kHorseNoticeSeconds);
    c.results.horseNoticeUp = false;
    // The table window may have closed the windows during the wait.
    if (Forms::HorseNoticeLoaded(c))
        Forms::HorseNotice(c).hide();
    return stayed;
}

// The clock to the next hand's ready, with the sheet: it shows its 15 at
// once and counts its first second from when the sheet is on the screen.
void StartReadyClock(Client &c)
{
    LinkState &l = c.link;
    l.readyTimer.Start();
    l.readyStamp = c.clock.SecondsSinceMidnight();
    l.readyHeldSince = l.readyStamp;
    l.countdown = kReadySeconds;
    General::ShowReadyCountdown(c);
}

// The records, the labels and the boards; the sheet's text comes
// from the builder.
void FillSheet(Client &c, const Total::SheetInput &in, const Total::Sheet &sheet)
{
    TableState &t = c.table;
    ResultsState &r = c.results;
    LinkState &l = c.link;
    Score &score = Forms::ScoreForm(c);
    Hero &hero = Forms::HeroForm(c);
    for (std::size_t v = 0; v < 4; ++v)
        Total::SettleRecord(l.users[v], t.handAmount[v], in.handScore[v]);
    // The sheet goes in whole, in place of whatever the window shows now: a
    // past hand the player picked on the hero board during the horse
    // notice is not this hand's sheet and must not mix with it.
    std::array<QStringList, 8> lists;
    for (std::size_t v = 0; v < 4; ++v) {
        lists[v] = sheet.upper[v];
        lists[v + 4] = QStringList{sheet.lower[v]};
    }
    score.SetLists(lists);
    // The hand's number comes to the board with its amounts: a player
    // reading the board row by row during the horse notice would otherwise
    // find this hand's number beside the last hand's amounts.
    hero.Num->addItem(General::PadRight(QString::number(l.handNumber), 12));
    for (std::size_t v = 0; v < 4; ++v) {
        const int k = int(v);
        score.SetForeColor(k, sheet.foreColor[v]);
        if (sheet.propApplied[v]) {
            const double gold = in.propGold[v];
            t.handAmount[v] += gold;
            l.users[v].Gold += gold;
            r.runningTotal[v] += gold;
            r.Prop_ScoreGold[v] = 0;
            r.Prop_ScoreLines[v].clear();
            for (auto &texts : r.Prop_BaoInfo)
                texts.fill(QString());
        }
        const QString unit = Total::UnitText(in.rows[v]);
        c.form->Cash[v]->setText(General::AmountText(l.users[v].Gold) + unit);
        hero.Grade[v]->addItem(General::PadRight(General::AmountText(t.handAmount[v]), 9) + unit);
        hero.sumScore[v]->setText(General::AmountText(r.runningTotal[v]) + unit);
    }
    for (std::size_t v = 0; v < 4; ++v) {
        bool ok = false;
        const int n = r.playerFaces[v].PicIndex.toInt(&ok);
        // A portrait number the table does not have shows no picture.
        if (const auto id = ok ? Image_Resource::PicId(c.pics.avatarPicIds, n) : std::nullopt)
            Image_Resource::LoadResPicture(*id, "GIF", score.Tou[v]);
        score.ID[v]->setText(r.playerFaces[v].name);
    }
}

// The sheet on the screen, the hand over, the countdown to the next hand,
// the history, the plug-in's state.
void HandOver(Client &c)
{
    MainForm &f = *c.form;
    LinkState &l = c.link;
    ResultsState &r = c.results;
    Score &score = Forms::ScoreForm(c);
    // Out of sight, the table keeps the sheet for the player's return; the
    // ready does not wait for him: the table and the three others play on.
    const bool away = TableSight::OutOfSight(c);
    r.sheetUnseen = away && !l.onlookerMode;
    // An onlooker is asked for nothing: 继续 does not answer a watched
    // table, which goes on by itself.
    if (!l.onlookerMode) {
        f.Sysmsg[0]->clear();
        f.Sysmsg[0]->addItem(kPressContinue);
    }
    c.window.buttonPressed[2] = false;
    c.table.inHand = false;
    c.table.tableCleared = false;
    f.Sysmsg[1]->clear();
    f.Sysmsg[1]->addItem(kStartsSoon);
    l.holdLeaveMsgs = false;
    if (!l.onlookerMode) {
        StartReadyClock(c);
    } else {
        r.sheetHeld = true;
        r.sheetShownAt = c.clock.SecondsSinceMidnight();
    }
    // The sheet comes last, to the table as it stands between hands: the
    // hand over, its countdown in its place. Opened earlier, it made way
    // for the hand's claim buttons and clock, and grew and moved once they
    // went, while the screen still showed the table where it was going.
    // One the player keeps open (战绩 in the hand) now holds this hand's
    // lines where it stands, in its place among the windows: the windows
    // he opened after it stay over it.
    if (!away && !score.isVisible())
        ShowInPlace::Open(&score, [&] { PopupClearance::Open(c, &score, PopupPlace::OverTable); });
    SaveHandHistory(c, l.handNumber);
    if (r.Prop_ExitPending == -1) {
        if (r.Prop_GameDllState > 0)
            Mod_Prop::ExitProp(c, 0);
        r.Prop_ScoreState = 0;
    } else {
        r.Prop_ScoreState = 2;
    }
}

// One line for a console: each seat with its final amount and total as
// the sheet's lower boxes and the hero board show them.
QString SheetLine(Client &c)
{
    const Score &score = Forms::ScoreForm(c);
    const Hero &hero = Forms::HeroForm(c);
    QStringList seats;
    // The sheet's coins at the hand's start and its amount, the running
    // total, and the coins under the name now.
    const auto first = [](const QListWidget *list) { return list->count() ? list->item(0)->text() : QString(); };
    for (std::size_t v = 0; v < 4; ++v) {
        seats << QStringLiteral("seat %1 %2 %3 %4 total %5 coins %6")
                     .arg(c.table.custom[v].Seat)
                     .arg(c.results.playerFaces[v].name, first(score.State[v]), first(score.State[v + 4]),
                          hero.sumScore[v]->text(), c.form->Cash[v]->text());
    }
    return QStringLiteral("hand %1: ").arg(c.link.handNumber) + seats.join(QStringLiteral("; "));
}

} // namespace

void ShowUnseenSheet(Client &c)
{
    if (!std::exchange(c.results.sheetUnseen, false) || c.table.inHand)
        return;
    // Whole and in the middle, as if it had just come, clear of whatever
    // else is open.
    Score &score = Forms::ScoreForm(c);
    ShowInPlace::Open(&score, [&] { PopupClearance::Open(c, &score, PopupPlace::CentreOverTable); });
    // The ready's countdown ran on while the table was away: the player
    // sees the seconds it has left.
    if (c.link.readyTimer.on)
        General::ShowReadyCountdown(c);
}

void ClearBetweenHands(Client &c)
{
    c.results.sheetUnseen = false;
    // The boards of the past hands would lie over the dice and the deal,
    // and so would the last hand's treasure-box prizes at the seats. The
    // watched table's next hand comes at once: the onlooker's sheet stays
    // until its time is up.
    if (!c.results.sheetHeld)
        Forms::HideBoards(c);
    for (PictureImage *prize : c.form->ImgProp) {
        prize->hide();
        prize->setEnabled(false);
    }
    ClearNextHandPrompt(c);
}

void ClearNextHandPrompt(Client &c)
{
    for (QListWidget *line : c.form->Sysmsg) {
        if (line->count() == 1 && (line->item(0)->text() == kPressContinue || line->item(0)->text() == kStartsSoon))
            line->clear();
    }
    c.form->Time_Img->hide();
    c.form->Number->hide();
}

void KeepHandEnd(Client &c)
{
    const TableState &t = c.table;
    ResultsState::HandEndFacts kept;
    for (std::size_t v = 0; v < 4; ++v) {
        kept.handScore[v] = t.custom[v].HandScore;
        kept.subTotals[v] = t.subTotals[v];
        kept.seatMask[v] = t.custom[v].Seat;
        kept.cashText[v] = c.form->Cash[v]->text();
    }
    kept.diceDouble = t.diceDouble;
    kept.difenText = c.form->lblDifen->text();
    kept.wealthText = t.wealthText;
    kept.winnerSeat = t.winnerSeat;
    c.results.keptHandEnd = kept;
}

bool SheetComing(const Client &c)
{
    const QWidget *sheet = c.results.scoreForm.data();
    return platform::HasDisplay() && sheet && sheet->isVisible() && sheet->windowHandle() &&
           !sheet->windowHandle()->isExposed() && !TableSight::OutOfSight(c);
}

bool SheetOnItsWay(Client &c)
{
    LinkState &l = c.link;
    if (l.readyHeldSince < 0)
        return false;
    const double now = c.clock.SecondsSinceMidnight();
    double held = now - l.readyHeldSince;
    if (held < 0)
        held += 86400.0;  // the clock went back to 0 at midnight
    // Asked to show, not yet shown by the display. A sheet that never comes
    // (closed by the player, a table taken away, a display that never
    // shows it) holds the ready no longer than its own seconds: the others
    // wait for it.
    if (SheetComing(c) && held < kReadySeconds) {
        // Its first second starts over at every look until the sheet is up.
        l.readyStamp = now;
        return true;
    }
    l.readyHeldSince = -1;
    return false;
}

void SheetHoldStep(Client &c)
{
    ResultsState &r = c.results;
    if (!r.sheetHeld)
        return;
    double elapsed = c.clock.SecondsSinceMidnight() - r.sheetShownAt;
    if (elapsed < 0)
        elapsed += 86400.0;  // the clock went back to 0 at midnight
    if (elapsed < kReadySeconds)
        return;
    r.sheetHeld = false;
    Forms::HideBoards(c);
}

void ShowSettlement(Client &c)
{
    ++c.results.settlementRuns;
    c.results.propSheetDue = false;
    c.results.sheetInMaking = true;
    for (QListWidget *list : Forms::ScoreForm(c).State)
        list->clear();
    // A hand that ended with no win shown (an empty wall) marks no winner
    // on the sheet: the names lose the colours of an earlier hand's win.
    if (c.table.winnerSeat < 0)
        Forms::ScoreForm(c).PlainNames();
    Total::SheetInput in = TakeRows(c);
    for (std::size_t v = 0; v < 4; ++v) {
        in.names[v] = c.results.playerFaces[v].name;
        Forms::ScoreForm(c).ID[v]->setText(in.names[v]);
    }
    // The player left the table while the notice showed: the hand is no
    // hand of his any more, and its sheet, totals and history go with it.
    if (!ShowHorseNotice(c, in)) {
        c.results.sheetInMaking = false;
        return;
    }

    for (std::size_t v = 0; v < 4; ++v) {
        in.propLines[v] = c.results.Prop_ScoreLines[v];
        in.propGold[v] = c.results.Prop_ScoreGold[v];
    }
    in.wealth = c.link.isWealthMutiple;
    in.winnerNote = c.results.winnerNote;
    FillSheet(c, in, Total::BuildSheet(in));
    c.results.sheetInMaking = false;
    HandOver(c);
    if (c.results.onSheet)
        c.results.onSheet(SheetLine(c));
    // The others' ready marks that came while the plug-in held the results
    // or the sheet was being made: the table is cleared for the next hand
    // only now, under the finished sheet, once it stands on the screen.
    General::ClearWhenOthersReady(c);
}

} // namespace Operate
