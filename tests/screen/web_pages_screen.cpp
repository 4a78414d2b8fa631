// The table's web pages in a real window on the virtual display, with the
// stand-in server and the page server on loopback, all in one process (the
// web engine starts slowly):
//
// - the page the login answer names appears over the bird picture: the
//   screen shows the page's own colour where the view lies;
// - a right-click on the page opens no menu, although the page saw it;
// - under a window manager, the table hidden by F1 and brought back shows
//   the page in every picture of the screen from its return on;
// - the seat shuffle shows the advertisement page under its banner;
// - a page on a port where nothing listens leaves the bird picture as it
//   was, the page nowhere on the screen.
//
// Screenshots go into the folder named on the command line.
#include "game_server.h"
#include "link/commands.h"
#include "link/dispatcher.h"
#include "link/frame_io.h"
#include "page_server.h"
#include "platform/clock.h"
#include "platform/sound_buffer.h"
#include "platform/web_view.h"
#include "screen_checks.h"
#include "test_client.h"
#include "window/main_form.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace {

using ScreenCheck::Check;
using ScreenCheck::ChannelDistance;
using ScreenCheck::Grab;
using ScreenCheck::OnScreen;
using ScreenCheck::Settle;

// The pages' background colours (standins/pages).
constexpr QRgb kBirdPage = 0xffd9822b;
constexpr QRgb kShufflePage = 0xff7a3fb0;

// Share of the pixels of `r` in `shot` that have the colour `c`.
double ShareOf(const QImage &shot, const QRect &r, QRgb c)
{
    return ScreenCheck::Share(shot, r, [c](QRgb p) { return ChannelDistance(p, c) <= 8; });
}

// Share of the pixels of `r` in `shot` in the bird page's white words: a
// page that shows its colour but not its words is the engine's blank, not
// the page.
double WordShare(const QImage &shot, const QRect &r)
{
    return ScreenCheck::Share(shot, r, [](QRgb p) { return ChannelDistance(p, 0xffffffff) <= 40; });
}

// A client of its own clock, hall and sound, logged in to `server`.
struct Session {
    explicit Session(QSize screen, quint16 pagesPort)
        : server([pagesPort] {
              GameServer::Options o;
              o.table = false;  // the seating settled at once, no hands
              o.pagesPort = pagesPort;
              return o;
          }())
    {
        app.screen = screen;
        client = std::make_unique<Client>(Client::Services{&clock, &app, &hall, &sound});
    }
    bool Start()
    {
        if (!server.Listen())
            return false;
        MainForm &f = *client->form;
        return f.Form_Load(QStringLiteral("ann$pw$127.0.0.1$%1$一号桌$0$$$$$0$$$0$0$").arg(server.Port())) &&
               ScreenCheck::WaitExposed(&f);
    }

    GameServer server;
    platform::SystemClock clock;
    AppRecorder app;
    HallRecorder hall;
    platform::RecordingSoundSystem sound;
    std::unique_ptr<Client> client;
};

// What the web engine does for a page's view: the load's steps and the
// paints of the widgets inside it. A page is waited for as long as these
// go on, however slowly a loaded machine starts the engine's processes.
class EngineWork final : public QObject {
public:
    explicit EngineWork(platform::WebView *view)
        : view_(view)
    {
        qApp->installEventFilter(this);
    }
    ~EngineWork() override { qApp->removeEventFilter(this); }
    EngineWork(const EngineWork &) = delete;
    EngineWork &operator=(const EngineWork &) = delete;

    qint64 Steps()
    {
        // The engine's view comes with the first navigation.
        if (!watching_)
            if (auto *engine = qobject_cast<QWebEngineView *>(view_->Engine())) {
                connect(engine, &QWebEngineView::loadProgress, this, [this] { ++steps_; });
                watching_ = true;
            }
        return steps_;
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint || event->type() == QEvent::UpdateRequest)
            if (auto *w = qobject_cast<QWidget *>(watched); w && view_->isAncestorOf(w))
                ++steps_;
        return false;
    }

private:
    platform::WebView *view_;
    bool watching_ = false;
    qint64 steps_ = 0;
};

// Runs the event loop until `done` holds, as long as the engine works on
// `view`'s page. The engine's own processes, starved on a loaded machine,
// may show no step for minutes: only a hang stops the wait.
bool WaitForPage(platform::WebView *view, const std::function<bool()> &done)
{
    constexpr int kHangMs = 600000;
    EngineWork work(view);
    return ScreenCheck::WaitWhileMoving(done, [&work] { return work.Steps(); }, kHangMs);
}

// The page's answer to a script, as long as the engine takes to give it.
QVariant Evaluate(QWebEngineView *engine, const QString &script)
{
    // Shared with the callback, which may come after a wait that gave up.
    const auto answer = std::make_shared<std::optional<QVariant>>();
    engine->page()->runJavaScript(script, [answer](const QVariant &v) { *answer = v; });
    ScreenCheck::WaitWhileMoving([&] { return answer->has_value(); }, [] { return qint64(0); });
    return answer->value_or(QVariant());
}

bool AnyMenuShown()
{
    if (QApplication::activePopupWidget())
        return true;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMenu *>(w) && w->isVisible())
            return true;
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    const ScreenCheck::Run run(argc, argv);
    if (run.exitCode)
        return run.exitCode;
    PageServer pages;
    Check(pages.Port() != 0, QStringLiteral("the page server listens"));
    if (!pages.Port())
        return 1;

    {
        Session s(run.size, pages.Port());
        Check(s.Start(), QStringLiteral("the table window is up"));
        MainForm &f = *s.client->form;
        const LinkState &l = s.client->link;

        // The page over the bird picture, in its own colour.
        const bool laid = WaitForPage(f.WebBrowser1, [&] {
            return f.WebBrowser1->isVisible() && f.WebBrowser1->geometry().intersects(f.Bird->geometry());
        });
        Check(laid, QStringLiteral("the login answer's page (%1) was laid onto the bird picture").arg(l.adName));
        const QRect page = OnScreen(f.WebBrowser1);
        QImage shot;
        const bool painted = WaitForPage(f.WebBrowser1, [&] {
            shot = Grab();
            return ShareOf(shot, page, kBirdPage) > 0.6 && WordShare(shot, page) > 0;
        });
        shot.save(run.out.filePath(QStringLiteral("web-page.png")));
        Check(painted, QStringLiteral("the page's colour fills %1% of the view at %2,%3 %4x%5")
                           .arg(int(ShareOf(shot, page, kBirdPage) * 100))
                           .arg(page.x())
                           .arg(page.y())
                           .arg(page.width())
                           .arg(page.height()));
        const QRect bird = OnScreen(f.Bird);
        const QRect strip = OnScreen(f.imgLocation) & shot.rect();
        Check(page.left() == bird.left() + 2 && page.top() == strip.bottom() + 1,
              QStringLiteral("the page lies 2 pixels in from the picture's left, below the phrase strip (%1,%2; the strip ends at %3)")
                  .arg(page.x())
                  .arg(page.y())
                  .arg(strip.bottom()));
        // The strip's end, over the picture, is the strip's, not the page's.
        const double onStrip = ShareOf(shot, strip & QRect(page.left(), strip.top(), page.width(), strip.height()), kBirdPage);
        Check(onStrip < 0.05, QStringLiteral("the page leaves the phrase strip's end in sight (%1% of it the page's colour)")
                                  .arg(int(onStrip * 100)));
        const QRect birdRim(bird.topLeft(), QSize(bird.width(), 2));
        Check(ShareOf(shot, birdRim, kBirdPage) < 0.2, QStringLiteral("the picture's top rim shows beside the page"));

        // Hidden by F1 and brought back by the player: the page is there as
        // the table shows again, its words and all, never a blank or black
        // box in its place.
        const double words = WordShare(shot, page);
        if (ScreenCheck::UnderWindowManager()) {
            ScreenCheck::WaitFor([&f] { return f.isActiveWindow() && QApplication::focusWidget(); });
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : f.Pic1, Qt::Key_F1);
            Check(ScreenCheck::WaitFor([&] { return l.bossHidden && f.isMinimized(); }),
                  QStringLiteral("F1 hides the table"));
            Settle(1500);
            ScreenCheck::Recorder recorder(50);
            ScreenCheck::WaitFor([&recorder] { return recorder.Pictures() > 0; });
            ScreenCheck::ActivateFromOutside(&f);
            Check(ScreenCheck::WaitFor([&] { return !l.bossHidden; }), QStringLiteral("the player is back"));
            const int before = recorder.Pictures();
            ScreenCheck::WaitFor([&] { return recorder.Pictures() >= before + 40; });
            const auto pictures = recorder.Stop();
            // From the first picture that shows the table again (its bird
            // picture's rim), the page shows in its colour in every one.
            const QRect rim(OnScreen(f.Bird).topLeft(), QSize(f.Bird->width(), 2));
            const QImage birdDrawn = f.grab(QRect(f.Bird->mapTo(&f, QPoint(0, 0)), QSize(f.Bird->width(), 2)))
                                         .toImage()
                                         .convertToFormat(QImage::Format_RGB32);
            int back = -1, blank = 0;
            for (std::size_t i = 0; i < pictures.size(); ++i) {
                const QImage &shot = pictures[i].second;
                if (back < 0 && ScreenCheck::Match(shot, rim, birdDrawn) > 0.9)
                    back = int(i);
                if (back >= 0 && (ShareOf(shot, page, kBirdPage) < 0.6 || WordShare(shot, page) < words / 2)) {
                    if (blank == 0)
                        shot.save(run.out.filePath(QStringLiteral("web-page-blank-on-return.png")));
                    ++blank;
                }
            }
            std::printf("the table back at picture %d of %zu, the page blank in %d of them (words on %.1f%% of it)\n",
                        back, pictures.size(), blank, words * 100);
            Check(back >= 0 && blank == 0,
                  QStringLiteral("the page shows as the table comes back (%1 pictures of the table without it)").arg(blank));
        }

        // A right-click reaches the page but opens no menu.
        auto *engine = qobject_cast<QWebEngineView *>(f.WebBrowser1->Engine());
        Evaluate(engine, QStringLiteral("window.menusAsked = 0;"
                                        "document.addEventListener('contextmenu', function () {"
                                        "  window.menusAsked += 1; });"
                                        "0"));
        QWidget *input = engine->focusProxy() ? engine->focusProxy() : engine;
        QTest::mouseClick(input, Qt::RightButton, {}, QPoint(page.width() / 2, page.height() / 2));
        // The click goes to the page's process and its event back when a
        // loaded machine lets them: the page is asked a few times.
        int asked = 0;
        for (int ask = 0; ask < 20 && asked == 0; ++ask) {
            Settle(ask == 0 ? 1500 : 500);
            asked = Evaluate(engine, QStringLiteral("window.menusAsked")).toInt();
        }
        Settle(500);
        Check(asked == 1, QStringLiteral("the page saw the right-click (%1 context-menu events)").arg(asked));
        Check(!AnyMenuShown(), QStringLiteral("no context menu opened"));
        Grab().save(run.out.filePath(QStringLiteral("web-right-click.png")));

        // The seat shuffle with its page under the banner, recorded from the
        // X server from before the banner comes until the page is drawn: the
        // box under the banner shows the table or the page, never the
        // engine's blank white before the page is drawn.
        RawFrame shuffle;
        shuffle.Cmd(CMD_CONTINUE).Set(11, {1}).Set(13, {1}).Set(15, {0});
        s.client->link.readyCountdownPending = -1;
        auto recorder = std::make_unique<ScreenCheck::Recorder>(20, ScreenCheck::Recorder::Keep::Changes);
        ScreenCheck::WaitFor([&recorder] { return recorder->Pictures() > 0; });
        const qint64 shuffleAt = QDateTime::currentMSecsSinceEpoch();
        Arrive(*s.client, {shuffle.bytes});
        General::ReceiveFrame(*s.client);
        General::DispatchCommand(*s.client);
        const QRect ad = OnScreen(f.WebBrowser2);
        const bool adPainted = WaitForPage(f.WebBrowser2, [&] {
            shot = Grab();
            return ShareOf(shot, ad, kShufflePage) > 0.6;
        });
        shot.save(run.out.filePath(QStringLiteral("web-shuffle.png")));
        Check(adPainted && f.ImgShuffle->isVisible(),
              QStringLiteral("the shuffle page (%1) fills %2% of its place under the banner")
                  .arg(f.WebBrowser2->LocationURL().toString())
                  .arg(int(ShareOf(shot, ad, kShufflePage) * 100)));
        // Every picture shows the box as the table was before the shuffle or
        // as the page: a blank of any colour (the engine's white, a black
        // hole) is neither.
        const auto pictures = recorder->Stop();
        QStringList blank;
        for (const auto &[at, picture] : pictures) {
            const double asTable = ScreenCheck::Match(picture, ad, pictures.front().second.copy(ad));
            const double asPage = ShareOf(picture, ad, kShufflePage);
            if (asTable > 0.95 || asPage > 0.6)
                continue;
            const QString name = run.out.filePath(QStringLiteral("web-shuffle-blank-at%1ms.png").arg(at - shuffleAt));
            if (blank.size() < 3)
                picture.save(name);
            blank << QStringLiteral("%1 ms: %2% as the table, %3% the page's colour, %4% white%5")
                         .arg(at - shuffleAt)
                         .arg(int(asTable * 100))
                         .arg(int(asPage * 100))
                         .arg(int(ScreenCheck::Share(picture, ad, [](QRgb p) { return ChannelDistance(p, 0xffffffff) <= 20; }) * 100))
                         .arg(blank.size() < 3 ? QStringLiteral(" (%1)").arg(name) : QString());
        }
        Check(!pictures.empty() && blank.isEmpty(),
              QStringLiteral("the box under the shuffle banner at %1 shows the table or the page, never a blank: %2 of "
                             "%3 pictures show it blank%4")
                  .arg(ScreenCheck::Describe(ad))
                  .arg(blank.size())
                  .arg(pictures.size())
                  .arg(blank.isEmpty() ? QString() : QStringLiteral(":\n  ") + blank.mid(0, 8).join(QStringLiteral("\n  "))));
        Check(!s.app.Ended() && s.app.boxes.empty(), QStringLiteral("the client ran on without a message"));
    }

    {
        // Nothing listens on the port the page is named on.
        Session s(run.size, DeadPort());
        Check(s.Start(), QStringLiteral("the table window is up again"));
        MainForm &f = *s.client->form;
        const bool failed = WaitForPage(f.WebBrowser1, [&] { return s.client->link.page1Failed; });
        Check(failed, QStringLiteral("the page on a dead port (%1) failed to load").arg(s.client->link.adName));
        Settle(800);
        const QImage shot = Grab();
        shot.save(run.out.filePath(QStringLiteral("web-dead-port.png")));
        Check(!f.WebBrowser1->isVisible(), QStringLiteral("the failed page is hidden"));
        const QRect bird = OnScreen(f.Bird);
        const QImage drawn =
            f.grab(QRect(f.Bird->mapTo(&f, QPoint(0, 0)), f.Bird->size())).toImage().convertToFormat(QImage::Format_RGB32);
        Check(ScreenCheck::Match(shot, bird, drawn) > 0.9, QStringLiteral("the bird picture shows as the window draws it"));
        Check(ShareOf(shot, shot.rect(), kBirdPage) < 0.001, QStringLiteral("the page's colour is nowhere on the screen"));
    }

    std::printf("%s\n", ScreenCheck::Failures() ? "FAILED" : "PASSED");
    return ScreenCheck::Failures() ? 1 : 0;
}
