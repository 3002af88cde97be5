#include "common/Text.h"

namespace orvek {

std::string fitted(std::string_view text, std::size_t width) {
    std::string out;
    appendFitted(out, text, width);
    return out;
}

std::string printable(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    return out;
}

}  // namespace orvek
