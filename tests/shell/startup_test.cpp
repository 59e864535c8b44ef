#include "shell/startup.h"

#include <gtest/gtest.h>

TEST(Startup, FirstRunGuideRunsUntilItWasShownOrWhenAskedFor)
{
    struct Case
    {
        int flag;
        QList<QByteArray> arguments;
        bool due;
    };
    const Case cases[] = {
        {0, {}, true},
        {101, {}, true},
        {102, {}, false},
        {102, {"FiRsT"}, true},
        {102, {"first", "more"}, true},
        {102, {"2", "first"}, false},
        {102, {"firsts"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(firstRunGuideDue(c.flag, c.arguments), c.due)
            << c.flag << " " << c.arguments.size();
}

TEST(Startup, SplashFramesAreNumberedWithThreeDigits)
{
    EXPECT_EQ(splashFrameName(0), QStringLiteral(":/images/startanimate/CAD_BOOT_000.png"));
    EXPECT_EQ(splashFrameName(10), QStringLiteral(":/images/startanimate/CAD_BOOT_010.png"));
    EXPECT_EQ(splashFrameName(54), QStringLiteral(":/images/startanimate/CAD_BOOT_054.png"));
}
