#pragma once
// The sentence types the decoder knows, each described as data: its name, its
// fields in order with the record field and width rule of each, and how its
// last field and a not-last-field error are handled.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "decode/FitNumber.h"
#include "records/NavData.h"

namespace orvek::decode {

// Applied to the stored text unless it faulted.
enum class Word : std::uint8_t {
    none,
    units,      // N -> NM, K -> KM
    direction,  // L -> LEFT, R -> RIGHT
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

inline constexpr std::size_t kAnyLength = std::size_t(-1);

// A field's width rule, as the lengths the decoder applies to every field
// alike (SentenceTypes.cpp builds them from the rules' names).
struct Field {
    std::string NavData::*target = nullptr;  // none: the text is not stored
    std::size_t longest = kAnyLength;        // a longer text is a decoding fault
    std::size_t kept = kAnyLength;           // characters kept of the text
    std::uint8_t paddedTo = 0;               // blanks added up to this length
    std::string_view suffix = {};            // appended unless the text faulted
    Word word = Word::none;
    Then then = Then::nothing;
    Number number = Number::none;  // modern: a number too long is rounded to fit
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
    std::string_view name;          // the three letters after the talker, as "GLL"
    bool gpsForm = false;           // also known as "$GP..." (all have the "$LC..." form)
    std::span<const Field> fields;  // the last field included
    LastField last = LastField::none;
    NotLast notLast = NotLast::rejectAndEnd;
    std::string_view notLastMessage = {};
    int block = 0;  // for the error handler
    // The layouts of NMEA 0183 2.3 and later, read by the modern profile:
    // the classic last field then becomes an ordinary one, followed by
    // these; bit k of longerCounts allows the fields' number plus k.
    std::span<const Field> longer = {};
    std::uint8_t longerCounts = 0;

    // A sentence of `count` fields is one of the longer layouts.
    constexpr bool readsLonger(std::size_t count) const {
        return count > fields.size() && count - fields.size() <= longer.size() &&
               (longerCounts >> (count - fields.size()) & 1) != 0;
    }
};

// The dollar and talker of a name ("$GN") under which the modern profile
// reads the GPS sentence types: two upper-case letters, not LORAN's "LC",
// and not a proprietary "$P..." sentence.
constexpr bool isModernGpsTalker(const char* name) {
    const auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
    return name[0] == '$' && upper(name[1]) && upper(name[2]) && name[1] != 'P' &&
           !(name[1] == 'L' && name[2] == 'C');
}

// The type with these three letters (letters.size() is 3), if the active
// source knows it.
const SentenceType* findSentenceType(std::string_view letters, bool loranSource);

}  // namespace orvek::decode
