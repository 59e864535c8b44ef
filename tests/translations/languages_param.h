#pragma once
// The three interface languages as the parameter of a test suite, each case named after its
// language.

#include "context/language.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace translations_test {

inline const char* languageWord(plotwise::Language language)
{
    switch (language) {
    case plotwise::Language::English:
        return "English";
    case plotwise::Language::Japanese:
        return "Japanese";
    default:
        return "Chinese";
    }
}

inline auto allLanguages()
{
    return ::testing::Values(plotwise::Language::Chinese, plotwise::Language::English,
                             plotwise::Language::Japanese);
}

inline std::string languageName(const ::testing::TestParamInfo<plotwise::Language>& info)
{
    return languageWord(info.param);
}

} // namespace translations_test

namespace plotwise {

// How a failing case names its language, found by the test framework through the argument.
inline void PrintTo(Language language, std::ostream* out)
{
    *out << translations_test::languageWord(language);
}

} // namespace plotwise
