/*
 * Extracts position fixes from NMEA 0183 text. readNmeaPassage picks out the lines shaped like
 * sentences, checks the checksum where there is one, splits the fields and passes them to
 * FixReader, which makes a record of each RMC, GLL or RMA with a position and drops repeats.
 * FixReader remembers the last RMC time, which gives a GLL its day, and the last fix handed on, so
 * the sentences must come in file order. The sink's session is not called here.
 */
#include "export/NmeaPassage.h"

#include <array>
#include <cstddef>

#include "export/Fields.h"
#include "export/Position.h"
#include "input/Checksum.h"

namespace orvek {

namespace {

// Fields beyond this are dropped; the highest one read below is field 9.
constexpr std::size_t kMaxFields = 16;

// The comma-separated fields after the sentence name, counted from 1;
// missing ones are empty.
struct Fields {
    // Views into the line being read, so whatever outlives the sentence has to be copied, as
    // FixReader does.
    std::array<std::string_view, kMaxFields> field{};
    std::string_view operator[](std::size_t i) const {
        return i >= 1 && i <= kMaxFields ? field[i - 1] : "";
    }
};

std::string_view sentenceText(std::string_view line) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!line.empty() && blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && blank(line.back())) line.remove_suffix(1);
    return line;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Upper case only: a name with small letters does not make a sentence.
bool isLetterOrDigit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Time of day "hhmmss" with optional fraction, as milliseconds; -1 if malformed.
long long timeOfDayMillis(std::string_view t) {
    if (t.size() < 6) return -1;
    const int h = digitsValue(t.substr(0, 2));
    const int m = digitsValue(t.substr(2, 2));
    const int s = digitsValue(t.substr(4, 2));
    // A leap second, sent as 60, is malformed here and leaves the fix without a time.
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return -1;
    long long ms = 0;
    if (t.size() > 6) {
        const std::string_view fraction = t.substr(7);
        if (t[6] != '.' || !allDigits(fraction)) return -1;
        // The first digit counts hundreds of milliseconds, and digits after the third are ignored.
        // "123519.5" gives 45319 seconds and 500 ms, so 45319500.
        int scale = 100;
        for (char c : fraction.substr(0, 3)) {
            ms += (c - '0') * scale;
            scale /= 10;
        }
    }
    return ((h * 60LL + m) * 60 + s) * 1000 + ms;
}

// Midnight UTC of an RMC date "ddmmyy"; two-digit years from 1980 to 2079.
std::optional<UtcMillis> dateMillis(std::string_view d) {
    if (d.size() != 6) return std::nullopt;
    const int yy = digitsValue(d.substr(4, 2));
    // Checked here because a negative value would only count back from 2000 and still pass as a
    // year.
    if (yy < 0) return std::nullopt;
    return utcMillis({yy < 80 ? 2000 + yy : 1900 + yy, digitsValue(d.substr(2, 2)),
                      digitsValue(d.substr(0, 2)), 0, 0, 0, 0});
}

constexpr long long kDay = 86'400'000;

class FixReader {
  public:
    FixReader(PassageSink& sink) : sink_(sink) {}

    // Takes the five-character name and ignores its first two, the talker. Types other than the
    // three below are passed over.
    void sentence(std::string_view name, const Fields& f, long line) {
        const std::string_view type = name.substr(2);
        PassageRecord r;
        r.line = line;
        r.sentence = std::string(name);
        // RMC has its latitude in field 3, so the hemisphere is in 4 and the longitude in 5 and 6.
        std::size_t lat;  // field of the latitude; the hemisphere and longitude follow
        if (type == "RMC") {
            lat = 3;
            r.validity = std::string(f[2]);
            r.valid = f[2] == "A";
            r.speed = std::string(trimmed(f[7]));
            r.courseTrue = std::string(trimmed(f[8]));
            const long long tod = timeOfDayMillis(f[1]);
            const std::optional<UtcMillis> day = dateMillis(f[9]);
            if (day && tod >= 0) {
                r.utc = *day + tod;
                // Set before the position is checked, so an RMC without a position still dates the
                // GLLs after it.
                lastRmc_ = r.utc;
            }
        } else if (type == "GLL") {
            lat = 1;
            // The older layout ends after the longitude: no time, no status.
            r.validity = std::string(f[6]);
            // A missing status counts as valid, for the sake of the older layout.
            r.valid = f[6].empty() || f[6] == "A";
            const long long tod = timeOfDayMillis(f[5]);
            // Without a dated RMC before it, a GLL is handed on with no time.
            if (tod >= 0 && lastRmc_) r.utc = sameOrNextDay(*lastRmc_, tod);
        } else if (type == "RMA") {
            lat = 2;
            r.validity = std::string(f[1]);
            r.valid = f[1] == "A";
            r.speed = std::string(trimmed(f[8]));
            r.courseTrue = std::string(trimmed(f[9]));
        } else {
            return;
        }
        r.latitude = decimalDegrees(f[lat], f[lat + 1], Axis::latitude);
        r.longitude = decimalDegrees(f[lat + 2], f[lat + 3], Axis::longitude);
        if (!r.latitude || !r.longitude) return;
        if (repeatsLastFix(r)) return;
        // Only fixes handed on are kept here, so each is compared with the last one the sink saw.
        last_ = r;
        sink_.record(r);
    }

  private:
    // A GLL time belongs to the day of the RMC before it, or to the next day
    // when the clock has passed midnight since.
    static UtcMillis sameOrNextDay(UtcMillis rmc, long long tod) {
        // The remainder of a negative number is negative in C++; adding a day and reducing again
        // keeps midnight at or before rmc for times before 1970 too.
        const UtcMillis midnight = rmc - ((rmc % kDay) + kDay) % kDay;
        UtcMillis t = midnight + tod;
        // After an RMC at 23:59:59, a GLL at 00:00:01 first lands almost a day too early, and the
        // added day puts it two seconds later. A GLL a few seconds older than the RMC stays on the
        // same day.
        if (t < rmc - kDay / 2) t += kDay;
        return t;
    }

    // A fix without a time repeats one at the same place with the same validity. A changed
    // validity or a different time makes it a new fix, even where the position is equal.
    bool repeatsLastFix(const PassageRecord& r) const {
        return last_ && last_->latitude == r.latitude && last_->longitude == r.longitude &&
               last_->valid == r.valid && (!r.utc || r.utc == last_->utc);
    }

    PassageSink& sink_;
    std::optional<UtcMillis> lastRmc_;
    std::optional<PassageRecord> last_;
};

}  // namespace

bool isSentenceLine(std::string_view line) {
    const std::string_view s = sentenceText(line);
    // Seven characters are "$", the name and the comma; the length is tested first so that the
    // indexes are in range.
    if (s.size() < 7 || s[0] != '$' || s[6] != ',') return false;
    for (char c : s.substr(1, 5))
        if (!isLetterOrDigit(c)) return false;
    return true;
}

void readNmeaPassage(TextLines& lines, PassageSink& sink, ReadReport& report) {
    FixReader fixes(sink);
    while (lines.next()) {
        if (!isSentenceLine(lines.line())) continue;
        std::string_view s = sentenceText(lines.line());
        if (const std::size_t star = s.find('*'); star != std::string_view::npos) {
            const std::string_view sum = s.substr(star + 1);
            const int hi = sum.size() == 2 ? hexDigit(sum[0]) : -1;
            const int lo = sum.size() == 2 ? hexDigit(sum[1]) : -1;
            // Anything but exactly two hex digits after the star counts as a wrong checksum.
            // Proprietary sentences are checked as well, since they are passed over only further
            // down.
            if (hi < 0 || lo < 0 || hi * 16 + lo != sentenceChecksum(s)) {
                if (report.badChecksums++ == 0) report.firstBadChecksumLine = lines.number();
                continue;
            }
            // Keeps the checksum out of the last field. The star cannot come before position 7, so
            // the name and its comma remain.
            s = s.substr(0, star);
        }
        Fields f;
        std::size_t n = 0;
        std::size_t from = 7;
        // Equality is allowed so that a comma at the very end still yields a last, empty field.
        while (from <= s.size() && n < kMaxFields) {
            std::size_t comma = s.find(',', from);
            if (comma == std::string_view::npos) comma = s.size();
            f.field[n++] = s.substr(from, comma - from);
            from = comma + 1;
        }
        // Proprietary sentences ($P...) carry the maker's own layouts.
        if (s[1] == 'P') continue;
        fixes.sentence(s.substr(1, 5), f, lines.number());
    }
    if (lines.failed()) report.readFailureLine = lines.number() + 1;
}

}  // namespace orvek
