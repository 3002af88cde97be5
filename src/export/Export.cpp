#include "export/Export.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>

#include "export/CsvWriter.h"
#include "export/GpxWriter.h"
#include "export/LogPassage.h"
#include "export/NmeaPassage.h"
#include "export/ReadFailure.h"
#include "export/Spool.h"
#include "export/Waypoints.h"

namespace orvek {

namespace {

// What the file holds, from its first line that tells.
SourceKind detect(const std::string& name) {
    std::ifstream in = openOrFail(name);
    TextLines lines(in);
    long firstText = 0;
    while (lines.next()) {
        if (isLogLine(lines.line())) return SourceKind::log;
        if (isSentenceLine(lines.line())) return SourceKind::nmea;
        if (firstText == 0 && !lines.line().empty()) firstText = lines.number();
    }
    if (lines.failed()) throw ReadFailure{name, lines.number() + 1, "cannot read"};
    if (firstText == 0) throw ReadFailure{name, 1, "empty: neither an ORVEK log nor NMEA 0183"};
    throw ReadFailure{name, firstText, "neither an ORVEK log nor NMEA 0183 sentences"};
}

class Reader {
  public:
    Reader(const ExportRequest& request, SourceKind kind)
        : request_(request),
          kind_(kind),
          clock_(request.utcOffsetMinutes ? LogClock::fixedOffset(*request.utcOffsetMinutes)
                                          : LogClock::machineZone()) {}

    // Reads the file through; a later pass goes no further than the first.
    ReadReport pass(PassageSink& sink) {
        std::ifstream in = openOrFail(request_.file);
        TextLines lines(in, limit_);
        ReadReport report;
        if (kind_ == SourceKind::log)
            readLogPassage(lines, clock_, sink, report);
        else
            readNmeaPassage(lines, sink, report);
        limit_ = lines.bytesRead();
        if (report.readFailureLine)
            throw ReadFailure{request_.file, report.readFailureLine, "cannot read"};
        return report;
    }

    std::string timeSource() const {
        return kind_ == SourceKind::log ? clock_.description()
                                        : "Times are UTC as the receiver sent them";
    }

  private:
    const ExportRequest& request_;
    SourceKind kind_;
    LogClock clock_;
    std::uint64_t limit_ = std::numeric_limits<std::uint64_t>::max();
};

// Both at once: the head goes out as it comes, the track into the spool.
class BothParts : public PassageSink {
  public:
    BothParts(GpxHead& head, GpxTrack& track) : head_(head), track_(track) {}
    void session(const std::string& vessel) override {
        head_.session(vessel);
        track_.session(vessel);
    }
    void record(const PassageRecord& record) override {
        head_.record(record);
        track_.record(record);
    }
    RecordValues values() const override { return std::max(head_.values(), track_.values()); }

  private:
    GpxHead& head_;
    GpxTrack& track_;
};

// GPX puts the track after the waypoints and the route, which are known only
// at the end of the file: the track waits in a temporary file. Without one
// (no room, no temporary directory) a second reading of the file writes it.
ReadReport writeGpx(Reader& reader, const GpxOptions& options, Output& output, std::ostream& out) {
    GpxHead head(output, options);
    if (std::optional<Spool> spool = Spool::create()) {
        ReadReport report;
        {
            Output spooled(spool->stream());
            GpxTrack track(spooled);
            BothParts both(head, track);
            report = reader.pass(both);
            track.finish();
        }
        head.finish();
        output.flush();
        if (spool->rewind()) {
            spool->copyTo(out);
            return report;
        }
        // Nothing of the track is out yet: the second reading writes it.
    } else {
        reader.pass(head);
        head.finish();
    }
    GpxTrack track(output);
    const ReadReport report = reader.pass(track);
    track.finish();
    return report;
}

void summarise(const ReadReport& r, const std::string& file, std::ostream& err) {
    if (r.cutAtEnd && r.incompleteRecords == 1) {
        sayReadFailure(err, file, r.lastIncompleteLine,
                       "log record cut off here; the records before it are exported");
    } else if (r.incompleteRecords > 0) {
        sayReadFailure(err, file, r.lastIncompleteLine,
                       std::to_string(r.incompleteRecords) +
                           " incomplete log record(s) left out, the last ending here");
    }
    if (r.badChecksums > 0)
        sayReadFailure(err, file, r.firstBadChecksumLine,
                       std::to_string(r.badChecksums) +
                           " sentence(s) with a wrong checksum skipped, the first here");
}

}  // namespace

int exportPassage(const ExportRequest& request, std::ostream& out, std::ostream& err) {
    try {
        const SourceKind kind = detect(request.file);
        std::map<std::string, std::string> descriptions;
        if (!request.waypointFile.empty()) {
            std::ifstream in = openOrFail(request.waypointFile);
            descriptions = readWaypointDescriptions(in);
            if (in.bad()) throw ReadFailure{request.waypointFile, 1, "cannot read"};
        }
        Reader reader(request, kind);
        Output output(out);
        ReadReport report;
        if (request.format == ExportFormat::csv) {
            CsvWriter csv(output, kind);
            report = reader.pass(csv);
            csv.finish();
        } else {
            const GpxOptions options{std::filesystem::path(request.file).filename().string(),
                                     reader.timeSource(),
                                     request.waypointFile.empty() ? nullptr : &descriptions};
            report = writeGpx(reader, options, output, out);
        }
        summarise(report, request.file, err);
    } catch (const ReadFailure& f) {
        sayReadFailure(err, f.file, f.line, f.what);
        return 1;
    }
    out.flush();
    if (!out) {
        err << "orvek: cannot write the output\n";
        return 1;
    }
    return 0;
}

}  // namespace orvek
