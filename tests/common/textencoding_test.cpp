#include "common/textencoding.h"

#include <gtest/gtest.h>

TEST(TextEncodingTest, GbkRoundTripsChineseProductNames)
{
    const std::string gbk = "\xB2\xE2\xCA\xD4\x81\x5C"; // 测试乗, the last byte a backslash
    EXPECT_EQ(gbkToUtf8(gbk), "测试乗");
    EXPECT_EQ(utf8ToGbk("测试乗"), gbk);
    EXPECT_EQ(gbkToUtf8(utf8ToGbk("日本語の🙂")), "日本語の?"); // GBK has no emoji
}

TEST(TextEncodingTest, Utf16RoundTripsAndRefusesMalformedInput)
{
    const std::string utf8 = "a中\xF0\x9F\x99\x82";
    const std::u16string utf16 = u"a中\U0001F642";
    EXPECT_EQ(utf8ToUtf16(utf8), utf16);
    EXPECT_EQ(utf16ToUtf8(utf16), utf8);
    EXPECT_EQ(utf8ToUtf16(""), u"");

    EXPECT_EQ(utf8ToUtf16("ok\xC3"), u"");
    EXPECT_EQ(utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "");
    EXPECT_EQ(utf16ToUtf8(std::u16string{char16_t(0xDC00), u'a'}), "");
}
