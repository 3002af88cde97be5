/*
 * Describes the sentence layouts as constant tables and finds the row for a sentence's three
 * letters. Small functions build one Field per width rule, wrappers such as decimal and inKnots
 * add to it, and the arrays list the fields in the order they arrive. The rows of kTypes refer to
 * these arrays, and a slot index refers to the rows. It is all computed at compile time, so a
 * lookup needs no setup and changes no state. The index is rebuilt from kTypes whenever a row is
 * added.
 */
#include "decode/SentenceTypes.h"

#include <array>
#include <optional>

namespace orvek::decode {

namespace {

using N = NavData;
using Member = std::string N::*;

constexpr Field ignored() {
    return {};
}
constexpr Field asSent(Member m, Then then = Then::nothing) {
    return {.target = m, .then = then};
}
// Longer than the width: decoding fault, the whole text kept.
constexpr Field pad(Member m, std::uint8_t w, Then then = Then::nothing) {
    // With longest and paddedTo equal, a text that passes is stored exactly w long: at width 5
    // "12.3" gains one blank. In the modern profile a number wrapper lets a longer text be rounded
    // first, so "4916.4567" at width 7 becomes "4916.46".
    return {.target = m, .longest = w, .paddedTo = w, .then = then};
}
constexpr Field cut(Member m, std::uint8_t w, Then then = Then::nothing) {
    // The limit for a fault stays at kAnyLength, so a long text is shortened without one.
    return {.target = m, .kept = w, .paddedTo = w, .then = then};
}
// Nothing when the text is empty.
constexpr Field firstCharacter(Member m, Word word = Word::none) {
    return {.target = m, .kept = 1, .word = word};
}
// Not stored, but a decoding fault when longer than the width.
constexpr Field widthOnly(std::uint8_t w) {
    return {.longest = w};
}
constexpr Field unitsWord(Member m) {
    return {.target = m, .word = Word::units};
}
constexpr Field directionWord(Member m) {
    return {.target = m, .word = Word::direction};
}
// The Field is taken by value and handed back, so wrappers nest in any order: each sets a member
// of its own and leaves the width rule as it was.
constexpr Field inKnots(Field f) {
    f.suffix = " KTS";
    return f;
}
// Number fields, which the modern profile rounds to their width.
constexpr Field decimal(Field f) {
    f.number = Number::decimal;
    return f;
}
constexpr Field degreesMinutes(Field f) {
    f.number = Number::degreesMinutes;
    return f;
}
constexpr Field angle(Field f) {
    f.number = Number::angle;
    return f;
}

// The last field is cut, not padded, because it runs to the end of the sentence: from "W*1C" it
// keeps "W", where pad(…, 1) would report a fault. With these four fields, the row's longerCounts
// (bits 2 and 3) admits six or seven fields in the modern profile, but not five.
constexpr std::array kGll{
    degreesMinutes(pad(&N::latitude, 7)),
    pad(&N::latitudeHemisphere, 1),
    degreesMinutes(pad(&N::longitude, 8)),
    cut(&N::longitudeHemisphere, 1),
};

// GLL of 2.3 and later: time and status, then the mode. The status, when it
// ends the sentence, is read without its checksum.
constexpr std::array kGllLonger{
    ignored(),
    asSent(&N::statusLetter1, Then::validityFromAV),
    ignored(),
};
// BWC, BPI, RMB and XTE of 2.3 and later end with the mode.
constexpr std::array kModeLonger{
    ignored(),
};

// The row names no last field, so all seven need a closing comma; the kilometre speed is passed
// over, and its unit letter after the seventh comma is not listed.
constexpr std::array kVtg{
    angle(pad(&N::courseTrue, 5)),
    pad(&N::courseTrueLetter, 1),
    angle(pad(&N::courseMagnetic, 5)),
    pad(&N::courseMagneticLetter, 1),
    decimal(inKnots(pad(&N::speedOverGround, 5))),
    ignored(),
    ignored(),
};

// The list stops at the course, which must be closed by a comma too, since the row names no last
// field.
constexpr std::array kRmc{
    ignored(),
    asSent(&N::statusLetter1, Then::validityFromAV),
    degreesMinutes(pad(&N::latitude, 7)),
    pad(&N::latitudeHemisphere, 1),
    degreesMinutes(pad(&N::longitude, 8)),
    pad(&N::longitudeHemisphere, 1),
    decimal(inKnots(pad(&N::speedOverGround, 5))),
    angle(pad(&N::courseTrue, 5)),
};

// Each stored field is cut, so no length here is a decoding fault, and none is marked as a number,
// so the modern profile does not round them.
constexpr std::array kRma{
    cut(&N::statusLetter1, 1, Then::validityFromA),
    cut(&N::latitude, 7),
    cut(&N::latitudeHemisphere, 1),
    cut(&N::longitude, 8),
    cut(&N::longitudeHemisphere, 1),
    ignored(),
    ignored(),
    inKnots(cut(&N::speedOverGround, 5)),
    cut(&N::courseTrue, 5),
    ignored(),
};

// BWC and BPI.
constexpr std::array kBwc{
    ignored(),
    degreesMinutes(pad(&N::waypointLatitude, 7)),
    cut(&N::waypointLatitudeHemisphere, 1),
    degreesMinutes(pad(&N::waypointLongitude, 8)),
    cut(&N::waypointLongitudeHemisphere, 1),
    angle(pad(&N::bearingTrue, 5)),
    pad(&N::bearingTrueLetter, 1),
    angle(pad(&N::bearingMagnetic, 5)),
    pad(&N::bearingMagneticLetter, 1),
    decimal(pad(&N::waypointDistance, 5)),
    unitsWord(&N::waypointDistanceUnits),
    cut(&N::waypointId, 4),
};

// RMB sends no unit for the cross-track error, hence the step that sets it to miles. The
// thirteenth field is read with its checksum, and firstCharacter takes the flag alone from a text
// such as "A*0B".
constexpr std::array kRmb{
    asSent(&N::statusLetter1, Then::validityFromAV),
    decimal(pad(&N::crossTrackError, 5, Then::crossTrackInMiles)),
    directionWord(&N::steerDirection),
    ignored(),
    cut(&N::waypointId, 4),
    degreesMinutes(pad(&N::waypointLatitude, 7)),
    cut(&N::waypointLatitudeHemisphere, 1),
    degreesMinutes(pad(&N::waypointLongitude, 8)),
    cut(&N::waypointLongitudeHemisphere, 1),
    decimal(pad(&N::waypointDistance, 5)),
    angle(pad(&N::bearingTrue, 5)),
    decimal(pad(&N::velocityMadeGood, 6)),
    firstCharacter(&N::passedFlag),
};

// APA, and APB, whose tenth field is the same but needs its closing comma.
constexpr std::array kAutopilot{
    asSent(&N::statusLetter1),
    asSent(&N::statusLetter2, Then::validityFromBothA),
    decimal(pad(&N::crossTrackError, 5)),
    directionWord(&N::steerDirection),
    unitsWord(&N::crossTrackUnits),
    asSent(&N::arrivalFlag),
    asSent(&N::passedFlag),
    angle(widthOnly(5)),
    ignored(),
    cut(&N::waypointId, 4),
};

// The unit is the last field and arrives with the checksum, so it is reduced to one character
// before the word is looked up: "N*6F" gives "N", then "NM". The whole text would not match a unit
// letter.
constexpr std::array kXte{
    asSent(&N::statusLetter1),
    asSent(&N::statusLetter2, Then::validityFromBothA),
    decimal(pad(&N::crossTrackError, 5)),
    directionWord(&N::steerDirection),
    firstCharacter(&N::crossTrackUnits, Word::units),
};

// The fifth is cut because the plain last field brings the checksum with it, which would push a
// padded one past its width.
constexpr std::array kGtd{
    pad(&N::timeDifference1, 7), pad(&N::timeDifference2, 7), pad(&N::timeDifference3, 7),
    pad(&N::timeDifference4, 7), cut(&N::timeDifference5, 7),
};

// Uses the same timeDifference members as GTD but 8 wide instead of 7, so the stored length
// depends on which sentence came last.
constexpr std::array kGlc{
    cut(&N::groupRepetitionInterval, 4),
    cut(&N::timeDifference1, 8),
    pad(&N::tdStatus1, 1),
    cut(&N::timeDifference2, 8),
    cut(&N::tdStatus2, 1),
    cut(&N::timeDifference3, 8),
    pad(&N::tdStatus3, 1),
    cut(&N::timeDifference4, 8),
    pad(&N::tdStatus4, 1),
    cut(&N::timeDifference5, 8),
    cut(&N::tdStatus5, 1),
};

// The only field is also the last: cutting to 4 drops a checksum behind a full-width value. After
// a not-last-field error it is read from the emptied text and becomes four blanks.
constexpr std::array kSgr{
    cut(&N::groupRepetitionInterval, 4),
};

// The eleventh field is ignored, so the checksum read with it needs no cutting.
constexpr std::array kLcd{
    cut(&N::groupRepetitionInterval, 4),
    cut(&N::signalToNoise1, 3),
    ignored(),
    cut(&N::signalToNoise2, 3),
    ignored(),
    cut(&N::signalToNoise3, 3),
    ignored(),
    cut(&N::signalToNoise4, 3),
    ignored(),
    cut(&N::signalToNoise5, 3),
    ignored(),
};

using L = LastField;
using R = NotLast;

// Not-last-field messages always name the LORAN form.
constexpr SentenceType kTypes[] = {
    {.name = "GLL",
     .gpsForm = true,
     .fields = kGll,
     .last = L::starCheck,
     .notLast = R::rejectAndBlank,
     .notLastMessage = "$LCGLL, NOT LAST FIELD ERROR",
     .block = 2030,
     .longer = kGllLonger,
     .longerCounts = 1 << 2 | 1 << 3},
    {.name = "VTG", .gpsForm = true, .fields = kVtg, .block = 2090},
    {.name = "BWC",
     .gpsForm = true,
     .fields = kBwc,
     .last = L::starCheck,
     .notLastMessage = "$LCBWC NOT LAST FIELD ERROR",
     .block = 2150,
     .longer = kModeLonger,
     .longerCounts = 1 << 1},
    {.name = "APA",
     .gpsForm = true,
     .fields = kAutopilot,
     .last = L::starCheck,
     .notLastMessage = "$LCAPA, NOT LAST FIELD ERROR",
     .block = 2210},
    {.name = "GTD",
     .fields = kGtd,
     .last = L::plain,
     .notLast = R::reportAndEnd,
     .notLastMessage = "$LCGTD, NOT LAST FIELD ERROR",
     .block = 2270},
    {.name = "SGR",
     .fields = kSgr,
     .last = L::plain,
     .notLast = R::rejectAndBlank,
     .notLastMessage = "$LCSGR, NOT LAST FIELD ERROR",
     .block = 2330},
    {.name = "LCD",
     .fields = kLcd,
     .last = L::plain,
     .notLast = R::reportAndEnd,
     .notLastMessage = "$LCLCD NOT LAST FIELD ERROR",
     .block = 2390},
    {.name = "RMB",
     .gpsForm = true,
     .fields = kRmb,
     .last = L::plain,
     .notLastMessage = "$LCRMB NOT LAST FIELD ERROR",
     .block = 2450,
     .longer = kModeLonger,
     .longerCounts = 1 << 1},
    {.name = "XTE",
     .gpsForm = true,
     .fields = kXte,
     .last = L::plain,
     .notLastMessage = "$LCXTE, NOT LAST FIELD ERROR",
     .block = 2510,
     .longer = kModeLonger,
     .longerCounts = 1 << 1},
    {.name = "RMC", .gpsForm = true, .fields = kRmc, .block = 2570},
    {.name = "APB", .gpsForm = true, .fields = kAutopilot, .block = 2630},
    {.name = "BPI",
     .gpsForm = true,
     .fields = kBwc,
     .last = L::starCheck,
     .notLastMessage = "$LCBWC NOT LAST FIELD ERROR",
     .block = 2690,
     .longer = kModeLonger,
     .longerCounts = 1 << 1},
    {.name = "GLC",
     .fields = kGlc,
     .last = L::starCheck,
     .notLastMessage = "$LCGLC NOT LAST FIELD ERROR",
     .block = 2750},
    {.name = "RMA", .fields = kRma, .block = 2800},
};

// The three letters as one number.
constexpr std::uint32_t key(std::string_view letters) {
    // Expects at least three characters. Going through uint8_t keeps a character above 127 from
    // being sign-extended over its neighbours. "GLL" gives 0x474C4C; the top byte stays zero,
    // which keeps every key apart from kEmpty.
    return std::uint32_t(std::uint8_t(letters[0])) << 16 |
           std::uint32_t(std::uint8_t(letters[1])) << 8 | std::uint8_t(letters[2]);
}

// The rows are found through a small perfect index, built here from their
// names: one multiply takes every name to a slot of its own, so any lookup
// is a multiply, a load and one comparison.
constexpr int kSlotBits = 5;
constexpr std::uint32_t kEmpty = ~0u;  // no three letters give this

// An unused slot keeps kEmpty, so its row 0 is never taken for a match.
struct Slot {
    std::uint32_t letters = kEmpty;
    std::uint8_t row = 0;
};
using SlotIndex = std::array<Slot, 1 << kSlotBits>;

// Takes the top five bits of the product, which wraps at 32 bits, so the result is 0 to 31 and
// within SlotIndex for any letters, known or not.
constexpr std::size_t slotOf(std::uint32_t letters, std::uint32_t multiplier) {
    return (letters * multiplier) >> (32 - kSlotBits);
}

// None when two names share a slot.
constexpr std::optional<SlotIndex> indexWith(std::uint32_t multiplier) {
    SlotIndex slots{};
    for (std::size_t row = 0; row < std::size(kTypes); ++row) {
        const std::uint32_t letters = key(kTypes[row].name);
        Slot& slot = slots[slotOf(letters, multiplier)];
        // Two rows in one slot would hide one of them, so this multiplier is given up and the next
        // is tried.
        if (slot.letters != kEmpty) return std::nullopt;
        slot = {letters, std::uint8_t(row)};
    }
    return slots;
}

// Returns the first multiplier that gives every row a slot of its own, or 0 when none is found.
constexpr std::uint32_t findMultiplier() {
    // Starting odd and stepping by 2 keeps m odd, so different letters always give different
    // products and 0 is never a candidate. The limit on tries keeps the search finite for the
    // compiler.
    for (std::uint32_t m = 0x9E3779B1u, tries = 0; tries < 10000; m += 2, ++tries)
        if (indexWith(m)) return m;
    return 0;
}

constexpr std::uint32_t kMultiplier = findMultiplier();
// Comes before the index is built, so that a failed search stops the build with this message.
static_assert(kMultiplier != 0, "a name twice, or too many names for kSlotBits");
constexpr SlotIndex kSlots = *indexWith(kMultiplier);

const SentenceType* typeWithLetters(std::string_view letters) {
    const std::uint32_t wanted = key(letters);
    const Slot& slot = kSlots[slotOf(wanted, kMultiplier)];
    // Unknown letters land in some slot as well, so the stored letters must be compared before the
    // row is used.
    return slot.letters == wanted ? &kTypes[slot.row] : nullptr;
}

}  // namespace

// Without the LORAN source, rows lacking gpsForm are treated as unknown: "GTD" gives null there
// and its row otherwise. The pointer leads into the constant table, so it stays valid and is not
// to be freed.
const SentenceType* findSentenceType(std::string_view letters, bool loranSource) {
    const SentenceType* type = typeWithLetters(letters);
    return type != nullptr && (loranSource || type->gpsForm) ? type : nullptr;
}

}  // namespace orvek::decode
