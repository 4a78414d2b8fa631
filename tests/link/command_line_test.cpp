/*
 * Feeds literal launch lines to ParseHallCommandLine and checks the session it returns, or that it
 * returns none. Fields are split at dollar signs and read by position, and a line that does not
 * end in a dollar is expected to be an onlooker's. Each test parses its own lines and shares no
 * state with the others.
 */
#include "link/command_line.h"

#include <gtest/gtest.h>

namespace {

TEST(HallCommandLine, FifteenFields)
{
    // The blanks at both ends must be dropped: the leading ones would otherwise end up in the user
    // name, and the trailing ones would hide the closing dollar that marks a player's line.
    const auto cl = ParseHallCommandLine(
        QStringLiteral("  alice$secret$127.0.0.1$40000$北京一号桌$5$10.0.0.1$1080$pu$pp$1$大厅$我的桌$1$7$  "));
    ASSERT_TRUE(cl);
    EXPECT_EQ(cl->UserName, QStringLiteral("alice"));
    EXPECT_EQ(cl->Password, QStringLiteral("secret"));
    EXPECT_EQ(cl->ServerHost, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(cl->ServerPort, 40000) << "ports above 32,767 are ports too";
    EXPECT_EQ(cl->PlaceText, QStringLiteral("北京一号桌"));
    EXPECT_EQ(cl->ConnectMode, 5);
    EXPECT_EQ(cl->ProxyHost, QStringLiteral("10.0.0.1"));
    EXPECT_EQ(cl->ProxyPort, 1080);
    EXPECT_EQ(cl->ProxyUser, QStringLiteral("pu"));
    EXPECT_EQ(cl->ProxyPassword, QStringLiteral("pp"));
    EXPECT_TRUE(cl->OwnCaptionMode);
    EXPECT_EQ(cl->HallTitle, QStringLiteral("大厅"));
    EXPECT_EQ(cl->OwnCaption, QStringLiteral("我的桌"));
    EXPECT_EQ(cl->PropSwitch, 1);
    EXPECT_EQ(cl->PropInitArg, 7);
    EXPECT_FALSE(cl->onlookerMode);
}

TEST(HallCommandLine, EmptyLineIsNoSession)
{
    EXPECT_FALSE(ParseHallCommandLine(QString()));
    EXPECT_FALSE(ParseHallCommandLine(QStringLiteral("   ")));
}

TEST(HallCommandLine, OnlookerLineWithoutItsLastDollar)
{
    const auto cl = ParseHallCommandLine(QStringLiteral("bob$pw$host$5000$place$ 123456"));
    ASSERT_TRUE(cl);
    EXPECT_TRUE(cl->onlookerMode);
    EXPECT_EQ(cl->PlaceText, QStringLiteral("place"));
    EXPECT_EQ(cl->PlayerNo, 123456);
    EXPECT_EQ(cl->ConnectMode, 0);
    EXPECT_TRUE(cl->OwnCaption.isEmpty());
}

// The watched player's number is no field of the session: whatever it is,
// the onlooker connects directly and every field after the place is empty.
TEST(HallCommandLine, OnlookerNumberIsNeitherModeNorProxy)
{
    for (const char *number : {"1", "3", "5", "32767", "880001", "5$10.0.0.1$1080"}) {
        const auto cl = ParseHallCommandLine(QStringLiteral("bob$pw$127.0.0.1$5000$place$%1").arg(QLatin1String(number)));
        ASSERT_TRUE(cl) << number;
        EXPECT_TRUE(cl->onlookerMode) << number;
        EXPECT_EQ(cl->PlayerNo, LeadingNumber(QString::fromLatin1(number))) << number;
        EXPECT_EQ(cl->ConnectMode, 0) << number << ": an onlooker connects directly";
        EXPECT_TRUE(cl->ProxyHost.isEmpty()) << number;
        EXPECT_EQ(cl->ProxyPort, 0) << number;
        EXPECT_FALSE(cl->OwnCaptionMode) << number;
        EXPECT_TRUE(cl->HallTitle.isEmpty()) << number;
        EXPECT_EQ(cl->PropSwitch, 0) << number;
        EXPECT_EQ(cl->ServerPort, 5000) << number;
    }
}

TEST(HallCommandLine, TooFewFieldsLeaveTheRestEmpty)
{
    // Four fields, the port empty, but closed by a dollar: a short line alone does not make an
    // onlooker.
    const auto cl = ParseHallCommandLine(QStringLiteral("ann$pw$host$$"));
    ASSERT_TRUE(cl);
    EXPECT_FALSE(cl->onlookerMode);
    EXPECT_EQ(cl->ServerHost, QStringLiteral("host"));
    EXPECT_EQ(cl->ServerPort, 0) << "an empty port";
    EXPECT_TRUE(cl->PlaceText.isEmpty());
    EXPECT_EQ(cl->ConnectMode, 0);
    EXPECT_TRUE(cl->HallTitle.isEmpty());
    EXPECT_EQ(cl->PropInitArg, 0);
}

TEST(HallCommandLine, NumbersThatAreNotNumbers)
{
    struct Case {
        const char *port;
        int want;
    };
    // Leading digits count, so 12ab gives 12. 65535 is the highest port; 65536, a negative number
    // and one too long for any integer all give 0, neither wrapped nor clamped.
    for (const Case &k : {Case{"", 0}, Case{"abc", 0}, Case{"12ab", 12}, Case{"65535", 65535},
                          Case{"65536", 0}, Case{"-1", 0}, Case{"99999999999999999999999", 0}}) {
        const auto cl = ParseHallCommandLine(QStringLiteral("u$p$h$%1$x$0$$$$$$$$$$").arg(QLatin1String(k.port)));
        // A bad port does not reject the line: the session still comes back, with port 0.
        ASSERT_TRUE(cl);
        EXPECT_EQ(cl->ServerPort, k.want) << k.port;
    }
}

} // namespace
