#include "nav/WaypointFile.h"

#include <algorithm>
#include <memory>
#include <string>

#include "common/Text.h"

namespace orvek {

namespace {

// The waypoint-file routines' block of the main program.
constexpr int kBlock = 4500;

constexpr std::size_t kIdWidth = 4;
constexpr std::size_t kDescriptionStart = 5;  // column 6
constexpr std::size_t kDescriptionWidth = 50;

const char* messageFor(int code) {
    switch (code) {
        case code::inputPastEnd:
            return "WAYPOINT NOT FOUND";
        case code::badFileNameOrNumber:
            return "BAD WP FILE NAME";
        case code::fileNotFound:
            return "WAYPOINT FILE NOT FOUND";
        case code::badFileName:
            return "WAYPOINT CORRUPTED";
        case code::diskMediaError:
            return "DISK MEDIA ERROR";
        case code::diskNotReady:
            return "DISK NOT READY";
    }
    // Code 0 and codes without a message give null, which leaves the waypoint text as it stands.
    return nullptr;
}

}  // namespace

int WaypointFile::search(ErrorHandling::WaypointHandOver& handOver) {
    // The identifier as it would be added: control characters as "?".
    const std::string wanted = printable(nav_.waypointId);
    std::string& text = navState_.waypointText;
    return handOver.guarded([&] {
        std::unique_ptr<File> file = files_.open(config_.waypointFileName, FileMode::read);
        std::string line;
        for (;;) {
            if (file->atEnd()) throw IoError{code::inputPastEnd, config_.waypointFileName};
            file->readLineInto(line);
            text = line.size() > kDescriptionStart
                       ? line.substr(kDescriptionStart, kDescriptionWidth)
                       : std::string();
            if (line.compare(0, kIdWidth, wanted) == 0) break;
        }
        file->close();
    });
}

int WaypointFile::addWaypoint(ErrorHandling::WaypointHandOver& handOver) {
    const NavData& nav = nav_;
    std::string line = printable(nav.waypointId);
    line.resize(std::max<std::size_t>(line.size(), 8), ' ');
    line += clock_.date() + " " + clock_.timeOfDay() +
            " LAT=" + printable(nav.latitude + nav.latitudeHemisphere) +
            " LON=" + printable(nav.longitude + nav.longitudeHemisphere) + "\r\n";
    const std::string& name = config_.waypointFileName;
    return handOver.guarded([&] {
        // Held during the addition: another ORVEK may be adding the same waypoint.
        const std::unique_ptr<FileLock> held = files_.lock(name);
        // A last line without its line end (as an editor may leave it) is
        // ended first, or the addition would be glued to it.
        const std::string tail = files_.lastBytes(name, 2);
        const bool ended = tail.empty() || tail.back() == '\r' || tail.ends_with("\r\n");
        std::unique_ptr<File> file = files_.open(name, FileMode::append);
        file->writeWhole(ended ? line : "\r\n" + line);  // on the disk, or not at all
        file->close();
    });
}

void WaypointFile::lookUpWaypoint() {
    ErrorHandling::WaypointHandOver handOver(errors_, kBlock);
    const std::string& id = nav_.waypointId;
    if (id.empty()) return;
    std::string& text = navState_.waypointText;

    int code = search(handOver);
    // Replay never adds to the file, and neither does a blank identifier; both end with "WAYPOINT
    // NOT FOUND".
    if (code == code::inputPastEnd && config_.replayOn == 0 && id != "    ") {
        text = "WAYPOINT NOT FOUND, ADDED";
        code = addWaypoint(handOver);
    }
    // After a successful addition the code is 0 and the "ADDED" text stays; if adding fails with a
    // disk that is not ready, "DISK NOT READY" replaces it.
    if (const char* message = messageFor(code)) text = message;
}

}  // namespace orvek
