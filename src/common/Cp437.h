#pragma once
#include <cstdint>
#include <optional>

namespace orvek {

// The Unicode code point of a code page 437 character (box drawing included;
// control codes show as their CP437 glyphs).
char32_t cp437ToUnicode(std::uint8_t ch);

// The code page 437 character of a Unicode code point typed on the keyboard;
// nothing when the code page has no such character.
std::optional<std::uint8_t> unicodeToCp437(char32_t cp);

}  // namespace orvek
