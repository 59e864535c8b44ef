#pragma once
// The build's default service settings, as the text of an ini file. The build generates the
// definition from its defaults file (see docs/settings.md).

#include <string_view>

namespace services {

std::string_view serviceDefaultsContent();

} // namespace services
