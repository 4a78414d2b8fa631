// The props plug-in in a real window: the stand-in plug-in is loaded from
// its library as the client loads it, a server event makes it show a tip on
// the table, and the bank button opens its bank window. The screen is
// photographed with both; the tip's blue text and the bank's rows must be in
// sight, not covered. The PNG goes to the folder named on the command line.
#include "../table/hand_fixture.h"
#include "prop_frames.h"
#include "results/props_bridge.h"
#include "screen_checks.h"
#include "send_click.h"
#include "standin_props.h"
#include "table/countdown_clock.h"
#include "test_client.h"
#include "video/local_video.h"
#include "window/main_form.h"
#include "window/player_card.h"

#include <QApplication>
#include <QFontInfo>
#include <QLineEdit>
#include <QDir>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using ScreenCheck::Check;
using ScreenCheck::OnScreen;
using ScreenCheck::Settle;
using ScreenCheck::Share;
using ScreenCheck::WaitFor;

bool Blue(QRgb p) { return qBlue(p) > 150 && qRed(p) < 60 && qGreen(p) < 60; }
bool Green(QRgb p) { return qGreen(p) > 180 && qRed(p) < 90 && qBlue(p) < 90; }

// Distinct colours in a rectangle of the screen: a window left blank has one.
int Colours(const QImage &shot, const QRect &r)
{
    QSet<QRgb> seen;
    for (int y = r.top(); y <= r.bottom(); y += 2)
        for (int x = r.left(); x <= r.right(); x += 2)
            if (shot.rect().contains(x, y))
                seen.insert(shot.pixel(x, y));
    return int(seen.size());
}

// Pixels: no text a player must read is smaller.
constexpr int kSmallestText = 10;

// What the player acts on in a turn, each as the table draws it alone:
// the wild tile (its face apart), its face, the clock (its running digits
// apart) and the claim buttons offered (greyed, the others are drawn
// otherwise).
struct Guarded {
    QString name;
    const QLabel *w;
    QRect leaveOut;
};

std::vector<Guarded> TurnControls(MainForm &f)
{
    std::vector<Guarded> guarded{{QStringLiteral("the wild tile"), f.LaiZi, OnScreen(f.LZ_Image)},
                                 {QStringLiteral("the wild tile's face"), f.LZ_Image, QRect()},
                                 {QStringLiteral("the clock"), f.Time_Img, OnScreen(f.Number).adjusted(-4, -4, 4, 4)}};
    for (std::size_t k = 0; k < f.Operation.size(); ++k)
        if (f.Operation[k]->isVisible() && f.Operation[k]->isEnabled())
            guarded.push_back({QStringLiteral("claim button %1").arg(k), f.Operation[k], QRect()});
    return guarded;
}

// The bank on the screen, read from the X server: in sight as it draws
// itself, with no frame of the window system round it and no letter below
// the table's smallest, and clear of every control of the turn, each of
// which the screen shows as the table draws it.
void CheckBankOnScreen(const ScreenCheck::Run &run, MainForm &f, BankWindow &bank, const QString &when,
                       const QString &file)
{
    Check(WaitFor([&] { return bank.isVisible(); }), QStringLiteral("the bank is open %1").arg(when));
    Check(ScreenCheck::WaitPlaced(&bank), QStringLiteral("the bank stands where it was put %1").arg(when));
    const std::vector<Guarded> guarded = TurnControls(f);
    const auto drawn = [&f](const QImage &s, const Guarded &g) {
        return ScreenCheck::Match(s, OnScreen(g.w), ScreenCheck::AloneOnTable(f, g.w), g.leaveOut);
    };
    const QImage shot = ScreenCheck::GrabOutsideSavedUntil(run.out.filePath(file), [&](const QImage &s) {
        return ScreenCheck::ShownAsDrawn(s, &bank) > 0.9 &&
               std::all_of(guarded.begin(), guarded.end(), [&](const Guarded &g) { return drawn(s, g) > 0.9; });
    });
    const QRect outer = bank.frameGeometry();
    Check(outer == bank.geometry(), QStringLiteral("the bank %1 has no frame of the window system: %2 in %3")
                                        .arg(when, ScreenCheck::Describe(bank.geometry()), ScreenCheck::Describe(outer)));
    const double shown = ScreenCheck::ShownAsDrawn(shot, &bank);
    Check(shown > 0.9, QStringLiteral("the bank %1 is in sight as it draws itself: %2%").arg(when).arg(int(shown * 100)));
    for (const Guarded &g : guarded) {
        const double same = drawn(shot, g);
        Check(!outer.intersects(OnScreen(g.w)) && same > 0.9,
              QStringLiteral("the bank at %1 %2 covers nothing of %3 at %4: %5% as the table draws it")
                  .arg(ScreenCheck::Describe(outer), when, g.name, ScreenCheck::Describe(OnScreen(g.w)))
                  .arg(int(same * 100)));
    }
    QStringList small;
    for (const QWidget *w : bank.findChildren<QWidget *>())
        if (w->isVisibleTo(&bank) && QFontInfo(w->font()).pixelSize() < kSmallestText)
            small << QStringLiteral("%1 %2 px").arg(QString::fromLatin1(w->metaObject()->className()))
                         .arg(QFontInfo(w->font()).pixelSize());
    Check(small.isEmpty(), QStringLiteral("no letter of the bank below %1 px [%2]")
                               .arg(kSmallestText)
                               .arg(small.join(QStringLiteral("; "))));
    // As the screen shows them: the digits of its counts (×5) and of its
    // keys (F2-F6) and its characters, each at least as tall.
    QStringList inked;
    bool tall = true;
    const auto measure = [&](const ScreenCheck::LineInk &ink) {
        tall = tall && ink.pixels >= kSmallestText;
        inked << ink.said;
    };
    for (const QLabel *label : bank.findChildren<QLabel *>())
        measure(ScreenCheck::LabelInk(shot, label));
    for (int row = 0; row < bank.List()->count(); ++row)
        measure(ScreenCheck::ListLineInk(shot, bank.List(), row));
    const QPushButton *close = bank.CloseButton();
    measure(ScreenCheck::TextInk(shot, OnScreen(close).adjusted(4, 3, -4, -3), close->font(), close->text()));
    Check(tall, QStringLiteral("the bank %1 stands %2 px tall or more on the screen [%3]")
                    .arg(when)
                    .arg(kSmallestText)
                    .arg(inked.join(QStringLiteral("; "))));
}

void CheckBankClearOfPlay(const ScreenCheck::Run &run, TestClient &t, StandinProps &plugin)
{
    Client &c = t.c();
    MainForm &f = *c.form;
    constexpr int kOwn = 1, kWild = 0x87, kFlipped = 0x86;
    const std::vector<int> hand{0x41, 0x41, 0x41, 0x41, 0x43, 0x81, 0x82, 0x83, 0x25, 0x25, 0x27, 0x28, 0x29, 0x45};
    RawFrame settled;
    settled.Cmd(CMD_CONTINUE).Set(6, {kOwn}).Set(15, {2});
    Dispatch(t, settled);
    Dispatch(t, HandStartFrame(kOwn, 3, 4));
    c.window.buttonPressed[2] = true;
    Dispatch(t, DealFrame({hand.begin(), hand.begin() + 12}));
    for (int seat = kOwn, i = 0; i < 4; ++i, seat = seat == 8 ? 1 : seat * 2)
        Dispatch(t, DrawFrame(seat, seat == kOwn ? hand[12] : 0));
    Dispatch(t, DrawFrame(kOwn, hand[13]));
    Settle();

    // The player opens the bank before the wild tile is named.
    SendClick(f.Bank, QPointF(f.Bank->width() / 2.0, f.Bank->height() / 2.0), ClickRoute::ThroughWindow);
    Check(WaitFor([&] { return plugin.Bank() && plugin.Bank()->isVisible(); }),
          QStringLiteral("the bank button opens the bank in the hand"));
    BankWindow *bank = plugin.Bank();
    if (!bank)
        return;
    // The turn's clock stands still while it is looked at.
    const double step = t.clock.stepPerRead;
    t.clock.stepPerRead = 0;
    Dispatch(t, LaiZiFrame(kWild, kFlipped));
    Dispatch(t, OfferFrame(kOwn, OP_ANGANG | OP_PASS, 30));
    Check(f.LZ_Image->isVisible() && f.Time_Img->isVisible() && f.Operation[2]->isVisible(),
          QStringLiteral("the wild tile, the clock and the kong offer are on show"));
    CheckBankOnScreen(run, f, *bank, QStringLiteral("once the turn came"), QStringLiteral("props-bank-turn-came.png"));
    const QPoint first = bank->pos();

    // Closed by its own button and opened again during the turn.
    SendClick(bank->CloseButton());
    Check(WaitFor([&] { return !bank->isVisible(); }), QStringLiteral("the bank's own button closes it in the turn"));
    SendClick(f.Bank, QPointF(f.Bank->width() / 2.0, f.Bank->height() / 2.0), ClickRoute::ThroughWindow);
    CheckBankOnScreen(run, f, *bank, QStringLiteral("opened in the turn"), QStringLiteral("props-bank-in-turn.png"));
    Check(bank->pos() == first, QStringLiteral("the bank opens again where it stood: %1,%2 then %3,%4")
                                    .arg(first.x())
                                    .arg(first.y())
                                    .arg(bank->x())
                                    .arg(bank->y()));
    Mod_Prop::SetBankState(c, Mod_Prop::kBankClosed);
    t.clock.stepPerRead = step;
}

} // namespace

int main(int argc, char **argv)
{
    const ScreenCheck::Run run(argc, argv);
    if (run.exitCode)
        return run.exitCode;

    TestClient t;
    t.app.screen = run.size;
    t.clock.stepPerRead = 0.01;
    Client &c = t.c();
    MainForm &f = *c.form;
    if (!ScreenCheck::OpenTable(f, QStringLiteral("player1$secret$127.0.0.1$1$一号桌$9$$$$$0$$$1$0$")))
        return 1;

    c.results.Prop_Dir = QStringLiteral(MJ_PLUGIN_DIR);
    c.link.loggedIn = true;
    Check(Mod_Prop::InitGameDll(c), QStringLiteral("the stand-in plug-in started from ") + c.results.Prop_Dir);
    auto *plugin = dynamic_cast<StandinProps *>(c.results.Prop_Dll);
    if (!plugin)
        return 1;

    // The table is seated while the plug-in runs: every portrait stays in
    // its place, the own one too, drawn in its colours (not greyed) through
    // the hand and after its end.
    const std::string names[4] = {"player1", "bot_a", "bot_b", "bot_c"};
    const auto profile = [&](int i, bool propsOff) {
        Profile p;
        p.seat = 1 << i;
        p.account = names[i];
        p.nickname = QString::fromStdString(names[i]).toUpper();
        p.face = i % 2 ? "w3" : "m4";
        RawFrame frame = ProfileFrame(p);
        frame.Set(255, {propsOff ? 1 : 0});
        return frame;
    };
    for (int i = 0; i < 4; ++i)
        Dispatch(t, SeatNameFrame(1 << i, names[i]));
    for (int i = 0; i < 4; ++i)
        Dispatch(t, profile(i, false));
    Check(c.results.Prop_GameDllState > 0, QStringLiteral("the plug-in runs with the table seated"));
    c.link.users[0].NickName = QStringLiteral("玩家一");
    const auto portraitsDrawn = [&](const QString &file, const QString &when) {
        const auto portraitDrawn = [&](const QImage &shot, int k) {
            const QLabel *portrait = f.Tou[std::size_t(k)];
            return ScreenCheck::Match(shot, OnScreen(portrait), ScreenCheck::AloneOnTable(f, portrait));
        };
        Settle();
        const QImage shot = ScreenCheck::GrabOutsideSavedUntil(run.out.filePath(file), [&](const QImage &s) {
            for (int k = 0; k <= 3; ++k)
                if (portraitDrawn(s, k) <= 0.9)
                    return false;
            return true;
        });
        for (int k = 0; k <= 3; ++k) {
            const QLabel *portrait = f.Tou[std::size_t(k)];
            const double drawn = portraitDrawn(shot, k);
            Check(!portrait->isHidden() && portrait->isEnabled() && drawn > 0.9,
                  QStringLiteral("portrait %1 %2, in its colours: %3% as drawn")
                      .arg(k)
                      .arg(when)
                      .arg(drawn * 100, 0, 'f', 1));
        }
    };
    portraitsDrawn(QStringLiteral("props-portraits.png"), QStringLiteral("with the plug-in running"));
    // A portrait answers the pointer as the window system brings it: the
    // move opens its player's card, the click starts a whisper.
    QWindow *window = f.windowHandle();
    const auto centre = [window](const QWidget *w) {
        return window->mapFromGlobal(w->mapToGlobal(QPoint(w->width() / 2, w->height() / 2)));
    };
    QTest::mouseMove(window, centre(f.Tou[2]));
    Check(WaitFor([&] { return PlayerCard::Shown(c); })
              && PlayerCard::Form(c).Inf[0]->text() == QStringLiteral("BOT_B"),
          QStringLiteral("the top portrait opens its player's card"));
    SendClick(f.Tou[2], QPointF(f.Tou[2]->width() / 2.0, f.Tou[2]->height() / 2.0), ClickRoute::ThroughWindow);
    Check(f.Chat->text().startsWith(QStringLiteral("你对BOT_B说:")),
          QStringLiteral("a click on it whispers: ") + f.Chat->text());
    f.Chat->clear();
    PlayerCard::Hide(c);
    Operate::CloseAllVideo(c);  // as the hand's scores end its video
    portraitsDrawn(QStringLiteral("props-portraits-end.png"), QStringLiteral("after the hand's end"));

    // The player goes straight for the bank button from the own portrait,
    // along the bottom of the table, and clicks it: the bank opens.
    QTest::mouseMove(window, centre(f.Tou[0]));
    Check(WaitFor([&] { return PlayerCard::Shown(c); }), QStringLiteral("the own portrait opens the own card"));
    for (QWidget *on : std::initializer_list<QWidget *>{f.Nid[0], f.Chat, f.AnNiu[1], f.Bank})
        QTest::mouseMove(window, centre(on));
    SendClick(f.Bank, QPointF(f.Bank->width() / 2.0, f.Bank->height() / 2.0), ClickRoute::ThroughWindow);
    Settle();
    Check(f.Bank->property("picId").toInt() == 451, QStringLiteral("the bank button is lit under the pointer"));
    PlayerCard::Hide(c);
    // The server's tip event, as the dispatcher hands it on, then the pump.
    prop_frames::Frame tip{};
    tip[prop_frames::kCmdAt] = prop_frames::kEvent;
    tip[prop_frames::kActionAt] = StandinProps::ShowTip;
    prop_frames::PutText(tip, QStringLiteral("道具提示：本局可使用道具"));
    plugin->Rec_MSG(tip);
    Mod_Prop::PumpMessages(c);
    Settle(300);
    Check(!f.LbProp->isHidden(), QStringLiteral("the tip is shown: ") + f.LbProp->text());
    Check(plugin->Bank() && plugin->Bank()->isVisible(), QStringLiteral("the bank window is open"));
    if (!plugin->Bank())
        return 1;
    Check(ScreenCheck::WaitExposed(plugin->Bank()), QStringLiteral("the bank window is exposed"));
    Settle();

    const QImage shot = ScreenCheck::Grab();
    const QString path = run.out.filePath(QStringLiteral("props-tip-bank.png"));
    Check(shot.save(path), QStringLiteral("screenshot saved to %1").arg(path));
    const QRect tipRect = OnScreen(f.LbProp);
    const QRect bankRect = plugin->Bank()->frameGeometry();
    const double blue = Share(shot, tipRect, Blue);
    Check(blue > 0.02, QStringLiteral("the tip's blue text in sight: %1% of its label").arg(blue * 100, 0, 'f', 1));
    Check(!tipRect.intersects(bankRect), QStringLiteral("the bank does not cover the tip"));
    Check(Colours(shot, plugin->Bank()->List()->geometry().translated(plugin->Bank()->geometry().topLeft())) > 8,
          QStringLiteral("the bank's rows are painted"));
    Check(plugin->Bank()->List()->count() == 5, QStringLiteral("the bank lists five props"));

    Mod_Prop::SetBankState(c, Mod_Prop::kBankClosed);
    Settle(200);
    Check(!plugin->Bank()->isVisible(), QStringLiteral("the bank closes"));
    // Opened again from the bank button, the bank closes from its own button.
    SendClick(f.Bank);
    Check(WaitFor([&] { return plugin->Bank()->isVisible(); }), QStringLiteral("the bank opens again"));
    Settle(300);
    SendClick(plugin->Bank()->CloseButton());
    Settle(300);
    const QImage closed = ScreenCheck::GrabOutsideUntil(
        [&](const QImage &s) { return Colours(s, bankRect) != Colours(shot, bankRect); });
    Check(!plugin->Bank()->isVisible() && Colours(closed, bankRect) != Colours(shot, bankRect),
          QStringLiteral("the bank's own button closes it on the screen"));

    // A hand in play: the bank is the table's pop-up like any other. Opened
    // before the wild tile is named and the turn comes, it moves clear of
    // them as they show; opened again during the turn, it opens clear of the
    // clock, the claim buttons and the wild tile, in the same place.
    CheckBankClearOfPlay(run, t, *plugin);

    // The player card and the turn countdown. From the second hand the
    // countdown stands at the left edge, where the own card opens.
    f.Time_Img->move(f.Imgwealth->x(), f.Imgwealth->y() + int(200 * c.window.sy));
    f.Number->move(f.Time_Img->x() + int(48 * c.window.sx), f.Time_Img->y() + int(5 * c.window.sy));
    c.link.users[0].NickName = QStringLiteral("玩家一");
    prop_frames::Frame card{};
    card[prop_frames::kCmdAt] = prop_frames::kEvent;
    card[prop_frames::kActionAt] = StandinProps::ShowCard;
    card[prop_frames::kArgAt] = 0;
    plugin->Rec_MSG(card);
    Mod_Prop::PumpMessages(c);
    Settle();
    Check(PlayerCard::Shown(c), QStringLiteral("the plug-in opened the own card"));
    General::ShowCountdown(c, 8, 0xFF00);  // as a claim offer starts the turn
    Settle();
    const auto digitsShow = [&](const QImage &s) { return Share(s, OnScreen(f.Number), Green) > 0.02; };
    const QImage turn =
        ScreenCheck::GrabOutsideSavedUntil(run.out.filePath(QStringLiteral("props-turn-clock.png")), digitsShow);
    Check(!PlayerCard::Shown(c), QStringLiteral("the plug-in's card closed for the turn"));
    const double green = Share(turn, OnScreen(f.Number), Green);
    Check(green > 0.02, QStringLiteral("the countdown's digits in sight: %1%").arg(green * 100, 0, 'f', 1));

    // The player points at the own portrait during the turn: the card opens
    // clear of the clock.
    SendMove(f.Tou[0]);
    Settle();
    const QImage asked =
        ScreenCheck::GrabOutsideSavedUntil(run.out.filePath(QStringLiteral("props-card-clock.png")), digitsShow);
    Check(PlayerCard::Shown(c), QStringLiteral("the player's card is open"));
    const double greenWithCard = Share(asked, OnScreen(f.Number), Green);
    Check(greenWithCard > 0.02,
          QStringLiteral("the countdown's digits in sight beside the card: %1%").arg(greenWithCard * 100, 0, 'f', 1));
    Check(!c.form->information->frameGeometry().intersects(OnScreen(f.Time_Img)),
          QStringLiteral("the card stands clear of the clock"));
    PlayerCard::Hide(c);
    // Switched off for the session by the server, the plug-in shows nobody:
    // a player's new profile leaves his portrait in place, as drawn, and it
    // opens his card.
    Dispatch(t, profile(2, true));
    Check(c.results.Prop_GameDllState == PROP_DISABLED, QStringLiteral("the server switched the plug-in off"));
    Settle();
    const QImage off = ScreenCheck::GrabOutsideSavedUntil(
        run.out.filePath(QStringLiteral("props-off-portrait.png")), [&](const QImage &s) {
            return ScreenCheck::Match(s, OnScreen(f.Tou[2]), ScreenCheck::AloneOnTable(f, f.Tou[2])) > 0.9;
        });
    const double kept = ScreenCheck::Match(off, OnScreen(f.Tou[2]), ScreenCheck::AloneOnTable(f, f.Tou[2]));
    Check(!f.Tou[2]->isHidden() && kept > 0.9,
          QStringLiteral("with the plug-in off the portrait stays as drawn: %1%").arg(kept * 100, 0, 'f', 1));
    SendMove(f.Tou[2]);
    Check(PlayerCard::Shown(c) && PlayerCard::Form(c).Inf[0]->text() == QStringLiteral("BOT_B"),
          QStringLiteral("the portrait opens its player's card"));
    PlayerCard::Hide(c);
    f.Form_Unload();
    std::printf("%d failures\n", ScreenCheck::Failures());
    return ScreenCheck::Failures() == 0 ? 0 : 1;
}
