#pragma once
#include <string>

namespace orvek {

// Replaces any checksum field of the sentence by a freshly computed one.
void appendChecksum(std::string& sentence);

}  // namespace orvek
