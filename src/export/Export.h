#pragma once
// Passage export: a navigation log, a capture or any NMEA 0183 file as GPX
// for chart plotters or as CSV for spreadsheets. Reads the file, writes to
// the given streams, never touches the terminal.
#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "export/PassageTime.h"

namespace orvek {

enum class ExportFormat { gpx, csv };

struct ExportRequest {
    ExportFormat format = ExportFormat::gpx;
    std::string file;          // "-": standard input
    std::string waypointFile;  // empty: the logged waypoint texts only
    // Minutes the log's clock is ahead of UTC; none: the machine's time zone.
    std::optional<int> utcOffsetMinutes;
};

// Exit status 0, or 1 after one line on err naming the file and the line it
// could not read. The file is read once, as a stream, so a pipe or a FIFO
// does as well as a regular file. Records, fixes and sentences left out are
// summed up on err; they do not fail the export.
int exportPassage(const ExportRequest& request, std::istream& standardInput, std::ostream& out,
                  std::ostream& err);
// The same with the program's standard input.
int exportPassage(const ExportRequest& request, std::ostream& out, std::ostream& err);

}  // namespace orvek
