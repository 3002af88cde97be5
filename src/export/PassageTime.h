#pragma once
// Times of a passage: milliseconds since 1970-01-01 00:00 UTC. The log's
// times are the local clock's; NMEA times are UTC as the receiver sent them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvek {

using UtcMillis = std::int64_t;

struct CivilTime {
    int year, month, day, hour, minute, second, millis;
};

// Milliseconds of a calendar date and time of day taken as UTC; nothing for
// fields out of range (a 31st of April, hour 24).
std::optional<UtcMillis> utcMillis(const CivilTime& t);

// Midnight UTC of an RMC date "ddmmyy"; two-digit years from 1980 to 2079.
std::optional<UtcMillis> rmcDateMillis(std::string_view ddmmyy);

// "yyyy-mm-ddThh:mm:ssZ", with ".sss" when there are milliseconds.
std::string isoTime(UtcMillis t);
void appendIsoTime(std::string& out, UtcMillis t);

// "+hh:mm" or "-hh:mm" as minutes east of UTC; nothing when malformed.
std::optional<int> parseUtcOffset(std::string_view text);

// Whether a value of TZ names a zone this system knows: a zone file (under
// TZDIR or /usr/share/zoneinfo, or a path, with or without a leading ':')
// or a POSIX rule such as "EST5EDT" or "<+03>-3".
bool knownTimeZone(std::string_view tz);

// Turns the log's local clock times into UTC: with a fixed offset of the
// clock from UTC, or with the machine's time zone (TZ as usual), which
// knows the daylight-saving changes.
class LogClock {
  public:
    // A TZ naming no zone known here gives UTC, as the C library does; the
    // clock says so in its description and in unknownZone().
    static LogClock machineZone();
    static LogClock fixedOffset(int minutesEastOfUtc);

    // The date "mm-dd-yyyy" and the time "hh:mm:ss" of a log record.
    std::optional<UtcMillis> toUtc(std::string_view date, std::string_view time) const;
    // Which zone or offset this is, for the reader of the output.
    std::string description() const;
    // The value of TZ when it names no zone known here; empty otherwise.
    const std::string& unknownZone() const { return unknownZone_; }

  private:
    explicit LogClock(std::optional<int> offset) : offset_(offset) {}
    std::int64_t zoneOffsetSeconds(const CivilTime& t) const;

    std::optional<int> offset_;  // minutes east of UTC; none: the machine's zone
    std::string unknownZone_;
    // The zone's offset changes at most on whole minutes: one cached minute.
    mutable std::int64_t cachedMinute_ = -1;
    mutable std::int64_t cachedOffset_ = 0;
};

}  // namespace orvek
