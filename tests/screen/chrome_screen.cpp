// The framed table window on a screen larger than the table (1280 x 1024):
// the frame painted from the skin picture, the caption strip's icon, text
// and buttons, photographed and compared with what they should show. Then
// the caption strip is dragged with the mouse and the window follows, the
// player card opens over an avatar, and the minimise button and a restore
// do what the window does on either. The screenshots go into the folder
// named on the command line.
#include "screen_checks.h"
#include "table/wall.h"
#include "test_client.h"
#include "window/main_form.h"
#include "window/player_card.h"
#include "window/window_art.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace {

using ScreenCheck::Check;
using ScreenCheck::Grab;
using ScreenCheck::Match;
using ScreenCheck::OnScreen;
using ScreenCheck::Settle;
using ScreenCheck::WaitFor;

constexpr double kTw = 15;

// The window as it should look where no table lies: the eight cuts of the
// skin, the icon and the two caption buttons in their normal pictures.
QImage ExpectedChrome(MainForm &f)
{
    QImage img(f.size(), QImage::Format_RGB32);
    img.fill(QColor(30, 16, 6));
    QPainter p(&img);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPixmap skin = WindowArt::Picture(QStringLiteral("skin"));
    const auto px = [](const QRectF &tw) { return QRectF(tw.topLeft() / kTw, tw.size() / kTw); };
    for (const MainForm::SkinCut &cut : f.SkinCuts())
        p.drawPixmap(px(cut.dest), skin, px(cut.source));
    p.drawPixmap(f.ImgIcon->geometry(), f.ImgIcon->pixmap());
    p.drawPixmap(f.ImgClose[0]->geometry().topLeft(), WindowArt::Picture(QStringLiteral("close_normal")));
    p.drawPixmap(f.ImgMin[0]->geometry().topLeft(), WindowArt::Picture(QStringLiteral("min_normal")));
    return img;
}

struct Part {
    const char *what;
    QRect inWindow;
};

// Each part of the chrome, on the screen with the window at `origin`.
void CheckChrome(const QImage &shot, const QImage &expected, const std::vector<Part> &parts, QPoint origin,
                 const QString &when)
{
    for (const Part &part : parts) {
        const double match = Match(shot, part.inWindow.translated(origin), expected.copy(part.inWindow));
        Check(match > 0.9, QStringLiteral("%1: %2 as painted (%3%)").arg(when, part.what).arg(int(match * 100)));
    }
}

// The caption text: light letters on the dark strip, wide enough to read.
void CheckCaption(const QImage &shot, const QRect &r, const QString &when)
{
    int light = 0, left = r.right(), right = r.left();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb c = shot.pixel(x, y);
            if (qRed(c) > 190 && qGreen(c) > 190 && qBlue(c) > 190) {
                ++light;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    Check(light > 40 && right - left > 35,
          QStringLiteral("%1: the caption text is drawn in white (%2 pixels over %3 columns)")
              .arg(when)
              .arg(light)
              .arg(right - left + 1));
}

} // namespace

int main(int argc, char **argv)
{
    const ScreenCheck::Run run(argc, argv);
    if (run.exitCode)
        return run.exitCode;
    if (run.size.width() <= 1040 || run.size.height() <= 796) {
        std::fprintf(stderr, "needs a screen larger than 1040 x 796\n");
        return 1;
    }

    TestClient t;
    Client &c = t.c();
    t.app.screen = run.size;
    MainForm &f = *c.form;
    if (!f.Form_Load(QStringLiteral("player1$secret$127.0.0.1$1$一号桌$9$$$$$0$$$0$0$"))) {
        std::fprintf(stderr, "start-up ended the program\n");
        return 1;
    }
    QWindow *window = f.windowHandle();
    Check(WaitFor([&] { return window && window->isExposed(); }), QStringLiteral("the window is exposed"));
    Settle();

    Check(OnScreen(&f) == QRect(0, 0, 1040, 796), QStringLiteral("the window is 1040 x 796 at the top left"));
    const QImage expected = ExpectedChrome(f);
    const std::vector<Part> parts = {
        {"left edge", {0, 20, 8, 768}},
        {"right edge", {1032, 20, 8, 768}},
        {"bottom edge", {0, 788, 1040, 8}},
        {"caption strip", {400, 0, 560, 20}},
        {"icon", f.ImgIcon->geometry()},
        {"close button", f.ImgClose[0]->geometry()},
        {"minimise button", f.ImgMin[0]->geometry()},
    };
    const QRect caption = f.lcaption->geometry().intersected(QRect(0, 0, 1040, 20));

    QImage shot = Grab();
    Check(shot.save(run.out.filePath(QStringLiteral("chrome-1280x1024.png"))), QStringLiteral("screenshot saved"));
    CheckChrome(shot, expected, parts, {0, 0}, QStringLiteral("at start"));
    CheckCaption(shot, caption, QStringLiteral("at start"));
    Check(!f.ImgIcon->pixmap().isNull() && f.ImgIcon->geometry() == QRect(3, 3, 16, 16),
          QStringLiteral("the icon stands in the caption strip"));

    // The pointer over the close button lights it; over the strip it goes
    // back to normal.
    QCursor::setPos(run.screen, f.ImgClose[0]->mapToGlobal(QPoint(8, 8)));
    Check(WaitFor([&] { return f.ImgClose[0]->property("artKey").toString() == QStringLiteral("close_hover"); }),
          QStringLiteral("the close button lights under the pointer"));
    QCursor::setPos(run.screen, f.LbMove->mapToGlobal(QPoint(300, 8)));
    Check(WaitFor([&] { return c.window.captionButtonsNormal; }),
          QStringLiteral("and goes back over the drag strip"));

    // A drag of the strip by 60 x 40 pixels.
    const QPoint grip(300, 8);
    Check(f.childAt(grip) == f.LbMove, QStringLiteral("the drag strip lies under the grip"));
    // The pointer's places are on the screen; the events carry them
    // relative to the window wherever it stands by then.
    const QPoint gripOnScreen = window->mapToGlobal(grip);
    const auto pointerAt = [&](QPoint onScreen) { return window->mapFromGlobal(onScreen); };
    QTest::mousePress(window, Qt::LeftButton, {}, grip);
    QTest::mouseMove(window, pointerAt(gripOnScreen + QPoint(30, 20)));
    QTest::mouseMove(window, pointerAt(gripOnScreen + QPoint(60, 40)));
    QTest::mouseRelease(window, Qt::LeftButton, {}, pointerAt(gripOnScreen + QPoint(60, 40)));
    Check(WaitFor([&] { return window->geometry().topLeft() == QPoint(60, 40) && f.pos() == QPoint(60, 40); }),
          QStringLiteral("the drag moved the window to 60,40 (at %1,%2)").arg(f.x()).arg(f.y()));
    Check(f.WindowTw().topLeft() == QPointF(900, 600), QStringLiteral("its place in twips follows"));
    QCursor::setPos(run.screen, QPoint(1200, 1000));
    Settle();
    shot = Grab();
    shot.save(run.out.filePath(QStringLiteral("chrome-dragged.png")));
    CheckChrome(shot, expected, parts, {60, 40}, QStringLiteral("dragged"));
    CheckCaption(shot, caption.translated(60, 40), QStringLiteral("dragged"));
    const double left = Match(shot, QRect(0, 100, 8, 600), expected.copy(QRect(0, 100, 8, 600)));
    Check(left < 0.5, QStringLiteral("nothing of the frame is left at the old place (%1%)").arg(int(left * 100)));

    // The player card over the own avatar, beside the dragged window.
    UserRecord &own = c.link.users[0];
    own.NickName = QStringLiteral("player1");
    own.Sex = 1;
    own.Location = QStringLiteral("长沙");
    own.Points = 1250;
    own.Credit = 12.5;
    own.Logins = 7;
    QCursor::setPos(run.screen, f.Tou[0]->mapToGlobal(f.Tou[0]->rect().center()));
    Check(WaitFor([&] { return PlayerCard::Shown(c) && PlayerCard::Form(c).windowHandle()->isExposed(); }),
          QStringLiteral("the player card opens over the avatar"));
    Settle();
    Information &card = PlayerCard::Form(c);
    const QPointF cardAt = PlayerCard::PlaceTw(c, 0) / kTw;
    const int handTop = f.MJ_Image[0]->parentWidget()->mapToGlobal(QPoint(0, int(NewGame::OwnHandTop(c)))).y();
    Check(OnScreen(&card).left() == cardAt.toPoint().x() && OnScreen(&card).bottom() < handTop,
          QStringLiteral("the card stands at the table's left edge, above the own hand (%1,%2)")
              .arg(card.x())
              .arg(card.y()));
    shot = Grab();
    shot.save(run.out.filePath(QStringLiteral("chrome-card.png")));
    const double cardMatch = ScreenCheck::ShownAsDrawn(shot, &card);
    Check(cardMatch > 0.95, QStringLiteral("the card is on the screen, uncovered (%1%)").arg(int(cardMatch * 100)));
    QCursor::setPos(run.screen, f.Pic1->mapToGlobal(QPoint(500, 400)));
    Check(WaitFor([&] { return !PlayerCard::Shown(c); }), QStringLiteral("the bare table hides the card"));

    // Minimise by the caption button with a speech bubble up, then restore.
    QWidget bubble;
    bubble.setWindowTitle(QStringLiteral("speakbox"));
    bubble.setGeometry(1100, 900, 60, 40);
    bubble.show();
    c.link.handNumber = 1;
    c.window.timeoutnum = 2;
    c.link.thinkTime = 0;
    c.link.bossHidden = true;
    const QPoint minAt = f.ImgMin[0]->geometry().center();
    QCursor::setPos(run.screen, window->mapToGlobal(minAt));
    Check(WaitFor([&] { return f.ImgMin[0]->property("artKey").toString() == QStringLiteral("min_hover"); }),
          QStringLiteral("the minimise button lights under the pointer"));
    QTest::mouseClick(window, Qt::LeftButton, {}, minAt);
    Check(WaitFor([&] { return f.isMinimized(); }), QStringLiteral("the minimise button minimises the window"));
    Check(!bubble.isVisible(), QStringLiteral("minimising hides the speech bubbles"));
    Check(c.link.thinkTime == 0 && c.link.bossHidden, QStringLiteral("minimising is not a restore"));

    // The minimise button hides the table as the hide button does, which
    // minimises the hall too; the restore then does so once more.
    const int hallDown = t.hall.minimized;
    f.showNormal();
    Check(WaitFor([&] { return !f.isMinimized() && window->isExposed(); }),
          QStringLiteral("the window comes back"));
    Check(c.window.timeoutnum == 0 && c.link.thinkTime == 8 && !c.link.bossHidden,
          QStringLiteral("restoring ends the hiding: time-outs 0, think time 8"));
    Check(t.hall.minimized == hallDown + 1, QStringLiteral("restoring the table minimises the hall"));
    // The pointer leaves the lit button over the strip.
    QCursor::setPos(run.screen, f.LbMove->mapToGlobal(QPoint(300, 8)));
    Check(WaitFor([&] { return c.window.captionButtonsNormal; }),
          QStringLiteral("the caption buttons go back to normal over the strip"));
    QCursor::setPos(run.screen, QPoint(1200, 1000));
    Settle();
    shot = Grab();
    shot.save(run.out.filePath(QStringLiteral("chrome-restored.png")));
    CheckChrome(shot, expected, parts, {60, 40}, QStringLiteral("restored"));
    CheckCaption(shot, caption.translated(60, 40), QStringLiteral("restored"));

    std::printf("%d failure(s)\n", ScreenCheck::Failures());
    return ScreenCheck::Failures() == 0 ? 0 : 1;
}
