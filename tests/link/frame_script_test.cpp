// The stand-in server's frame scripts: what a line puts on the wire, and
// the lines it refuses with a reason rather than sending half a frame.
#include "frame_script.h"
#include "link/commands.h"
#include "link/frame.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Turns the bytes of a parsed line into a frame. A wrong size is reported but does not stop the
// test, so the copy is made only when both sizes agree; otherwise the frame stays all zeros.
wire::Frame FrameOf(const ScriptLine &line)
{
    wire::Frame f{};
    EXPECT_EQ(line.bytes.size(), qsizetype(f.size()));
    if (line.bytes.size() == qsizetype(f.size()))
        std::memcpy(f.data(), line.bytes.constData(), f.size());
    return f;
}

TEST(FrameScript, AKeyIsTwoBytesWrittenAsGiven)
{
    QString error;
    // The two halves are written differently on purpose: a key byte may be hexadecimal or decimal,
    // and 255 is the highest that fits.
    const auto line = ParseScriptLine(QStringLiteral("CMD_SEAT_NAME seat=2 key=0x12,255"), &error);
    ASSERT_TRUE(line) << error.toStdString();
    EXPECT_TRUE(line->hasKey);
    EXPECT_EQ(wire::KeyOf(FrameOf(*line)), (wire::SessionKey{0x12, 0xff}));

    const auto keyless = ParseScriptLine(QStringLiteral("CMD_SEAT_NAME seat=2"), &error);
    ASSERT_TRUE(keyless);
    // A line without a key has to be told apart from one that gives a key of zeros, which is valid
    // too; the bytes alone could not show that.
    EXPECT_FALSE(keyless->hasKey);
}

TEST(FrameScript, BadFieldsAreRefusedWithTheirReason)
{
    // The numbers sit just past their limits: 256 for a byte, 65536 for a 16-bit value and 272 for
    // an offset in a frame that ends at 271. Three bytes from 270 would reach 272, one too far.
    const struct {
        const char *text;
        const char *reason;
    } cases[] = {
        {"CMD_SEAT_NAME key=1", "bad key"},
        {"CMD_SEAT_NAME key=1,2,3", "bad key"},
        {"CMD_SEAT_NAME key=1,256", "bad key"},
        {"CMD_SEAT_NAME key=-1,0", "bad key"},
        {"CMD_SEAT_NAME key=x,1", "bad key"},
        {"CMD_SEAT_NAME v=1,2,3", "v= needs four values"},
        {"CMD_SEAT_NAME v=1,2,3,65536", "bad value"},
        {"CMD_SEAT_NAME @272=00", "bad offset"},
        {"CMD_SEAT_NAME @270=000000", "bytes run past the frame"},
        {"CMD_SEAT_NAME seat", "expected name=value"},
    };
    for (const auto &k : cases) {
        QString error;
        EXPECT_FALSE(ParseScriptLine(QString::fromUtf8(k.text), &error)) << k.text;
        // Only the start is compared, so the message may go on with details behind its reason.
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(k.reason))) << k.text << ": " << error.toStdString();
    }
}

} // namespace
