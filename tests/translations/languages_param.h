#pragma once
// The three interface languages as the parameter of a test suite, each case named after its
// language.

#include "context/language.h"

#include <gtest/gtest.h>

#include <string>

namespace translations_test {

inline auto allLanguages()
{
    return ::testing::Values(plotwise::Language::Chinese, plotwise::Language::English,
                             plotwise::Language::Japanese);
}

inline std::string languageName(const ::testing::TestParamInfo<plotwise::Language>& info)
{
    switch (info.param) {
    case plotwise::Language::English:
        return "English";
    case plotwise::Language::Japanese:
        return "Japanese";
    default:
        return "Chinese";
    }
}

} // namespace translations_test
