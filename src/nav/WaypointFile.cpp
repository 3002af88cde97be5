#include "nav/WaypointFile.h"

#include <algorithm>
#include <memory>
#include <string>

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
    return nullptr;
}

// waypointLookupActive is 1 exactly while a lookup runs, whichever way it ends.
struct LookupScope {
    NavState& st;
    explicit LookupScope(NavState& s) : st(s) {
        st.waypointLookupActive = 1;
        st.waypointErrorCode = 0;
    }
    ~LookupScope() {
        st.waypointErrorCode = 0;
        st.waypointLookupActive = 0;
    }
};

}  // namespace

template <class Step>
int WaypointFile::handedOver(Step&& step) {
    records_.navState.waypointErrorCode = 0;
    errors_.guarded(kBlock, step);
    return records_.navState.waypointErrorCode;
}

int WaypointFile::search() {
    const std::string& id = records_.nav.waypointId;
    std::string& text = records_.navState.waypointText;
    return handedOver([&] {
        std::unique_ptr<File> file = files_.open(records_.config.waypointFileName, FileMode::read);
        for (;;) {
            if (file->atEnd()) throw IoError{code::inputPastEnd, records_.config.waypointFileName};
            const std::string line = file->readLine();
            text = line.size() > kDescriptionStart
                       ? line.substr(kDescriptionStart, kDescriptionWidth)
                       : std::string();
            if (line.compare(0, kIdWidth, id) == 0) break;
        }
        file->close();
    });
}

int WaypointFile::addWaypoint() {
    const NavData& nav = records_.nav;
    std::string line = nav.waypointId;
    line.resize(std::max<std::size_t>(line.size(), 8), ' ');
    line += clock_.date() + " " + clock_.timeOfDay() + " LAT=" + nav.latitude +
            nav.latitudeHemisphere + " LON=" + nav.longitude + nav.longitudeHemisphere;
    return handedOver([&] {
        std::unique_ptr<File> file =
            files_.open(records_.config.waypointFileName, FileMode::append);
        file->writeLine(line);
        file->sync();  // the addition is on the disk before the file is closed
        file->close();
    });
}

void WaypointFile::lookUpWaypoint() {
    LookupScope scope(records_.navState);
    const std::string& id = records_.nav.waypointId;
    if (id.empty()) return;
    std::string& text = records_.navState.waypointText;

    int code = search();
    if (code == code::inputPastEnd && records_.config.replayOn == 0 && id != "    ") {
        text = "WAYPOINT NOT FOUND, ADDED";
        code = addWaypoint();
    }
    if (const char* message = messageFor(code)) text = message;
}

}  // namespace orvek
