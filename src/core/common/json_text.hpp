#pragma once

#include <string>
#include <string_view>

namespace haldren {

/// `text` as a JSON string literal, quotes included, always valid UTF-8. Quotes and
/// backslashes are escaped, control characters (below 0x20, 0x7F and U+0080 to U+009F) are
/// written as escapes, other UTF-8 characters are copied as they are, and any byte sequence
/// that is not UTF-8 becomes U+FFFD.
std::string jsonQuoted(std::string_view text);

} // namespace haldren
