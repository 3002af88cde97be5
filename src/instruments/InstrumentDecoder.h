#pragma once
// The instrument and fix sentences of NMEA 0183 (DBT, DPT, VHW, HDM, HDG,
// HDT, MWV, MWD, MTW, VLW, ZDA, RMC's time, GGA, GNS, GSA) from any talker
// into the instruments record. A sentence with a wrong checksum is not read;
// an empty or unreadable field leaves its value as it was.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "records/Instruments.h"

namespace orvek {

// The number of an NMEA field: an optional sign, digits and one point, read
// without the C library (whose decimal point is the locale's); nothing for
// an empty field or anything else.
std::optional<double> nmeaNumber(std::string_view field);

// The sentence's checksum holds: the exclusive-or of the characters between
// "$" (or "!") and "*" equals the two hexadecimal digits after "*". A
// sentence without "*" has nothing to check and holds.
bool nmeaChecksumHolds(std::string_view sentence);

class InstrumentDecoder {
  public:
    explicit InstrumentDecoder(Instruments& instruments) : instruments_(instruments) {}

    // Reads the line when it is one of the sentences above, as heard at
    // `now` (seconds on the program's clock). Any other line is left alone.
    void decodeInstrumentSentence(std::string_view line, double now);

    // Forgets every value and what was heard (NAV mode begins).
    void clearInstruments() { instruments_ = Instruments{}; }

  private:
    struct SentenceRow {
        std::string_view type;
        std::optional<InstrumentSentence> named;  // RMC is read only for its time
        void (InstrumentDecoder::*read)();
    };
    static const SentenceRow* rowOf(std::string_view type);

    static constexpr std::size_t kMaxFields = 20;
    // Splits the sentence's fields after its address; false when it has more
    // than kMaxFields.
    bool splitFields(std::string_view body);
    std::string_view field(std::size_t i) const {
        return i < count_ ? fields_[i] : std::string_view();
    }
    std::optional<double> number(std::size_t i) const { return nmeaNumber(field(i)); }
    void store(Reading& reading, std::optional<double> value);
    void storeUtc(UtcReading& reading, std::string_view time, int year, int month, int day);

    void depthBelowTransducer();
    void depth();
    void waterSpeed();
    void headingMagnetic();
    void headingSensor();
    void headingTrue();
    void windSpeedAndAngle();
    void windDirection();
    void waterTemperature();
    void distance();
    void zdaTime();
    void rmcTime();
    void fixData();
    void satelliteUse();
    void activeSatellites();

    Instruments& instruments_;
    // Views into the line being read.
    std::array<std::string_view, kMaxFields> fields_{};
    std::size_t count_ = 0;
    double now_ = 0;
};

}  // namespace orvek
