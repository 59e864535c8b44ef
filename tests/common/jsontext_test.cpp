#include <common/jsontext.h>

#include <gtest/gtest.h>

#include <string>

namespace {

struct QuoteCase
{
    std::string text;
    std::string quoted;
};

TEST(JsonText, QuotesWhatJsonRequiresAndPassesTheRest)
{
    const QuoteCase cases[] = {
        {"", "\"\""},
        {"plain", "\"plain\""},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"C:\\dwg\\a.dwg", R"("C:\\dwg\\a.dwg")"},
        {"a\nb\rc\td\be\ff", R"("a\nb\rc\td\be\ff")"},
        {std::string("\x01\x1f", 2), R"("\u0001\u001f")"},
        {std::string("nul\0end", 7), R"("nul\u0000end")"},
        {"图纸 转换", "\"图纸 转换\""},
        {"\x7f", "\"\x7f\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(jsontext::quote(c.text), c.quoted) << c.quoted;
}

} // namespace
