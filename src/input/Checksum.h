#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace orvek {

// The exclusive-or of the characters after the first "$" (from the start
// when there is none) up to the first "*" that is not the first character.
std::uint8_t sentenceChecksum(std::string_view sentence);

// Replaces any checksum field of the sentence by a freshly computed one,
// written as "*" and two upper-case hexadecimal digits. An empty sentence
// stays empty.
void appendChecksum(std::string& sentence);

}  // namespace orvek
