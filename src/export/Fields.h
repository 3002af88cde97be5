#pragma once
// Small helpers for reading text fields.
#include <string_view>

namespace orvek {

// Without the blanks and tabs around it.
inline std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

inline bool allDigits(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// The value of a text of decimal digits; -1 for an empty text or any other.
inline int digitsValue(std::string_view text) {
    if (text.empty() || !allDigits(text)) return -1;
    int value = 0;
    for (char c : text) value = value * 10 + (c - '0');
    return value;
}

}  // namespace orvek
