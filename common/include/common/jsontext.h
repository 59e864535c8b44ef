#pragma once
// Text put into JSON bodies that are written by hand rather than through a JSON library.

#include <string>
#include <string_view>

namespace jsontext {

// A JSON string literal: the quotes, the short escapes (\" \\ \b \f \n \r \t) and \u00XX for
// the other control characters. Other bytes, UTF-8 included, pass unchanged.
std::string quote(std::string_view text);

} // namespace jsontext
