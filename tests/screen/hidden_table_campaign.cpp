// The hidden table at every moment of a hand, under a window manager: the
// real client in a real window against the stand-in server; the player
// hides the table, by F1 or by letting his clocks run out, and comes back
// to it through the window manager (the window activated, as a click on
// its task does), at one moment of the game per run: the deal, the 连赖
// animation, an own turn, an offer, the 出争 question, the horse notice, the
// treasure boxes, the sheet, between hands. F1 hides at the moment and the
// player is back a second and a half later; the time-outs hide the table at
// its first clock and the player comes back when the moment comes (an own
// turn, an offer or 出争 then comes to the hidden table with its single
// second, the horse notice, the boxes and the sheet come while it is away).
// An own turn, an offer and 出争 are also hidden at each second of their
// clock, and the player is back at once, after the hidden table's second,
// or once the hidden table has answered.
//
// What the player must find:
// - while the table is hidden, no window of the game over the desktop (the
//   sheet, the boards, the horse notice, the card, the bubbles, the
//   prompts), checked at every turn of the event loop, and the table off
//   the screen as the X server shows it;
// - back, the table on the screen; a question still open has its seconds
//   (no clock standing at 0 with its buttons up), and a click on a lit
//   button or a tile reaches the server as what the player clicked;
// - every question answered exactly once, by the hidden table or by the
//   player, never by both, and never left for the table to play: the
//   client's claims, discards and 出争 answers counted against the
//   question out when each reached the server (the 过 an own turn sends
//   with its discard goes once at most);
// - back at once, the question still open, its seconds as they were;
// - every ready sent when its countdown ran out (unless the player pressed
//   继续 himself), the table away or not; a sheet that came while the
//   table was hidden on the screen once the player is back between hands;
// - the hand played to its end, its sheet with the server's totals.
//
// Nothing here times the machine: the waits count the client's ticks and
// follow what the game does (the window manager's replies, the client's
// own looks at the display while the table is hidden), and a leg's limit
// is a number of hands. A question open as the player comes back waits on
// a clock held still until he has clicked: the return and the looks at the
// screen take a loaded machine longer than a player.
//
// MJ_HIDDEN_CAMPAIGN=whole plays every leg with two seeds
// (scripts/hidden_table_campaign.sh); otherwise CI's shard plays three.
#include "game_server.h"
#include "held_clock.h"
#include "quick_table.h"
#include "screen_checks.h"
#include "send_click.h"
#include "server_books.h"
#include "standin_props.h"
#include "test_client.h"
#include "link/commands.h"
#include "results/hero_board.h"
#include "results/horse_notice.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "link/countdowns.h"
#include "link/main_tick.h"
#include "table/claims.h"
#include "table/tiles.h"
#include "window/main_form.h"
#include "window/player_card.h"
#include "window/quit_dialog.h"
#include "link/other_exit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using ScreenCheck::Match;
using ScreenCheck::OnScreen;

enum class Phase { Deal, LianLai, OwnTurn, Offer, ChuZheng, HorseNotice, Boxes, Sheet, BetweenHands };
enum class Way { BossKey, TimeOuts };
// When the player is back after F1 at a second of a question: at once,
// after the hidden table's second, once the hidden table has answered.
enum class Back { Later, AtOnce, AfterASecond, Answered };

// Only a hang is stopped by this; every other limit follows the game.
constexpr int kHangMs = 30 * 60 * 1000;
// Seconds of the questions' clocks at this table.
constexpr int kOfferSeconds = 3;

const char *Name(Phase p)
{
    switch (p) {
    case Phase::Deal: return "the deal";
    case Phase::LianLai: return "the 连赖 animation";
    case Phase::OwnTurn: return "an own turn";
    case Phase::Offer: return "an offer";
    case Phase::ChuZheng: return "出争";
    case Phase::HorseNotice: return "the horse notice";
    case Phase::Boxes: return "the treasure boxes";
    case Phase::Sheet: return "the sheet";
    case Phase::BetweenHands: return "between hands";
    }
    return "?";
}

struct Leg {
    Phase phase;
    Way way;
    std::uint32_t seed;
    int second = -1;  // F1 at this second of the question's clock
    Back back = Back::Later;
};

const char *Name(Back b)
{
    switch (b) {
    case Back::Later: return "";
    case Back::AtOnce: return ", back at once";
    case Back::AfterASecond: return ", back after the hidden second";
    case Back::Answered: return ", back once answered";
    }
    return "";
}

int ValueOf(const QString &frame, int i)
{
    const qsizetype at = frame.indexOf(QStringLiteral(" v="));
    if (at < 0)
        return -1;
    return frame.mid(at + 3).section(u' ', 0, 0).section(u',', i, i).toInt();
}

bool IsReady(const QString &frame)
{
    return frame.startsWith(QStringLiteral("CMD_CONTINUE")) && ValueOf(frame, 3) == 1;
}

class LegRun {
public:
    explicit LegRun(const Leg &leg) : leg_(leg) {}

    // Empty when the player found what he should; else what went wrong.
    std::string Play()
    {
        GameServer::Options o = QuickTable(leg_.seed, 0);
        o.props = leg_.phase == Phase::Boxes;
        o.thinkTime = 1;  // the player's own turns run out soon
        o.offerSeconds = kOfferSeconds;
        // F1 alone hides the table in its legs; in the others the first
        // clock that runs out does.
        o.timeoutLimit = leg_.way == Way::TimeOuts ? 1 : 255;
        server_ = std::make_unique<GameServer>(o);
        if (!server_->Listen())
            return "the table does not listen";
        QObject::connect(server_.get(), &GameServer::FrameReceived, [this](const QString &frame) {
            heard_.push_back(frame);
            if (IsReady(frame))
                CheckReady();
            CountAnswer(frame);
        });
        // The table played for the client: the question out last had no
        // answer within the table's patience.
        QObject::connect(server_.get(), &GameServer::TableNews, [this](const QString &line) {
            if (line.contains(QStringLiteral("let its time pass")) && server_->AsksSent() > 0)
                AnswersTo(server_->AsksSent() - 1).overtaken = true;
        });

        client_ = std::make_unique<Client>(Client::Services{&clock_, &app_, &hall_, &sound_});
        Client &c = *client_;
        c.link.hallTitle = QStringLiteral("Tolvane");
        if (o.props)
            c.results.Prop_Dir = QStringLiteral(MJ_PLUGIN_DIR);
        c.results.onSheet = [this](const QString &) { sheetTotals_ = client_->results.runningTotal; };
        c.link.onTickStep = [this](TickStep step) {
            if (step == TickStep::TurnCountdown)
                ++ticks_;
        };
        const QString line = QStringLiteral("ann$pw$127.0.0.1$%1$一号桌$0$$$$$0$$$%2$%3$")
                                 .arg(server_->Port())
                                 .arg(o.props ? 1 : 0)
                                 .arg(int(StandinProps::WithBoxes));
        if (!c.form->Form_Load(line))
            return "the client did not start";
        if (!ScreenCheck::WaitExposed(c.form.get()))
            return "the table window never showed";

        // The player acts from the event loop, as a key or a click does:
        // also inside the waits of a handling (the deal, the 连赖 animation,
        // the horse notice), where nothing else of the test runs.
        QTimer player;
        player.setInterval(0);
        QObject::connect(&player, &QTimer::timeout, [this] { Step(); });
        player.start();
        // 连赖 comes in about one hand of three from the second on: its
        // legs may have to wait for several hands; a moment of a hand comes
        // in its first hands.
        const int handsForTheMoment = leg_.phase == Phase::LianLai ? 9 : 3;
        const auto overWork = [&] {
            return restoredAt_ < 0 ? server_->HandsFinished() > handsForTheMoment
                                   : server_->HandsFinished() > handsToFinish_ + 1;
        };
        const bool over = ScreenCheck::WaitFor(
            [&] { return done_ || !fault_.empty() || app_.Ended() || overWork(); }, kHangMs);
        player.stop();
        clock_.Release();
        if (app_.Ended())
            Fault(app_.EndedWhy());
        if (overWork() && fault_.empty())
            Fault(restoredAt_ < 0 ? "the moment never came" : "the hand after the return never ended");
        if (!over && fault_.empty())
            Fault("the game hung");
        CheckLooks();
        CheckAnswerCounts();
        std::string out = fault_;
        client_.reset();
        server_.reset();
        return out;
    }

private:
    void Fault(const std::string &what)
    {
        if (fault_.empty())
            fault_ = what;
    }

    // The client's main ticks so far: what the waits count.
    qint64 Now() const { return ticks_; }

    bool OwnTurnUp() const
    {
        const Client &c = *client_;
        return c.link.turnTimer.on && c.table.turnState == TURN_WAITING &&
               (c.table.custom[POS_SELF].HandCount - 2) % 3 == 0;
    }

    bool OfferUp() const
    {
        const Client &c = *client_;
        if (!c.link.turnTimer.on || c.table.turnState != TURN_WAITING || (c.table.custom[POS_SELF].HandCount - 2) % 3 == 0)
            return false;
        for (int i = 1; i <= 3; ++i)
            if (c.table.operationState[std::size_t(i)] == 2)
                return true;
        return false;
    }

    bool SheetShown() const
    {
        return Forms::ScoreLoaded(*client_) && Forms::ScoreForm(*client_).isVisible();
    }

    bool AtPhase() const
    {
        const Client &c = *client_;
        const TableState &t = c.table;
        switch (leg_.phase) {
        case Phase::Deal: {
            int discards = 0;
            for (int n : t.riverCount)
                discards += n;
            return t.inHand && discards == 0 && !c.link.turnTimer.on && !c.form->uc_lianLai->isVisible();
        }
        case Phase::LianLai: return c.form->uc_lianLai->isVisible();
        case Phase::OwnTurn: return OwnTurnUp() && AtSecond();
        case Phase::Offer: return OfferUp() && AtSecond();
        case Phase::ChuZheng: return c.link.chuZhengActive && AtSecond();
        case Phase::HorseNotice: return c.results.horseNoticeUp;
        case Phase::Boxes: return c.results.Prop_BoxCountdown;
        case Phase::Sheet:
            return !t.inHand && c.results.settlementRuns > 0 &&
                   (leg_.way == Way::TimeOuts ? c.results.sheetUnseen : SheetShown() && c.link.readyTimer.on);
        case Phase::BetweenHands: return !t.inHand && SheetShown() && c.link.readyTimer.on;
        }
        return false;
    }

    // The question's clock has run the leg's seconds (any, for the legs
    // that hide at its first sight).
    bool AtSecond() const
    {
        return leg_.second < 0 || client_->link.countdown <= kOfferSeconds - leg_.second;
    }

    // The legs that hide at a second of a question leave its kind to run.
    bool LeftToRun(Phase kind) const { return leg_.second >= 0 && leg_.phase == kind; }

    // The keys go where the player's keys go: the control with the focus,
    // else the table.
    void PressF1()
    {
        MainForm &f = *client_->form;
        // The player's keys land in the chat box, as after his last return
        // to the table, when nothing of the table has the focus.
        QWidget *focus = QApplication::focusWidget();
        if (focus != f.Chat && focus != f.Pic1) {
            f.activateWindow();
            f.Chat->setFocus();
            focus = f.Chat;
        }
        QTest::keyClick(focus, Qt::Key_F1);
    }

    // The player looks in again, the campaign going on meanwhile.
    void ComeBack() { ScreenCheck::ActivateFromOutside(client_->form.get()); }

    // Share of the table window on the screen as the window draws itself;
    // where a window of the game stands over it (the sheet, the notice), the
    // screen is taken as it is.
    double TableShown(const QImage &shot)
    {
        Client &c = *client_;
        MainForm &f = *c.form;
        QImage drawn = ScreenCheck::Drawn(&f);
        const QRect table = OnScreen(&f);
        std::vector<QWidget *> over;
        if (Forms::ScoreLoaded(c))
            over.push_back(&Forms::ScoreForm(c));
        if (Forms::HorseNoticeLoaded(c))
            over.push_back(&Forms::HorseNotice(c));
        if (Forms::OtherExitLoaded(c))
            over.push_back(&Forms::OtherExit(c));
        QPainter paint(&drawn);
        for (QWidget *w : over)
            if (w->isVisible()) {
                const QRect r = OnScreen(w);
                paint.drawImage(r.topLeft() - table.topLeft(), shot.copy(r));
            }
        paint.end();
        return Match(shot, table, drawn);
    }

    // The player answers what is up as soon as he sees it, as a hurried
    // player does: the drawn tile goes, an offer and 出争 get 过, the sheet
    // its 继续 after a look; the moment of the run comes sooner.
    void Hurry(bool pressReady)
    {
        Client &c = *client_;
        MainForm &f = *c.form;
        const qint64 now = Now();
        if (now - hurriedAt_ < 6)
            return;
        QWidget *target = nullptr;
        const SeatRecord &own = c.table.custom[POS_SELF];
        if (OwnTurnUp() && c.table.offerPending && own.HandCount > 0) {
            const int last = own.HandStart + own.HandCount - 1;
            const int image = own.Slot[std::size_t(last)].ImgIndex;
            if (image >= 0 && image < int(f.MJ_Image.size()) && !LeftToRun(Phase::OwnTurn))
                target = f.MJ_Image[std::size_t(image)];
        } else if (OfferUp() && f.Operation[4]->isVisible()) {
            if (!LeftToRun(Phase::Offer))
                target = f.Operation[4];
        } else if (c.link.chuZhengActive && f.imgChuZheng[0]->isVisible()) {
            if (!LeftToRun(Phase::ChuZheng))
                target = f.imgChuZheng[0];
        } else if (pressReady && SheetShown() && c.link.readyTimer.on && sheetInSightSince_ >= 0 &&
                   now - sheetInSightSince_ > 20) {
            target = f.AnNiu[2];
            ++skipReadies_;
        }
        if (!target || !target->isVisible())
            return;
        hurriedAt_ = now;
        SendClick(target, target->rect().center(), ClickRoute::ThroughWindow);
    }

    // Nothing of the game over the desktop while the table is away.
    void CheckNothingShows()
    {
        Client &c = *client_;
        const auto shows = [](const QWidget *w) { return w && w->isVisible(); };
        std::vector<std::pair<const char *, bool>> windows{
            {"the sheet", Forms::ScoreLoaded(c) && shows(&Forms::ScoreForm(c))},
            {"the hero board", Forms::HeroLoaded(c) && shows(&Forms::HeroForm(c))},
            {"the horse notice", Forms::HorseNoticeLoaded(c) && shows(&Forms::HorseNotice(c))},
            {"a prompt", Forms::OtherExitLoaded(c) && shows(&Forms::OtherExit(c))},
            {"the quit dialog", Forms::QuitDialogLoaded(c) && shows(c.window.quitDialog)},
            {"the player card", PlayerCard::Shown(c)},
        };
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->windowTitle() == QStringLiteral("speakbox") && w->isVisible())
                windows.push_back({"a speech bubble", true});
        for (const auto &[what, up] : windows)
            if (up)
                Fault(std::string(what) + " showed over the hidden table");
    }

    // A ready reached the server: the player pressed 继续, or its countdown
    // ran out, whether or not the table was in sight.
    void CheckReady()
    {
        if (skipReadies_ > 0) {
            --skipReadies_;
            return;
        }
        if (lastReadySecond_ > 1)
            Fault("the ready went out with " + std::to_string(lastReadySecond_) + " s of its countdown left");
    }

    // What the client sent while a question of the server was the last one
    // out: its answer is a claim (过 included), a discard, or the 出争
    // answer. On an own turn the client sends 过 (for the kongs and the win
    // it lets go) with its discard: that 过 is no answer of its own, but it
    // goes once at most.
    struct Answers {
        bool ownTurn = false, kindKnown = false, overtaken = false;
        int moves = 0;   // discards, claims other than 过, 出争 answers
        int passes = 0;  // 过
        int Count() const { return moves + (ownTurn ? 0 : passes); }
    };

    Answers &AnswersTo(int ask)
    {
        if (int(answers_.size()) <= ask)
            answers_.resize(std::size_t(ask) + 1);
        return answers_[std::size_t(ask)];
    }

    // Question `ask` (0 the first the table asked) has had its answer.
    bool Answered(int ask) const { return ask >= 0 && ask < int(answers_.size()) && answers_[std::size_t(ask)].Count() > 0; }

    void CountAnswer(const QString &frame)
    {
        const bool claim = frame.startsWith(QStringLiteral("CMD_CLAIM "));
        if (!claim && !frame.startsWith(QStringLiteral("CMD_DISCARD")) && !frame.startsWith(QStringLiteral("CMD_CHUZHENG")))
            return;
        const int ask = server_->AsksSent() - 1;
        if (ask < 0) {
            Fault("the client answered before the table asked anything: " + frame.toStdString());
            return;
        }
        Answers &a = AnswersTo(ask);
        if (!a.kindKnown) {
            // Heard before the table takes it: the table still waits on the
            // question this answers.
            const engine::Hand *hand = server_->CurrentHand();
            a.ownTurn = hand && hand->WaitingForClient() && !hand->OfferingClaim() && !hand->AskingChuZheng();
            a.kindKnown = true;
        }
        if (claim && ValueOf(frame, 0) == OP_PASS)
            ++a.passes;
        else
            ++a.moves;
    }

    // Every question the server asked was answered once, by the client (the
    // last one at most once: it may still be open); the table never had to
    // play for it.
    void CheckAnswerCounts()
    {
        const int asked = server_->AsksSent();
        if (asked == 0) {
            Fault("the table asked nothing: no answer was counted");
            return;
        }
        AnswersTo(asked - 1);
        for (int i = 0; i < asked; ++i) {
            const Answers &a = answers_[std::size_t(i)];
            const bool last = i + 1 == asked;
            std::string why;
            if (a.Count() > 1)
                why = " got " + std::to_string(a.Count()) + " answers";
            else if (a.ownTurn && a.passes > 1)
                why = ", an own turn, got 过 " + std::to_string(a.passes) + " times";
            else if (a.Count() == 0 && (!last || a.overtaken))
                why = a.overtaken ? " got no answer: the table played for the client" : " got no answer";
            if (!why.empty()) {
                Fault("question " + std::to_string(i + 1) + " of " + std::to_string(asked) + why);
                return;
            }
        }
    }

    // What the leg looked at: the table on the screen after the return,
    // off it while hidden (when it stayed hidden long enough to be looked
    // at), and, for a leg at a second of a question, the player's click.
    void CheckLooks()
    {
        if (!fault_.empty())
            return;
        if (restoredAt_ < 0) {
            Fault("the player never came back");
            return;
        }
        if (!grabbedBack_)
            Fault("the screen was never looked at after the return");
        if (leg_.back == Back::Later && !grabbedHidden_)
            Fault("the screen was never looked at while the table was hidden");
        if (leg_.back == Back::AtOnce && !clicked_)
            Fault("back at once, the player never clicked what was open");
    }

    // The frames of answers (claims, discards, 出争) the client sent from
    // the `from`-th frame the server heard on.
    std::vector<QString> AnswersSince(std::size_t from) const
    {
        std::vector<QString> out;
        for (std::size_t i = from; i < heard_.size(); ++i)
            if (heard_[i].startsWith(QStringLiteral("CMD_CLAIM ")) || heard_[i].startsWith(QStringLiteral("CMD_DISCARD")) ||
                heard_[i].startsWith(QStringLiteral("CMD_CHUZHENG")))
                out.push_back(heard_[i]);
        return out;
    }

    void Step()
    {
        // The player's own waits run the event loop, and this with it.
        if (busy_ || done_ || !fault_.empty() || !client_ || app_.Ended())
            return;
        busy_ = true;
        StepOnce();
        busy_ = false;
    }

    void StepOnce()
    {
        Client &c = *client_;
        MainForm &f = *c.form;
        const qint64 now = Now();
        const bool hidden = c.link.bossHidden;

        // The sheet in sight, since when; the ready clock's last second.
        const bool sheetInSight = SheetShown() && !hidden;
        if (!sheetInSight)
            sheetInSightSince_ = -1;
        else if (sheetInSightSince_ < 0)
            sheetInSightSince_ = now;
        if (c.link.readyTimer.on)
            lastReadySecond_ = c.link.countdown;

        if (hidden) {
            if (hiddenAt_ < 0)
                hiddenAt_ = now;
            // The hiding puts the windows away in its own handling.
            CheckNothingShows();
            if (!grabbedHidden_ && now - hiddenAt_ > 14 && restoredAt_ < 0) {
                grabbedHidden_ = true;
                // The window manager takes the table away when a loaded
                // machine lets it: the screen is read once it has done what
                // it was asked, and again until the table is off it.
                ScreenCheck::WaitManagerCaughtUp(kHangMs);
                double shown = 1;
                ScreenCheck::GrabOutsideUntil([&](const QImage &s) { return (shown = TableShown(s)) <= 0.5; });
                if (shown > 0.5)
                    Fault("the hidden table stayed on the screen (" + std::to_string(int(shown * 100)) + "%)");
            }
        } else {
            hiddenAt_ = -1;
        }

        // Up to the return: hide at the moment (F1), or wait for the
        // moment on the table the time-outs hid.
        if (restoredAt_ < 0) {
            if (leg_.way == Way::BossKey) {
                if (!hidAtPhase_ && !hidden && !AtPhase())
                    Hurry(true);
                if (!hidAtPhase_ && !hidden && AtPhase()) {
                    hidAtPhase_ = true;
                    if (leg_.phase == Phase::BetweenHands) {
                        SendClick(f.AnNiu[2], f.AnNiu[2]->rect().center(), ClickRoute::ThroughWindow);
                        skipReadies_ = 1;
                    }
                    asksAtHiding_ = server_->AsksSent();
                    // Back at once: the player is back before anything of
                    // the hidden table's second runs, however long the
                    // window manager takes to bring the table back.
                    if (leg_.back == Back::AtOnce)
                        clock_.Hold();
                    PressF1();
                    if (!c.link.bossHidden) {
                        clock_.Release();
                        Fault("F1 did not hide the table");
                        return;
                    }
                    hiddenAt_ = Now();
                    CheckNothingShows();
                } else if (hidAtPhase_ && hidden && TimeToReturn(now)) {
                    Return();
                }
            } else if (hidden && AtPhase() && now - hiddenAt_ > 16) {
                // The moment came to the hidden table: an offer or 出争 with
                // the single second of a hidden table.
                Return();
            }
            return;
        }

        // Back at the table.
        if (hidden) {
            // Hidden again (a later time-out): the player looks in again.
            if (now - hiddenAt_ > 20 && now - lookedInAt_ > 20) {
                lookedInAt_ = now;
                ComeBack();
            }
            return;
        }
        CheckClockAndClicks(now);
        // The clock goes on once the player has answered what he found
        // open, or found nothing to answer.
        if (clicked_ || !openAtReturn_ || now - restoredAt_ > 24)
            clock_.Release();
        if (now - restoredAt_ > 24 && (clicked_ || !openAtReturn_))
            Hurry(false);
        if (sheetDue_ && now - restoredAt_ > 20 && !SheetShown() && !c.table.inHand && !sheetSeen_)
            Fault("the sheet that came while the table was hidden did not show on the return");
        if (SheetShown())
            sheetSeen_ = true;
        if (c.results.horseNoticeUp && now - restoredAt_ > 10 &&
            !(Forms::HorseNoticeLoaded(c) && Forms::HorseNotice(c).isVisible()))
            Fault("the horse notice did not show on the return within its seconds");
        // A leg at a second of a question ends once the next question was
        // answered too (an answer sent twice would have come by then). The others end once the hand that was on at the return
        // (or the next, when it came between hands) has ended, its sheet
        // seen and its ready given.
        if (leg_.second >= 0 && clickChecked_ && Answered(asksAtHiding_)) {
            done_ = true;
            return;
        }
        bool readyAfterReturn = false;
        for (std::size_t i = heardAtReturn_; i < heard_.size(); ++i)
            readyAfterReturn = readyAfterReturn || IsReady(heard_[i]);
        if (server_->HandsFinished() >= handsToFinish_ && c.results.settlementRuns >= handsToFinish_ && !c.table.inHand &&
            readyAfterReturn) {
            CheckTotals();
            done_ = true;
        }
    }

    // The player back after F1: a second and a half of the client's ticks
    // later, or as the leg at a second of a question says.
    bool TimeToReturn(qint64 now) const
    {
        const Client &c = *client_;
        switch (leg_.back) {
        case Back::Later: return now - hiddenAt_ >= 30;
        case Back::AtOnce: return true;
        case Back::AfterASecond: return c.link.countdown <= 0 || !General::QuestionOpen(c);
        case Back::Answered: return Answered(asksAtHiding_ - 1);
        }
        return true;
    }

    void Return()
    {
        Client &c = *client_;
        MainForm &f = *c.form;
        sheetDue_ = c.results.sheetUnseen;
        // A question open as the player comes back waits for his click: the
        // clock stands while the window manager brings the table back and
        // the screen is read, which takes a loaded machine longer than a
        // player.
        if (General::QuestionOpen(c))
            clock_.Hold();
        const QString why = ScreenCheck::BringBack(f, [&c] { return !c.link.bossHidden; });
        if (!why.isEmpty()) {
            clock_.Release();
            Fault("the window manager's activation did not bring the table back: " + why.toStdString());
            return;
        }
        restoredAt_ = Now();
        heardAtReturn_ = heard_.size();
        // What the player finds open is his to answer.
        openAtReturn_ = General::QuestionOpen(c) && c.link.countdown >= 1;
        // Back at once, the question he hid at is still there, unanswered.
        if (leg_.back == Back::AtOnce && (Answered(asksAtHiding_ - 1) || !openAtReturn_)) {
            Fault("back at once, the question was no longer open: " +
                  std::string(Answered(asksAtHiding_ - 1) ? "answered while the table was away" : "its clock at 0"));
            return;
        }
        // The table back on the screen, read again until the window manager
        // and the client's paint have got there.
        grabbedBack_ = true;
        ScreenCheck::WaitManagerCaughtUp(kHangMs);
        double shown = 0;
        ScreenCheck::GrabOutsideUntil([&](const QImage &s) { return (shown = TableShown(s)) >= 0.9; });
        if (shown < 0.9)
            Fault("the table is not on the screen after the return (" + std::to_string(int(shown * 100)) + "%)");
        // The hand the server plays at the return ends, its sheet seen and
        // its ready given; when the server waits for the ready, the hand
        // just over.
        handsToFinish_ = server_->HandsFinished() + (server_->WaitingForReady() ? 0 : 1);
    }

    // After the return: a question that is up has its seconds, answers
    // only the player's click, which means what he clicked.
    void CheckClockAndClicks(qint64 now)
    {
        Client &c = *client_;
        MainForm &f = *c.form;
        bool buttonsUp = false;
        for (int i = 1; i <= 4; ++i)
            buttonsUp = buttonsUp || (f.Operation[std::size_t(i)]->isVisible() && f.Operation[std::size_t(i)]->isEnabled());
        // At 0 the automatic play answers at the clock's next second: three
        // seconds' ticks leave room for a loaded machine, whose ticks come
        // fewer to the second.
        if (buttonsUp && c.table.turnState == TURN_WAITING && (!c.link.turnTimer.on || c.link.countdown <= 0)) {
            if (stuckSince_ < 0)
                stuckSince_ = now;
            else if (now - stuckSince_ > 60)
                Fault("the offer's buttons stood lit with its clock at " + std::to_string(c.link.countdown) +
                      (c.link.turnTimer.on ? "" : ", stopped"));
        } else {
            stuckSince_ = -1;
        }

        if (clicked_ || (!openAtReturn_ && now - restoredAt_ < 24))
            return;
        if (!clickChecked_) {
            // Up to the click, what was open waited for the player.
            clickChecked_ = true;
            const std::vector<QString> early = AnswersSince(heardAtReturn_);
            if (openAtReturn_ && !early.empty())
                Fault("right after the return the client answered by itself: " + early.front().toStdString());
        }
        const SeatRecord &own = c.table.custom[POS_SELF];
        // The player's click on what is up now.
        if (c.link.chuZhengActive && f.imgChuZheng[1]->isVisible()) {
            clicked_ = true;
            heardAtClick_ = heard_.size();
            SendClick(f.imgChuZheng[1], f.imgChuZheng[1]->rect().center(), ClickRoute::ThroughWindow);
            Expect(QStringLiteral("CMD_CHUZHENG"), 1, 1, "出争");
            return;
        }
        if (OwnTurnUp() && c.link.countdown >= 1 && c.table.offerPending && own.HandCount > 0) {
            // The first tile of the hand that is not the wild tile.
            int k = own.HandStart;
            while (k + 1 < own.HandStart + own.HandCount && (own.Slot[std::size_t(k)].Tile & 0xFF) == c.table.laiZiTile)
                ++k;
            const TileSlot slot = own.Slot[std::size_t(k)];
            if (slot.ImgIndex < 0 || slot.ImgIndex >= int(f.MJ_Image.size()))
                return;
            QWidget *tile = f.MJ_Image[std::size_t(slot.ImgIndex)];
            clicked_ = true;
            heardAtClick_ = heard_.size();
            SendClick(tile, tile->rect().center(), ClickRoute::ThroughWindow);
            Expect(QStringLiteral("CMD_DISCARD"), 3, General::DiscardWireValue(slot.Tile), "the first tile of the hand");
            return;
        }
        if (OfferUp() && c.link.countdown >= 1) {
            int button = 4, code = OP_PASS;
            const char *what = "过";
            if (c.table.operationState[1] == 2 && f.Operation[1]->isVisible()) {
                button = 1;
                code = OP_PENG;
                what = "碰";
            } else if (c.table.operationState[3] == 2 && f.Operation[3]->isVisible()) {
                button = 3;
                code = OP_HU;
                what = "胡";
            }
            clicked_ = true;
            heardAtClick_ = heard_.size();
            SendClick(f.Operation[std::size_t(button)], f.Operation[std::size_t(button)]->rect().center(),
                      ClickRoute::ThroughWindow);
            // A 碰 the hand cannot make leaves the offer up, idle; nothing
            // goes out for it.
            if (button == 1 && c.table.turnState == TURN_WAITING && c.table.operationState[1] == 0)
                return;
            Expect(QStringLiteral("CMD_CLAIM "), 0, code, what);
        }
    }

    // The client's next frame of this kind carries the player's answer: it
    // goes out at the client's next send, within a few of its ticks.
    void Expect(const QString &kind, int value, int want, const char *what)
    {
        const std::size_t from = heardAtClick_;
        const qint64 at = Now();
        const auto found = [&]() -> const QString * {
            for (std::size_t i = from; i < heard_.size(); ++i)
                if (heard_[i].startsWith(kind))
                    return &heard_[i];
            return nullptr;
        };
        ScreenCheck::WaitFor([&] { return found() || Now() - at > 60; }, kHangMs);
        if (const QString *h = found()) {
            if (ValueOf(*h, value) != want)
                Fault(std::string("a click on ") + what + " reached the server as " + h->toStdString());
            return;
        }
        Fault(std::string("a click on ") + what + " sent nothing");
    }

    void CheckTotals()
    {
        const int own = server_->OwnIndex();
        for (int v = 0; v < 4; ++v) {
            // On a props table with the prop gold the table paid, which
            // the sheet shows.
            const double want = double(server_->Totals()[std::size_t(ServerSeatOf(own, v))]);
            if (sheetTotals_[std::size_t(v)] != want)
                Fault("position " + std::to_string(v) + " total " + std::to_string(sheetTotals_[std::size_t(v)]) +
                      " on the sheet, the server's " + std::to_string(want));
        }
    }

    Leg leg_;
    HeldClock clock_;
    AppRecorder app_;
    HallRecorder hall_;
    platform::RecordingSoundSystem sound_;
    std::unique_ptr<GameServer> server_;
    std::unique_ptr<Client> client_;
    qint64 ticks_ = 0;
    std::vector<QString> heard_;  // the client's frames as the server read them
    std::vector<Answers> answers_;  // by question, in the order they went out
    std::size_t heardAtReturn_ = 0, heardAtClick_ = 0;
    std::string fault_;
    bool done_ = false, busy_ = false;
    bool hidAtPhase_ = false;
    int skipReadies_ = 0;  // the player pressed 继续 for these
    int lastReadySecond_ = 99;
    int asksAtHiding_ = 0;
    bool grabbedHidden_ = false, grabbedBack_ = false;
    bool sheetDue_ = false, sheetSeen_ = false;
    bool openAtReturn_ = false, clicked_ = false, clickChecked_ = false;
    // In the client's ticks.
    qint64 lookedInAt_ = -1, hurriedAt_ = -1, hiddenAt_ = -1, restoredAt_ = -1, sheetInSightSince_ = -1, stuckSince_ = -1;
    int handsToFinish_ = 0;
    std::array<double, 4> sheetTotals_{};
};

// F1 at each second of an own turn, an offer and 出争, the player back at
// once, after the hidden table's second, or once it answered.
std::vector<Leg> SecondLegs()
{
    std::vector<Leg> legs;
    for (const Phase p : {Phase::OwnTurn, Phase::Offer, Phase::ChuZheng})
        for (int second = 0; second < kOfferSeconds; ++second)
            for (const Back back : {Back::AtOnce, Back::AfterASecond, Back::Answered})
                legs.push_back({p, Way::BossKey, 5, second, back});
    return legs;
}

std::vector<Leg> Legs()
{
    constexpr Phase kAll[] = {Phase::Deal,     Phase::LianLai,     Phase::OwnTurn, Phase::Offer,       Phase::ChuZheng,
                              Phase::HorseNotice, Phase::Boxes, Phase::Sheet,   Phase::BetweenHands};
    // The time-outs hide the table at its first clock: the moments after
    // it.
    constexpr Phase kAfterAClock[] = {Phase::OwnTurn, Phase::Offer, Phase::ChuZheng,
                                      Phase::HorseNotice, Phase::Boxes, Phase::Sheet};
    std::vector<Leg> legs;
    const char *whole = std::getenv("MJ_HIDDEN_CAMPAIGN");
    if (whole && std::string(whole) == "whole") {
        for (const std::uint32_t seed : {5u, 7u}) {
            for (const Phase p : kAll)
                legs.push_back({p, Way::BossKey, seed});
            for (const Phase p : kAfterAClock)
                legs.push_back({p, Way::TimeOuts, seed});
        }
        for (const Leg &leg : SecondLegs())
            legs.push_back(leg);
        return legs;
    }
    // MJ_HIDDEN_PHASE=N plays the N-th moment alone (0 the deal ... 8
    // between hands), both ways where both can hide at it, both seeds.
    if (const char *only = std::getenv("MJ_HIDDEN_PHASE")) {
        const int n = std::atoi(only);
        if (n >= 0 && n < int(std::size(kAll))) {
            for (const std::uint32_t seed : {5u, 7u}) {
                legs.push_back({kAll[n], Way::BossKey, seed});
                if (std::find(std::begin(kAfterAClock), std::end(kAfterAClock), kAll[n]) != std::end(kAfterAClock))
                    legs.push_back({kAll[n], Way::TimeOuts, seed});
            }
        }
        return legs;
    }
    // MJ_HIDDEN_SECONDS=1 plays the legs at each second of a question.
    if (std::getenv("MJ_HIDDEN_SECONDS"))
        return SecondLegs();
    // CI's shard: an offer coming to the table the time-outs hid, F1 on
    // the sheet, and F1 in an offer's second second, the player back once
    // the hidden table's second ran out.
    return {{Phase::Offer, Way::TimeOuts, 5},
            {Phase::Sheet, Way::BossKey, 5},
            {Phase::Offer, Way::BossKey, 5, 1, Back::AfterASecond}};
}

} // namespace

int main(int argc, char **argv)
{
    const ScreenCheck::Run run(argc, argv);
    if (run.exitCode)
        return run.exitCode;
    if (!ScreenCheck::UnderWindowManager()) {
        // Without a window manager the table cannot be hidden at all.
        std::printf("the campaign needs a window manager\n");
        return 1;
    }
    QElapsedTimer all;
    all.start();
    int failed = 0;
    const std::vector<Leg> legs = Legs();
    for (const Leg &leg : legs) {
        QElapsedTimer one;
        one.start();
        LegRun leg_run(leg);
        const std::string fault = leg_run.Play();
        const std::string second = leg.second < 0 ? "" : " at second " + std::to_string(leg.second);
        std::printf("hidden %s by %s%s%s, seed %u: %s (%.1f s)\n", Name(leg.phase),
                    leg.way == Way::BossKey ? "F1" : "the time-outs", second.c_str(), Name(leg.back), leg.seed,
                    fault.empty() ? "ok" : fault.c_str(), double(one.elapsed()) / 1000.0);
        std::fflush(stdout);
        if (!fault.empty())
            ++failed;
    }
    std::printf("%zu legs (%d failed) in %.1f s\n", legs.size(), failed, double(all.elapsed()) / 1000.0);
    // A choice of legs that names none played nothing: that is no pass.
    if (legs.empty())
        std::printf("no leg was played\n");
    return failed || legs.empty() ? 1 : 0;
}
