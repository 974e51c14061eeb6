#pragma once

#include <string>
#include <string_view>

namespace haldren {

// Every text the program holds is UTF-8. Files written on Western Windows systems carry
// single-byte Windows-1252 text instead; these functions move between the two and make texts
// safe to show.

/// True when `text` is well-formed UTF-8: no stray continuation bytes, no overlong forms, no
/// surrogates, nothing above U+10FFFF, no sequence cut short.
bool isValidUtf8(std::string_view text);

/// The Windows-1252 bytes `text` as UTF-8. The five bytes the code page leaves undefined
/// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same number, as
/// Windows itself reads them, so they are written back unchanged.
std::string windows1252ToUtf8(std::string_view text);

/// A line read from a file as UTF-8: kept when it is valid UTF-8, else read as Windows-1252.
std::string decodeFileLine(std::string_view bytes);

/// The bytes a line is written to a file as, such that `decodeFileLine` gives `text` back:
/// Windows-1252 when every character has a form there and those bytes do not happen to be
/// valid UTF-8 (ASCII is the same either way); UTF-8 otherwise.
std::string encodeFileLine(std::string_view text);

/// `text` with every byte sequence that is not UTF-8 replaced by U+FFFD, one replacement per
/// longest start of a sequence that could not be completed.
std::string validUtf8(std::string_view text);

/// `text` for a terminal or a plain-text listing: control characters (below 0x20, 0x7F and
/// U+0080 to U+009F) and bytes that are not UTF-8 are shown as "\xNN" (NN the code in
/// hexadecimal); every other character is kept.
std::string printableText(std::string_view text);

/// Whether two texts are equal with the ASCII letters folded: designations and list items are
/// ASCII, and folding them here, not through the locale, keeps look-ups cheap and the same in
/// every locale.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

} // namespace haldren
