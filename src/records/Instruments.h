#pragma once
// What the boat's instruments and the receiver's fix sentences last said,
// as numbers in one unit each, with the moment (on the program's clock) each
// was heard. Kept apart from the navigation data record, whose fields and
// widths are the receiver's text.
#include <cstdint>

namespace orvek {

// The sentence types the instruments screen reads, in the order it names
// those it has not heard.
enum class InstrumentSentence : std::uint8_t {
    dbt,
    dpt,
    vhw,
    hdm,
    hdg,
    hdt,
    mwv,
    mwd,
    mtw,
    vlw,
    zda,
    gga,
    gns,
    gsa,
};
inline constexpr int kInstrumentSentenceCount = 14;

// One reported value and when it was heard; never heard at first.
struct Reading {
    static constexpr double kNever = -1e300;
    double value = 0;
    double heardAt = kNever;
};

// A date and a time of day in UTC.
struct UtcReading {
    int year = 0;  // 0: no date in the sentence
    int month = 0;
    int day = 0;
    double secondsOfDay = 0;
    double heardAt = Reading::kNever;
};

struct Instruments {
    // Depth in metres.
    Reading depthBelowTransducer;
    Reading depthBelowSurface;
    Reading depthBelowKeel;
    // Speed through the water in knots.
    Reading waterSpeed;
    // Headings in degrees: magnetic from HDM or HDG (sensor plus deviation),
    // true from HDT; HDG's variation, east positive, turns magnetic into true.
    Reading headingMagnetic;
    Reading headingTrue;
    Reading magneticVariation;
    // Wind relative to the bow (degrees, knots), apparent and true.
    Reading apparentWindAngle;
    Reading apparentWindSpeed;
    Reading trueWindAngle;
    Reading trueWindSpeed;
    // True wind from north (degrees true, knots).
    Reading trueWindDirection;
    Reading trueWindDirectionSpeed;
    // Water temperature in degrees Celsius.
    Reading waterTemperature;
    // Distances through the water in nautical miles.
    Reading tripDistance;
    Reading totalDistance;
    // UTC from ZDA, and from RMC for when there is no ZDA.
    UtcReading zdaTime;
    UtcReading rmcTime;
    // GGA's fix quality number.
    Reading fixQuality;
    // Satellites in use and HDOP: from GGA or GNS, and from GSA.
    Reading satellitesInUse;
    Reading hdop;
    Reading gsaSatellitesInUse;
    Reading gsaHdop;

    // One bit per InstrumentSentence heard since NAV mode began.
    std::uint32_t heard = 0;
    // Goes up with every sentence stored, so that a screen redraws only
    // after a change.
    std::uint64_t version = 0;
};

}  // namespace orvek
