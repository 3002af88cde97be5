#include "export/Output.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace orvek {

void appendDegrees(std::string& out, double degrees) {
    // Up to 2^28 millionths (all degrees) the product below is within 2^-26
    // of the exact one, so away from a half it rounds the same: integer
    // digits then, the library's exact rounding only near a half.
    const double millionths = std::fabs(degrees) * 1e6;
    if (millionths < 268'435'456.0) {
        const double whole = std::floor(millionths);
        const double fraction = millionths - whole;
        if (std::fabs(fraction - 0.5) > 1e-6) {
            auto n = static_cast<std::uint32_t>(whole) + (fraction > 0.5 ? 1 : 0);
            char text[16];
            char* p = text + sizeof text;
            for (int i = 0; i < 6; ++i, n /= 10) *--p = static_cast<char>('0' + n % 10);
            *--p = '.';
            do {
                *--p = static_cast<char>('0' + n % 10);
                n /= 10;
            } while (n != 0);
            if (std::signbit(degrees)) *--p = '-';
            out.append(p, text + sizeof text);
            return;
        }
    }
    char text[32];
    const auto result =
        std::to_chars(text, text + sizeof text, degrees, std::chars_format::fixed, 6);
    out.append(text, result.ptr);
}

}  // namespace orvek
