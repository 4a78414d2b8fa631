// The player's turns running out, as the X server shows the table, with a
// window manager and without:
//
// - two chat lines come in, the player lets his turns run out until the
//   table hides itself (where the window manager can take it away) and
//   comes back to it. The strip's upper row still shows the last chat line
//   as it showed a moment before in the lower row, and the lower row shows
//   the line about the time-outs, whole and in a readable size. The strip
//   is judged on the screen grabbed from outside the client, not on what
//   its rows hold;
// - the player opens 退出 in his turn and the time-outs reach their limit
//   again: the table and the dialog stay on the screen, and his click on
//   确定 (through the X server) takes him back to the hall.
//
// Screenshots go to the folder named on the command line.
#include "../table/hand_fixture.h"
#include "../table/table_fixture.h"
#include "screen_checks.h"
#include "table/gbk.h"
#include "test_client.h"
#include "window/main_form.h"
#include "window/quit_dialog.h"
#include "window/text_fit.h"

#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QListWidget>

#include <cstdio>

namespace {

using ScreenCheck::Check;
using ScreenCheck::Match;
using ScreenCheck::OnScreen;
using ScreenCheck::Settle;
using ScreenCheck::WaitFor;

constexpr int kOwn = 1;
const std::vector<int> kHand = {0x41, 0x41, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83, 0x25, 0x25, 0x27, 0x28, 0x29, 0x45};

RawFrame ChatFrame(int seat, const QString &text)
{
    RawFrame f;
    f.Cmd(CMD_CHAT).Set(6, {seat});
    return PutText(f, 16, Gbk::Encode(text));
}

QString Percent(double share)
{
    return QStringLiteral("%1%").arg(int(share * 100));
}

// A click of the player's, through the X server, in the middle of `w`.
void Click(const QWidget *w)
{
    ScreenCheck::ClickFromOutside(w);
    Settle(400);
}

// The turn's offer runs out on the test's clock: a time-out.
void RunOut(TestClient &t)
{
    Dispatch(t, OfferFrame(kOwn, OP_PASS, 2));
    for (int s = 0; s < 3; ++s) {
        t.clock.now += 1.0;
        t.Tick();
    }
}

} // namespace

int main(int argc, char **argv)
{
    const ScreenCheck::Run run(argc, argv);
    if (run.exitCode)
        return run.exitCode;
    const bool wm = ScreenCheck::UnderWindowManager();
    std::printf("screen %dx%d, %s\n", run.size.width(), run.size.height(), wm ? "with a window manager" : "bare");

    TestClient t;
    t.app.screen = run.size;
    Client &c = t.c();
    MainForm &f = *c.form;
    if (!ScreenCheck::OpenTable(f, QStringLiteral("player1$secret$127.0.0.1$1$一号桌$9$$$$$0$$$0$0$")))
        return 1;
    // The hand's opening waits (the dice) run on the test's clock.
    t.clock.stepPerRead = 0.05;
    SeatTable(t, 0, "player1");
    RawFrame settled;
    settled.Cmd(CMD_CONTINUE).Set(6, {kOwn}).Set(15, {2});
    Dispatch(t, settled);
    Dispatch(t, HandStartFrame(kOwn, 3, 4));
    c.link.loggedIn = true;
    c.window.buttonPressed[2] = true;
    DealHand(t, kHand, kOwn, kOwn, 0x87, 0x86);
    Dispatch(t, ChatFrame(4, QStringLiteral("西门吹雪说道: 快点出牌")));
    Dispatch(t, ChatFrame(2, QStringLiteral("南宫小雨说道: 来了来了")));
    Settle(800);
    const QRect upper = OnScreen(f.Sysmsg[0]), lower = OnScreen(f.Sysmsg[1]);
    const auto stripAsDrawn = [&](const QImage &s) {
        return ScreenCheck::ShownAsDrawn(s, f.Sysmsg[0]) > 0.95 && ScreenCheck::ShownAsDrawn(s, f.Sysmsg[1]) > 0.95;
    };
    const QImage before = ScreenCheck::GrabOutsideSavedUntil(run.DisplayPath(QStringLiteral("strip-0-chat")), stripAsDrawn);
    Check(stripAsDrawn(before), QStringLiteral("the strip shows the two chat lines"));

    // The player lets the turn run out, the time-outs' limit reached.
    t.clock.stepPerRead = 0;
    c.link.timeoutLimit = 3;
    c.window.timeoutnum = 2;
    RunOut(t);
    Check(c.window.timeoutnum == 3, QStringLiteral("the third time-out in a row"));
    if (wm) {
        Check(c.link.bossHidden, QStringLiteral("the window manager took the table away"));
        Settle(800);
        ScreenCheck::ActivateFromOutside(&f);
        Check(WaitFor([&] { return !c.link.bossHidden; }), QStringLiteral("the player comes back to the table"));
    }
    Check(OnScreen(f.Sysmsg[0]) == upper && OnScreen(f.Sysmsg[1]) == lower, QStringLiteral("the strip stays in place"));
    Settle(800);
    const QImage shot = ScreenCheck::GrabOutsideSavedUntil(run.DisplayPath(QStringLiteral("strip-1-timed-out")),
                                                           [&](const QImage &s) {
                                                               return stripAsDrawn(s) &&
                                                                      Match(s, upper, before.copy(lower)) > 0.95;
                                                           });
    // The lower row's picture a moment ago, now in the upper row: the last
    // chat line is still in sight.
    const double stays = Match(shot, upper, before.copy(lower));
    Check(stays > 0.95, QStringLiteral("the last chat line stays in the upper row (%1 as it showed)").arg(Percent(stays)));
    const double drawn = ScreenCheck::ShownAsDrawn(shot, f.Sysmsg[1]);
    Check(drawn > 0.95, QStringLiteral("the lower row shows what it draws (%1)").arg(Percent(drawn)));
    const QListWidgetItem *said = f.Sysmsg[1]->count() ? f.Sysmsg[1]->item(0) : nullptr;
    const QString line = said ? said->text() : QString();
    Check(line.contains(QStringLiteral("超时3次")) && line.contains(QStringLiteral("隐藏")) == wm,
          QStringLiteral("the lower row tells of the time-outs, and of the hiding only where it happened: \"%1\"").arg(line));
    if (said) {
        const int pixels = QFontInfo(said->font()).pixelSize();
        const int width = QFontMetrics(said->font()).horizontalAdvance(line);
        Check(pixels >= TextFit::kReadablePixels && width <= f.Sysmsg[1]->viewport()->width() - 4,
              QStringLiteral("whole, in %1 pixels (%2 of the row's %3 pixels)")
                  .arg(pixels)
                  .arg(width)
                  .arg(f.Sysmsg[1]->viewport()->width()));
    }
    // 退出 in the next turn; the time-outs reach their limit again.
    Dispatch(t, DrawFrame(kOwn, 0x49));
    Settle(400);
    Click(f.AnNiu[8]);
    Check(WaitFor([&] { return Forms::QuitDialogShown(c); }), QStringLiteral("退出 opens the quit dialog"));
    c.window.timeoutnum = 2;
    RunOut(t);
    Check(c.window.timeoutnum == 3 && !c.link.bossHidden,
          QStringLiteral("the third time-out leaves the table to the player with the dialog up"));
    Settle(800);
    frmExit *dialog = c.window.quitDialog;
    const auto bothShown = [&](const QImage &s) {
        return dialog && dialog->isVisible() && ScreenCheck::ShownAsDrawn(s, dialog) > 0.9 &&
               ScreenCheck::ShownAsDrawn(s, &f, OnScreen(dialog)) > 0.9;
    };
    const QImage up = ScreenCheck::GrabOutsideSavedUntil(run.DisplayPath(QStringLiteral("quit-dialog-after-timeouts")),
                                                         bothShown);
    Check(bothShown(up), QStringLiteral("the table and the quit dialog stay on the screen"));
    const int restored = t.hall.restored;
    if (dialog && dialog->isVisible())
        Click(dialog->pbCloseMe);
    Check(WaitFor([&] { return t.hall.restored > restored; }), QStringLiteral("确定 takes the player back to the hall"));
    Check(!c.table.inHand && !Forms::QuitDialogLoaded(c), QStringLiteral("the table is left"));

    std::printf("%s\n", ScreenCheck::Failures() ? "FAILED" : "PASSED");
    return ScreenCheck::Failures() ? 1 : 0;
}
