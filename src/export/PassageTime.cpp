/*
 * Converts between calendar fields and milliseconds since 1970, and between the log's local clock
 * and UTC. Both directions of the calendar arithmetic count days in 400-year cycles of years that
 * begin in March. Parsed dates go through utcMillis, whose range check rejects malformed fields as
 * well as impossible ones. LogClock either subtracts a fixed offset or asks the C library for the
 * zone's offset at that local time, remembering the last minute asked for.
 */
#include "export/PassageTime.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include "export/Fields.h"

namespace orvek {

namespace {

constexpr std::int64_t kDayMillis = 86'400'000;

bool leapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must already be 1 to 12, since it indexes the table unchecked; utcMillis tests it
// first.
int daysInMonth(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leapYear(y) ? 29 : days[m - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as the end of the previous year, so the leap day is the last day
    // of a year and shifts no month after it.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Months run from March as 0, and (153 * month + 2) / 5 gives the days before each: April is
    // 1, so 155 / 5 = 31. For March onwards the unsigned sum wraps round to the right small
    // number.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the era is 4 and doe is 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

CivilTime civilFromMillis(UtcMillis t) {
    std::int64_t days = t / kDayMillis;
    std::int64_t rest = t % kDayMillis;
    // Division truncates towards zero, so times before 1970 need a borrow: -1 ms becomes day -1
    // with 86399999 ms, the last millisecond of 1969-12-31.
    if (rest < 0) {
        rest += kDayMillis;
        --days;
    }
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(days - era * 146097);
    // Takes the leap days out before dividing by 365. The last term matters only on the cycle's
    // final day: 146096 - 100 + 4 - 1 = 145999 gives year 399, not 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
    const int ms = static_cast<int>(rest);
    return {static_cast<int>(y),
            static_cast<int>(m),
            static_cast<int>(d),
            ms / 3'600'000,
            ms / 60'000 % 60,
            ms / 1000 % 60,
            ms % 1000};
}

}  // namespace

// The order of the tests matters: the month is checked before daysInMonth uses it. Second 60 is
// refused, so a leap second has no value here.
std::optional<UtcMillis> utcMillis(const CivilTime& t) {
    if (t.year < 1 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 ||
        t.day > daysInMonth(t.year, t.month) || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
        t.minute > 59 || t.second < 0 || t.second > 59 || t.millis < 0 || t.millis > 999)
        return std::nullopt;
    const std::int64_t days =
        daysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day));
    return days * kDayMillis + ((t.hour * 60 + t.minute) * 60 + t.second) * 1000LL + t.millis;
}

std::optional<UtcMillis> rmcDateMillis(std::string_view d) {
    if (d.size() != 6) return std::nullopt;
    const int yy = digitsValue(d.substr(4, 2));
    // Checked here because a negative value added to 2000 would still pass as a year; a bad day or
    // month is caught by utcMillis.
    if (yy < 0) return std::nullopt;
    return utcMillis({yy < 80 ? 2000 + yy : 1900 + yy, digitsValue(d.substr(2, 2)),
                      digitsValue(d.substr(0, 2)), 0, 0, 0, 0});
}

void appendIsoTime(std::string& out, UtcMillis t) {
    // Into a buffer first: one append instead of one per character.
    const CivilTime c = civilFromMillis(t);
    char text[32];
    char* p = text;
    // Fills the width from the right with leading zeros, so 7 in width 2 becomes "07".
    const auto digits = [&p](int value, int width) {
        for (int i = width - 1; i >= 0; --i, value /= 10)
            p[i] = static_cast<char>('0' + value % 10);
        p += width;
    };
    digits(c.year, 4);
    *p++ = '-';
    digits(c.month, 2);
    *p++ = '-';
    digits(c.day, 2);
    *p++ = 'T';
    digits(c.hour, 2);
    *p++ = ':';
    digits(c.minute, 2);
    *p++ = ':';
    digits(c.second, 2);
    if (c.millis != 0) {
        *p++ = '.';
        digits(c.millis, 3);
    }
    *p++ = 'Z';
    out.append(text, p);
}

std::string isoTime(UtcMillis t) {
    std::string text;
    appendIsoTime(text, t);
    return text;
}

std::optional<int> parseUtcOffset(std::string_view text) {
    if (text.size() != 6 || (text[0] != '+' && text[0] != '-') || text[3] != ':')
        return std::nullopt;
    const int hours = digitsValue(text.substr(1, 2));
    const int minutes = digitsValue(text.substr(4, 2));
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59) return std::nullopt;
    const int total = hours * 60 + minutes;
    // The sign applies to the whole sum, so "-03:30" is -210 and "-00:30" keeps its sign as -30.
    return text[0] == '-' ? -total : total;
}

namespace {

bool isZoneFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    // A file that can't be opened or holds fewer than four bytes fails the read and counts as no
    // zone.
    return in.read(magic, sizeof magic) && std::string_view(magic, sizeof magic) == "TZif";
}

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A POSIX rule begins with the zone's abbreviation (three letters or more,
// or any in angle brackets) and its offset from UTC in hours; the summer
// time after it is the C library's to read.
bool isPosixRule(std::string_view s) {
    std::size_t i = 0;
    if (!s.empty() && s[0] == '<') {
        const std::size_t close = s.find('>');
        if (close == std::string_view::npos || close < 4) return false;
        i = close + 1;
    } else {
        while (i < s.size() && isLetter(s[i])) ++i;
        if (i < 3) return false;
    }
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t hours = i;
    while (i < s.size() && isDigit(s[i])) ++i;
    // One or two hour digits are required and what follows is not examined: "<+03>-3" has its
    // bracket at 4, skips the minus and finds one digit.
    return i > hours && i - hours <= 2;
}

}  // namespace

bool knownTimeZone(std::string_view tz) {
    if (!tz.empty() && tz.front() == ':') tz.remove_prefix(1);
    if (tz.empty()) return true;  // UTC by definition
    if (tz.front() == '/') return isZoneFile(std::string(tz));
    const char* dir = std::getenv("TZDIR");
    const std::string zoneDir = dir && *dir ? dir : "/usr/share/zoneinfo";
    return isZoneFile(zoneDir + "/" + std::string(tz)) || isPosixRule(tz);
}

LogClock LogClock::machineZone() {
    const char* tz = std::getenv("TZ");
    // An unset TZ is not an unknown one: it falls through to the machine's zone.
    if (tz && !knownTimeZone(tz)) {
        LogClock utc(0);
        utc.unknownZone_ = tz;
        return utc;
    }
    return LogClock(std::nullopt);
}
LogClock LogClock::fixedOffset(int minutesEastOfUtc) {
    return LogClock(minutesEastOfUtc);
}

std::optional<UtcMillis> LogClock::toUtc(std::string_view date, std::string_view time) const {
    date = trimmed(date);
    time = trimmed(time);
    if (date.size() != 10 || date[2] != '-' || date[5] != '-' || time.size() != 8 ||
        time[2] != ':' || time[5] != ':')
        return std::nullopt;
    const CivilTime local{digitsValue(date.substr(6, 4)),
                          digitsValue(date.substr(0, 2)),
                          digitsValue(date.substr(3, 2)),
                          digitsValue(time.substr(0, 2)),
                          digitsValue(time.substr(3, 2)),
                          digitsValue(time.substr(6, 2)),
                          0};
    // Besides rejecting bad fields, this guarantees that zoneOffsetSeconds can dereference its own
    // utcMillis result.
    const std::optional<UtcMillis> asUtc = utcMillis(local);
    if (!asUtc) return std::nullopt;
    const std::int64_t offset = offset_ ? *offset_ * 60LL : zoneOffsetSeconds(local);
    // Offsets are positive east of UTC, where clocks are ahead: 12:00:00 at +120 minutes loses
    // 7200 s and becomes 10:00:00.
    return *asUtc - offset * 1000;
}

std::int64_t LogClock::zoneOffsetSeconds(const CivilTime& t) const {
    const std::int64_t minute = *utcMillis(t) / 60'000;
    // Successive records within one minute skip mktime. The cache is written from a const method
    // without a lock, so threads sharing a clock must synchronise.
    if (minute == cachedMinute_) return cachedOffset_;
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = 0;
    tm.tm_isdst = -1;  // the zone decides whether summer time applies
    const std::time_t utc = std::mktime(&tm);
    // A clock time that the zone skips or repeats (at a daylight-saving
    // change) gets one of the two offsets in force around it.
    cachedMinute_ = minute;
    // The local time read as UTC, less the true UTC time, is the offset east. Both sides leave out
    // the seconds. If mktime fails the offset is 0 and the time is taken as UTC.
    cachedOffset_ = utc == static_cast<std::time_t>(-1) ? 0 : minute * 60 - utc;
    return cachedOffset_;
}

std::string LogClock::description() const {
    // Must come before the offset test, because a clock with an unknown zone also carries a fixed
    // offset of 0.
    if (!unknownZone_.empty())
        return "Log clock times taken as UTC: TZ=" + unknownZone_ +
               " names no time zone known here";
    if (offset_) {
        // Splits the magnitude, since -30 / 60 is 0 and would lose the sign; -210 prints as
        // "-03:30".
        const int m = *offset_ < 0 ? -*offset_ : *offset_;
        char text[16];
        std::snprintf(text, sizeof text, "%c%02d:%02d", *offset_ < 0 ? '-' : '+', m / 60, m % 60);
        return std::string("Log clock times converted to UTC with the offset ") + text;
    }
    const char* tz = std::getenv("TZ");
    // Sets tzname from the current TZ before it is read below.
    tzset();
    std::string zone = tz && *tz ? std::string("TZ=") + tz : std::string("the machine's time zone");
    return "Log clock times converted to UTC with " + zone + " (" + tzname[0] + "/" + tzname[1] +
           ")";
}

}  // namespace orvek
