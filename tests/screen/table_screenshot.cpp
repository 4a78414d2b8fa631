// Starts the table window on the display's screen with a session that makes
// no connection (the table empty, waiting for players), photographs the
// screen into the PNG named on the command line, and checks the picture:
// not blank, the table buttons drawn where the layout puts them, the
// message lines, the chat box and the banner in their places. Then the
// pointer lights the score and hero buttons and leaves each for the window
// it opened: once that window is closed, the button shows its normal
// picture again. Every button lights under the pointer as drawn.
#include "../table/hand_fixture.h"
#include "../table/table_fixture.h"
#include "results/hero_board.h"
#include "results/result_windows.h"
#include "results/score_window.h"
#include "screen_checks.h"
#include "table_texts.h"
#include "test_client.h"
#include "window/design_geometry.h"
#include "window/main_form.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

using ScreenCheck::Check;
using ScreenCheck::ChannelDistance;
using ScreenCheck::Grab;
using ScreenCheck::Match;
using ScreenCheck::OnScreen;
using ScreenCheck::Settle;
using ScreenCheck::WaitFor;

struct Layout {
    QRectF buttons[9];
    QRectF message, chat, banner;
};

// The places the layout tables give, in pixels of the table.
const Layout kLarge = {
    {{573, 730, 48, 30}, {648, 699, 55, 31}, {718, 699, 55, 31}, {788, 699, 55, 31}, {858, 699, 55, 31},
     {648, 731, 55, 31}, {718, 731, 55, 31}, {788, 731, 55, 31}, {858, 731, 55, 31}},
    {312, 696, 281, 13},
    {312, 732, 250, 33},
    {936, 680, 82, 80},
};
const Layout kSmall = {
    {{447.65625, 570.3125, 48, 30}, {506.25, 546.09375, 43, 24}, {560.9375, 546.09375, 43, 24},
     {615.625, 546.09375, 43, 24}, {670.3125, 546.09375, 43, 24}, {506.25, 571.09375, 43, 24},
     {560.9375, 571.09375, 43, 24}, {615.625, 571.09375, 43, 24}, {670.3125, 571.09375, 43, 24}},
    {243.75, 541.75, 219.53125, 12.15625},
    {243.75, 571.875, 195.3125, 25.78125},
    {731.25, 531.25, 64.0625, 62.5},
};

// Four players with long names and large purses, the robots ready, the
// table's wealth and dice rules on, and a line of chat in the strip: what a
// coin player reads at a seated table.
void SeatRichTable(TestClient &t)
{
    const std::string accounts[4] = {"player1", "bot_a", "bot_b", "bot_c"};
    const QString names[4] = {QStringLiteral("东方不败"), QStringLiteral("南山老翁"), QStringLiteral("西门吹雪"),
                              QStringLiteral("北斗七星")};
    Profile own;
    own.seat = 15;  // the own profile, before the seats are known
    own.account = accounts[0];
    own.nickname = names[0];
    own.gold = 98765432u;
    Dispatch(t, ProfileFrame(own));
    for (int i = 0; i < 4; ++i)
        Dispatch(t, SeatNameFrame(1 << i, accounts[i]));
    for (int i = 0; i < 4; ++i) {
        Profile p;
        p.seat = 1 << i;
        p.account = accounts[i];
        p.nickname = names[i];
        p.ready = i > 0;
        p.gold = 12345678u + 1111111u * unsigned(i);
        p.wealth = 500;
        p.diceRule = 1;
        Dispatch(t, ProfileFrame(p));
    }
    RawFrame chat;
    chat.Cmd(CMD_CHAT).Set(6, {2});
    Dispatch(t, PutText(chat, 16, Gbk::Encode(QStringLiteral("南山老翁说道: 第8局加油"))));
}

// Every text the table shows at `moment`, read on the screen from outside
// once the window shows all of them as it draws itself.
void CheckTableTexts(Client &c, const QString &path, const QString &moment, const QStringList &wanted)
{
    MainForm &f = *c.form;
    Settle(300);
    const QImage shot = ScreenCheck::GrabOutsideSavedUntil(
        path, [&f](const QImage &s) { return ScreenCheck::ShownAsDrawn(s, &f) > 0.97; });
    std::vector<ScreenCheck::ShownText> texts = ScreenCheck::TableTexts(shot, c);
    ScreenCheck::MarkCovered(texts, f);
    ScreenCheck::CheckAmong(texts, wanted, moment);
    ScreenCheck::CheckTextsRead(texts, moment);
}

QImage Region(const QPixmap &picture, const QRect &r)
{
    QImage out(r.size(), QImage::Format_RGB32);
    out.fill(Qt::black);
    QPainter p(&out);
    p.drawPixmap(QPoint(0, 0), picture, r);
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    const ScreenCheck::Run run(argc, argv, "OUTPUT.png");
    if (run.exitCode)
        return run.exitCode;
    std::printf("screen %dx%d\n", run.size.width(), run.size.height());

    TestClient t;
    t.app.screen = run.size;
    MainForm &f = *t.c().form;
    if (!ScreenCheck::OpenTable(f, QStringLiteral("player1$secret$127.0.0.1$1$一号桌$9$$$$$0$$$0$0$")))
        return 1;
    // The first frames are painted and reach the display when a loaded
    // machine lets them: the screen is read, once the window manager has
    // placed the window, until it shows the window as it draws itself.
    ScreenCheck::WaitPlaced(&f);
    const QImage shot = ScreenCheck::GrabOutsideSavedUntil(
        QString::fromLocal8Bit(argv[1]), [&f](const QImage &s) { return ScreenCheck::ShownAsDrawn(s, &f) > 0.97; });
    const double drawn = ScreenCheck::ShownAsDrawn(shot, &f);
    Check(drawn > 0.97, QStringLiteral("the window on the screen as drawn (%1%)").arg(int(drawn * 100)));

    // Not blank: many colours, none covering nearly everything.
    QHash<QRgb, int> colours;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2)
            ++colours[shot.pixel(x, y)];
    int commonest = 0, samples = 0;
    for (int n : colours) {
        commonest = std::max(commonest, n);
        samples += n;
    }
    Check(colours.size() > 200 && commonest < samples / 2,
          QStringLiteral("not blank: %1 colours, the commonest on %2% of the screen")
              .arg(colours.size())
              .arg(samples ? 100 * commonest / samples : 0));

    const bool small = run.size.width() < 1024 || run.size.height() < 768;
    const Layout &layout = small ? kSmall : kLarge;
    const QPoint table = f.Pic1->mapToGlobal(QPoint(0, 0));
    const auto onScreen = [&table](const QRectF &design) {
        return DesignGeometry::ToPixels(design, 1).translated(table);
    };
    const QPixmap background = f.Pic1->Picture();

    // Each table button: its picture over the table where the layout puts
    // it.
    for (std::size_t i = 0; i < f.AnNiu.size(); ++i) {
        const QRect r = onScreen(layout.buttons[i]);
        QImage expected = Region(background, r.translated(-table));
        {
            QPainter p(&expected);
            p.drawPixmap(0, 0, f.AnNiu[i]->pixmap());
        }
        const double match = Match(shot, r, expected);
        Check(match > 0.95, QStringLiteral("button %1 at %2,%3 %4x%5: %6% of its pixels as drawn")
                                .arg(i)
                                .arg(r.x())
                                .arg(r.y())
                                .arg(r.width())
                                .arg(r.height())
                                .arg(int(match * 100)));
    }

    // The message lines and the chat box are black boxes; the banner
    // covers the table where it stands.
    const auto blackShare = [&shot](const QRect &r) {
        int black = 0, all = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                ++all;
                if (ChannelDistance(shot.pixel(x, y), qRgb(0, 0, 0)) <= 8)
                    ++black;
            }
        return all ? double(black) / all : 0.0;
    };
    Check(blackShare(onScreen(layout.message).adjusted(0, 2, 0, -2)) > 0.6, QStringLiteral("the message line"));
    Check(blackShare(onScreen(layout.chat).adjusted(3, 3, -3, -3)) > 0.8, QStringLiteral("the chat box"));
    const QRect banner = onScreen(layout.banner);
    const double bannerMatch = Match(shot, banner, Region(background, banner.translated(-table)));
    Check(bannerMatch < 0.5, QStringLiteral("the banner covers the table (%1% unchanged)").arg(int(bannerMatch * 100)));

    const auto rest = [] {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 300) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(10);
        }
    };

    // Each button lights under the pointer, on the screen as its lit
    // picture is drawn, and goes back to its normal picture when the
    // pointer moves on over the bare table.
    QPoint bare(f.Pic1->width() / 4, f.Pic1->height() / 2);
    while (f.Pic1->childAt(bare) && bare.y() > 10)
        bare.ry() -= 7;
    const QString litShot = QString::fromLocal8Bit(argv[1]).replace(QStringLiteral(".png"), QStringLiteral("-lit.png"));
    for (std::size_t i = 0; i < f.AnNiu.size(); ++i) {
        PictureImage *button = f.AnNiu[i];
        const int slot = i < 2 ? int(2 * i + 1) : i == 2 ? 7 : int(2 * i + 3);
        const int lit = t.c().pics.buttonPicIds[std::size_t(slot)];
        QCursor::setPos(run.screen, button->mapToGlobal(button->rect().center()));
        Check(WaitFor([&] { return button->property("picId").toInt() == lit; }),
              QStringLiteral("button %1 lights under the pointer").arg(i));
        rest();
        const QImage now = Grab();
        if (i == 4)
            now.save(litShot);
        const QRect r = onScreen(layout.buttons[i]);
        QImage expected = Region(background, r.translated(-table));
        {
            QPainter p(&expected);
            p.drawPixmap(0, 0, button->pixmap());
        }
        Check(Match(now, r, expected) > 0.95, QStringLiteral("button %1 lit on the screen").arg(i));
        QCursor::setPos(run.screen, f.Pic1->mapToGlobal(bare));
        Check(WaitFor([&] { return !t.c().window.buttonHover[i]; }),
              QStringLiteral("button %1 back to normal over the bare table").arg(i));
    }

    // The score (5) and hero (6) buttons: hover pictures 2i + 3, normal
    // pictures 2i + 2.
    for (int i : {5, 6}) {
        PictureImage *button = f.AnNiu[std::size_t(i)];
        const int normal = t.c().pics.buttonPicIds[std::size_t(2 * i + 2)];
        const int lit = t.c().pics.buttonPicIds[std::size_t(2 * i + 3)];
        QCursor::setPos(run.screen, button->mapToGlobal(button->rect().center()));
        Check(WaitFor([&] { return button->property("picId").toInt() == lit; }),
              QStringLiteral("button %1 lights under the pointer").arg(i));
        Q_EMIT button->clicked();
        QWidget *window = i == 5 ? static_cast<QWidget *>(&Forms::ScoreForm(t.c()))
                                 : static_cast<QWidget *>(&Forms::HeroForm(t.c()));
        Check(WaitFor([&] { return window->isVisible(); }), QStringLiteral("button %1 opens its window").arg(i));
        rest();
        QCursor::setPos(run.screen, window->mapToGlobal(window->rect().center()));
        rest();
        window->hide();
        rest();
        Check(button->property("picId").toInt() == normal,
              QStringLiteral("button %1 shows its normal picture after its window closed (picture %2)")
                  .arg(i)
                  .arg(button->property("picId").toInt()));
    }

    // Every text of a seated table, then of a hand under way, reads on
    // the screen: ten pixels of ink or more, digits and characters each.
    t.clock.stepPerRead = 0.05;
    QCursor::setPos(run.screen, f.Pic1->mapToGlobal(bare));
    SeatRichTable(t);
    f.Chat->setText(QStringLiteral("明天8点再来"));
    f.Chat->clearFocus();
    QStringList seated;
    for (int i = 0; i < 4; ++i)
        seated << QStringLiteral("name of position %1").arg(i) << QStringLiteral("coins of position %1").arg(i)
               << QStringLiteral("level of position %1").arg(i);
    for (int i = 1; i < 4; ++i)
        seated << QStringLiteral("ready mark of position %1").arg(i);
    seated << QStringLiteral("place") << QStringLiteral("wealth factor") << QStringLiteral("rule 1")
           << QStringLiteral("message line 1") << QStringLiteral("chat box") << QStringLiteral("button 退出")
           << QStringLiteral("phrase button 常用语一") << QStringLiteral("wealth plaque")
           << QStringLiteral("props bank 道具");
    const QString textsShot = QString::fromLocal8Bit(argv[1]).replace(QStringLiteral(".png"), QStringLiteral("-texts"));
    CheckTableTexts(t.c(), textsShot + QStringLiteral("-seated.png"), QStringLiteral("seated"), seated);

    RawFrame settled;
    settled.Cmd(CMD_CONTINUE).Set(6, {1}).Set(15, {2});
    Dispatch(t, settled);
    Dispatch(t, HandStartFrame(1, 6, 6, 1));
    DealHand(t, {0x41, 0x41, 0x41, 0x42, 0x81, 0x82, 0x83, 0x84, 0x25, 0x25, 0x27, 0x28, 0x29, 0x45}, 1, 1, 0x87, 0x86);
    Dispatch(t, OfferFrame(1, OP_PASS | OP_ANGANG, 30));
    Check(WaitFor([&f] { return f.Number->isVisible() && f.LaiZi->isVisible(); }),
          QStringLiteral("the hand shows its clock and its wild tile"));
    t.clock.stepPerRead = 0;  // the clock's seconds stand still while they are read
    QStringList hand = seated;
    // The doubled dice take the place of the rules' captions.
    hand.removeIf([](const QString &w) {
        return w.startsWith(QStringLiteral("ready mark")) || w.startsWith(QStringLiteral("rule"));
    });
    hand << QStringLiteral("clock") << QStringLiteral("dice factor") << QStringLiteral("dealer's wind")
         << QStringLiteral("wild-tile plaque") << QStringLiteral("compass position 0") << QStringLiteral("dealer marker")
         << QStringLiteral("dice plaque") << QStringLiteral("claim button 碰") << QStringLiteral("claim button 杠")
         << QStringLiteral("claim button 胡") << QStringLiteral("claim button 过");
    CheckTableTexts(t.c(), textsShot + QStringLiteral("-hand.png"), QStringLiteral("in a hand"), hand);

    // The player lets the kong pass; the server asks him 出争 while the
    // three others have declared it.
    t.c().link.loggedIn = true;  // as a table at the server is
    ScreenCheck::ClickFromOutside(f.Operation[4]);
    Check(WaitFor([&f] { return f.Operation[4]->isHidden(); }), QStringLiteral("过 puts the claim buttons away"));
    RawFrame ask;
    ask.Cmd(CMD_CHUZHENG).Set(6, {1}).Set(11, {1}).Set(100, {30});
    Dispatch(t, ask);
    for (int seat : {2, 4, 8}) {
        RawFrame declared;
        declared.Cmd(CMD_CHUZHENG).Set(6, {seat}).Set(15, {1});
        Dispatch(t, declared);
    }
    QStringList chuZheng = hand.filter(QRegularExpression(QStringLiteral("^(?!claim button)")));
    chuZheng << QStringLiteral("出争 answer 过") << QStringLiteral("出争 answer 出争");
    for (int k = 1; k < 4; ++k)
        chuZheng << QStringLiteral("出争 mark of position %1").arg(k);
    CheckTableTexts(t.c(), textsShot + QStringLiteral("-chuzheng.png"), QStringLiteral("asked 出争"), chuZheng);

    // He lets it pass too; between hands the server shuffles the seats.
    ScreenCheck::ClickFromOutside(f.imgChuZheng[0]);
    Check(WaitFor([&f] { return f.imgChuZheng[0]->isHidden(); }), QStringLiteral("过 puts the 出争 answers away"));
    RawFrame shuffle;
    shuffle.Cmd(CMD_CONTINUE).Set(6, {1}).Set(11, {1}).Set(13, {1}).Set(15, {0});
    Dispatch(t, shuffle);
    Check(WaitFor([&f] { return f.LblShuffle->isVisible(); }), QStringLiteral("the seat shuffle shows"));
    f.TimerShuffle->stop();  // its dots stand still while they are read
    CheckTableTexts(t.c(), textsShot + QStringLiteral("-shuffle.png"), QStringLiteral("seat shuffle"),
                    {QStringLiteral("shuffle")});

    std::printf("%s\n", ScreenCheck::Failures() ? "FAILED" : "PASSED");
    return ScreenCheck::Failures() ? 1 : 0;
}
