#pragma once
// The sentence types the decoder knows, each described as data: its fields in
// order with the record field and width rule of each, and how its last field
// and a not-last-field error are handled.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "records/NavData.h"

namespace orvek::decode {

// How a field's text is stored.
enum class Rule : std::uint8_t {
    ignored,         // only the comma search
    asSent,          // unchanged
    pad,             // longer than the width: decoding fault, the whole text kept
    cut,             // first `width` characters, padded to the width
    firstCharacter,  // nothing when the text is empty
    widthOnly,       // not stored; longer than the width: decoding fault
};

// Applied to the stored text after the rule, unless the rule faulted.
enum class Word : std::uint8_t {
    none,
    units,      // N -> NM, K -> KM
    direction,  // L -> LEFT, R -> RIGHT
    knots,      // " KTS" appended
};

// The few steps that follow a field in particular sentence types; they run
// even when the field faulted.
enum class Then : std::uint8_t {
    nothing,
    validityFromAV,     // A -> "VALID    ", V -> "NOT VALID", else unchanged (RMC, RMB)
    validityFromA,      // A -> "VALID    ", anything else -> "NOT VALID" (RMA)
    validityFromBothA,  // both status letters A -> valid (APA, APB, XTE)
    crossTrackInMiles,  // crossTrackUnits "NM" (RMB)
};

struct Field {
    std::string NavData::*target = nullptr;
    Rule rule = Rule::ignored;
    std::uint8_t width = 0;
    Word word = Word::none;
    Then then = Then::nothing;
};

// The final field of some types runs to the end of the sentence.
enum class LastField : std::uint8_t {
    none,       // every field needs its closing comma
    plain,      // checksum suffix included
    starCheck,  // a text beginning with "*" becomes empty
};

// What a comma after the start of the last field (or too few fields) does.
enum class NotLast : std::uint8_t {
    rejectAndEnd,    // message, sentence error, decoding ends
    rejectAndBlank,  // message, sentence error, last field read from the emptied text
    reportAndEnd,    // message only, decoding ends
};

struct SentenceType {
    std::string_view type;          // the three letters after the talker
    bool gpsForm;                   // also known as "$GP..." (all have the "$LC..." form)
    std::span<const Field> fields;  // the last field included
    LastField last;
    NotLast notLast;
    std::string_view notLastMessage;
    int block;  // for the error handler
};

// The type with these three letters (type.size() is 3), if the active
// source knows it.
const SentenceType* findSentenceType(std::string_view type, bool loranSource);

}  // namespace orvek::decode
