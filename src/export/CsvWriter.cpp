/*
 * Writes a passage as comma-separated rows, with one of two column layouts fixed by the source
 * kind at construction. The header goes into the output buffer at once; session() then sets the
 * vessel name that later log rows carry, and record() appends a row to the same buffer.
 */
#include "export/CsvWriter.h"

#include <optional>

#include "export/TextEscape.h"

namespace orvek {

namespace {

void appendDegreesField(std::string& out, const std::optional<double>& degrees) {
    if (degrees) appendDegrees(out, *degrees);
}

}  // namespace

CsvWriter::CsvWriter(Output& out, SourceKind kind) : out_(out), kind_(kind) {
    // Names and their order must match the fields in record(): 21 columns for a log, 7 for
    // sentences.
    out_.text += kind_ == SourceKind::log
                     ? "vessel,date,time,utc_time,nav_status,latitude,longitude,"
                       "magnetic_course,true_course,speed_kn,vmg,waypoint,magnetic_bearing,"
                       "distance,cross_track_error,cross_track_units,steer_direction,"
                       "waypoint_latitude,waypoint_longitude,waypoint_text,comment\r\n"
                     : "utc_time,sentence,status,latitude,longitude,speed_kn,true_course\r\n";
}

void CsvWriter::record(const PassageRecord& r) {
    std::string& o = out_.text;
    const auto field = [&o](const std::string& text) {
        appendCsvField(o, text);
        o += ',';
    };
    // A missing value still gets its comma, so the columns after it stay aligned.
    const auto degrees = [&o](const std::optional<double>& value) {
        appendDegreesField(o, value);
        o += ',';
    };
    // The buffer is kept between rows; without the clear, a record lacking a time would show the
    // previous one's.
    utc_.clear();
    if (r.utc) appendIsoTime(utc_, *r.utc);
    const std::string& utc = utc_;
    if (kind_ == SourceKind::log) {
        field(vessel_);
        field(r.date);
        field(r.time);
        field(utc);
        field(r.validity);
        degrees(r.latitude);
        degrees(r.longitude);
        for (const std::string* value :
             {&r.courseMagnetic, &r.courseTrue, &r.speed, &r.velocityMadeGood, &r.waypointId,
              &r.bearingMagnetic, &r.waypointDistance, &r.crossTrackError, &r.crossTrackUnits,
              &r.steerDirection})
            field(*value);
        degrees(r.waypointLatitude);
        degrees(r.waypointLongitude);
        field(r.waypointText);
        // The last column goes in without field(), which would add a comma and so an extra empty
        // column.
        appendCsvField(o, r.comment);
    } else {
        field(utc);
        field(r.sentence);
        field(r.validity);
        degrees(r.latitude);
        degrees(r.longitude);
        field(r.speed);
        appendCsvField(o, r.courseTrue);
    }
    o += "\r\n";
    out_.written();
}

}  // namespace orvek
