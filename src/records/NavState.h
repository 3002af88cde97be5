#pragma once
// What the parts of NAV mode share besides the navigation data record.
#include <string>

namespace orvek {

struct NavState {
    double logIntervalSeconds = 0;
    std::string savedDataValidity;
    std::string savedWaypointId;
    std::string previousWaypointId;
    std::string waypointText;
    std::string logComment;
    std::string logFileName;
    std::string logFileLabel;
    std::string replayTime;
    double timeToGoHours = 0;
    double timeToGoMinutes = 0;
    std::string steeringBar;
};

}  // namespace orvek
