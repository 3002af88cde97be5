/*
 * Groups the lines of a navigation log into records and hands the complete ones to a sink.
 * readLogPassage feeds every line to a RecordAssembler, which gives the lines the sink needs to
 * the LogReader; the reader fills nav_, state_ and extras_, and assemble copies them into one
 * reused PassageRecord. A record begins at a DATE line and ends at an empty line, the next DATE, a
 * header or the end of the input. Since the input may end inside a record, finish has to be called
 * once more after the last line.
 */
#include "export/LogPassage.h"

#include <string>

#include "export/Fields.h"
#include "export/Position.h"
#include "nav/LogReader.h"

namespace orvek {

namespace {

constexpr std::string_view kHeader = "Log For Vessel: ";

// The lines every record has, by the first four characters of each.
enum LineBit : unsigned {
    kDate = 1,
    kCurrent = 2,
    kCourse = 4,
    kWaypoint = 8,
    kWaypointLocation = 16,
    kWaypointText = 32,
    // The sum of the six bits. A new kind of line must be added here as well, since finish
    // compares for equality.
    kAllLines = 63,
};

// A waypoint's text has no prefix of its own, so it gives 0 here, as unknown lines do, and line()
// recognizes it by its place after the position line.
unsigned bitOf(std::string_view kind) {
    if (kind == "DATE") return kDate;
    if (kind == "CURR") return kCurrent;
    if (kind == "MAG ") return kCourse;
    if (kind == "WP#=") return kWaypoint;
    if (kind == "WP L") return kWaypointLocation;
    return 0;
}

// Without the padding blanks; the text keeps its room for the next record.
void take(std::string& to, std::string_view value) {
    value = trimmed(value);
    to.clear();
    to.append(value.data(), value.size());  // cheaper than assign, which allows for overlap
}

// The fields the log replay reader sets.
constexpr std::string NavData::*kLoggedFields[] = {
    &NavData::latitude,          &NavData::latitudeHemisphere,
    &NavData::longitude,         &NavData::longitudeHemisphere,
    &NavData::courseMagnetic,    &NavData::courseTrue,
    &NavData::speedOverGround,   &NavData::velocityMadeGood,
    &NavData::waypointId,        &NavData::bearingMagnetic,
    &NavData::waypointDistance,  &NavData::crossTrackError,
    &NavData::crossTrackUnits,   &NavData::steerDirection,
    &NavData::waypointLatitude,  &NavData::waypointLatitudeHemisphere,
    &NavData::waypointLongitude, &NavData::waypointLongitudeHemisphere,
    &NavData::dataValidity,
};

class RecordAssembler {
  public:
    RecordAssembler(const LogClock& clock, PassageSink& sink, ReadReport& report)
        : clock_(clock), sink_(sink), report_(report), values_(sink.values()) {}

    // Lines before the first DATE are dropped. A line the sink does not need is not parsed but
    // still marked in seen_, so which records count as complete does not depend on the sink.
    void line(std::string_view line, long number, bool ended) {
        if (line.substr(0, kHeader.size()) == kHeader) {
            finish();
            sink_.session(std::string(trimmed(line.substr(kHeader.size()))));
            return;
        }
        const std::string_view kind = line.substr(0, 4);
        if (kind == "DATE") start(number);
        if (!open_) return;
        const unsigned bit = bitOf(kind);
        if (wanted(bit)) {
            nav_.currentSentence.assign(line);
            reader_.parseLogLine();
        }
        seen_ |= bit;
        // Tested before afterLocation_ is updated, because it must still speak of the line before
        // this one.
        if (LogReader::isWaypointTextLine(afterLocation_, line)) seen_ |= kWaypointText;
        afterLocation_ = bit == kWaypointLocation;
        last_ = number;
        lastEnded_ = ended;
        if (line.empty()) finish();
    }

    // Clears open_ first, so that a second call does nothing. A record without its course line
    // ends with seen_ at 63 - 4 = 59 and is counted as incomplete instead of handed on.
    void finish() {
        if (!open_) return;
        open_ = false;
        if (seen_ != kAllLines || !lastEnded_) {
            ++report_.incompleteRecords;
            report_.lastIncompleteLine = last_;
            return;
        }
        assemble();
        sink_.record(record_);
    }

    bool open() const { return open_; }

  private:
    // Whether the sink needs what the reader takes from a line of this kind.
    bool wanted(unsigned bit) const {
        switch (values_) {
            case RecordValues::track:
                // These two lines carry all that assemble copies for a track; the other fields
                // stay empty.
                return bit == kDate || bit == kCurrent;
            case RecordValues::waypoints:
                // A course line right after the waypoint's position line
                // still tells the reader that no waypoint text follows.
                return bit != kCourse || afterLocation_;
            case RecordValues::every:
                break;
        }
        return true;
    }

    // The record before must be finished first, as assemble still reads the fields cleared below.
    void start(long number) {
        finish();
        // Each record holds all its values; none carries over from the last.
        for (std::string NavData::*field : kLoggedFields) (nav_.*field).clear();
        state_.replayTime.clear();
        state_.logComment.clear();
        extras_.date.clear();
        // Empty counts as none here; the text keeps its room.
        if (extras_.waypointText) extras_.waypointText->clear();
        open_ = true;
        seen_ = 0;
        first_ = number;
    }

    // Returns early once the sink's share is copied. The fields after that point are never written
    // for such a sink, so they keep their initial empty values.
    void assemble() {
        const NavData& n = nav_;
        PassageRecord& r = record_;
        r.line = first_;
        take(r.date, extras_.date);
        take(r.time, state_.replayTime);
        // Needs the date and time taken just above, already trimmed.
        r.utc = clock_.toUtc(r.date, r.time);
        take(r.validity, n.dataValidity);
        // Only the exact word counts, so "NOT VALID" gives false.
        r.valid = r.validity == "VALID";
        r.latitude = decimalDegrees(n.latitude, n.latitudeHemisphere, Axis::latitude);
        r.longitude = decimalDegrees(n.longitude, n.longitudeHemisphere, Axis::longitude);
        if (values_ == RecordValues::track) return;
        take(r.waypointId, n.waypointId);
        r.waypointLatitude =
            decimalDegrees(n.waypointLatitude, n.waypointLatitudeHemisphere, Axis::latitude);
        r.waypointLongitude =
            decimalDegrees(n.waypointLongitude, n.waypointLongitudeHemisphere, Axis::longitude);
        take(r.waypointText, extras_.waypointText ? *extras_.waypointText : std::string_view());
        take(r.comment, state_.logComment);
        if (values_ == RecordValues::waypoints) return;
        take(r.courseMagnetic, n.courseMagnetic);
        take(r.courseTrue, n.courseTrue);
        std::string_view speed = trimmed(n.speedOverGround);
        // The unit goes, and take then trims what is left: "6.2 KTS" becomes "6.2".
        if (speed.ends_with("KTS")) speed.remove_suffix(3);
        take(r.speed, speed);
        take(r.velocityMadeGood, n.velocityMadeGood);
        take(r.bearingMagnetic, n.bearingMagnetic);
        take(r.waypointDistance, n.waypointDistance);
        take(r.crossTrackError, n.crossTrackError);
        take(r.crossTrackUnits, n.crossTrackUnits);
        take(r.steerDirection, n.steerDirection);
    }

    const LogClock& clock_;
    PassageSink& sink_;
    ReadReport& report_;
    NavData nav_;
    NavState state_;
    LogRecordExtras extras_;
    // Works on the three members above, which must stay declared before it so that they exist when
    // it is constructed.
    LogReader reader_{nav_, state_, &extras_};
    PassageRecord record_;
    // Asked of the sink once, at construction; a later change of its answer has no effect.
    RecordValues values_;
    bool open_ = false;
    bool afterLocation_ = false;
    unsigned seen_ = 0;
    long first_ = 0;
    long last_ = 0;
    bool lastEnded_ = true;
};

}  // namespace

// A line shorter than the prefix simply compares unequal, so an empty line gives false.
bool isLogLine(std::string_view line) {
    return line.substr(0, kHeader.size()) == kHeader || line.substr(0, 5) == "DATE=";
}

void readLogPassage(TextLines& lines, const LogClock& clock, PassageSink& sink,
                    ReadReport& report) {
    RecordAssembler records(clock, sink, report);
    while (lines.next()) records.line(lines.line(), lines.number(), lines.ended());
    // Read before finish, which closes the record. The cut is reported only if that last record
    // also turns out incomplete; a whole record that ends the file without an empty line is handed
    // on as usual.
    const bool cut = records.open();
    const long before = report.incompleteRecords;
    records.finish();
    report.cutAtEnd = cut && report.incompleteRecords > before;
    if (lines.failed()) report.readFailureLine = lines.number() + 1;
}

}  // namespace orvek
