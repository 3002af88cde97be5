#pragma once
#include <string>

namespace orvek {

// A line is a sentence when its first comma stands at position 7 or later.
inline bool passesSentenceFilter(const std::string& line) {
    const std::size_t comma = line.find(',');
    return comma != std::string::npos && comma >= 6;
}

}  // namespace orvek
