// The chat log in a real window: three chat lines arrive from the server
// (one of them long enough to wrap, one from the own seat, two with
// digits), the chat-log button opens the log over the table, and the
// screen, read from the X server, is photographed into the folder named on
// the command line. Checked on the picture: the log stands where the
// toggle places it, it shows what it paints (not covered, not blank), its
// list holds light text on its dark well, the message strip under the
// table shows the last two lines, and the log's title, its lines' and the
// strip's digits and characters stand ten pixels tall or more.
#include "link/commands.h"
#include "link/frame_io.h"
#include "screen_checks.h"
#include "send_click.h"
#include "table/gbk.h"
#include "test_client.h"
#include "window/chat_log.h"
#include "window/main_form.h"
#include "window/popup_clearance.h"
#include "window/table_controls.h"
#include "window/text_fit.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QListWidget>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cstdio>

namespace {

using ScreenCheck::Check;
using ScreenCheck::Match;
using ScreenCheck::OnScreen;
using ScreenCheck::Settle;
using ScreenCheck::WaitFor;

wire::Frame ChatFrame(int seat, const QString &text)
{
    RawFrame f;
    f.Cmd(CMD_CHAT).Set(6, {seat});
    const std::string bytes = Gbk::Encode(text);
    for (std::size_t i = 0; i < bytes.size() && i < 200; ++i)
        f.bytes[16 + i] = std::uint8_t(bytes[i]);
    return f.bytes;
}

// Share of the pixels of `r` that are light (text on the dark well).
double LightShare(const QImage &shot, const QRect &r)
{
    int light = 0, all = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            if (!shot.rect().contains(x, y))
                continue;
            ++all;
            light += qGray(shot.pixel(x, y)) > 150 ? 1 : 0;
        }
    return all ? double(light) / all : 0.0;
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
    c.table.custom[0].Seat = 8;
    c.link.users[0].NickName = QStringLiteral("alice");

    const QStringList lines = {
        QStringLiteral("东方不败说道: 大家好，今天赢了2580金币？"),
        QStringLiteral("南宫小雨说道: 这一把牌真不错，我已经听牌了，大家小心点出牌吧，别点炮哦 good luck"),
        QStringLiteral("alice说道: 来吧来吧 88"),
    };
    const int seats[] = {4, 2, 8};
    for (int i = 0; i < 3; ++i) {
        c.link.recvRing.Append(ChatFrame(seats[i], lines[i]));
        General::ReceiveFrame(c);
    }
    SendClick(f.AnNiu[1]);
    Talk &log = Forms::ChatLog(c);
    Check(ScreenCheck::WaitExposed(&log), QStringLiteral("the chat log is exposed"));
    ScreenCheck::WaitPlaced(&log);
    Settle(300);

    const QImage shot = ScreenCheck::GrabOutsideSavedUntil(run.DisplayPath(QStringLiteral("chat-log")), [&](const QImage &s) {
        return ScreenCheck::ShownAsDrawn(s, &log) > 0.9;
    });

    const QStringList expectedLog = {QStringLiteral(" 东方不败说道: 大家好，今天赢了2580金币？"),
                                     QStringLiteral(" 南宫小雨说道: 这一把牌真不错，我已经听牌了，大"),
                                     QStringLiteral(" 家小心点出牌吧，别点炮哦 good luck"),
                                     QStringLiteral(" 你说道: 来吧来吧 88")};
    QStringList shown;
    for (int i = 0; i < log.Text1->count(); ++i)
        shown << log.Text1->item(i)->text();
    Check(shown == expectedLog, QStringLiteral("the log holds: %1").arg(shown.join(QStringLiteral(" | "))));

    const QRect onScreen = OnScreen(&log);
    const QPoint table = f.Pic1->mapToGlobal(QPoint(0, 0));
    // At the table's left edge, ending above the own hand (its tiles' top
    // 564, a chosen tile 10 pixels higher, a gap of 4), or lifted from
    // there just clear of the next hand's claim buttons, which a log opened
    // between hands stays open over.
    const double s = c.window.sy;
    const QPoint wanted = table + QPoint(int(8 * s), int(564 * s - 10 - 4 * s) - onScreen.height());
    const std::vector<QRect> reserved = PopupClearance::Reserved(c);
    QStringList over;
    for (const QRect &r : reserved)
        if (r.intersects(onScreen))
            over << QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    Check(std::abs(onScreen.x() - wanted.x()) <= 2 && onScreen.y() <= wanted.y() + 2 && over.isEmpty(),
          QStringLiteral("the log at %1,%2 (wanted %3,%4 or above, clear of what the player acts on [%5])")
              .arg(onScreen.x())
              .arg(onScreen.y())
              .arg(wanted.x())
              .arg(wanted.y())
              .arg(over.join(QStringLiteral("; "))));
    const double seen = ScreenCheck::ShownAsDrawn(shot, &log);
    Check(seen > 0.9, QStringLiteral("the log shows what it paints (%1% of its pixels)").arg(int(100 * seen)));
    // Each line fits the list's width: nothing is cut off.
    int widest = 0;
    for (int i = 0; i < log.Text1->count(); ++i)
        widest = std::max(widest, log.Text1->fontMetrics().horizontalAdvance(log.Text1->item(i)->text()));
    Check(widest <= log.Text1->viewport()->width(),
          QStringLiteral("the widest line (%1 px) fits the list (%2 px)").arg(widest).arg(log.Text1->viewport()->width()));
    const double text = LightShare(shot, OnScreen(log.Text1));
    Check(text > 0.01 && text < 0.5, QStringLiteral("text on the list's well (%1% light)").arg(100 * text, 0, 'f', 1));

    // The long line, too wide for one row at a readable size, reads from its
    // start above the newest one, cut where the row ends.
    const QString upper = f.Sysmsg[0]->item(0)->text();
    const bool upperReads = upper == lines[1].left(45) || (upper.endsWith(u'…') && upper.size() > 10 &&
                                                           lines[1].startsWith(upper.chopped(1)));
    Check(upperReads && f.Sysmsg[1]->item(0)->text() == QStringLiteral("你说道: 来吧来吧 88"),
          QStringLiteral("the strip shows the last two lines [%1 / %2]").arg(upper, f.Sysmsg[1]->item(0)->text()));

    // What the player reads stands ten pixels tall or more on the screen:
    // every line of the log, the strip's two rows as their rows draw them
    // (the font fitted to the row, the end cut to an ellipsis) and the
    // title on the log's caption strip (the frame's gold line above it and
    // the well's below left out).
    QStringList inked;
    bool tall = true;
    const auto measure = [&](const ScreenCheck::LineInk &ink) {
        tall = tall && ink.pixels >= TextFit::kReadablePixels;
        inked << ink.said;
    };
    for (int i = 0; i < log.Text1->count(); ++i)
        measure(ScreenCheck::ListLineInk(shot, log.Text1, i));
    for (const QListWidget *row : f.Sysmsg) {
        const QListWidgetItem *item = row->item(0);
        const QRect at = row->visualItemRect(item).adjusted(1, 0, -1, 0);
        const QFont font = TextFit::LineFont(item->data(Qt::FontRole).isValid() ? item->font() : row->font(),
                                             item->text(), at.size());
        const QString shown = QFontMetrics(font).elidedText(item->text(), Qt::ElideRight, at.width());
        measure(ScreenCheck::TextInk(shot, QRect(row->viewport()->mapToGlobal(at.topLeft()), at.size()), font, shown));
    }
    const double unit = log.width() / 320.0;
    const QRect caption(onScreen.left() + int(8 * unit), onScreen.top() + int(3 * unit), int(40 * unit),
                        int(12 * unit));
    const int title = ScreenCheck::InkRows(shot, caption, ScreenCheck::InkOver(qRgb(214, 176, 92), shot.pixel(caption.topRight())));
    tall = tall && title >= TextFit::kReadablePixels;
    inked << QStringLiteral("\"聊天\" %1 px").arg(title);
    Check(tall, QStringLiteral("the log's and the strip's text stands ten pixels tall or more [%1]")
                    .arg(inked.join(QStringLiteral("; "))));
    std::printf("%d failure(s)\n", ScreenCheck::Failures());
    return ScreenCheck::Failures() == 0 ? 0 : 1;
}
