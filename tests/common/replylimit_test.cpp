#include "common/replylimit.h"

#include <gtest/gtest.h>

using plotwise::replies::printableExcerpt;

TEST(PrintableExcerpt, KeepsTextAndReplacesWhatATerminalWouldObey)
{
    const struct
    {
        std::string body;
        std::string shown;
    } cases[] = {
        {"Bad Request: 数据无效", "Bad Request: 数据无效"},
        {"\x1b]0;owned\x07\x1b[2Jdone\r\n", "?]0;owned??[2Jdone??"},
        {"\xc2\x9b"
         "31m",
         "?31m"}, // the one-byte CSI, written in UTF-8
        {"\x9b"
         "31m\xff",
         "?31m?"},          // bytes that are no UTF-8 at all
        {"\xe6\x95", "??"}, // a character cut off at the end
        {std::string("a\0b", 3), "a?b"},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(printableExcerpt(entry.body), entry.shown) << entry.body;

    EXPECT_EQ(printableExcerpt(std::string(5000, 'A')), std::string(200, 'A') + "...");
    EXPECT_EQ(printableExcerpt("数据无效", 2), "数据...");
    EXPECT_EQ(printableExcerpt(std::string(200, 'A')), std::string(200, 'A'));
}
