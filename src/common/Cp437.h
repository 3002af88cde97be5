#pragma once
#include <cstdint>

namespace orvek {

// The Unicode code point of a code page 437 character (box drawing included;
// control codes show as their CP437 glyphs).
char32_t cp437ToUnicode(std::uint8_t ch);

}  // namespace orvek
