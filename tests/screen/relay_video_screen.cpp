// Video chat in a real window: the table joins a relay (in this process,
// its three robot players answering with their test patterns), the hand's
// deal and first discard open the links, and each remote box must show its
// player's pattern on the screen, the own camera's pattern over the own
// portrait. The screenshot goes into the folder named on the command line.
#include "../table/hand_fixture.h"
#include "platform/camera_source.h"
#include "relay_server.h"
#include "screen_checks.h"
#include "window/main_form.h"

#include <QApplication>
#include <QScreen>
#include <QWindow>

#include <cstdio>

namespace {

using ScreenCheck::Check;
using ScreenCheck::Grab;
using ScreenCheck::OnScreen;
using ScreenCheck::Settle;
using ScreenCheck::WaitFor;

// Share of the pattern's saturated bar colours among the pixels of `r`.
double PatternShare(const QImage &shot, const QRect &r)
{
    int hits = 0, all = 0;
    const QRect area = r.intersected(shot.rect());
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2) {
            const QColor c = shot.pixelColor(x, y);
            ++all;
            const int hi = std::max({c.red(), c.green(), c.blue()});
            const int lo = std::min({c.red(), c.green(), c.blue()});
            hits += hi > 180 && lo < 90;
        }
    return all ? double(hits) / all : 0.0;
}

} // namespace

int main(int argc, char **argv)
{
    const ScreenCheck::Run run(argc, argv);
    if (run.exitCode)
        return run.exitCode;

    RelayServer::Options options;
    options.port = 0;
    options.robotPeers = {QStringLiteral("bot_a"), QStringLiteral("bot_b"), QStringLiteral("bot_c")};
    options.robotFrameMs = 100;
    RelayServer relay(options);
    if (!relay.Listen())
        return 1;
    qputenv("MJ_RELAY_PORT", QByteArray::number(relay.Port()));

    auto t = PlayingClient(0, 1, run.size);
    MainForm &f = *t->c().form;
    f.vcap1->SetSource(platform::MakePatternCamera(QStringLiteral("ME")));
    Check(ScreenCheck::WaitExposed(&f), QStringLiteral("the window is exposed"));

    Dispatch(*t, DealFrame({0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x21, 0x22, 0x23}));
    Dispatch(*t, DiscardFrame(2, 0x31));
    Check(t->c().video.cameraOn, QStringLiteral("the own camera runs"));
    Check(WaitFor([&] {
              for (int k = 1; k <= 3; ++k)
                  if (f.vshow[k]->FramesShown() < 2)
                      return false;
              return true;
          }),
          QStringLiteral("every remote box has painted frames"));
    t->Tick(4);  // the delayed own preview
    Settle(800);

    const QImage shot = Grab();
    const QString file = run.out.filePath(QStringLiteral("video-boxes.png"));
    Check(shot.save(file), QStringLiteral("screenshot saved to %1").arg(file));
    for (int k = 1; k <= 3; ++k) {
        const QRect r = OnScreen(f.vshow[k]);
        const double share = PatternShare(shot, r);
        Check(f.vshow[k]->isVisible() && share > 0.3,
              QStringLiteral("box %1 at %2,%3 %4x%5 shows the robot's pattern (%6% bar colours)")
                  .arg(k).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).arg(int(share * 100)));
    }
    const QRect own = OnScreen(f.vcap1);
    Check(f.vcap1->isVisible() && PatternShare(shot, own) > 0.3,
          QStringLiteral("the own camera's pattern over the own portrait (%1%)")
              .arg(int(PatternShare(shot, own) * 100)));

    std::printf("%s\n", ScreenCheck::Failures() ? "FAILED" : "PASSED");
    return ScreenCheck::Failures() ? 1 : 0;
}
