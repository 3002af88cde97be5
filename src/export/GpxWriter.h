#pragma once
// GPX 1.1 of a passage, written in two passes over the file because the
// format puts the waypoints and the route before the track: the first pass
// writes the metadata and the comment waypoints as they come and keeps only
// the waypoints steered for; the second writes the track.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "export/Output.h"
#include "export/Passage.h"

namespace orvek {

struct GpxOptions {
    std::string title;       // the metadata name when no vessel is named
    std::string timeSource;  // the metadata desc: how the times became UTC
    const std::map<std::string, std::string>* descriptions = nullptr;  // --waypoints
};

// First pass: metadata, a waypoint for each comment of a record that has a
// position, then the waypoints steered for and the route through them.
class GpxHead : public PassageSink {
  public:
    GpxHead(Output& out, const GpxOptions& options) : out_(out), options_(options) {}
    void session(const std::string& vessel) override;
    void record(const PassageRecord& record) override;
    RecordValues values() const override { return RecordValues::waypoints; }
    void finish();

  private:
    struct Waypoint {
        std::string id;
        double latitude, longitude;
        std::string text;
    };
    void writeMetadata();
    void writePoint(const char* tag, double latitude, double longitude,
                    const std::optional<UtcMillis>& time, const std::string& name,
                    const std::string& description);

    Output& out_;
    const GpxOptions& options_;
    bool metadataWritten_ = false;
    std::optional<std::string> vessel_;
    std::optional<UtcMillis> firstTime_;
    bool firstRecordSeen_ = false;
    std::string lastId_;
    std::vector<Waypoint> waypoints_;  // distinct, in the order first steered for
    std::map<std::string, std::size_t> index_;
    std::vector<std::size_t> route_;  // into waypoints_, each change of destination
};

// Second pass: one track per vessel, one segment per logging session.
class GpxTrack : public PassageSink {
  public:
    explicit GpxTrack(Output& out) : out_(out) {}
    void session(const std::string& vessel) override;
    void record(const PassageRecord& record) override;
    RecordValues values() const override { return RecordValues::track; }
    void finish();

  private:
    Output& out_;
    bool trackOpen_ = false;
    bool segmentOpen_ = false;
    std::string vessel_;
};

}  // namespace orvek
