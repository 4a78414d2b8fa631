// The chat log in a real window: three chat lines arrive from the server
// (one of them long enough to wrap, one from the own seat), the chat-log
// button opens the log over the table, and the screen is photographed into
// the folder named on the command line. Checked on the picture: the log
// stands where the toggle places it, it shows what it paints (not covered,
// not blank), its list holds light text on its dark well, and the message
// strip under the table shows the last two lines.
#include "link/commands.h"
#include "link/frame_io.h"
#include "screen_checks.h"
#include "table/gbk.h"
#include "test_client.h"
#include "window/chat_log.h"
#include "window/main_form.h"
#include "window/table_controls.h"

#include <QApplication>
#include <QDir>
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
        QStringLiteral("东方不败说道: 大家好，今天手气怎么样？"),
        QStringLiteral("南宫小雨说道: 这一把牌真不错，我已经听牌了，大家小心点出牌吧，别点炮哦 good luck"),
        QStringLiteral("alice说道: 来吧来吧"),
    };
    const int seats[] = {4, 2, 8};
    for (int i = 0; i < 3; ++i) {
        c.link.recvRing.Append(ChatFrame(seats[i], lines[i]));
        General::ReceiveFrame(c);
    }
    Q_EMIT f.AnNiu[1]->clicked();
    Talk &log = Forms::ChatLog(c);
    Check(ScreenCheck::WaitExposed(&log), QStringLiteral("the chat log is exposed"));
    Settle(800);

    const QString path = run.SizePath(QStringLiteral("chat-log"));
    const QImage shot = run.screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    Check(shot.save(path), QStringLiteral("screenshot saved to %1").arg(path));

    const QStringList expectedLog = {QStringLiteral(" 东方不败说道: 大家好，今天手气怎么样？"),
                                     QStringLiteral(" 南宫小雨说道: 这一把牌真不错，我已经听牌了，大"),
                                     QStringLiteral(" 家小心点出牌吧，别点炮哦 good luck"),
                                     QStringLiteral(" 你说道: 来吧来吧")};
    QStringList shown;
    for (int i = 0; i < log.Text1->count(); ++i)
        shown << log.Text1->item(i)->text();
    Check(shown == expectedLog, QStringLiteral("the log holds: %1").arg(shown.join(QStringLiteral(" | "))));

    const QRect onScreen = OnScreen(&log);
    const QPoint table = f.Pic1->mapToGlobal(QPoint(0, 0));
    // At the table's left edge, ending above the own hand: its tiles' top
    // (564), a chosen tile 10 pixels higher, a gap of 4.
    const double s = c.window.sy;
    const QPoint wanted = table + QPoint(int(8 * s), int(564 * s - 10 - 4 * s) - onScreen.height());
    Check((onScreen.topLeft() - wanted).manhattanLength() <= 2,
          QStringLiteral("the log at %1,%2 (wanted %3,%4)")
              .arg(onScreen.x())
              .arg(onScreen.y())
              .arg(wanted.x())
              .arg(wanted.y()));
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
    Check(upperReads && f.Sysmsg[1]->item(0)->text() == QStringLiteral("你说道: 来吧来吧"),
          QStringLiteral("the strip shows the last two lines [%1 / %2]").arg(upper, f.Sysmsg[1]->item(0)->text()));
    std::printf("%d failure(s)\n", ScreenCheck::Failures());
    return ScreenCheck::Failures() == 0 ? 0 : 1;
}
