#include "export/Export.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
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

// The file to export, opened once: a regular file, a pipe, a FIFO, a
// terminal, or standard input for "-".
class Input {
  public:
    Input(const std::string& name, std::istream& standardInput) : name_(name), in_(&standardInput) {
        if (name == "-") return;
        file_ = openOrFail(name);
        in_ = &file_;
        std::error_code ec;
        regular_ = std::filesystem::is_regular_file(name, ec);
    }

    std::istream& stream() { return *in_; }
    const std::string& name() const { return name_; }
    // Only a regular file can be read a second time.
    bool canReadAgain() const { return regular_; }
    void rewind() {
        in_->clear();
        in_->seekg(0);
        if (!*in_) throw ReadFailure{name_, 1, "cannot read again"};
    }

  private:
    std::string name_;
    std::ifstream file_;
    std::istream* in_;
    bool regular_ = false;
};

// Reads the input through, deciding its kind from its first lines that
// tell; those lines then go to the reader of that kind.
class Reader {
  public:
    Reader(const ExportRequest& request, Input& input)
        : input_(input),
          clock_(request.utcOffsetMinutes ? LogClock::fixedOffset(*request.utcOffsetMinutes)
                                          : LogClock::machineZone()) {
        lines_.emplace(input_.stream());
        kind_ = detect(*lines_);
    }

    SourceKind kind() const { return kind_; }
    const LogClock& clock() const { return clock_; }
    bool canReadAgain() const { return input_.canReadAgain(); }

    // A second pass, where the input allows one, goes no further than the first.
    ReadReport pass(PassageSink& sink) {
        if (passes_++ > 0) {
            input_.rewind();
            lines_.emplace(input_.stream(), limit_);
        }
        TextLines& lines = *lines_;
        ReadReport report;
        if (kind_ == SourceKind::log)
            readLogPassage(lines, clock_, sink, report);
        else
            readNmeaPassage(lines, sink, report);
        limit_ = lines.bytesRead();
        if (report.readFailureLine)
            throw ReadFailure{input_.name(), report.readFailureLine, "cannot read"};
        return report;
    }

    std::string timeSource() const {
        return kind_ == SourceKind::log ? clock_.description()
                                        : "Times are UTC as the receiver sent them";
    }

  private:
    SourceKind detect(TextLines& lines) const {
        long firstText = 0;
        while (lines.next()) {
            const bool log = isLogLine(lines.line());
            if (log || isSentenceLine(lines.line())) {
                lines.repeat();
                return log ? SourceKind::log : SourceKind::nmea;
            }
            if (firstText == 0 && !lines.line().empty()) firstText = lines.number();
        }
        const std::string& name = input_.name();
        if (lines.failed()) throw ReadFailure{name, lines.number() + 1, "cannot read"};
        if (firstText == 0) throw ReadFailure{name, 1, "empty: neither an ORVEK log nor NMEA 0183"};
        throw ReadFailure{name, firstText, "neither an ORVEK log nor NMEA 0183 sentences"};
    }

    Input& input_;
    LogClock clock_;
    SourceKind kind_;
    std::optional<TextLines> lines_;
    int passes_ = 0;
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
    // One reading serves both sinks, so the greater of their two answers stands for the pair.
    RecordValues values() const override { return std::max(head_.values(), track_.values()); }

  private:
    GpxHead& head_;
    GpxTrack& track_;
};

// GPX puts the track after the waypoints and the route, which are known only
// at the end of the file: the track waits in a temporary file. Without one
// (no room, no temporary directory) a second reading of a regular file
// writes it; input that can be read only once keeps it in memory.
ReadReport writeGpx(Reader& reader, const GpxOptions& options, Output& output, std::ostream& out,
                    const std::string& file) {
    GpxHead head(output, options);
    std::optional<Spool> spool = Spool::create();
    if (spool || !reader.canReadAgain()) {
        if (!spool) spool = Spool::inMemory();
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
        // Nothing of the track is out yet: a second reading writes it.
        if (!reader.canReadAgain())
            throw ReadFailure{file, 0, "cannot write the track into a temporary file"};
    } else {
        reader.pass(head);
        head.finish();
    }
    GpxTrack track(output);
    const ReadReport report = reader.pass(track);
    track.finish();
    return report;
}

void count(std::string& text, long n, const char* one, const char* many) {
    if (n == 0) return;
    if (!text.empty()) text += ", ";
    text += std::to_string(n);
    text += ' ';
    text += n == 1 ? one : many;
}

void summarise(const ReadReport& r, const std::string& file, ExportFormat format,
               std::ostream& err) {
    if (r.cutAtEnd && r.incompleteRecords == 1) {
        sayReadFailure(err, file, r.lastIncompleteLine,
                       "log record cut off here; the records before it are exported");
    } else if (r.incompleteRecords > 0) {
        sayReadFailure(err, file, r.lastIncompleteLine,
                       std::to_string(r.incompleteRecords) +
                           " incomplete log record(s) left out, the last ending here");
    }
    // The CSV keeps the fixes that the track leaves out.
    const bool track = format == ExportFormat::gpx;
    std::string left;
    if (track) count(left, r.fixesNotValid, "fix not valid", "fixes not valid");
    count(left, r.badChecksums, "line with a wrong checksum", "lines with a wrong checksum");
    if (track) count(left, r.fixesWithoutTime, "fix without a time", "fixes without a time");
    if (!left.empty()) sayReadFailure(err, file, 0, left + " left out");
}

}  // namespace

int exportPassage(const ExportRequest& request, std::istream& standardInput, std::ostream& out,
                  std::ostream& err) {
    try {
        Input input(request.file, standardInput);
        Reader reader(request, input);
        const SourceKind kind = reader.kind();
        std::map<std::string, std::string> descriptions;
        if (!request.waypointFile.empty()) {
            std::ifstream in = openOrFail(request.waypointFile);
            descriptions = readWaypointDescriptions(in);
            if (in.bad()) throw ReadFailure{request.waypointFile, 1, "cannot read"};
        }
        if (kind == SourceKind::log && !reader.clock().unknownZone().empty())
            err << "orvek: warning: TZ=" << reader.clock().unknownZone()
                << " names no time zone known here; the log's times are taken as UTC\n";
        Output output(out);
        ReadReport report;
        if (request.format == ExportFormat::csv) {
            CsvWriter csv(output, kind);
            report = reader.pass(csv);
            csv.finish();
        } else {
            const std::string title = request.file == "-"
                                          ? std::string("standard input")
                                          : std::filesystem::path(request.file).filename().string();
            const GpxOptions options{title, reader.timeSource(),
                                     request.waypointFile.empty() ? nullptr : &descriptions};
            report = writeGpx(reader, options, output, out, request.file);
        }
        summarise(report, request.file, request.format, err);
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

int exportPassage(const ExportRequest& request, std::ostream& out, std::ostream& err) {
    return exportPassage(request, std::cin, out, err);
}

}  // namespace orvek
