#include "input/Checksum.h"

#include "common/NmeaChecksum.h"

namespace orvek {

namespace {

// The sentence without its checksum field. A "*" in the first place is kept
// as an ordinary character.
std::string_view withoutChecksumField(std::string_view sentence) {
    const std::size_t star = sentence.find('*');
    return star != std::string_view::npos && star > 0 ? sentence.substr(0, star) : sentence;
}

}  // namespace

std::uint8_t sentenceChecksum(std::string_view sentence) {
    const std::string_view text = withoutChecksumField(sentence);
    const std::size_t dollar = text.find('$');
    const std::size_t start = dollar == std::string_view::npos ? 0 : dollar + 1;
    return xorOf(text.substr(start));
}

void appendChecksum(std::string& sentence) {
    if (sentence.empty()) return;
    const std::uint8_t sum = sentenceChecksum(sentence);
    sentence.resize(withoutChecksumField(sentence).size());
    const char* const hex = "0123456789ABCDEF";
    sentence += '*';
    sentence += hex[sum >> 4];
    sentence += hex[sum & 15];
}

}  // namespace orvek
