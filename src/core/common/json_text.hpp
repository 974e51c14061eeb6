#pragma once

#include <string>
#include <string_view>

namespace haldren {

/// `text` as a JSON string literal, quotes included. Quotes, backslashes and control
/// characters are escaped; every other byte, UTF-8 sequences included, is copied as it is.
std::string jsonQuoted(std::string_view text);

} // namespace haldren
