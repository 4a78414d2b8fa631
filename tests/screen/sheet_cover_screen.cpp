// What lies over what around the sheet, and whether its text reads, in a
// real window, read from the X server's screen by a separate program:
//
// - the horse notice at a hand's end with 设置 and 常用语 open (the phrase
//   window beside the settings, where the notice shows), and with 常用语
//   opened again and switched while the notice is up: it shows whole;
// - the sheet's names with descenders ("pygmy", "gypsy") show whole at the
//   head of their columns, and every name, a long one too, stands ten
//   pixels tall or more;
// - the robots' quick phrases while the sheet is up: their bubbles hide no
//   line of the sheet;
// - 聊天 opened over the sheet opens in front of it and whole, and the sheet keeps its place and size with its own column's
//   总分 and 最终分 in sight once the log closes, between hands and in the
//   next hand with the claim buttons up;
// - in that hand, the top edge of 战绩 lifted above the claim buttons runs
//   across none of the top players' portraits and labels;
// - the dice factor 12 stands in the middle of its plaque;
// - the sheet's amounts stand at least ten pixels tall on the screen.
//
// Screenshots go into the folder named on the command line.
#include "../results/settlement_frames.h"
#include "results/fitted_label.h"
#include "results/horse_notice.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "screen_checks.h"
#include "send_click.h"
#include "table/gbk.h"
#include "video/settings_dialog.h"
#include "window/chat_log.h"
#include "window/main_form.h"
#include "window/quick_phrases.h"
#include "window/speak_box.h"

#include <QFile>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QListWidget>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

using namespace SettlementFrames;
using ScreenCheck::Check;
using ScreenCheck::EventProbe;
using ScreenCheck::Describe;
using ScreenCheck::OnScreen;
using ScreenCheck::Settle;
using ScreenCheck::WaitFor;

const std::vector<int> kHand = {0x41, 0x41, 0x41, 0x42, 0x43, 0x81, 0x82, 0x83, 0x25, 0x25, 0x27, 0x28, 0x29, 0x45};

RawFrame PhraseFrame(int seat, int item)
{
    RawFrame f;
    f.Cmd(CMD_CHAT).Set(6, {seat}).Set(9, {1}).Set(15, {item});
    PutText(f, 16, Gbk::Encode(QStringLiteral("机器人说道: 快点吧")));
    return f;
}

// The rows of a name's ink (the sheet's pale yellow) in its label on the
// screen, -1 when none shows.
std::pair<int, int> NameInk(const QImage &shot, const QWidget *name)
{
    const QRect box = OnScreen(name) & shot.rect();
    int top = -1, bottom = -1;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (const QRgb p = shot.pixel(x, y); qRed(p) > 190 && qGreen(p) > 190 && qBlue(p) < 200) {
                top = top < 0 ? y - box.top() : top;
                bottom = y - box.top();
            }
    return {top, bottom};
}

// How tall the amount of a sheet line (the digits of "最终分：30金币")
// stands on the screen: the rows of dark ink over the digits' columns of
// the line as the list shows it, -1 where the line has no amount or is
// not in sight. The text starts at the line's first inked column.
int AmountInk(const QImage &shot, const QListWidget *list, int row)
{
    const QListWidgetItem *item = list->item(row);
    const QString text = item->text();
    const qsizetype from = text.indexOf(QRegularExpression(QStringLiteral("[0-9]")));
    const qsizetype to = text.lastIndexOf(QRegularExpression(QStringLiteral("[0-9]"))) + 1;
    const QRect at = list->visualItemRect(item);
    if (from < 0 || !list->viewport()->rect().contains(at))
        return -1;
    const QRect line = QRect(list->viewport()->mapToGlobal(at.topLeft()), at.size()) & shot.rect();
    const auto dark = [&shot](int x, int y) { return qGray(shot.pixel(x, y)) < 110; };
    int start = -1;
    for (int x = line.left(); x <= line.right() && start < 0; ++x)
        for (int y = line.top(); y <= line.bottom() && start < 0; ++y)
            if (dark(x, y))
                start = x;
    if (start < 0)
        return -1;
    const QFontMetrics metrics(item->font());
    const int left = start + metrics.horizontalAdvance(text.left(from)) + 1;
    const int right = start + metrics.horizontalAdvance(text.left(to)) - 2;
    int top = -1, bottom = -1;
    for (int y = line.top(); y <= line.bottom(); ++y)
        for (int x = left; x <= right; ++x)
            if (dark(x, y)) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
    return top < 0 ? -1 : bottom - top + 1;
}

// The lines of the own column that close the hand (总分 and 最终分) and its
// lower box, on the screen; an empty rectangle for a line that its list
// does not show whole (scrolled away).
std::vector<QRect> OwnTotals(const Score &score)
{
    std::vector<QRect> rows;
    const QListWidget *own = score.State[0];
    for (int i = 0; i < own->count(); ++i) {
        const QString line = own->item(i)->text();
        if (line.startsWith(QStringLiteral("总分")) || line.startsWith(QStringLiteral("最终分"))) {
            const QRect r = own->visualItemRect(own->item(i));
            rows.push_back(own->viewport()->rect().contains(r) ? QRect(own->viewport()->mapToGlobal(r.topLeft()), r.size())
                                                               : QRect());
        }
    }
    rows.push_back(OnScreen(score.State[4]));
    return rows;
}

// 聊天 opened with the sheet up, by its button: it opens in front of the
// sheet and whole (where the two overlap, the last opened lies in front);
// the sheet keeps its place and size, its own column's 总分 and 最终分 in
// its lists (shown, not scrolled away), and shows them again as it draws
// them once the log is closed.
void CheckChatOverSheet(MainForm &f, Client &c, const ScreenCheck::Run &run, const QString &moment)
{
    Score &score = Forms::ScoreForm(c);
    Talk &log = Forms::ChatLog(c);
    const QRect sheetAt = score.frameGeometry();
    SendClick(f.AnNiu[1]);
    Check(WaitFor([&] { return log.isVisible(); }), QStringLiteral("%1: 聊天 opens the chat log").arg(moment));
    ScreenCheck::WaitPlaced(&log);
    double front = 0;
    ScreenCheck::GrabOutsideSavedUntil(run.DisplayPath(QStringLiteral("chat-over-sheet-") + moment),
                                       [&](const QImage &s) { return (front = ScreenCheck::ShownAsDrawn(s, &log)) > 0.9; });
    Check(front > 0.9 && score.isVisible() && score.frameGeometry() == sheetAt,
          QStringLiteral("%1: the chat log at %2 in front of the sheet (%3% as drawn), the sheet staying at %4 (%5)")
              .arg(moment, Describe(log.frameGeometry()))
              .arg(int(front * 100))
              .arg(Describe(sheetAt), Describe(score.frameGeometry())));
    SendClick(f.AnNiu[1]);
    WaitFor([&] { return !log.isVisible(); });

    const std::vector<QRect> totals = OwnTotals(score);
    const QImage drawn = ScreenCheck::Drawn(&score);
    const auto totalsShown = [&](const QImage &shot) {
        double least = 1.0;
        for (const QRect &r : totals)
            if (!r.isEmpty())
                least = std::min(least, ScreenCheck::Match(shot, r, drawn.copy(r.translated(-OnScreen(&score).topLeft()))));
        return least;
    };
    const QImage shot = ScreenCheck::GrabOutsideSavedUntil(run.DisplayPath(QStringLiteral("chat-closed-over-sheet-") + moment),
                                                           [&](const QImage &s) { return totalsShown(s) > 0.9; });
    const bool scrolled = std::any_of(totals.begin(), totals.end(), [](const QRect &r) { return r.isEmpty(); });
    Check(!scrolled && totalsShown(shot) > 0.9,
          QStringLiteral("%1: the own 总分 and 最终分 in sight once the log closes (%2% as drawn)%3")
              .arg(moment)
              .arg(int(totalsShown(shot) * 100))
              .arg(scrolled ? QStringLiteral(", a line scrolled away") : QString()));
}

} // namespace

int main(int argc, char **argv)
{
    const ScreenCheck::Run run(argc, argv);
    if (run.exitCode)
        return run.exitCode;

    auto t = PlayingClient(0, kOwn, run.size);
    QFile::copy(QStringLiteral(MJ_CHAT_INI), t->app.folder.filePath(QStringLiteral("chat.ini")));
    Client &c = t->c();
    MainForm &f = *c.form;
    Check(ScreenCheck::WaitExposed(&f), QStringLiteral("the window is exposed"));
    c.link.handNumber = 1;
    c.results.playerFaces = {{{QStringLiteral("player0"), QStringLiteral("3")},
                              {QStringLiteral("pygmy"), QStringLiteral("12")},
                              {QStringLiteral("南宫小雨欧阳明月星辰"), QStringLiteral("0")},
                              {QStringLiteral("gypsy"), QStringLiteral("19")}}};

    // The hand ends with 设置 and 常用语一 open: the phrase window stands
    // beside the settings, where the horse notice shows.
    SendClick(f.AnNiu[3]);
    SendClick(f.imgword1);
    Check(WaitFor([&] {
              return c.video.settings && c.video.settings->isVisible() && c.window.phraseWindow &&
                     c.window.phraseWindow->isVisible();
          }),
          QStringLiteral("设置 and 常用语一 are open"));
    Settle(600);
    // The notice's seconds are the test clock's, which moves on each read:
    // it stands still from the notice's showing until it was looked at.
    tipMa &notice = Forms::HorseNotice(c);
    huifu &phrases = Forms::PhraseWindow(c);
    bool noticeSeen = false, looked = false;
    EventProbe showing(QEvent::Show, [&] {
        noticeSeen = true;
        t->clock.stepPerRead = 0;
    });
    notice.installEventFilter(&showing);
    // How much of the notice the screen shows as drawn, and where the
    // phrase window shares its place.
    struct NoticeLook {
        QString moment;
        double shown;
        QRect over;
    };
    std::vector<NoticeLook> looks;
    const auto lookAtNotice = [&](const QString &moment) {
        ScreenCheck::WaitPlaced(&notice);
        ScreenCheck::WaitPlaced(&phrases);
        const QImage drawn = ScreenCheck::Drawn(&notice);
        const QImage shot = ScreenCheck::GrabOutsideSavedUntil(run.DisplayPath(QStringLiteral("horse-notice-") + moment), [&](const QImage &s) {
            return ScreenCheck::Match(s, OnScreen(&notice), drawn) > 0.9;
        });
        looks.push_back({moment, ScreenCheck::Match(shot, OnScreen(&notice), drawn),
                         phrases.isVisible() ? notice.frameGeometry() & phrases.frameGeometry() : QRect()});
    };
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (!noticeSeen || looked || !notice.isVisible())
            return;
        looked = true;
        lookAtNotice(QStringLiteral("phrases-before"));
        // 常用语 closed and opened again while the notice is up, then
        // switched to its second list: the notice stays in sight.
        SendClick(f.imgword1);
        WaitFor([&] { return phrases.isHidden(); });
        SendClick(f.imgword1);
        WaitFor([&] { return phrases.isVisible(); });
        Settle(300);
        lookAtNotice(QStringLiteral("phrases-opened"));
        SendClick(f.imgword2);
        WaitFor([&] { return phrases.List2->isVisible(); });
        Settle(300);
        lookAtNotice(QStringLiteral("phrases-switched"));
        t->clock.stepPerRead = 1.0;
    });
    look.start(50);
    EndHand(*t, 30);
    look.stop();
    Check(noticeSeen && looks.size() == 3, QStringLiteral("the horse notice shows and is looked at three times"));
    for (const NoticeLook &l : looks)
        Check(l.shown > 0.9, QStringLiteral("%1: the horse notice shows whole over the phrase window (%2% as drawn, %3 shared)")
                                 .arg(l.moment)
                                 .arg(int(l.shown * 100))
                                 .arg(Describe(l.over)));
    SendClick(f.imgword2);
    SendClick(f.AnNiu[3]);
    t->clock.stepPerRead = 0;

    // The sheet's names, descenders and all.
    Score &score = Forms::ScoreForm(c);
    Check(WaitFor([&] {
              return score.isVisible() && !c.window.phraseWindow->isVisible() && c.video.settings->isHidden() &&
                     !Forms::ChatLog(c).isVisible();
          }),
          QStringLiteral("the sheet is up, alone"));
    ScreenCheck::WaitPlaced(&score);
    QImage shot = ScreenCheck::GrabOutsideSavedUntil(run.DisplayPath(QStringLiteral("sheet")), [&](const QImage &s) {
        return ScreenCheck::ShownAsDrawn(s, &score) > 0.95;
    });
    // The Latin names, whose descenders went (the own one is the winner's
    // red).
    for (const std::size_t k : {1u, 3u}) {
        const FittedLabel *name = score.ID[k];
        const auto [top, bottom] = NameInk(shot, name);
        const QRectF free = QFontMetricsF(name->ShownFont()).tightBoundingRect(name->text());
        Check(top > 0 && bottom < name->height() - 1 && bottom - top + 1 >= int(free.height()) - 1,
              QStringLiteral("the name \"%1\" shows whole: rows %2 to %3 of its %4, %5 tall drawn freely")
                  .arg(name->text())
                  .arg(top)
                  .arg(bottom)
                  .arg(name->height())
                  .arg(free.height()));
    }
    // Every name with digits or Chinese characters, the long one too, as
    // tall as a player reads.
    QStringList names;
    bool tallNames = true;
    for (const FittedLabel *name : score.ID) {
        if (!name->text().contains(QRegularExpression(QStringLiteral("[0-9\\p{Han}]"))))
            continue;
        const ScreenCheck::LineInk ink =
            ScreenCheck::TextInk(shot, OnScreen(name), name->ShownFont(), name->ShownText());
        tallNames = tallNames && ink.pixels >= 10;
        names << ink.said;
    }
    Check(tallNames, QStringLiteral("the sheet's names stand ten pixels tall or more on the screen [%1]")
                         .arg(names.join(QStringLiteral("; "))));

    // The robots' quick phrases with the sheet up: no bubble hides its lines.
    for (int seat : {kRight, kTop, kLeft})
        Dispatch(*t, PhraseFrame(seat, 2));
    Settle(800);
    shot = ScreenCheck::GrabOutsideSavedUntil(run.DisplayPath(QStringLiteral("bubbles-and-sheet")), [&](const QImage &s) {
        return ScreenCheck::ShownAsDrawn(s, &score) > 0.95;
    });
    QStringList over3;
    for (int p = 1; p < 4; ++p)
        if (frmSpeakBox *b = Mod_SpeakBox::FindSpeakBox(c, p); b && b->isVisible() && b->frameGeometry().intersects(score.frameGeometry()))
            over3 << QStringLiteral("%1 at %2").arg(p).arg(Describe(b->frameGeometry()));
    const double sheetShown = ScreenCheck::ShownAsDrawn(shot, &score);
    Check(over3.isEmpty() && sheetShown > 0.95, QStringLiteral("the robots' bubbles leave the sheet in sight (%1% as drawn) [%2]")
                                                  .arg(int(sheetShown * 100))
                                                  .arg(over3.join(QStringLiteral("; "))));

    CheckChatOverSheet(f, c, run, QStringLiteral("between-hands"));
    // The bubbles fade away on their own.
    Check(WaitFor([&] {
              for (int p = 1; p < 4; ++p)
                  if (frmSpeakBox *b = Mod_SpeakBox::FindSpeakBox(c, p); b && b->isVisible())
                      return false;
              return true;
          }),
          QStringLiteral("the bubbles fade away"));

    // The next hand, the dice doubled to 12, the claim buttons up, and 战绩
    // opened by the player.
    SendClick(f.AnNiu[2]);
    t->clock.stepPerRead = 1.0;  // the deal's pauses pass at once
    Dispatch(*t, HandStartFrame(kOwn, 6, 6, 1));
    DealHand(*t, kHand, kOwn, kOwn, 0x87, 0x86);
    t->clock.stepPerRead = 0;
    Dispatch(*t, OfferFrame(kOwn, OP_PASS | OP_ANGANG, 30));
    Check(WaitFor([&] { return f.Operation[4]->isVisible() && f.lblDifen->isVisible(); }),
          QStringLiteral("the claim buttons and the dice factor show"));
    if (score.isVisible())
        SendClick(f.AnNiu[5]);
    SendClick(f.AnNiu[5]);
    Check(WaitFor([&] { return score.isVisible(); }), QStringLiteral("战绩 opens during the offer"));
    ScreenCheck::WaitPlaced(&score);
    shot = ScreenCheck::GrabOutsideSavedUntil(run.DisplayPath(QStringLiteral("sheet-in-hand")), [&](const QImage &s) {
        return ScreenCheck::ShownAsDrawn(s, &score) > 0.95;
    });
    // The amounts read: the digits of every column's 最终分 at least ten
    // pixels tall on the screen (shrunk with the small table they were 8).
    QStringList amounts;
    bool tall = true;
    for (std::size_t k = 4; k < 8; ++k) {
        const int ink = AmountInk(shot, score.State[k], 0);
        tall = tall && ink >= 10;
        amounts << QStringLiteral("\"%1\" %2 px").arg(score.State[k]->item(0)->text().trimmed()).arg(ink);
    }
    Check(tall, QStringLiteral("the sheet's amounts stand ten pixels tall or more on the screen [%1]")
                    .arg(amounts.join(QStringLiteral("; "))));
    // Its top edge runs across none of them.
    QStringList cut;
    const int sheetTop = score.frameGeometry().top();
    for (std::size_t k = 1; k < 4; ++k)
        for (const QWidget *w : {static_cast<const QWidget *>(f.Tou[k]), static_cast<const QWidget *>(f.Nid[k]),
                                 static_cast<const QWidget *>(f.Cash[k]), static_cast<const QWidget *>(f.Level[k])}) {
            const QRect r = OnScreen(w);
            if (w->isVisible() && score.frameGeometry().intersects(r) && r.top() < sheetTop && sheetTop <= r.bottom())
                cut << Describe(r);
        }
    Check(cut.isEmpty(), QStringLiteral("the sheet's top edge at %1 runs across none of the top players' portraits and labels [%2]")
                             .arg(Describe(score.frameGeometry()), cut.join(QStringLiteral("; "))));

    // The dice factor on its plaque, clear of its rim above and below: the
    // rows of its green ink over the plaque's width.
    const QRect plaque = OnScreen(f.imgBeishu);
    int top = -1, bottom = -1, inked = 0;
    for (int y = plaque.top() - 8; y <= plaque.bottom() + 8; ++y)
        for (int x = plaque.left(); x <= plaque.right(); ++x)
            if (const QRgb p = shot.pixel(x, y); qGreen(p) > 150 && qRed(p) < 120 && qBlue(p) < 120) {
                ++inked;
                top = top < 0 ? y - plaque.top() : top;
                bottom = y - plaque.top();
            }
    const int above = top, below = plaque.height() - 1 - bottom;
    Check(inked > 15 && std::min(above, below) >= 3 && std::abs(above - below) <= 2,
          QStringLiteral("\"%1\" stands in the middle of its plaque: %2 rows free above, %3 below (%4 inked pixels)")
              .arg(f.lblDifen->text())
              .arg(above)
              .arg(below)
              .arg(inked));

    CheckChatOverSheet(f, c, run, QStringLiteral("in-hand"));

    std::printf("%s\n", ScreenCheck::Failures() ? "FAILED" : "PASSED");
    return ScreenCheck::Failures() ? 1 : 0;
}
