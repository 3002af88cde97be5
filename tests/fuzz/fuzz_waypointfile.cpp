// The waypoint file against a small model of its rules: whatever the file
// holds, each lookup shows what the model finds, an addition changes the
// file exactly as the model says, and the next lookup of an added
// identifier finds the added line.
//
// Input: one byte of flags (bit 0: no file at all), two bytes of the file's
// length, the file, then lookups of five bytes each: flags (bit 0: replay,
// bit 1: empty identifier) and the four characters of the identifier.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FuzzProgram.h"
#include "common/Text.h"
#include "nav/WaypointFile.h"

namespace orvek::fuzz {
namespace {

const std::string kFile = "WAYPOINT.CFG";

// The lines as the program reads them: NULs are dropped first, a CR ends a
// line, an LF right after it belongs to the line end, any other LF is a
// character, and the last line needs no line end.
std::vector<std::string> linesOf(std::string bytes) {
    std::erase(bytes, '\0');
    std::vector<std::string> lines;
    std::string line;
    bool open = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r') {
            lines.push_back(line);
            line.clear();
            open = false;
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            continue;
        }
        open = true;
        line += c;
    }
    if (open) lines.push_back(line);
    return lines;
}

// Columns 6 to 55 of the first line with the identifier, if there is one.
std::optional<std::string> modelFind(const std::string& bytes, const std::string& id) {
    for (const std::string& line : linesOf(bytes))
        if (line.compare(0, 4, printable(id)) == 0)
            return line.size() > 5 ? line.substr(5, 50) : std::string();
    return std::nullopt;
}

bool endsLine(const std::string& bytes) {
    return bytes.empty() || bytes.back() == '\r' ||
           (bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, "\r\n") == 0);
}

}  // namespace
}  // namespace orvek::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvek;
    using namespace orvek::fuzz;
    if (size < 3) return 0;
    const bool noFile = data[0] & 1;
    const std::size_t length = std::min<std::size_t>(size - 3, data[1] | data[2] << 8);
    std::string model(reinterpret_cast<const char*>(data) + 3, length);
    data += 3 + length;
    size -= 3 + length;

    FuzzProgram p;
    Records& records = p.parts().records;
    records.config.waypointFileName = kFile;
    records.nav.latitude = "3858.33";
    records.nav.latitudeHemisphere = "N";
    records.nav.longitude = "07628.10";
    records.nav.longitudeHemisphere = "W";
    if (!noFile) p.platform.writeFile(kFile, model);
    WaypointFile waypoints(records.nav, records.navState, records.config, p.platform.files(),
                           p.platform.clock(), p.parts().errors);

    for (; size >= 5; data += 5, size -= 5) {
        const bool replay = data[0] & 1;
        const std::string id =
            data[0] & 2 ? "" : std::string(reinterpret_cast<const char*>(data) + 1, 4);
        records.config.replayOn = replay ? 1 : 0;
        records.nav.waypointId = id;
        const std::string before = records.navState.waypointText;
        require(p.run([&] { waypoints.lookUpWaypoint(); }));
        require(!p.parts().errors.waypointLookupActive());
        const std::string& shown = records.navState.waypointText;

        if (id.empty()) {
            require(shown == before);
        } else if (noFile) {
            require(shown == "WAYPOINT FILE NOT FOUND");
        } else if (const auto found = modelFind(model, id)) {
            require(shown == *found);
        } else if (replay || id == "    ") {
            require(shown == "WAYPOINT NOT FOUND");
        } else {
            require(shown == "WAYPOINT NOT FOUND, ADDED");
            const std::string line = printable(id) + "    " + p.platform.clock().date() + " " +
                                     p.platform.clock().timeOfDay() + " LAT=3858.33N LON=07628.10W";
            model += (endsLine(model) ? "" : "\r\n") + line + "\r\n";
            // The addition is found by the next lookup.
            require(p.run([&] { waypoints.lookUpWaypoint(); }));
            require(shown == line.substr(5, 50));
        }
        require(noFile ? !p.platform.fileExists(kFile) : p.platform.readFile(kFile) == model);
    }
    return 0;
}
