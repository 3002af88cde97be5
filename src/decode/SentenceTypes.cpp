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
    return {.target = m, .then = then};
}
// Longer than the width: decoding fault, the whole text kept.
constexpr Field pad(Member m, std::uint8_t w, Then then = Then::nothing) {
    return {.target = m, .longest = w, .paddedTo = w, .then = then};
}
constexpr Field cut(Member m, std::uint8_t w, Then then = Then::nothing) {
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
constexpr Field inKnots(Field f) {
    f.suffix = " KTS";
    return f;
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
    inKnots(pad(&N::speedOverGround, 5)),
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
    inKnots(pad(&N::speedOverGround, 5)),
    pad(&N::courseTrue, 5),
};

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
    pad(&N::crossTrackError, 5, Then::crossTrackInMiles),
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

// Not-last-field messages always name the LORAN form.
constexpr SentenceType kGllType{
    true, kGll, L::starCheck, R::rejectAndBlank, "$LCGLL, NOT LAST FIELD ERROR", 2030};
constexpr SentenceType kVtgType{true, kVtg, L::none, R::rejectAndEnd, {}, 2090};
constexpr SentenceType kBwcType{
    true, kBwc, L::starCheck, R::rejectAndEnd, "$LCBWC NOT LAST FIELD ERROR", 2150};
constexpr SentenceType kApaType{
    true, kAutopilot, L::starCheck, R::rejectAndEnd, "$LCAPA, NOT LAST FIELD ERROR", 2210};
constexpr SentenceType kGtdType{
    false, kGtd, L::plain, R::reportAndEnd, "$LCGTD, NOT LAST FIELD ERROR", 2270};
constexpr SentenceType kSgrType{
    false, kSgr, L::plain, R::rejectAndBlank, "$LCSGR, NOT LAST FIELD ERROR", 2330};
constexpr SentenceType kLcdType{
    false, kLcd, L::plain, R::reportAndEnd, "$LCLCD NOT LAST FIELD ERROR", 2390};
constexpr SentenceType kRmbType{
    true, kRmb, L::plain, R::rejectAndEnd, "$LCRMB NOT LAST FIELD ERROR", 2450};
constexpr SentenceType kXteType{
    true, kXte, L::plain, R::rejectAndEnd, "$LCXTE, NOT LAST FIELD ERROR", 2510};
constexpr SentenceType kRmcType{true, kRmc, L::none, R::rejectAndEnd, {}, 2570};
constexpr SentenceType kApbType{true, kAutopilot, L::none, R::rejectAndEnd, {}, 2630};
constexpr SentenceType kBpiType{
    true, kBwc, L::starCheck, R::rejectAndEnd, "$LCBWC NOT LAST FIELD ERROR", 2690};
constexpr SentenceType kGlcType{
    false, kGlc, L::starCheck, R::rejectAndEnd, "$LCGLC NOT LAST FIELD ERROR", 2750};
constexpr SentenceType kRmaType{false, kRma, L::none, R::rejectAndEnd, {}, 2800};

// The three letters as one number, for a switch.
constexpr std::uint32_t key(std::string_view letters) {
    return std::uint32_t(std::uint8_t(letters[0])) << 16 |
           std::uint32_t(std::uint8_t(letters[1])) << 8 | std::uint8_t(letters[2]);
}

const SentenceType* typeWithLetters(std::string_view letters) {
    switch (key(letters)) {
        case key("GLL"):
            return &kGllType;
        case key("VTG"):
            return &kVtgType;
        case key("BWC"):
            return &kBwcType;
        case key("APA"):
            return &kApaType;
        case key("GTD"):
            return &kGtdType;
        case key("SGR"):
            return &kSgrType;
        case key("LCD"):
            return &kLcdType;
        case key("RMB"):
            return &kRmbType;
        case key("XTE"):
            return &kXteType;
        case key("RMC"):
            return &kRmcType;
        case key("APB"):
            return &kApbType;
        case key("BPI"):
            return &kBpiType;
        case key("GLC"):
            return &kGlcType;
        case key("RMA"):
            return &kRmaType;
        default:
            return nullptr;
    }
}

}  // namespace

const SentenceType* findSentenceType(std::string_view letters, bool loranSource) {
    const SentenceType* type = typeWithLetters(letters);
    return type != nullptr && (loranSource || type->gpsForm) ? type : nullptr;
}

}  // namespace orvek::decode
