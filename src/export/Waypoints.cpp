/*
 * Builds the map from identifier to description, one line at a time.
 */
#include "export/Waypoints.h"

#include "export/Fields.h"
#include "export/TextLines.h"

namespace orvek {

std::map<std::string, std::string> readWaypointDescriptions(std::istream& in) {
    std::map<std::string, std::string> descriptions;
    TextLines lines(in);
    while (lines.next()) {
        const std::string_view line = lines.line();
        // substr throws when it starts past the end, so a line of three characters gets an empty
        // description instead.
        const std::string_view description = line.size() > 5 ? line.substr(5, 50) : "";
        descriptions.emplace(std::string(trimmed(line.substr(0, 4))),
                             std::string(trimmed(description)));
    }
    return descriptions;
}

}  // namespace orvek
