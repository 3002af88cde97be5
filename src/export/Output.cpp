#include "export/Output.h"

#include <charconv>

namespace orvek {

void appendDegrees(std::string& out, double degrees) {
    char text[32];
    const auto result =
        std::to_chars(text, text + sizeof text, degrees, std::chars_format::fixed, 6);
    out.append(text, result.ptr);
}

}  // namespace orvek
