// Place names are stored in Mac OS Roman, the character set of the data's origin.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace builder {

// The Mac Roman bytes of a UTF-8 text, or nothing when a character has no Mac Roman form
// (or the text is not valid UTF-8).
std::optional<std::string> Utf8ToMacRoman(std::string_view utf8);

// The Windows-1252 form of a Mac Roman text (the display character set); characters
// the code page lacks become '?'.
std::string MacRomanToWindows1252(std::string_view macRoman);

// A sort key that orders names as a reader expects: letters without their accents,
// case folded, then the bytes themselves to keep the order total.
std::string NameSortKey(std::string_view macRoman);

}  // namespace builder
