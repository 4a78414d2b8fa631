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
//
// What the player must find:
// - while the table is hidden, no window of the game over the desktop (the
//   sheet, the boards, the horse notice, the card, the bubbles, the
//   prompts), checked at every turn of the event loop, and the table off
//   the screen as the X server shows it;
// - back, the table on the screen; an offer or 出争 that is up has its
//   seconds (no clock standing at 0 with its buttons up), nothing answers
//   it by itself, and a click on a lit button reaches the server as what
//   the button says;
// - every sheet on the screen for its ready countdown before the ready
//   goes out (unless the player presses 继续 himself), also one that came
//   while the table was hidden;
// - the hand played to its end, its sheet with the server's totals.
//
// MJ_HIDDEN_CAMPAIGN=whole plays every leg with two seeds
// (scripts/hidden_table_campaign.sh); otherwise CI's shard plays two.
#include "game_server.h"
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
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWindow>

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
};

// The client's frames as the server read them, with when they came.
struct Heard {
    qint64 atMs;
    QString frame;
};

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
        o.offerSeconds = 3;
        // F1 alone hides the table in its legs; in the others the first
        // clock that runs out does.
        o.timeoutLimit = leg_.way == Way::TimeOuts ? 1 : 255;
        server_ = std::make_unique<GameServer>(o);
        if (!server_->Listen())
            return "the table does not listen";
        QObject::connect(server_.get(), &GameServer::FrameReceived,
                         [this](const QString &frame) { heard_.push_back({clock_.elapsed(), frame}); });

        client_ = std::make_unique<Client>(Client::Services{&systemClock_, &app_, &hall_, &sound_});
        Client &c = *client_;
        c.link.hallTitle = QStringLiteral("Tolvane");
        if (o.props)
            c.results.Prop_Dir = QStringLiteral(MJ_PLUGIN_DIR);
        c.results.onSheet = [this](const QString &) { sheetTotals_ = client_->results.runningTotal; };
        clock_.start();
        const QString line = QStringLiteral("ann$pw$127.0.0.1$%1$一号桌$0$$$$$0$$$%2$%3$")
                                 .arg(server_->Port())
                                 .arg(o.props ? 1 : 0)
                                 .arg(int(StandinProps::WithBoxes));
        if (!c.form->Form_Load(line))
            return "the client did not start";
        if (!ScreenCheck::WaitExposed(c.form.get(), 20000))
            return "the table window never showed";

        // The player acts from the event loop, as a key or a click does:
        // also inside the waits of a handling (the deal, the 连赖 animation,
        // the horse notice), where nothing else of the test runs.
        QTimer player;
        player.setInterval(0);
        QObject::connect(&player, &QTimer::timeout, [this] { Step(); });
        player.start();
        // 连赖 comes in about one hand of three from the second on: its
        // legs may have to wait for several hands.
        const int limitMs = leg_.phase == Phase::LianLai ? 600000 : 240000;
        const bool over = ScreenCheck::WaitFor([this] { return done_ || !fault_.empty() || app_.Ended(); }, limitMs);
        player.stop();
        if (app_.Ended())
            Fault(app_.EndedWhy());
        if (!over && fault_.empty())
            Fault(restoredAt_ < 0 ? "the moment never came" : "the hand after the return never ended");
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

    qint64 Now() const { return clock_.elapsed(); }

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
        case Phase::OwnTurn: return OwnTurnUp();
        case Phase::Offer: return OfferUp();
        case Phase::ChuZheng: return c.link.chuZhengActive;
        case Phase::HorseNotice: return c.results.horseNoticeUp;
        case Phase::Boxes: return c.results.Prop_BoxCountdown;
        case Phase::Sheet:
            return !t.inHand && c.results.settlementRuns > 0 &&
                   (leg_.way == Way::TimeOuts ? c.results.sheetUnseen : SheetShown() && c.link.readyTimer.on);
        case Phase::BetweenHands: return !t.inHand && SheetShown() && c.link.readyTimer.on;
        }
        return false;
    }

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

    void ComeBack()
    {
        const QString id = QString::number(client_->form->windowHandle()->winId());
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), id});
    }

    // Share of the table window on the screen as the window draws itself;
    // where a window of the game stands over it (the sheet, the notice), the
    // screen is taken as it is.
    double TableShown()
    {
        Client &c = *client_;
        MainForm &f = *c.form;
        const QImage shot = ScreenCheck::GrabOutside();
        QImage drawn = f.grab().toImage().convertToFormat(QImage::Format_RGB32);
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
        if (now - hurriedAt_ < 300)
            return;
        QWidget *target = nullptr;
        const SeatRecord &own = c.table.custom[POS_SELF];
        if (OwnTurnUp() && c.table.offerPending && own.HandCount > 0) {
            const int last = own.HandStart + own.HandCount - 1;
            const int image = own.Slot[std::size_t(last)].ImgIndex;
            if (image >= 0 && image < int(f.MJ_Image.size()))
                target = f.MJ_Image[std::size_t(image)];
        } else if (OfferUp() && f.Operation[4]->isVisible()) {
            target = f.Operation[4];
        } else if (c.link.chuZhengActive && f.imgChuZheng[0]->isVisible()) {
            target = f.imgChuZheng[0];
        } else if (pressReady && SheetShown() && c.link.readyTimer.on && sheetInSightSince_ >= 0 &&
                   now - sheetInSightSince_ > 1000) {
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

    // The ready went out: the sheet was on the screen for its countdown,
    // unless the player pressed 继续.
    void CheckReadies()
    {
        for (; readiesSeen_ < heard_.size(); ++readiesSeen_) {
            const Heard &h = heard_[readiesSeen_];
            if (!IsReady(h.frame))
                continue;
            if (skipReadies_ > 0) {
                --skipReadies_;
                continue;
            }
            if (sheetInSightSince_ < 0 || h.atMs - sheetInSightSince_ < 8000)
                Fault("the ready went out " +
                      (sheetInSightSince_ < 0 ? std::string("with the sheet never in sight")
                                              : std::to_string(h.atMs - sheetInSightSince_) + " ms after the sheet came into sight"));
        }
    }

    // The frames of answers (claims, 出争) the client sent since `fromMs`.
    std::vector<QString> AnswersSince(qint64 fromMs) const
    {
        std::vector<QString> out;
        for (const Heard &h : heard_)
            if (h.atMs >= fromMs &&
                (h.frame.startsWith(QStringLiteral("CMD_CLAIM ")) || h.frame.startsWith(QStringLiteral("CMD_CHUZHENG"))))
                out.push_back(h.frame);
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

        // The sheet in sight, since when.
        const bool sheetInSight = SheetShown() && !hidden;
        if (!sheetInSight)
            sheetInSightSince_ = -1;
        else if (sheetInSightSince_ < 0)
            sheetInSightSince_ = now;
        CheckReadies();

        if (hidden) {
            if (hiddenAt_ < 0)
                hiddenAt_ = now;
            // The hiding puts the windows away in its own handling.
            CheckNothingShows();
            if (!grabbedHidden_ && now - hiddenAt_ > 700 && restoredAt_ < 0) {
                grabbedHidden_ = true;
                const double shown = TableShown();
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
                    PressF1();
                    if (!c.link.bossHidden) {
                        Fault("F1 did not hide the table");
                        return;
                    }
                    hiddenAt_ = Now();
                    CheckNothingShows();
                } else if (hidAtPhase_ && hidden && now - hiddenAt_ >= 1500) {
                    Return();
                }
            } else if (hidden && AtPhase() && now - hiddenAt_ > 800) {
                // The moment came to the hidden table: an offer or 出争 with
                // the single second of a hidden table.
                Return();
            }
            return;
        }

        // Back at the table.
        if (hidden) {
            // Hidden again (a later time-out): the player looks in again.
            if (now - hiddenAt_ > 1000 && now - lookedInAt_ > 1000) {
                lookedInAt_ = now;
                ComeBack();
            }
            return;
        }
        if (!grabbedBack_ && now - restoredAt_ > 800) {
            grabbedBack_ = true;
            const double shown = TableShown();
            if (shown < 0.9)
                Fault("the table is not on the screen after the return (" + std::to_string(int(shown * 100)) + "%)");
        }
        CheckClockAndClicks(now);
        if (now - restoredAt_ > 1200 && (clicked_ || !(offerAtReturn_ || chuZhengAtReturn_)))
            Hurry(false);
        if (sheetDue_ && now - restoredAt_ > 1000 && !SheetShown() && !c.table.inHand && !sheetSeen_)
            Fault("the sheet that came while the table was hidden did not show on the return");
        if (SheetShown())
            sheetSeen_ = true;
        if (c.results.horseNoticeUp && now - restoredAt_ > 500 &&
            !(Forms::HorseNoticeLoaded(c) && Forms::HorseNotice(c).isVisible()))
            Fault("the horse notice did not show on the return within its seconds");
        // The leg ends once the hand that was on at the return (or the next,
        // when it came between hands) has ended, its sheet seen and its
        // ready given.
        if (server_->HandsFinished() >= handsToFinish_ && c.results.settlementRuns >= handsToFinish_ && !c.table.inHand &&
            std::any_of(heard_.begin(), heard_.end(),
                        [this](const Heard &h) { return h.atMs > restoredAt_ && IsReady(h.frame); })) {
            CheckTotals();
            done_ = true;
        }
    }

    void Return()
    {
        Client &c = *client_;
        sheetDue_ = c.results.sheetUnseen;
        offerAtReturn_ = OfferUp() || OwnTurnUp();
        chuZhengAtReturn_ = c.link.chuZhengActive;
        ComeBack();
        if (!ScreenCheck::WaitFor([&c] { return !c.link.bossHidden; }, 5000)) {
            Fault("the window manager's activation did not bring the table back");
            return;
        }
        restoredAt_ = Now();
        // The hand the server plays at the return ends, its sheet seen and
        // its ready given; when the server waits for the ready, the hand
        // just over.
        handsToFinish_ = server_->HandsFinished() + (server_->WaitingForReady() ? 0 : 1);
    }

    // After the return: an offer or 出争 that is up has its seconds and
    // answers only the player's click, which means what its button says.
    void CheckClockAndClicks(qint64 now)
    {
        Client &c = *client_;
        MainForm &f = *c.form;
        bool buttonsUp = false;
        for (int i = 1; i <= 4; ++i)
            buttonsUp = buttonsUp || (f.Operation[std::size_t(i)]->isVisible() && f.Operation[std::size_t(i)]->isEnabled());
        if (buttonsUp && c.table.turnState == TURN_WAITING && (!c.link.turnTimer.on || c.link.countdown <= 0)) {
            if (stuckSince_ < 0)
                stuckSince_ = now;
            else if (now - stuckSince_ > 2500)
                Fault("the offer's buttons stood lit with its clock at " + std::to_string(c.link.countdown) +
                      (c.link.turnTimer.on ? "" : ", stopped"));
        } else {
            stuckSince_ = -1;
        }

        if (clicked_ || now - restoredAt_ < 1200)
            return;
        if ((offerAtReturn_ || chuZhengAtReturn_) && !clickChecked_) {
            // The first second and more after the return: the question that
            // was up waits for the player.
            const std::vector<QString> early = AnswersSince(restoredAt_);
            clickChecked_ = true;
            if (!early.empty())
                Fault("right after the return the client answered by itself: " + early.front().toStdString());
        }
        // The player's click on what is up now.
        if (c.link.chuZhengActive && f.imgChuZheng[1]->isVisible()) {
            clicked_ = true;
            clickAt_ = Now();
            SendClick(f.imgChuZheng[1], f.imgChuZheng[1]->rect().center(), ClickRoute::ThroughWindow);
            Expect(QStringLiteral("CMD_CHUZHENG"), 1, 1, "出争");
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
            clickAt_ = Now();
            SendClick(f.Operation[std::size_t(button)], f.Operation[std::size_t(button)]->rect().center(),
                      ClickRoute::ThroughWindow);
            // A 碰 the hand cannot make leaves the offer up, idle; nothing
            // goes out for it.
            if (button == 1 && c.table.turnState == TURN_WAITING && c.table.operationState[1] == 0)
                return;
            Expect(QStringLiteral("CMD_CLAIM "), 0, code, what);
        }
    }

    // The client's next frame of this kind carries the button's answer.
    void Expect(const QString &kind, int value, int want, const char *what)
    {
        const qint64 from = clickAt_;
        ScreenCheck::WaitFor(
            [&] {
                return std::any_of(heard_.begin(), heard_.end(),
                                   [&](const Heard &h) { return h.atMs >= from && h.frame.startsWith(kind); });
            },
            3000);
        for (const Heard &h : heard_) {
            if (h.atMs < from || !h.frame.startsWith(kind))
                continue;
            if (ValueOf(h.frame, value) != want)
                Fault(std::string("a click on ") + what + " reached the server as " + h.frame.toStdString());
            return;
        }
        Fault(std::string("a click on ") + what + " sent nothing");
    }

    void CheckTotals()
    {
        const int own = server_->OwnIndex();
        for (int v = 0; v < 4; ++v) {
            const double want = double(server_->Totals()[std::size_t(ServerSeatOf(own, v))]);
            // The plug-in's prop gold stands on a props table's sheet too.
            if (leg_.phase != Phase::Boxes && sheetTotals_[std::size_t(v)] != want)
                Fault("position " + std::to_string(v) + " total " + std::to_string(sheetTotals_[std::size_t(v)]) +
                      " on the sheet, the server's " + std::to_string(want));
        }
    }

    Leg leg_;
    platform::SystemClock systemClock_;
    AppRecorder app_;
    HallRecorder hall_;
    platform::RecordingSoundSystem sound_;
    std::unique_ptr<GameServer> server_;
    std::unique_ptr<Client> client_;
    QElapsedTimer clock_;
    std::vector<Heard> heard_;
    std::size_t readiesSeen_ = 0;
    std::string fault_;
    bool done_ = false, busy_ = false;
    bool hidAtPhase_ = false;
    int skipReadies_ = 0;  // the player pressed 继续 for these
    bool grabbedHidden_ = false, grabbedBack_ = false;
    bool sheetDue_ = false, sheetSeen_ = false;
    bool offerAtReturn_ = false, chuZhengAtReturn_ = false, clicked_ = false, clickChecked_ = false;
    qint64 lookedInAt_ = -1, hurriedAt_ = -1, hiddenAt_ = -1, restoredAt_ = -1, sheetInSightSince_ = -1, stuckSince_ = -1, clickAt_ = -1;
    int handsToFinish_ = 0;
    std::array<double, 4> sheetTotals_{};
};

std::vector<Leg> Legs()
{
    constexpr Phase kAll[] = {Phase::Deal,     Phase::LianLai,     Phase::OwnTurn, Phase::Offer,       Phase::ChuZheng,
                              Phase::HorseNotice, Phase::Boxes, Phase::Sheet,   Phase::BetweenHands};
    // The time-outs hide the table at its first clock: the moments after
    // it. The hidden table holds its ready for the sheet, so it never
    // reaches the next hand's deal while hidden.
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
    // CI's shard: an offer coming to the table the time-outs hid, and F1
    // on the sheet.
    return {{Phase::Offer, Way::TimeOuts, 5}, {Phase::Sheet, Way::BossKey, 5}};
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
        std::printf("hidden %s by %s, seed %u: %s (%.1f s)\n", Name(leg.phase),
                    leg.way == Way::BossKey ? "F1" : "the time-outs", leg.seed, fault.empty() ? "ok" : fault.c_str(),
                    double(one.elapsed()) / 1000.0);
        std::fflush(stdout);
        if (!fault.empty())
            ++failed;
    }
    std::printf("%zu legs (%d failed) in %.1f s\n", legs.size(), failed, double(all.elapsed()) / 1000.0);
    return failed ? 1 : 0;
}
