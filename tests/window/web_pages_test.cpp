// The table's two web pages with the real web engine and real pages served
// on loopback: the login answer's page laid onto the picture it covers, the
// advertisement page under the seat-shuffle banner, and what a page that
// cannot be loaded leaves on the table.
#include "link/commands.h"
#include "link/dispatcher.h"
#include "link/frame_io.h"
#include "loopback.h"
#include "page_server.h"
#include "platform/web_view.h"
#include "window/stacking.h"
#include "window_fixture.h"

#include <QListWidget>

#include <gtest/gtest.h>


#include <QByteArray>

namespace {

namespace DG = DesignGeometry;

constexpr int kLoadMs = kMustComeMs;

void Dispatch(TestClient &t, const RawFrame &raw)
{
    Arrive(t.c(), {raw.bytes});
    General::ReceiveFrame(t.c());
    General::DispatchCommand(t.c());
}

void LogIn(TestClient &t, const QString &address)
{
    RawFrame answer;
    answer.Cmd(CMD_LOGIN).Set(15, {1});
    const QByteArray bytes = address.toLatin1();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        answer.Set(16 + int(i), {std::uint8_t(bytes[i])});
    Dispatch(t, answer);
}

// The next hand is arranged with a random re-seating shown at once.
void ShuffleSeats(TestClient &t)
{
    RawFrame f;
    f.Cmd(CMD_CONTINUE).Set(11, {1}).Set(13, {1}).Set(15, {0});
    Dispatch(t, f);
}

// The title of the document the engine's own view shows. This program is
// not linked with the engine: it loads it on the first page as the client
// does, so the view is read through its properties.
QString PageTitle(const platform::WebView *view)
{
    return view->Engine() ? view->Engine()->property("title").toString() : QString();
}

// Counts a view's load ends.
struct Loads {
    explicit Loads(platform::WebView *view)
    {
        QObject::connect(view, &platform::WebView::DocumentComplete, [this] { ++complete; });
        QObject::connect(view, &platform::WebView::NavigateError, [this] { ++failed; });
    }
    bool WaitForEnd(int before = 0) const
    {
        return WaitUntil([&] { return complete + failed > before; }, kLoadMs);
    }
    int complete = 0, failed = 0;
};

class WebPages : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pages_ = new PageServer; }
    static void TearDownTestSuite()
    {
        delete pages_;
        pages_ = nullptr;
    }
    void SetUp() override { ASSERT_NE(pages_->Port(), 0) << "the page server did not start"; }

    static PageServer *pages_;
};
PageServer *WebPages::pages_ = nullptr;

TEST_F(WebPages, LoginPageLoadsOutOfSightThenCoversTheBird)
{
    for (const QSize screen : {kLargeScreen, kSmallScreen}) {
        SCOPED_TRACE(screen.width());
        auto t = StartedOn(screen);
        MainForm &f = *t->c().form;
        const QString address = pages_->Address(QStringLiteral("bird.html"));
        Loads loads(f.WebBrowser1);
        LogIn(*t, address);

        EXPECT_EQ(f.WebBrowser1->LocationURL(), QUrl(address));
        EXPECT_EQ(t->c().link.adPage, address + QStringLiteral(".gamead"));
        // Parked beyond the screen's corner (counted in twips) until loaded.
        EXPECT_EQ(Stored(f.WebBrowser1).topLeft(), QPointF(screen.width() * 15.0, screen.height() * 15.0));
        EXPECT_TRUE(f.WebBrowser1->isVisibleTo(f.Pic1));
        EXPECT_FALSE(f.WebBrowser1->geometry().intersects(f.Pic1->rect()));

        ASSERT_TRUE(loads.WaitForEnd());
        EXPECT_EQ(loads.complete, 1);
        EXPECT_EQ(loads.failed, 0);
        // On the picture, 2 pixels in (unscaled), its width and its foot
        // kept, its top at the phrase strip's foot on the screen: none of
        // the strip under it, and no row of the picture between the two.
        const QRectF bird = Stored(f.Bird);
        const QRectF strip = Stored(f.imgLocation);
        const double top = strip.bottom();
        EXPECT_EQ(Stored(f.WebBrowser1), QRectF(bird.left() + 2, top, 82 * t->c().window.sx,
                                                bird.top() + 2 + 80 * t->c().window.sy - top));
        EXPECT_EQ(f.WebBrowser1->geometry().top(), f.imgLocation->geometry().bottom() + 1);
        EXPECT_TRUE(f.WebBrowser1->isVisibleTo(f.Pic1));
        EXPECT_TRUE(Stacking::IsAbove(f.WebBrowser1, f.Bird));
        EXPECT_FALSE(t->c().link.page1Failed);
        ASSERT_NE(f.WebBrowser1->Engine(), nullptr);
        EXPECT_EQ(PageTitle(f.WebBrowser1), QStringLiteral("今日活动")) << "the page's own document";
        EXPECT_EQ(f.WebBrowser1->Engine()->contextMenuPolicy(), Qt::NoContextMenu);
    }
}

TEST_F(WebPages, EmptyAddressLeavesTheViewAlone)
{
    auto t = StartedOn(kLargeScreen);
    MainForm &f = *t->c().form;
    const QRectF designed = Stored(f.WebBrowser1);
    LogIn(*t, QString());
    EXPECT_TRUE(f.WebBrowser1->LocationURL().isEmpty());
    EXPECT_EQ(f.WebBrowser1->Engine(), nullptr) << "never navigated";
    EXPECT_FALSE(f.WebBrowser1->isVisibleTo(f.Pic1));
    EXPECT_EQ(Stored(f.WebBrowser1), designed);
}

// A page that cannot be loaded is hidden, and the failure holds for the
// run: a later login's page that loads stays out of sight.
TEST_F(WebPages, FailedLoginPageStaysOffTheTable)
{
    const struct {
        const char *name;
        QString address;
    } cases[] = {
        {"nothing listens on the port", QStringLiteral("http://127.0.0.1:%1/bird.html").arg(DeadPort())},
        {"no such page", pages_->Address(QStringLiteral("missing.html"))},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        auto t = StartedOn(kLargeScreen);
        MainForm &f = *t->c().form;
        Loads loads(f.WebBrowser1);
        LogIn(*t, k.address);
        ASSERT_TRUE(loads.WaitForEnd());
        EXPECT_EQ(loads.failed, 1);
        EXPECT_FALSE(f.WebBrowser1->isVisibleTo(f.Pic1));
        EXPECT_TRUE(t->c().link.page1Failed);

        LogIn(*t, pages_->Address(QStringLiteral("bird.html")));
        ASSERT_TRUE(loads.WaitForEnd(1));
        EXPECT_EQ(loads.complete, 1);
        EXPECT_TRUE(t->c().link.page1Failed);
        EXPECT_FALSE(f.WebBrowser1->geometry().intersects(f.Pic1->rect())) << "still parked out of sight";
    }
}

TEST_F(WebPages, ShufflePageShowsUnderTheBanner)
{
    auto t = StartedOn(kLargeScreen);
    MainForm &f = *t->c().form;
    const QString address = pages_->Address(QStringLiteral("bird.html"));
    LogIn(*t, address);
    Loads loads(f.WebBrowser2);
    ShuffleSeats(*t);

    EXPECT_EQ(f.WebBrowser2->LocationURL(), QUrl(address + QStringLiteral(".gamead")));
    // Under the banner, at most twice its height, and ending above the
    // message strip (the own name lies beside it).
    const QRectF banner = Stored(f.ImgShuffle);
    const QRectF box = Stored(f.WebBrowser2);
    EXPECT_EQ(box.topLeft(), banner.bottomLeft());
    EXPECT_EQ(box.width(), banner.width());
    EXPECT_GT(box.height(), banner.height());
    EXPECT_LE(box.height(), 2 * banner.height());
    EXPECT_LT(f.WebBrowser2->mapToGlobal(QPoint(0, f.WebBrowser2->height())).y(),
              f.Sysmsg[0]->mapToGlobal(QPoint(0, 0)).y());
    EXPECT_TRUE(f.WebBrowser2->isVisibleTo(f.Pic1));
    ASSERT_TRUE(loads.WaitForEnd());
    EXPECT_EQ(loads.complete, 1);
    EXPECT_EQ(PageTitle(f.WebBrowser2), QStringLiteral("换座时间"));
    EXPECT_EQ(f.WebBrowser2->Engine()->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_TRUE(f.WebBrowser2->isVisibleTo(f.Pic1));

    // The seating settled ends the shuffle and its page.
    RawFrame settled;
    settled.Cmd(CMD_CONTINUE).Set(6, {8}).Set(15, {2});
    Dispatch(*t, settled);
    EXPECT_FALSE(f.WebBrowser2->isVisibleTo(f.Pic1));
}

// A shuffle page that fails is hidden, and shown again (navigated afresh)
// the next time a shuffle starts; with no page named at all it is hidden
// the same way rather than left as an empty box under the banner.
TEST_F(WebPages, FailedShufflePageIsHiddenUntilTheNextShuffle)
{
    const struct {
        const char *name;
        QString loginAddress;
    } cases[] = {
        {"nothing listens on the port", QStringLiteral("http://127.0.0.1:%1/bird.html").arg(DeadPort())},
        {"no page named", QString()},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        auto t = StartedOn(kLargeScreen);
        MainForm &f = *t->c().form;
        LogIn(*t, k.loginAddress);
        Loads loads(f.WebBrowser2);
        ShuffleSeats(*t);
        ASSERT_TRUE(loads.WaitForEnd());
        EXPECT_EQ(loads.failed, 1);
        EXPECT_FALSE(f.WebBrowser2->isVisibleTo(f.Pic1));
        EXPECT_TRUE(f.ImgShuffle->isVisibleTo(f.Pic1)) << "the banner itself goes on";

        t->c().link.readyCountdownPending = -1;
        ShuffleSeats(*t);
        EXPECT_TRUE(f.WebBrowser2->isVisibleTo(f.Pic1));
        ASSERT_TRUE(loads.WaitForEnd(1));
        EXPECT_EQ(loads.failed, 2);
        EXPECT_FALSE(f.WebBrowser2->isVisibleTo(f.Pic1));
    }
}

} // namespace

// With the engine off (the fuzz targets) a navigation fails as an
// unreachable page would, and no engine starts.
TEST(WebView, WithTheEngineOffANavigationFailsWithoutStartingIt)
{
    platform::WebView::SetEngineAllowed(false);
    QWidget parent;
    platform::WebView view(&parent);
    int failed = 0;
    QObject::connect(&view, &platform::WebView::NavigateError, [&] { ++failed; });
    view.Navigate(QStringLiteral("http://127.0.0.1:1/bird.html"));
    EXPECT_TRUE(WaitUntil([&] { return failed == 1; }));
    EXPECT_EQ(view.Engine(), nullptr);
    EXPECT_EQ(view.LocationURL().toString(), QStringLiteral("http://127.0.0.1:1/bird.html"));
    platform::WebView::SetEngineAllowed(true);
}
