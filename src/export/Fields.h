#pragma once
// Small helpers for reading text fields (trimmed() is common/Text's).
#include <string_view>

#include "common/Text.h"

namespace orvek {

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
