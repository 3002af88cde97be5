#include "instruments/InstrumentDecoder.h"

#include <cmath>
#include <cstdint>

#include "common/CommaRecord.h"
#include "common/NmeaChecksum.h"

namespace orvek {

namespace {

constexpr double kMetresPerFoot = 0.3048;
constexpr double kMetresPerFathom = 1.8288;
constexpr double kMetresPerNauticalMile = 1852;
constexpr double kKnotsPerKmh = 1000 / kMetresPerNauticalMile;
constexpr double kKnotsPerMetreSecond = 3600 / kMetresPerNauticalMile;
constexpr double kKnotsPerMph = 1609.344 / kMetresPerNauticalMile;

// A sentence longer than NMEA 0183 allows (82 characters) by far is noise.
constexpr std::size_t kLongestSentence = 200;

constexpr double kPowersOfTen[] = {1,    1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                   1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
constexpr int kMostDigits = 18;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The digits as a whole number; nothing unless all are digits.
std::optional<int> wholeNumber(std::string_view digits) {
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    int value = 0;
    for (const char c : digits) {
        if (!isDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// "hhmmss" with any fraction of a second, as seconds of the day.
std::optional<double> timeOfDay(std::string_view text) {
    if (text.size() < 6) return std::nullopt;
    const auto hours = wholeNumber(text.substr(0, 2));
    const auto minutes = wholeNumber(text.substr(2, 2));
    const auto seconds = nmeaNumber(text.substr(4));
    if (!hours || !minutes || !seconds || !isDigit(text[4]) || !isDigit(text[5])) return {};
    // A leap second reads as 60.
    if (*hours > 23 || *minutes > 59 || *seconds >= 61) return std::nullopt;
    return *hours * 3600.0 + *minutes * 60.0 + *seconds;
}

double eastPositive(double value, std::string_view side) {
    return side == "W" ? -value : value;
}

// Degrees within [0, 360).
double compass(double degrees) {
    const double d = std::fmod(degrees, 360.0);
    return d < 0 ? d + 360 : d;
}

std::optional<double> knots(std::optional<double> speed, std::string_view unit) {
    if (!speed) return std::nullopt;
    if (unit == "N") return *speed;
    if (unit == "K") return *speed * kKnotsPerKmh;
    if (unit == "M") return *speed * kKnotsPerMetreSecond;
    if (unit == "S") return *speed * kKnotsPerMph;
    return std::nullopt;
}

std::optional<double> bearing(std::optional<double> degrees) {
    if (!degrees) return std::nullopt;
    return compass(*degrees);
}

template <class T>
std::optional<double> scaled(std::optional<T> value, double factor) {
    if (!value) return std::nullopt;
    return *value * factor;
}

}  // namespace

std::optional<double> nmeaNumber(std::string_view field) {
    std::size_t i = 0;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    std::uint64_t mantissa = 0;
    int digits = 0;
    int fraction = 0;
    bool point = false;
    for (; i < field.size(); ++i) {
        const char c = field[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (!isDigit(c)) return std::nullopt;
        // Digits beyond what a double holds change nothing; leading zeros
        // take no place.
        if (mantissa == 0 && c == '0' && !point) continue;
        if (digits == kMostDigits) {
            if (!point) return std::nullopt;  // too large to be a reading
            continue;
        }
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
        ++digits;
        if (point) ++fraction;
    }
    // At least one digit: count the zeros skipped too.
    bool anyDigit = false;
    for (const char c : field) anyDigit = anyDigit || isDigit(c);
    if (!anyDigit) return std::nullopt;
    const double value = static_cast<double>(mantissa) / kPowersOfTen[fraction];
    return negative ? -value : value;
}

bool nmeaChecksumHolds(std::string_view sentence) {
    const std::size_t start = sentence.find_first_of("$!");
    const std::size_t star = sentence.find('*', start == std::string_view::npos ? 0 : start + 1);
    if (star == std::string_view::npos) return true;
    const auto given = hexByte(sentence.substr(star + 1, 2));
    const std::size_t first = start == std::string_view::npos ? 0 : start + 1;
    return given && *given == xorOf(sentence.substr(first, star - first));
}

const InstrumentDecoder::SentenceRow* InstrumentDecoder::rowOf(std::string_view type) {
    static constexpr SentenceRow kSentences[] = {
        {"DBT", InstrumentSentence::dbt, &InstrumentDecoder::depthBelowTransducer},
        {"DPT", InstrumentSentence::dpt, &InstrumentDecoder::depth},
        {"VHW", InstrumentSentence::vhw, &InstrumentDecoder::waterSpeed},
        {"HDM", InstrumentSentence::hdm, &InstrumentDecoder::headingMagnetic},
        {"HDG", InstrumentSentence::hdg, &InstrumentDecoder::headingSensor},
        {"HDT", InstrumentSentence::hdt, &InstrumentDecoder::headingTrue},
        {"MWV", InstrumentSentence::mwv, &InstrumentDecoder::windSpeedAndAngle},
        {"MWD", InstrumentSentence::mwd, &InstrumentDecoder::windDirection},
        {"MTW", InstrumentSentence::mtw, &InstrumentDecoder::waterTemperature},
        {"VLW", InstrumentSentence::vlw, &InstrumentDecoder::distance},
        {"ZDA", InstrumentSentence::zda, &InstrumentDecoder::zdaTime},
        {"RMC", std::nullopt, &InstrumentDecoder::rmcTime},
        {"GGA", InstrumentSentence::gga, &InstrumentDecoder::fixData},
        {"GNS", InstrumentSentence::gns, &InstrumentDecoder::satelliteUse},
        {"GSA", InstrumentSentence::gsa, &InstrumentDecoder::activeSatellites},
    };
    for (const SentenceRow& row : kSentences)
        if (row.type == type) return &row;
    return nullptr;
}

void InstrumentDecoder::decodeInstrumentSentence(std::string_view line, double now) {
    // Lines of a capture may begin with the line feed of the one before.
    std::size_t start = 0;
    while (start < line.size() &&
           (line[start] == '\n' || line[start] == '\r' || line[start] == ' '))
        ++start;
    // "$", a talker of two characters and the type: the type is all that
    // is looked at before anything else, since most lines are none of these.
    if (line.size() < start + 7 || line[start] != '$' || line[start + 6] != ',') return;
    const std::string_view type = line.substr(start + 3, 3);
    const SentenceRow* row = rowOf(type);
    if (!row || line[start + 1] == 'P') return;  // proprietary sentences are the maker's own
    line.remove_prefix(start);
    if (line.size() > kLongestSentence || !nmeaChecksumHolds(line)) return;
    const std::size_t star = line.find('*');
    if (!splitFields(line.substr(7, star == std::string_view::npos ? line.npos : star - 7))) return;
    now_ = now;
    if (row->named) instruments_.heard |= 1u << static_cast<unsigned>(*row->named);
    (this->*row->read)();
}

bool InstrumentDecoder::splitFields(std::string_view body) {
    count_ = 0;
    CommaRecordReader reader(body);
    // The reader drops an empty last field; a missing field reads as empty.
    while (const std::optional<std::string_view> item = reader.nextView()) {
        if (count_ == kMaxFields) return false;
        fields_[count_++] = *item;
    }
    return true;
}

void InstrumentDecoder::store(Reading& reading, std::optional<double> value) {
    if (!value || !std::isfinite(*value)) return;
    reading.value = *value;
    reading.heardAt = now_;
    ++instruments_.version;
}

void InstrumentDecoder::storeUtc(UtcReading& reading, std::string_view time, int year, int month,
                                 int day) {
    const std::optional<double> seconds = timeOfDay(time);
    if (!seconds) return;
    if (year != 0 && (month < 1 || month > 12 || day < 1 || day > 31)) year = month = day = 0;
    reading = {year, month, day, *seconds, now_};
    ++instruments_.version;
}

// DBT: depth below the transducer in feet, metres and fathoms.
void InstrumentDecoder::depthBelowTransducer() {
    std::optional<double> metres = number(2);
    if (!metres) metres = scaled(number(0), kMetresPerFoot);
    if (!metres) metres = scaled(number(4), kMetresPerFathom);
    store(instruments_.depthBelowTransducer, metres);
}

// DPT: depth below the transducer and the transducer's offset, in metres:
// a positive offset is to the water line, a negative one to the keel.
void InstrumentDecoder::depth() {
    const std::optional<double> metres = number(0);
    store(instruments_.depthBelowTransducer, metres);
    const std::optional<double> offset = number(1);
    if (!metres || !offset) return;
    if (*offset > 0) store(instruments_.depthBelowSurface, *metres + *offset);
    if (*offset < 0) store(instruments_.depthBelowKeel, *metres + *offset);
}

// VHW: headings and the speed through the water in knots and km/h.
void InstrumentDecoder::waterSpeed() {
    std::optional<double> speed = number(4);
    if (!speed) speed = scaled(number(6), kKnotsPerKmh);
    store(instruments_.waterSpeed, speed);
}

// HDM: magnetic heading.
void InstrumentDecoder::headingMagnetic() {
    store(instruments_.headingMagnetic, bearing(number(0)));
}

// HDG: the sensor's heading, its deviation and the variation, east or west;
// a sensor without a deviation reads magnetic.
void InstrumentDecoder::headingSensor() {
    const std::optional<double> sensor = number(0);
    const double deviation = eastPositive(number(1).value_or(0), field(2));
    if (sensor) store(instruments_.headingMagnetic, compass(*sensor + deviation));
    if (const std::optional<double> variation = number(3))
        store(instruments_.magneticVariation, eastPositive(*variation, field(4)));
}

// HDT: true heading.
void InstrumentDecoder::headingTrue() {
    store(instruments_.headingTrue, bearing(number(0)));
}

// MWV: wind angle relative to the bow, R(elative, apparent) or T(rue), its
// speed and unit, and a status that is V when the values are not to be used.
void InstrumentDecoder::windSpeedAndAngle() {
    if (field(4) == "V") return;
    const bool apparent = field(1) == "R";
    if (!apparent && field(1) != "T") return;
    const std::optional<double> angle = bearing(number(0));
    const std::optional<double> speed = knots(number(2), field(3));
    store(apparent ? instruments_.apparentWindAngle : instruments_.trueWindAngle, angle);
    store(apparent ? instruments_.apparentWindSpeed : instruments_.trueWindSpeed, speed);
}

// MWD: the true wind's direction from north (true, magnetic) and its speed
// in knots and m/s.
void InstrumentDecoder::windDirection() {
    store(instruments_.trueWindDirection, bearing(number(0)));
    std::optional<double> speed = number(4);
    if (!speed) speed = scaled(number(6), kKnotsPerMetreSecond);
    store(instruments_.trueWindDirectionSpeed, speed);
}

// MTW: water temperature, in degrees Celsius (C).
void InstrumentDecoder::waterTemperature() {
    std::optional<double> celsius = number(0);
    if (celsius && field(1) == "F") celsius = (*celsius - 32) * 5 / 9;
    if (field(1) != "C" && field(1) != "F" && !field(1).empty()) return;
    store(instruments_.waterTemperature, celsius);
}

// VLW: total and trip distance through the water, nautical miles.
void InstrumentDecoder::distance() {
    store(instruments_.totalDistance, number(0));
    store(instruments_.tripDistance, number(2));
}

// ZDA: UTC time, day, month, four-digit year, and the local zone. Some
// plotters send the year with two digits, read as RMC's.
void InstrumentDecoder::zdaTime() {
    const auto day = wholeNumber(field(1));
    const auto month = wholeNumber(field(2));
    std::optional<int> year;
    if (field(3).size() == 4) year = wholeNumber(field(3));
    if (field(3).size() == 2)
        if (const auto yy = wholeNumber(field(3))) year = *yy < 80 ? 2000 + *yy : 1900 + *yy;
    if (day && month && year)
        storeUtc(instruments_.zdaTime, field(0), *year, *month, *day);
    else
        storeUtc(instruments_.zdaTime, field(0), 0, 0, 0);
}

// RMC: UTC time in its first field, the date as ddmmyy in its ninth.
void InstrumentDecoder::rmcTime() {
    const std::string_view date = field(8);
    const auto day = date.size() == 6 ? wholeNumber(date.substr(0, 2)) : std::nullopt;
    const auto month = date.size() == 6 ? wholeNumber(date.substr(2, 2)) : std::nullopt;
    const auto year = date.size() == 6 ? wholeNumber(date.substr(4, 2)) : std::nullopt;
    if (day && month && year)
        storeUtc(instruments_.rmcTime, field(0), *year < 80 ? 2000 + *year : 1900 + *year, *month,
                 *day);
    else
        storeUtc(instruments_.rmcTime, field(0), 0, 0, 0);
}

// GGA: time, position, fix quality, satellites in use, HDOP, ...
void InstrumentDecoder::fixData() {
    store(instruments_.fixQuality, scaled(wholeNumber(field(5)), 1.0));
    store(instruments_.satellitesInUse, scaled(wholeNumber(field(6)), 1.0));
    store(instruments_.hdop, number(7));
}

// GNS: time, position, mode letters, satellites in use, HDOP, ...
void InstrumentDecoder::satelliteUse() {
    store(instruments_.satellitesInUse, scaled(wholeNumber(field(6)), 1.0));
    store(instruments_.hdop, number(7));
}

// GSA: mode, fix type, twelve satellite numbers, PDOP, HDOP, VDOP.
void InstrumentDecoder::activeSatellites() {
    if (!wholeNumber(field(1))) return;
    int used = 0;
    for (std::size_t i = 2; i < 14; ++i) used += field(i).empty() ? 0 : 1;
    store(instruments_.gsaSatellitesInUse, used);
    store(instruments_.gsaHdop, number(15));
}

}  // namespace orvek
