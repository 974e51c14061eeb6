#pragma once

#include <string>
#include <string_view>

namespace haldren {

/// `text` as a JSON string literal, quotes included. Quotes, backslashes and control
/// characters are escaped; other ASCII characters and well-formed UTF-8 sequences are copied as
/// they are; a byte that starts no such sequence becomes U+FFFD, so the result is always UTF-8.
std::string jsonQuoted(std::string_view text);

} // namespace haldren
