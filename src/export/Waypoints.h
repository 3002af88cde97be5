#pragma once
// Descriptions of a waypoint file: identifier in columns 1 to 4,
// description in columns 6 to 55; the first line of an identifier wins.
#include <istream>
#include <map>
#include <string>

namespace orvek {

// By identifier without its padding blanks; descriptions without the blanks
// around them.
std::map<std::string, std::string> readWaypointDescriptions(std::istream& in);

}  // namespace orvek
