// The hero board in a real window, opened with 历史 over a table with
// twenty hands on it, more than its lists show at once (hand n's results
// read -1000(n + 10), five digits and the unit): the pointer clicks a
// result line half shown at a column's foot, the wheel turns over the hand
// numbers and over a result column, and the board is shortened as the
// pop-ups give way to the claim buttons. After each (and the sheet a click
// opens closed again by its close mark), every column shows the same hands
// from the same top line, one scroll bar moves them all, every result
// line in sight shows whole, digits and unit ten pixels tall or more on
// the screen, as does the title on the plaque at its top, the foot's
// totals lie inside the board, and the screen, read from outside, shows
// the board as it paints itself. The screenshots go into the folder named
// on the command line.
#include "results/hero_board.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "screen_checks.h"
#include "send_click.h"
#include "test_client.h"
#include "window/main_form.h"
#include "window/popup_scale.h"
#include "window/table_controls.h"

#include <QApplication>
#include <QListWidget>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

using ScreenCheck::Check;
using ScreenCheck::OnScreen;
using ScreenCheck::Settle;

int RowAtTop(const QListWidget *list)
{
    return list->indexAt(QPoint(4, 2)).row();
}

// The first line that shows only in part at the foot of `list`.
QPointF HalfShownLine(const QListWidget *list)
{
    const QRect view = list->viewport()->rect();
    for (int r = std::max(0, RowAtTop(list)); r < list->count(); ++r) {
        const QRect line = list->visualItemRect(list->item(r));
        if (line.bottom() > view.bottom() && line.top() < view.bottom())
            return QPointF(line.left() + 8, line.top() + 2);
    }
    return QPointF(8, view.bottom() - 2);
}

// Where the title plaque's inside (within its gold rim) lies on the
// screen: the plaque is part of the board's picture, at (276, 5) sized
// 108 x 20 on the board as designed, scaled with it.
QRect TitleOnScreen(const Hero &h)
{
    const double factor = PopupScale::Factor(&h);
    const QRectF inside = QRectF(276, 5, 108, 20).adjusted(3, 1.5, -3, -1.5);
    const QPoint at = OnScreen(&h).topLeft();
    const int left = int(std::ceil(inside.left() * factor)), top = int(std::ceil(inside.top() * factor));
    return QRect(at + QPoint(left, top), at + QPoint(int(std::floor(inside.right() * factor)) - 1,
                                                     int(std::floor(inside.bottom() * factor)) - 1));
}

} // namespace

int main(int argc, char **argv)
{
    const ScreenCheck::Run run(argc, argv);
    if (run.exitCode)
        return run.exitCode;
    TestClient t;
    t.app.screen = run.size;
    Client &c = t.c();
    MainForm &f = *c.form;
    if (!ScreenCheck::OpenTable(f, QStringLiteral("alice$secret$127.0.0.1$1$一号桌$9$$$$$0$$$0$0$")))
        return 1;

    Hero &h = Forms::HeroForm(c);
    for (int n = 1; n <= 20; ++n) {
        h.Num->addItem(QStringLiteral("%1").arg(n, -12));
        for (QListWidget *grade : h.Grade)
            grade->addItem(QStringLiteral("%1金币").arg(-1000 * (n + 10), -9));
    }
    SendClick(f.AnNiu[6], QPointF(f.AnNiu[6]->width() / 2.0, f.AnNiu[6]->height() / 2.0), ClickRoute::ThroughWindow);
    Check(ScreenCheck::WaitFor([&] { return h.isVisible(); }) && ScreenCheck::WaitExposed(&h),
          QStringLiteral("历史 opens the hero board"));
    ScreenCheck::WaitPlaced(&h);
    const QSize full = h.size();

    const auto wheel = [](QListWidget *list, int steps) {
        const QPointF at = list->viewport()->rect().center();
        QWheelEvent turn(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(list->viewport(), &turn);
    };
    // A click on a line shows that hand's sheet over the board; its close
    // mark puts it away.
    const auto closeSheet = [&] {
        Score &sheet = Forms::ScoreForm(c);
        ScreenCheck::WaitFor([&] { return sheet.isVisible(); });
        ScreenCheck::WaitPlaced(&sheet);
        SendClick(sheet.Image1[1], QPointF(sheet.Image1[1]->width() / 2.0, sheet.Image1[1]->height() / 2.0),
                  ClickRoute::ThroughWindow);
        Check(ScreenCheck::WaitFor([&] { return !sheet.isVisible(); }), QStringLiteral("the sheet's close mark"));
    };
    struct Step {
        const char *name;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"opened", [] {}},
        // As short as the pop-ups' giving way makes it: half its height.
        {"shortened", [&] { h.resize(full.width(), full.height() / 2); }},
        {"wheel-numbers", [&] { wheel(h.Num, -2); }},
        {"wheel-results", [&] { wheel(h.Grade[2], 1); }},
        {"click-foot",
         [&] {
             SendClick(h.Grade[1]->viewport(), HalfShownLine(h.Grade[1]), ClickRoute::ThroughWindow);
             closeSheet();
         }},
        {"click-number-foot",
         [&] {
             SendClick(h.Num->viewport(), HalfShownLine(h.Num), ClickRoute::ThroughWindow);
             closeSheet();
         }},
    };
    for (const Step &step : steps) {
        step.act();
        ScreenCheck::WaitPlaced(&h);
        Settle(300);
        const int top = RowAtTop(h.Num);
        bool level = top >= 0;
        QStringList tops;
        for (QListWidget *grade : h.Grade) {
            level = level && RowAtTop(grade) == top;
            tops << QString::number(RowAtTop(grade) + 1);
        }
        Check(level, QStringLiteral("%1: the columns start at hand %2 (results from hands %3)")
                         .arg(QLatin1String(step.name))
                         .arg(top + 1)
                         .arg(tops.join(QStringLiteral(", "))));
        // The totals' line at the foot stays whole inside the board, above
        // its lower edge, however short the board is.
        QStringList cut;
        for (const QWidget *foot : {static_cast<const QWidget *>(h.Label2), static_cast<const QWidget *>(h.sumScore[0])})
            if (!h.rect().adjusted(0, 0, 0, -2).contains(foot->geometry()))
                cut << ScreenCheck::Describe(foot->geometry());
        Check(cut.isEmpty(), QStringLiteral("%1: the foot's totals lie whole inside the board of %2 px [%3]")
                                 .arg(QLatin1String(step.name))
                                 .arg(h.height())
                                 .arg(cut.join(QStringLiteral("; "))));
        const QImage shot = ScreenCheck::GrabOutsideSavedUntil(
            run.DisplayPath(QStringLiteral("hero-%1").arg(QLatin1String(step.name))),
            [&](const QImage &s) { return ScreenCheck::ShownAsDrawn(s, &h) > 0.9; });
        const double seen = ScreenCheck::ShownAsDrawn(shot, &h);
        Check(seen > 0.9, QStringLiteral("%1: the board shows as it paints itself (%2% of it)")
                              .arg(QLatin1String(step.name))
                              .arg(int(100 * seen)));
        // Twenty hands overflow the lists: one scroll bar for them all.
        QStringList bars;
        for (const QListWidget *list : {h.Num, h.Grade[0], h.Grade[1], h.Grade[2], h.Grade[3]})
            if (list->verticalScrollBar()->isVisible())
                bars << ScreenCheck::Describe(OnScreen(list->verticalScrollBar()));
        Check(bars.size() == 1, QStringLiteral("%1: one scroll bar moves the board's lists [%2]")
                                    .arg(QLatin1String(step.name), bars.join(QStringLiteral("; "))));
        // Every result in sight from top to foot, its five digits and its
        // unit, as the screen shows it (a line wider than its list is not
        // whole).
        QStringList inked;
        bool whole = true;
        for (const QListWidget *grade : h.Grade)
            for (int r = 0; r < grade->count(); ++r)
                if (const QRect line = grade->visualItemRect(grade->item(r));
                    line.top() >= 0 && line.bottom() <= grade->viewport()->rect().bottom()) {
                    const ScreenCheck::LineInk ink = ScreenCheck::ListLineInk(shot, grade, r);
                    whole = whole && ink.pixels >= 10;
                    if (ink.pixels < 10 || r == RowAtTop(grade))
                        inked << ink.said;
                }
        Check(whole, QStringLiteral("%1: every result in sight shows whole, ten pixels tall or more [%2]")
                         .arg(QLatin1String(step.name), inked.join(QStringLiteral("; "))));
        // The title on the plaque at the board's top, inside the plaque's
        // rim, as the board's picture is scaled with the table.
        const QRect title = TitleOnScreen(h);
        QFont titleFont = h.font();
        titleFont.setPixelSize(title.height());
        const ScreenCheck::LineInk ink = ScreenCheck::TextInk(shot, title, titleFont, QStringLiteral("英雄榜"));
        Check(ink.pixels >= 10, QStringLiteral("%1: the board's title stands ten pixels tall or more [%2]")
                                    .arg(QLatin1String(step.name),
                                         ink.pixels < 0 ? QStringLiteral("no ink at %1").arg(ScreenCheck::Describe(title))
                                                        : ink.said));
    }
    std::printf("%d failure(s)\n", ScreenCheck::Failures());
    return ScreenCheck::Failures() == 0 ? 0 : 1;
}
