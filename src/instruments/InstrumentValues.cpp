/*
 * Settles which reading stands for a quantity that more than one sentence can give: the preferred
 * source while fresh, else the fallback while that is fresh, else nothing. Two tables turn numbers
 * into words for the screen.
 */
#include "instruments/InstrumentValues.h"

#include <cmath>

namespace orvek {

std::optional<double> shownHeadingTrue(const Instruments& in, double now) {
    if (const auto heading = freshValue(in.headingTrue, now)) return heading;
    const auto magnetic = freshValue(in.headingMagnetic, now);
    const auto variation = freshValue(in.magneticVariation, now);
    if (!magnetic || !variation) return std::nullopt;
    // A westerly variation is stored negative, so 360 is added before the remainder: 5 magnetic
    // with -10 gives 355, not -5.
    const double degrees = std::fmod(*magnetic + *variation + 360.0, 360.0);
    return degrees;
}

std::optional<double> shownSatellitesInUse(const Instruments& in, double now) {
    if (const auto count = freshValue(in.satellitesInUse, now)) return count;
    return freshValue(in.gsaSatellitesInUse, now);
}

std::optional<double> shownHdop(const Instruments& in, double now) {
    if (const auto hdop = freshValue(in.hdop, now)) return hdop;
    return freshValue(in.gsaHdop, now);
}

// The pointer leads into the caller's record, so it follows later changes there and must not
// outlive it.
const UtcReading* shownUtc(const Instruments& in, double now) {
    if (fresh(in.zdaTime.heardAt, now)) return &in.zdaTime;
    if (fresh(in.rmcTime.heardAt, now)) return &in.rmcTime;
    return nullptr;
}

std::string_view fixQualityWord(int quality) {
    static constexpr std::string_view kWords[] = {
        "NO FIX", "GPS", "DGPS", "PPS", "RTK", "FLOAT RTK", "ESTIMATED", "MANUAL", "SIMULATION",
    };
    if (quality < 0 || quality >= static_cast<int>(std::size(kWords))) return "";
    return kWords[quality];
}

std::string_view instrumentSentenceName(InstrumentSentence sentence) {
    static constexpr std::string_view kNames[kInstrumentSentenceCount] = {
        "DBT", "DPT", "VHW", "HDM", "HDG", "HDT", "MWV",
        "MWD", "MTW", "VLW", "ZDA", "GGA", "GNS", "GSA",
    };
    // The enumerator's value is the index, unchecked: the names must stay in the enum's order.
    return kNames[static_cast<int>(sentence)];
}

}  // namespace orvek
