/*
 * Judges one sentence for the choice of receiver profile: one function looks just at the name
 * before the first comma, the other runs the text through a throwaway decoder with its own records
 * and a report that drops errors.
 */
#include "decode/ReceiverCheck.h"

#include "decode/Decoder.h"
#include "decode/SentenceTypes.h"

namespace orvek {

namespace {

struct UnheardErrors final : SentenceErrorReport {
    void sentenceError(int) override {}
};

}  // namespace

bool isGpsListSentence(std::string_view sentence) {
    const std::size_t comma = sentence.find(',');
    if (comma == std::string_view::npos || comma < 6) return false;
    // Six characters, such as "$GNGLL", counted back from the comma.
    const char* name = sentence.data() + comma - 6;
    return decode::isModernGpsTalker(name) &&
           decode::findSentenceType(std::string_view(name + 3, 3), false) != nullptr;
}

bool classicReadsWhole(std::string_view sentence) {
    NavData nav;
    Configuration config;
    config.gpsSource = 1;
    config.latLonFormat = 1;
    UnheardErrors errors;
    Decoder decoder(nav, config, errors);
    nav.currentSentence.assign(sentence);
    decoder.decodeSentence();
    return decoder.outcome().whole();
}

}  // namespace orvek
