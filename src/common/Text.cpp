/*
 * Cuts, pads and cleans short texts. trimmed hands back a view into the caller's characters, which
 * must outlive it, while the others return strings of their own.
 */
#include "common/Text.h"

namespace orvek {

std::string fitted(std::string_view text, std::size_t width) {
    std::string out;
    appendFitted(out, text, width);
    return out;
}

std::string printable(std::string_view text) {
    std::string out(text);
    // Without the cast, a byte above 127 is negative where char is signed and would become "?"
    // too.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    return out;
}

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace orvek
