// The control as a host sees it: loading, playing with frame delays and
// loop counts on a hand-driven timer, the play commands, fitting, mirroring
// and saving its settings.
#include "anigif/ani_gif.h"
#include "gif_bytes.h"
#include "gif_corpus.h"
#include "manual_timer.h"
#include "table/resource_pictures.h"
#include "test_client.h"
#include "window/main_form.h"

#include <gtest/gtest.h>


#include <memory>
#include <string>
#include <vector>

namespace {

// Three frames, 30 x 20, delays 0.1 s, 0 s and 0.3 s.
QByteArray ThreeFrames(int loops = -1)
{
    // Delays are in hundredths of a second, so 10, 0 and 30 mean 100 ms, the control's minimum and
    // 300 ms. Frame 2 covers only 10 x 10 at (5, 5) of the 30 x 20 picture, which gives the
    // mirroring test an offset to follow.
    corpus::GifRecipe s{"three", 30, 20, 8, loops,
                      {{0, 0, 30, 20, 0, false, -1, 1, 10}, {5, 5, 10, 10, 0, false, 3, 1, 0},
                       {0, 0, 30, 20, 0, false, -1, 1, 30}},
                      7};
    return corpus::Write(s);
}

// A control that has loaded a GIF and plays it on a timer fired by the test. Members are
// initialised in the order they are declared, so c must stay above timer, whose initialiser
// dereferences it.
struct Fixture {
    std::unique_ptr<ucAniGIF> c = std::make_unique<ucAniGIF>();
    ManualTimer *timer = DriveByHand(*c);

    explicit Fixture(const QByteArray &gif = ThreeFrames(), int delayMode = 0)
    {
        c->resize(30, 20);
        // Set before the load, which already starts the play: mode 0 builds every frame at once,
        // so the first timer start is frame 1's delay and not the 20 ms wait of mode 1.
        c->SetDelayAnimation(delayMode);
        EXPECT_TRUE(c->LoadAnimatedGIF_Array(gif));
    }
};

TEST(Playing, WildTileRevealPlaysOnceInTheTableWindow)
{
    TestClient t;
    t.c().form->Form_Load(QStringLiteral("alice$pw$127.0.0.1$1$一号桌$9$$$$$0$$$0$0$"));
    ucAniGIF &gif = *t.c().form->uc_lianLai;
    ManualTimer *timer = DriveByHand(gif);
    int ended = 0;
    QObject::connect(&gif, &ucAniGIF::LoopsEnded, [&ended] { ++ended; });

    const auto bytes = Image_Resource::LoadResData(876, u"GIF");
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(gif.LoadAnimatedGIF_Array(*bytes));
    // Set after the load, so that this count holds whatever the file asks for; LoopCounts checks
    // that order with 3 against the file's 5.
    gif.setLoops(1);
    gif.show();
    EXPECT_EQ(gif.FrameCount(), 13);
    EXPECT_EQ(gif.size(), QSize(150, 143));  // fitted into its 150 x 150 box

    // Frame 1 at once, the rest 20 ms later, then each frame for its delay.
    EXPECT_EQ(gif.Action(), 1);
    EXPECT_EQ(timer->interval, 20);
    std::vector<int> shown;
    // The first expiry builds the remaining frames and starts frame 1's 400 ms; the next twelve
    // show frames 2 to 13. The fourteenth ends the play without arming the timer, so 13 intervals
    // are noted. The guard turns an animation that never ends into a failure instead of a hang.
    for (int guard = 0; guard < 100 && gif.Action() != 0; ++guard) {
        ASSERT_TRUE(timer->Fire());
        if (timer->armed)
            shown.push_back(timer->interval);
        // The signal may not come while Action still reads playing.
        if (gif.Action() != 0) {
            EXPECT_EQ(ended, 0);
        }
    }
    EXPECT_EQ(shown, (std::vector<int>{400, 250, 100, 250, 100, 100, 400, 100, 200, 600, 100, 100, 800}));
    EXPECT_EQ(gif.Action(), 0);
    EXPECT_EQ(ended, 1);
    // -1 means that no loop is left; 0 is what an endless animation reads.
    EXPECT_EQ(gif.LoopsRemaining(), -1);
    EXPECT_FALSE(timer->armed);
    EXPECT_TRUE(gif.CurrentImage().isNull());
}

TEST(Playing, LoopCounts)
{
    struct Case {
        int loops;         // set after the load
        int fileLoops;     // the file's own count, -1 none
        int expiries;      // until Action reads 0, or -1 for never (checked over 60)
    };
    // One loop of three frames takes three expiries, so a count of 2 gives 6. A negative count
    // works as its absolute value, a count set after the load beats the file's, and with neither
    // the animation runs on.
    for (const Case &k : std::vector<Case>{{1, -1, 3}, {2, -1, 6}, {3, 5, 9}, {0, -1, -1}, {0, 2, 6}, {-2, -1, 6}}) {
        SCOPED_TRACE("loops " + std::to_string(k.loops) + " file " + std::to_string(k.fileLoops));
        Fixture f(ThreeFrames(k.fileLoops));
        // 0 marks a case that never calls setLoops, leaving the file's count or the default in
        // force.
        if (k.loops != 0)
            f.c->setLoops(k.loops);
        int fired = 0;
        // 60 expiries are 20 whole loops, far beyond the longest finite case of 9, so reaching the
        // limit counts as endless.
        while (f.c->Action() != 0 && fired < 60) {
            ASSERT_TRUE(f.timer->Fire());
            ++fired;
        }
        EXPECT_EQ(fired, k.expiries < 0 ? 60 : k.expiries);
        if (k.expiries < 0) {
            EXPECT_EQ(f.c->LoopsRemaining(), 0);
        }
    }
}

TEST(Playing, EachFrameStaysForItsDelayButNoLessThanTheMinimum)
{
    Fixture f;
    EXPECT_EQ(f.timer->starts, (std::vector<int>{100}));
    f.timer->Fire();
    EXPECT_EQ(f.timer->interval, 50);  // a frame without delay
    // Changed while frame 2 is showing. Frame 3 then gets the larger of 300 and 200, and frame 1,
    // after the wrap, the larger of 100 and 200.
    f.c->SetMinFrameDelay(200);
    f.timer->Fire();
    EXPECT_EQ(f.timer->interval, 300);
    f.timer->Fire();
    EXPECT_EQ(f.timer->interval, 200);  // the new minimum from the next frame on
}

TEST(Playing, Commands)
{
    // Actions are 0 stop, 1 play, 2 pause, 3 step and 4 restart; the state reads 0 stopped, 1
    // playing or 2 paused. Since -1 is taken as the mark for a timer expiry, the negative
    // out-of-range case uses -3.
    struct Step {
        int action;        // -1: fire the timer
        int frame, state;  // afterwards
    };
    struct Case {
        const char *name;
        std::vector<Step> steps;
    };
    // Each case starts on a fresh fixture at frame 1, playing, and its steps build on one another.
    // After a stop the frame is 0, and neither pause nor play brings it back.
    const std::vector<Case> cases = {
        {"step_wraps_without_a_loop", {{3, 2, 2}, {3, 3, 2}, {3, 1, 2}, {1, 1, 1}}},
        {"pause_then_play_resumes", {{-1, 2, 1}, {2, 2, 2}, {1, 2, 1}, {-1, 3, 1}}},
        {"pause_when_stopped_stays_stopped", {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}}},
        {"restart_from_frame_one", {{-1, 2, 1}, {-1, 3, 1}, {4, 1, 1}}},
        {"out_of_range_ignored", {{7, 1, 1}, {-3, 1, 1}}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Fixture f;
        for (const Step &s : k.steps) {
            if (s.action == -1)
                ASSERT_TRUE(f.timer->Fire());
            else
                f.c->SetAction(s.action);
            EXPECT_EQ(f.c->CurrentFrame(), s.frame);
            EXPECT_EQ(f.c->Action(), s.state);
        }
    }
}

TEST(Playing, RestartPlaysTheFullCountAgain)
{
    Fixture f;
    f.c->setLoops(2);
    // Four expiries use up one loop and one frame of the second. Without a restart two more would
    // end the play; a restart that kept the loop count would need three, so 6 proves that both
    // start over.
    for (int i = 0; i < 4; ++i)
        f.timer->Fire();
    f.c->SetAction(4);
    int fired = 0;
    while (f.c->Action() != 0 && fired < 20) {
        f.timer->Fire();
        ++fired;
    }
    EXPECT_EQ(fired, 6);
}

// A count lowered below the loops already played ends the animation at the
// next loop's end instead of never.
TEST(Playing, CountLoweredBelowLoopsPlayedEnds)
{
    Fixture f;
    f.c->setLoops(5);
    // Six expiries are two full loops, already more than the count of 1 set next. The third loop,
    // just begun, still plays out its three frames.
    for (int i = 0; i < 6; ++i)
        f.timer->Fire();
    f.c->setLoops(1);
    EXPECT_EQ(f.c->LoopsRemaining(), -1);
    int fired = 0;
    while (f.c->Action() != 0 && fired < 20) {
        f.timer->Fire();
        ++fired;
    }
    EXPECT_EQ(fired, 3);
}

// With no timer to be had, the control stops on its frame instead of
// reading "playing" for ever.
TEST(Playing, RefusedTimerLeavesItStopped)
{
    auto c = std::make_unique<ucAniGIF>();
    ManualTimer *timer = DriveByHand(*c);
    // Refused before the load, because the load itself asks for the timer. The load still succeeds
    // and frame 1 stays up, from where play can start once a timer is to be had.
    timer->refuse = true;
    c->SetDelayAnimation(0);
    ASSERT_TRUE(c->LoadAnimatedGIF_Array(ThreeFrames()));
    EXPECT_EQ(c->Action(), 0);
    EXPECT_EQ(c->CurrentFrame(), 1);
    timer->refuse = false;
    c->SetAction(1);
    EXPECT_EQ(c->Action(), 1);
}

// A pause within the 20 ms before the other frames are built lets the build
// finish, so that no frame is left blank.
TEST(Playing, CommandDuringDelayedBuildCompletesIt)
{
    Fixture f(ThreeFrames(), 1);
    EXPECT_EQ(f.c->Action(), 1);
    EXPECT_EQ(f.timer->interval, 20);
    EXPECT_TRUE(f.c->Frames().RestPending());
    f.c->SetAction(2);
    EXPECT_FALSE(f.c->Frames().RestPending());
    EXPECT_EQ(f.c->Action(), 2);
    // Stepping to frame 2 shows that the pause really decoded it and did not merely drop the
    // pending build.
    f.c->SetAction(3);
    EXPECT_EQ(f.c->CurrentFrame(), 2);
    EXPECT_EQ(f.c->Frames().StatusOf(2), anigif::DecodeStatus::Complete);
}

TEST(Playing, SingleFrameNeverGetsATimer)
{
    auto c = std::make_unique<ucAniGIF>();
    ManualTimer *timer = DriveByHand(*c);
    // The delayed build is on by default, yet even its 20 ms wait is not started for a single
    // frame.
    ASSERT_TRUE(c->LoadAnimatedGIF_Array(handmade::Gif().Image(0, 0, 1, 1).End().b));
    c->SetAction(1);
    EXPECT_EQ(c->Action(), 0);
    EXPECT_TRUE(timer->starts.empty());
    // A step wraps from frame 1 to itself and still leaves the control paused.
    c->SetAction(3);
    EXPECT_EQ(c->CurrentFrame(), 1);
    EXPECT_EQ(c->Action(), 2);
}

TEST(Loading, FailuresClearOrKeep)
{
    Fixture f;
    EXPECT_FALSE(f.c->LoadAnimatedGIF_Array(QByteArray()));  // nothing to load: the GIF stays
    EXPECT_EQ(f.c->CurrentFrame(), 1);
    // Bytes that are there but cannot be read clear the old GIF, unlike the empty array above; a
    // file that cannot be opened clears it too.
    EXPECT_FALSE(f.c->LoadAnimatedGIF_Array(QByteArray("not a gif at all")));
    EXPECT_EQ(f.c->CurrentFrame(), 0);
    EXPECT_EQ(f.c->Action(), 0);
    EXPECT_TRUE(f.c->LoadAnimatedGIF_Array(ThreeFrames()));
    EXPECT_FALSE(f.c->LoadAnimatedGIF_File(QStringLiteral("/nonexistent/x.gif")));
    EXPECT_EQ(f.c->CurrentFrame(), 0);
    EXPECT_EQ(f.c->ActualWidth(), 30);  // the last load's size stays
    f.c->SetAnimatedGIF(ThreeFrames());
    EXPECT_EQ(f.c->FrameCount(), 3);
    // Here empty bytes do clear the control, whereas LoadAnimatedGIF_Array refuses them and keeps
    // what it has.
    f.c->SetAnimatedGIF({});
    EXPECT_EQ(f.c->FrameCount(), 0);
    EXPECT_TRUE(f.c->AnimatedGIF().isEmpty());
}

TEST(Properties, ValuesOutsideTheirRangeAreIgnoredOrClamped)
{
    ucAniGIF c;
    int notices = 0;
    QObject::connect(&c, &ucAniGIF::PropertyChanged, [&notices] { ++notices; });
    c.SetMinFrameDelay(5);
    EXPECT_EQ(c.MinFrameDelay(), 10);
    c.SetMinFrameDelay(40000);
    EXPECT_EQ(c.MinFrameDelay(), 32700);
    // The same value again gives no notice, which keeps the total at 4.
    c.SetMinFrameDelay(32700);
    c.setLoops(-3);
    EXPECT_EQ(c.loops(), 3);
    // The absolute value, 2147483648, does not fit an int, so it is clamped to the largest one.
    c.setLoops(-2147483648LL);
    EXPECT_EQ(c.loops(), 2147483647);
    // These three are outside their ranges: ignored rather than clamped, and without a notice.
    c.SetStretch(5);
    c.SetMirrored(4);
    c.SetDelayAnimation(-1);
    EXPECT_EQ(c.Stretch(), 1);
    EXPECT_EQ(c.Mirrored(), 0);
    EXPECT_EQ(c.DelayAnimation(), 1);
    EXPECT_EQ(notices, 4);  // two delays, two loop counts
    EXPECT_EQ(c.LoopsRemaining(), -1);
}

TEST(Fitting, StretchModes)
{
    struct Case {
        int mode;
        QSize box, size;
        float scale;
    };
    const QByteArray gif = corpus::Write({"c", 150, 143, 8, -1, {{0, 0, 150, 143, 0, false, -1, 1, 10}}, 3});
    // Mode 0 cuts the control to the GIF without scaling. Mode 1 scales by the tighter side:
    // min(300/150, 200/143) is about 1.399, and 150 times that rounds to 210. Mode 2 fills the
    // box, each axis by itself. Mode 3 is mode 1 but never enlarges. Mode 4 takes the GIF's size
    // whatever the box.
    for (const Case &k : std::vector<Case>{{0, {300, 200}, {150, 143}, 1.0f},
                                           {0, {100, 50}, {100, 50}, 1.0f},
                                           {1, {300, 200}, {210, 200}, 200.0f / 143.0f},
                                           {2, {300, 200}, {300, 200}, 2.0f},
                                           {3, {300, 200}, {150, 143}, 1.0f},
                                           {3, {300, 100}, {105, 100}, 100.0f / 143.0f},
                                           {4, {30, 20}, {150, 143}, 1.0f}}) {
        SCOPED_TRACE(k.mode);
        ucAniGIF c;
        DriveByHand(c);
        // Loaded filling the box, which leaves its size alone; the change
        // of mode then fits the control.
        c.SetStretch(2);
        c.resize(k.box);
        ASSERT_TRUE(c.LoadAnimatedGIF_Array(gif));
        c.SetStretch(k.mode);
        EXPECT_EQ(c.size(), k.size);
        EXPECT_FLOAT_EQ(c.ScaleX(), k.scale);
    }
}

TEST(Mirroring, FlipsInPlaceAndBack)
{
    Fixture f;
    const anigif::Animation &a = f.c->Frames();
    // Copies the strip that holds all frames' pixels. As a is a reference, each call reads the
    // pixels as the latest mirroring left them.
    const auto strip = [&a] {
        std::vector<std::uint8_t> s;
        for (int y = 0; y < a.StripHeight(); ++y)
            s.insert(s.end(), a.StripRow(y), a.StripRow(y) + a.StripWidth());
        return s;
    };
    const std::vector<std::uint8_t> plain = strip();
    const int w = a.Frame(2).Width;
    // The top right pixel of frame 2, copied before the flip moves it to the top left.
    const std::uint8_t corner = a.StripAt(a.Frame(2).StripX + w - 1, 0);
    f.c->SetMirrored(1);
    EXPECT_EQ(a.StripAt(a.Frame(2).StripX, 0), corner);
    // The frame's place is mirrored within the 30 wide picture too: its right edge at 15 becomes
    // its left edge, 30 - 15 = 15.
    EXPECT_EQ(a.Frame(2).Left, 30 - (5 + 10));
    f.c->SetMirrored(3);  // only the vertical flip is added
    EXPECT_EQ(a.Frame(2).Left, 15);
    EXPECT_EQ(a.Frame(2).Top, 20 - (5 + 10));
    f.c->SetMirrored(0);
    EXPECT_EQ(strip(), plain);
    EXPECT_EQ(a.Frame(2).Left, 5);
    EXPECT_EQ(f.c->Action(), 1);  // still playing
}

TEST(Saving, SettingsTravelThroughTheBag)
{
    Fixture f(ThreeFrames(5));
    f.c->setLoops(3);
    f.c->SetStretch(2);
    f.c->SetMinFrameDelay(70);
    QVariantMap bag;
    f.c->WriteProperties(bag);
    EXPECT_FALSE(bag.contains(QStringLiteral("Mirror")));  // 0 is the default
    // Written because it differs from the default of 1.
    EXPECT_EQ(bag.value(QStringLiteral("DelayLoad")), 0);
    // The whole GIF is put in by hand, since AnimatedGIF hands out only the current frame and the
    // count below must be 3.
    bag.insert(QStringLiteral("GIF"), ThreeFrames(5));
    // Read from the bag, -1 means on and gives 1, although SetDelayAnimation ignores the same
    // value.
    bag.insert(QStringLiteral("DelayLoad"), -1);

    ucAniGIF other;
    DriveByHand(other);
    other.ReadProperties(bag);
    EXPECT_EQ(other.FrameCount(), 3);
    EXPECT_EQ(other.loops(), 3);  // the saved count wins over the file's 5
    EXPECT_EQ(other.Stretch(), 2);
    EXPECT_EQ(other.MinFrameDelay(), 70);
    EXPECT_EQ(other.DelayAnimation(), 1);
}

} // namespace
