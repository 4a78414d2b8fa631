// The treasure boxes in a real window: the table opens without a
// connection, the props plug-in's layout and pictures are in place, and the
// hand's end offers the own player five boxes. The screen is photographed
// with the boxes and the prompt, then a box is clicked and the phase runs on
// the event loop until the prize has slid to the own seat under the final
// amounts, and it is photographed again. Each picture is checked: every box
// and the prize drawn where the layout puts them, the prompt's red and the
// tally's yellow text in sight. The PNGs go to the folder named on the
// command line.
#include "results/treasure_boxes.h"
#include "screen_checks.h"
#include "test_client.h"
#include "window/main_form.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <cstdio>
#include <functional>

namespace {

using ScreenCheck::AloneOnTable;
using ScreenCheck::Check;
using ScreenCheck::Match;
using ScreenCheck::OnScreen;
using ScreenCheck::Settle;
using ScreenCheck::Share;
using ScreenCheck::WaitFor;

// A closed chest and a gold coin, drawn as the plug-in draws its own.
QImage Chest()
{
    QImage img(100, 64, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 30, 0), 3));
    p.setBrush(QColor(160, 82, 20));
    p.drawRoundedRect(QRectF(4, 20, 92, 40), 6, 6);
    p.setBrush(QColor(190, 105, 30));
    p.drawRoundedRect(QRectF(4, 4, 92, 22), 10, 10);
    p.setBrush(QColor(240, 200, 40));
    p.drawRect(QRectF(42, 18, 16, 16));
    return img;
}

QImage Coin()
{
    QImage img(48, 48, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(150, 100, 0), 3));
    p.setBrush(QColor(250, 210, 40));
    p.drawEllipse(QRectF(3, 3, 42, 42));
    return img;
}

bool Red(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }
bool Yellow(QRgb p) { return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 60; }

void CheckDrawn(const QImage &shot, MainForm &f, const QLabel *w, const QString &what)
{
    const double match = Match(shot, OnScreen(w), AloneOnTable(f, w));
    Check(!w->isHidden() && match > 0.9,
          QStringLiteral("%1 at %2,%3: %4% of its pixels as drawn")
              .arg(what)
              .arg(w->x())
              .arg(w->y())
              .arg(int(match * 100)));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        std::fprintf(stderr, "no screen\n");
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));

    PluginRecorder plugin;
    TestClient t;
    t.app.screen = screen->size();
    t.clock.stepPerRead = 0.01;
    Client &c = t.c();
    MainForm &f = *c.form;
    if (!f.Form_Load(QStringLiteral("player1$secret$127.0.0.1$1$一号桌$9$$$$$0$$$0$0$"))) {
        std::fprintf(stderr, "start-up ended the program\n");
        return 1;
    }
    Check(WaitFor([&f] { return f.windowHandle() && f.windowHandle()->isExposed(); }, 20000),
          QStringLiteral("the window is exposed"));

    ResultsState &r = c.results;
    r.Prop_Dll = &plugin;
    r.Prop_GameDllState = PROP_BOXES;
    TreasureBoxLayout &l = r.boxLayout;
    for (int i = 0; i < 15; ++i)
        l.Prop_BoxPos[std::size_t(i)] = {232 + 115 * (i % 5), 300 + 90 * (i / 5)};
    l.Prop_Centre = {512, 330};
    l.Prop_SeatTarget = {{{488, 560}, {880, 300}, {488, 120}, {100, 300}}};
    l.Prop_LabelPos = {512, 190};
    l.Prop_Timing = {60, 10};
    l.Prop_BoxPicture = Chest();
    l.Prop_BoxSize = {100, 64};
    l.Prop_PrizePicture = Coin();
    l.Prop_PrizeSize = {48, 48};
    r.Prop_BaoInfo[0] = {QStringLiteral("玩家一"), {}, QStringLiteral("玩家三"), {}};
    r.Prop_BaoInfo[1] = {QStringLiteral("获得宝石一颗"), {}, {}, {}};
    r.Prop_ScoreGold = {120, 0, 35, 0};

    Mod_Prop::PlayBaoXiang(c);
    Settle();
    const QImage boxes = ScreenCheck::GrabSaved(out.filePath(QStringLiteral("treasure-boxes.png")));
    for (int i = 0; i < 5; ++i)
        CheckDrawn(boxes, f, f.ImgProp[std::size_t(i)], QStringLiteral("box %1").arg(i));
    const double red = Share(boxes, OnScreen(f.LbProp), Red);
    Check(red > 0.02, QStringLiteral("the prompt's red text in sight: %1% of its label").arg(red * 100, 0, 'f', 1));

    // The player clicks the middle box.
    QWidget *box = f.ImgProp[2];
    const QPointF at(box->width() / 2.0, box->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, box->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, box->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(box, &press);
    QApplication::sendEvent(box, &release);
    Check(r.Prop_BaoChs[0] == 2, QStringLiteral("the click opened box 2"));

    const QPoint seat(l.Prop_SeatTarget[0][0], l.Prop_SeatTarget[0][1]);
    Check(WaitFor([&] { return !r.Prop_TallyOn && (box->pos() - seat).manhattanLength() <= 1; }, 20000),
          QStringLiteral("the tally ended and the prize slid to the own seat"));
    Check(r.settlementRuns == 0, QStringLiteral("the sheet waits a second after the prize"));
    Settle(300);
    const QImage prize = ScreenCheck::GrabSaved(out.filePath(QStringLiteral("treasure-prize.png")));
    CheckDrawn(prize, f, f.ImgProp[2], QStringLiteral("the prize"));
    const double yellow = Share(prize, OnScreen(f.LbProp), Yellow);
    Check(yellow > 0.02,
          QStringLiteral("the tally's yellow amounts in sight: %1% of its label").arg(yellow * 100, 0, 'f', 1));
    Check(f.LbProp->text().startsWith(QStringLiteral("玩家一120金币")), QStringLiteral("the final amounts: ") +
                                                                              f.LbProp->text());

    Check(WaitFor([&] { return r.settlementRuns == 1 && f.LbProp->isHidden(); }, 30000),
          QStringLiteral("the sheet followed and the label went"));

    std::printf("%d failures\n", ScreenCheck::Failures());
    return ScreenCheck::Failures() == 0 ? 0 : 1;
}
