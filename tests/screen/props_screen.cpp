// The props plug-in in a real window: the stand-in plug-in is loaded from
// its library as the client loads it, a server event makes it show a tip on
// the table, and the bank button opens its bank window. The screen is
// photographed with both; the tip's blue text and the bank's rows must be in
// sight, not covered. The PNG goes to the folder named on the command line.
#include "prop_frames.h"
#include "results/props_bridge.h"
#include "screen_checks.h"
#include "standin_props.h"
#include "test_client.h"
#include "window/main_form.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QScreen>
#include <QSet>
#include <QWindow>

#include <cstdio>

namespace {

using ScreenCheck::Check;
using ScreenCheck::OnScreen;
using ScreenCheck::Settle;
using ScreenCheck::Share;
using ScreenCheck::WaitFor;

bool Blue(QRgb p) { return qBlue(p) > 150 && qRed(p) < 60 && qGreen(p) < 60; }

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

    TestClient t;
    t.app.screen = screen->size();
    t.clock.stepPerRead = 0.01;
    Client &c = t.c();
    MainForm &f = *c.form;
    if (!f.Form_Load(QStringLiteral("player1$secret$127.0.0.1$1$一号桌$9$$$$$0$$$1$0$"))) {
        std::fprintf(stderr, "start-up ended the program\n");
        return 1;
    }
    Check(WaitFor([&f] { return f.windowHandle() && f.windowHandle()->isExposed(); }, 20000),
          QStringLiteral("the window is exposed"));

    c.results.Prop_Dir = QStringLiteral(MJ_PLUGIN_DIR);
    c.link.loggedIn = true;
    Check(Mod_Prop::InitGameDll(c), QStringLiteral("the stand-in plug-in started from ") + c.results.Prop_Dir);
    auto *plugin = dynamic_cast<StandinProps *>(c.results.Prop_Dll);
    if (!plugin)
        return 1;

    // The server's tip event, as the dispatcher hands it on, then the pump.
    prop_frames::Frame tip{};
    tip[prop_frames::kCmdAt] = prop_frames::kEvent;
    tip[prop_frames::kActionAt] = StandinProps::ShowTip;
    prop_frames::PutText(tip, QStringLiteral("道具提示：本局可使用道具"));
    plugin->Rec_MSG(tip);
    Mod_Prop::PumpMessages(c);
    f.Bank_Click();
    Settle();
    Check(!f.LbProp->isHidden(), QStringLiteral("the tip is shown: ") + f.LbProp->text());
    Check(plugin->Bank() && plugin->Bank()->isVisible(), QStringLiteral("the bank window is open"));
    if (!plugin->Bank())
        return 1;
    Check(WaitFor([&] { return plugin->Bank()->windowHandle() && plugin->Bank()->windowHandle()->isExposed(); }, 10000),
          QStringLiteral("the bank window is exposed"));
    Settle();

    const QImage shot = ScreenCheck::Grab();
    const QString path = out.filePath(QStringLiteral("props-tip-bank.png"));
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
    f.Form_Unload();
    std::printf("%d failures\n", ScreenCheck::Failures());
    return ScreenCheck::Failures() == 0 ? 0 : 1;
}
