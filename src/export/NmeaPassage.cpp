#include "export/NmeaPassage.h"

#include <array>
#include <cstddef>

#include "common/NmeaChecksum.h"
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

constexpr long long kDay = 86'400'000;

// A GLL or RMC time of day belongs to the day of the fix before it, or to
// the next day when the clock has passed midnight since.
UtcMillis sameOrNextDay(UtcMillis before, long long tod) {
    const UtcMillis midnight = before - ((before % kDay) + kDay) % kDay;
    UtcMillis t = midnight + tod;
    if (t < before - kDay / 2) t += kDay;
    return t;
}

// The sentences of one time of day, gathered.
struct Fix {
    long long tod = 0;
    PassageRecord record;
    bool rmc = false;
    bool gll = false;
    bool rmcValid = false;
    bool gllValid = false;
    bool saidV = false;  // by any sentence of the fix
    std::optional<UtcMillis> day;
};

// What is kept of the last fix handed on, to know a repeat of it.
struct Last {
    double latitude, longitude;
    bool valid;
};

// Sentences with the same time of day are one fix of the receiver, whatever
// their order: they wait here until a sentence of another time comes.
class FixReader {
  public:
    FixReader(PassageSink& sink, ReadReport& report) : sink_(sink), report_(report) {}

    void sentence(std::string_view name, const Fields& f, long line) {
        const std::string_view type = name.substr(2);
        std::size_t lat;  // field of the latitude; the hemisphere and longitude follow
        long long tod = -1;
        if (type == "RMC") {
            lat = 3;
            tod = timeOfDayMillis(f[1]);
        } else if (type == "GLL") {
            // The older layouts end after the longitude or after the time.
            lat = 1;
            tod = timeOfDayMillis(f[5]);
        } else if (type == "RMA") {
            lat = 2;
        } else {
            return;
        }
        if (tod < 0) {
            // No time to join it to others: a fix of its own, as it comes.
            flush();
            untimed(name, type, f, lat, line);
            return;
        }
        if (!pending_ || pending_->tod != tod) {
            flush();
            pending_.emplace();
            pending_->tod = tod;
            pending_->record.line = line;
        }
        Fix& fix = *pending_;
        PassageRecord& r = fix.record;
        const std::optional<double> latitude = decimalDegrees(f[lat], f[lat + 1], Axis::latitude);
        const std::optional<double> longitude =
            decimalDegrees(f[lat + 2], f[lat + 3], Axis::longitude);
        const bool placed = latitude && longitude;
        if (type == "RMC") {
            if (fix.rmc) return;  // a second RMC of the same second adds nothing
            fix.rmc = true;
            r.sentence = std::string(name);
            r.validity = std::string(f[2]);
            fix.rmcValid = f[2] == "A";
            lastRmcValid_ = fix.rmcValid;
            r.speed = std::string(trimmed(f[7]));
            r.courseTrue = std::string(trimmed(f[8]));
            fix.day = rmcDateMillis(f[9]);
            // RMC's position wins over a GLL's of the same second.
            if (placed) {
                r.latitude = latitude;
                r.longitude = longitude;
            }
        } else {
            const std::string_view status = f[6];
            if (!fix.rmc && !fix.gll) {
                r.sentence = std::string(name);
                r.validity = std::string(status);
                fix.gllValid = status == "A" || (status.empty() && lastRmcValid_);
            }
            fix.gll = true;
            if (placed && !r.latitude) {
                r.latitude = latitude;
                r.longitude = longitude;
            }
        }
        if (f[type == "RMC" ? 2 : 6] == "V") fix.saidV = true;
    }

    void finish() { flush(); }

  private:
    void flush() {
        if (!pending_) return;
        Fix& fix = *pending_;
        PassageRecord& r = fix.record;
        r.valid = (fix.rmc ? fix.rmcValid : fix.gllValid) && !fix.saidV;
        if (fix.saidV) r.validity = "V";
        if (fix.day)
            r.utc = *fix.day + fix.tod;
        else if (lastUtc_)
            r.utc = sameOrNextDay(*lastUtc_, fix.tod);
        r.undated = !r.utc;
        hand(r, true);
        pending_.reset();
    }

    void untimed(std::string_view name, std::string_view type, const Fields& f, std::size_t lat,
                 long line) {
        PassageRecord r;
        r.line = line;
        r.sentence = std::string(name);
        if (type == "RMC") {
            r.validity = std::string(f[2]);
            r.valid = f[2] == "A";
            lastRmcValid_ = r.valid;
            r.speed = std::string(trimmed(f[7]));
            r.courseTrue = std::string(trimmed(f[8]));
        } else if (type == "GLL") {
            r.validity = std::string(f[6]);
            r.valid = f[6] == "A" || (f[6].empty() && lastRmcValid_);
        } else {
            r.validity = std::string(f[1]);
            r.valid = f[1] == "A";
            r.speed = std::string(trimmed(f[8]));
            r.courseTrue = std::string(trimmed(f[9]));
        }
        r.latitude = decimalDegrees(f[lat], f[lat + 1], Axis::latitude);
        r.longitude = decimalDegrees(f[lat + 2], f[lat + 3], Axis::longitude);
        hand(r, false);
    }

    void hand(const PassageRecord& r, bool timed) {
        const bool placed = r.latitude && r.longitude;
        if (!placed) {
            // A time without a position is still a fix the receiver flagged.
            if (timed && !r.valid) ++report_.fixesNotValid;
            return;
        }
        // A sentence without a time that repeats the fix before it (a GLL
        // after the RMC) is that fix.
        if (!timed && last_ && last_->latitude == *r.latitude && last_->longitude == *r.longitude &&
            last_->valid == r.valid)
            return;
        // A second already given is not given again.
        if (r.utc && lastUtc_) {
            if (*r.utc == *lastUtc_) return;
            // The receiver's clock went back: the track goes on in a new segment.
            if (*r.utc < *lastUtc_) sink_.session("");
        }
        if (!r.valid)
            ++report_.fixesNotValid;
        else if (r.undated)
            ++report_.fixesWithoutTime;
        if (r.utc) lastUtc_ = r.utc;
        last_ = Last{*r.latitude, *r.longitude, r.valid};
        sink_.record(r);
    }

    PassageSink& sink_;
    ReadReport& report_;
    std::optional<Fix> pending_;
    bool lastRmcValid_ = true;  // no RMC yet: a GLL without status is taken
    std::optional<UtcMillis> lastUtc_;
    std::optional<Last> last_;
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
    FixReader fixes(sink, report);
    while (lines.next()) {
        if (!isSentenceLine(lines.line())) continue;
        std::string_view s = sentenceText(lines.line());
        if (const std::size_t star = s.find('*'); star != std::string_view::npos) {
            const auto given = hexByte(s.substr(star + 1));
            if (!given || *given != sentenceChecksum(s)) {
                if (report.badChecksums++ == 0) report.firstBadChecksumLine = lines.number();
                continue;
            }
            s = s.substr(0, star);
        }
        Fields f;
        std::size_t n = 0;
        std::size_t from = 7;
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
    fixes.finish();
    if (lines.failed()) report.readFailureLine = lines.number() + 1;
}

}  // namespace orvek
