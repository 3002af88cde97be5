#pragma once
// The passage as the export readers hand it on: sessions (a log header),
// records (a log record or a position fix of NMEA sentences), and what the
// readers could not take.
#include <optional>
#include <string>

#include "export/PassageTime.h"

namespace orvek {

enum class SourceKind { log, nmea };

// Every value of one log record, blanks around it removed, or the values of
// one position fix. Positions are decimal degrees.
struct PassageRecord {
    long line = 0;     // where the record starts in its file
    std::string date;  // the local clock's "mm-dd-yyyy" (log)
    std::string time;  // the local clock's "hh:mm:ss" (log)
    std::optional<UtcMillis> utc;
    std::string validity;  // as logged ("VALID", "NOT VALID"), or A or V as sent
    bool valid = false;
    // A time of day that came before any date: the fix has no time and is
    // no track point.
    bool undated = false;
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::string courseMagnetic;
    std::string courseTrue;
    std::string speed;  // knots
    std::string velocityMadeGood;
    std::string waypointId;
    std::string bearingMagnetic;
    std::string waypointDistance;
    std::string crossTrackError;
    std::string crossTrackUnits;
    std::string steerDirection;
    std::optional<double> waypointLatitude;
    std::optional<double> waypointLongitude;
    std::string waypointText;
    std::string comment;
    std::string sentence;  // the sentence a fix came from (NMEA)
};

// What of a record a sink reads, each step all of the one before.
enum class RecordValues {
    track,      // time, validity and position
    waypoints,  // those, the waypoint steered for (name, position, text), the comment
    every,
};

class PassageSink {
  public:
    virtual ~PassageSink() = default;
    // A log header: logging started (again) for this vessel.
    virtual void session(const std::string& vessel) = 0;
    virtual void record(const PassageRecord& record) = 0;
    // The values of a record the sink reads; a reader may leave the others
    // as they were.
    virtual RecordValues values() const { return RecordValues::every; }
};

// What a reader could not take, for the summary on standard error.
struct ReadReport {
    long incompleteRecords = 0;
    long lastIncompleteLine = 0;  // the last line of the last such record
    bool cutAtEnd = false;        // that record is the file's last: a power cut
    long badChecksums = 0;
    long firstBadChecksumLine = 0;
    long fixesNotValid = 0;     // fixes the receiver flagged, no track points
    long fixesWithoutTime = 0;  // valid fixes before any date, no track points
    long readFailureLine = 0;   // where reading the file failed, 0 when it did not
};

}  // namespace orvek
