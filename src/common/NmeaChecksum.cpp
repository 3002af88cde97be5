/*
 * Converts checksum digits to a byte through hexDigit, whose -1 makes hexByte give nothing, and
 * separately folds characters into one byte.
 */
#include "common/NmeaChecksum.h"

namespace orvek {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<std::uint8_t> hexByte(std::string_view text) {
    if (text.size() != 2) return std::nullopt;
    const int high = hexDigit(text[0]);
    const int low = hexDigit(text[1]);
    if (high < 0 || low < 0) return std::nullopt;
    // "4F" gives 4 * 16 + 15 = 79; the largest, "FF", gives 255, so the cast loses nothing.
    return std::uint8_t(high * 16 + low);
}

std::uint8_t xorOf(std::string_view text) {
    // Zero is also the result for an empty text.
    std::uint8_t sum = 0;
    for (const char c : text) sum ^= std::uint8_t(c);
    return sum;
}

}  // namespace orvek
