#pragma once
// The pieces of an NMEA 0183 checksum: the exclusive-or of the characters
// between the "$" or "!" and the "*", and the two hexadecimal digits after it.
#include <cstdint>
#include <optional>
#include <string_view>

namespace orvek {

// 0-15 for a hexadecimal digit of either case, -1 for anything else.
int hexDigit(char c);

// The byte that exactly two hexadecimal digits write; nothing for any other text.
std::optional<std::uint8_t> hexByte(std::string_view text);

// The exclusive-or of the characters.
std::uint8_t xorOf(std::string_view text);

}  // namespace orvek
