#include "decode/SentenceTypes.h"

#include <array>

namespace orvek::decode {

namespace {

using N = NavData;
using Member = std::string N::*;

constexpr Field ignored() {
    return {};
}
constexpr Field asSent(Member m, Then then = Then::nothing) {
    return {m, Rule::asSent, 0, Word::none, then};
}
constexpr Field pad(Member m, int w, Word word = Word::none, Then then = Then::nothing) {
    return {m, Rule::pad, std::uint8_t(w), word, then};
}
constexpr Field cut(Member m, int w, Word word = Word::none, Then then = Then::nothing) {
    return {m, Rule::cut, std::uint8_t(w), word, then};
}
constexpr Field firstCharacter(Member m, Word word = Word::none) {
    return {m, Rule::firstCharacter, 0, word, Then::nothing};
}
constexpr Field widthOnly(int w) {
    return {nullptr, Rule::widthOnly, std::uint8_t(w)};
}
constexpr Field unitsWord(Member m) {
    return {m, Rule::asSent, 0, Word::units};
}
constexpr Field directionWord(Member m) {
    return {m, Rule::asSent, 0, Word::direction};
}

constexpr std::array kGll{
    pad(&N::latitude, 7),
    pad(&N::latitudeHemisphere, 1),
    pad(&N::longitude, 8),
    cut(&N::longitudeHemisphere, 1),
};

constexpr std::array kVtg{
    pad(&N::courseTrue, 5),
    pad(&N::courseTrueLetter, 1),
    pad(&N::courseMagnetic, 5),
    pad(&N::courseMagneticLetter, 1),
    pad(&N::speedOverGround, 5, Word::knots),
    ignored(),
    ignored(),
};

constexpr std::array kRmc{
    ignored(),
    asSent(&N::statusLetter1, Then::validityFromAV),
    pad(&N::latitude, 7),
    pad(&N::latitudeHemisphere, 1),
    pad(&N::longitude, 8),
    pad(&N::longitudeHemisphere, 1),
    pad(&N::speedOverGround, 5, Word::knots),
    pad(&N::courseTrue, 5),
};

constexpr std::array kRma{
    cut(&N::statusLetter1, 1, Word::none, Then::validityFromA),
    cut(&N::latitude, 7),
    cut(&N::latitudeHemisphere, 1),
    cut(&N::longitude, 8),
    cut(&N::longitudeHemisphere, 1),
    ignored(),
    ignored(),
    cut(&N::speedOverGround, 5, Word::knots),
    cut(&N::courseTrue, 5),
    ignored(),
};

// BWC and BPI.
constexpr std::array kBwc{
    ignored(),
    pad(&N::waypointLatitude, 7),
    cut(&N::waypointLatitudeHemisphere, 1),
    pad(&N::waypointLongitude, 8),
    cut(&N::waypointLongitudeHemisphere, 1),
    pad(&N::bearingTrue, 5),
    pad(&N::bearingTrueLetter, 1),
    pad(&N::bearingMagnetic, 5),
    pad(&N::bearingMagneticLetter, 1),
    pad(&N::waypointDistance, 5),
    unitsWord(&N::waypointDistanceUnits),
    cut(&N::waypointId, 4),
};

constexpr std::array kRmb{
    asSent(&N::statusLetter1, Then::validityFromAV),
    pad(&N::crossTrackError, 5, Word::none, Then::crossTrackInMiles),
    directionWord(&N::steerDirection),
    ignored(),
    cut(&N::waypointId, 4),
    pad(&N::waypointLatitude, 7),
    cut(&N::waypointLatitudeHemisphere, 1),
    pad(&N::waypointLongitude, 8),
    cut(&N::waypointLongitudeHemisphere, 1),
    pad(&N::waypointDistance, 5),
    pad(&N::bearingTrue, 5),
    pad(&N::velocityMadeGood, 6),
    firstCharacter(&N::passedFlag),
};

// APA, and APB, whose tenth field is the same but needs its closing comma.
constexpr std::array kAutopilot{
    asSent(&N::statusLetter1),
    asSent(&N::statusLetter2, Then::validityFromBothA),
    pad(&N::crossTrackError, 5),
    directionWord(&N::steerDirection),
    unitsWord(&N::crossTrackUnits),
    asSent(&N::arrivalFlag),
    asSent(&N::passedFlag),
    widthOnly(5),
    ignored(),
    cut(&N::waypointId, 4),
};

constexpr std::array kXte{
    asSent(&N::statusLetter1),
    asSent(&N::statusLetter2, Then::validityFromBothA),
    pad(&N::crossTrackError, 5),
    directionWord(&N::steerDirection),
    firstCharacter(&N::crossTrackUnits, Word::units),
};

constexpr std::array kGtd{
    pad(&N::timeDifference1, 7), pad(&N::timeDifference2, 7), pad(&N::timeDifference3, 7),
    pad(&N::timeDifference4, 7), cut(&N::timeDifference5, 7),
};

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

constexpr std::array kSgr{
    cut(&N::groupRepetitionInterval, 4),
};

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

// Not-last-field messages always name the LORAN form. The names differ, so
// the order of the search cannot change which type is found; the most common
// sentences come first.
constexpr std::array<SentenceType, 14> kTypes{{
    {"RMC", true, kRmc, L::none, R::rejectAndEnd, {}, 2570},
    {"GLL", true, kGll, L::starCheck, R::rejectAndBlank, "$LCGLL, NOT LAST FIELD ERROR", 2030},
    {"VTG", true, kVtg, L::none, R::rejectAndEnd, {}, 2090},
    {"BWC", true, kBwc, L::starCheck, R::rejectAndEnd, "$LCBWC NOT LAST FIELD ERROR", 2150},
    {"APA", true, kAutopilot, L::starCheck, R::rejectAndEnd, "$LCAPA, NOT LAST FIELD ERROR", 2210},
    {"GTD", false, kGtd, L::plain, R::reportAndEnd, "$LCGTD, NOT LAST FIELD ERROR", 2270},
    {"SGR", false, kSgr, L::plain, R::rejectAndBlank, "$LCSGR, NOT LAST FIELD ERROR", 2330},
    {"LCD", false, kLcd, L::plain, R::reportAndEnd, "$LCLCD NOT LAST FIELD ERROR", 2390},
    {"RMB", true, kRmb, L::plain, R::rejectAndEnd, "$LCRMB NOT LAST FIELD ERROR", 2450},
    {"XTE", true, kXte, L::plain, R::rejectAndEnd, "$LCXTE, NOT LAST FIELD ERROR", 2510},
    {"APB", true, kAutopilot, L::none, R::rejectAndEnd, {}, 2630},
    {"BPI", true, kBwc, L::starCheck, R::rejectAndEnd, "$LCBWC NOT LAST FIELD ERROR", 2690},
    {"GLC", false, kGlc, L::starCheck, R::rejectAndEnd, "$LCGLC NOT LAST FIELD ERROR", 2750},
    {"RMA", false, kRma, L::none, R::rejectAndEnd, {}, 2800},
}};

constexpr std::uint32_t key(std::string_view letters) {
    return std::uint32_t(std::uint8_t(letters[0])) << 16 |
           std::uint32_t(std::uint8_t(letters[1])) << 8 | std::uint8_t(letters[2]);
}

// The types' letters as one number each, for the lookup that runs for every
// sentence received.
constexpr auto kKeys = [] {
    std::array<std::uint32_t, kTypes.size()> keys{};
    for (std::size_t i = 0; i < kTypes.size(); ++i) keys[i] = key(kTypes[i].type);
    return keys;
}();

}  // namespace

const SentenceType* findSentenceType(std::string_view type, bool loranSource) {
    const std::uint32_t wanted = key(type);
    for (std::size_t i = 0; i < kTypes.size(); ++i)
        if (kKeys[i] == wanted) return loranSource || kTypes[i].gpsForm ? &kTypes[i] : nullptr;
    return nullptr;
}

}  // namespace orvek::decode
