#include "platform/codepage.h"

#include <gtest/gtest.h>

using namespace platform::codepage;

TEST(CodepageTest, ConvertsBetweenGbkAndUtf8)
{
    EXPECT_EQ(ansiCodePage(), 936u);
    const struct
    {
        std::string gbk;
        std::string utf8;
    } cases[] = {
        {"", ""},
        {"plain ASCII \\ path", "plain ASCII \\ path"},
        {"\xB2\xE2\xCA\xD4\x81\x5C", "测试乗"}, // 乗's second byte is a backslash
        {"\xD6\xD0\xCE\xC4"
         "CAD",
         "中文CAD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ansiToUtf8(c.gbk), c.utf8);
        EXPECT_EQ(utf8ToAnsi(c.utf8), c.gbk);
    }
}

TEST(CodepageTest, ReplacesWhatCannotBeConverted)
{
    EXPECT_EQ(ansiToUtf8("a\xFF"
                         "b"),
              "a\xEF\xBF\xBD"
              "b");                                  // no GBK lead byte
    EXPECT_EQ(ansiToUtf8("a\xB2"), "a\xEF\xBF\xBD"); // cut after a lead byte
    EXPECT_EQ(utf8ToAnsi("a\xF0\x9F\x98\x80"
                         "b"),
              "a?b"); // an emoji GBK lacks
    EXPECT_EQ(utf8ToAnsi("a\xC3"
                         "b"),
              "a?b"); // broken UTF-8
}

TEST(CodepageTest, TellsWellFormedUtf8)
{
    const struct
    {
        const char* text;
        bool valid;
    } cases[] = {
        {"", true},
        {"ascii", true},
        {"中文乗", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xC0\xAF", false},         // overlong
        {"\xED\xA0\x80", false},     // surrogate
        {"\xF4\x90\x80\x80", false}, // beyond U+10FFFF
        {"\xE4\xB8", false},         // cut short
        {"\x81\x5C", false},         // GBK, not UTF-8
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidUtf8(c.text), c.valid) << c.text;
}
