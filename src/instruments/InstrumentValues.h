#pragma once
// The instruments' values as the screen shows them: only while fresh, and
// chosen among the sentences that give the same quantity.
#include <optional>
#include <string_view>

#include "records/Instruments.h"

namespace orvek {

// A value heard longer ago than this on the program's clock is not shown.
inline constexpr double kInstrumentFreshSeconds = 10;

inline bool fresh(double heardAt, double now) {
    return now - heardAt <= kInstrumentFreshSeconds;
}

// The reading's value while fresh.
inline std::optional<double> freshValue(const Reading& reading, double now) {
    if (!fresh(reading.heardAt, now)) return std::nullopt;
    return reading.value;
}

// HDT while fresh, else the magnetic heading plus HDG's variation.
std::optional<double> shownHeadingTrue(const Instruments& in, double now);
// GGA's or GNS's while fresh, else GSA's.
std::optional<double> shownSatellitesInUse(const Instruments& in, double now);
std::optional<double> shownHdop(const Instruments& in, double now);
// ZDA's while fresh, else RMC's; nothing when neither is.
const UtcReading* shownUtc(const Instruments& in, double now);

// The word of a GGA fix quality number ("" for one it does not know).
std::string_view fixQualityWord(int quality);

// The sentence type's name ("DBT" ...).
std::string_view instrumentSentenceName(InstrumentSentence sentence);

inline bool heard(const Instruments& in, InstrumentSentence sentence) {
    return (in.heard >> static_cast<unsigned>(sentence)) & 1u;
}

}  // namespace orvek
