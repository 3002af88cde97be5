#pragma once
// What the parts of NAV mode share besides the navigation data record.
#include <memory>
#include <string>

#include "platform/FileSystem.h"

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
    // The log, held from its header until the main menu, so that no other
    // ORVEK writes into it meanwhile.
    std::unique_ptr<FileLock> logLock;
    std::string replayTime;
    double timeToGoHours = 0;
    double timeToGoMinutes = 0;
    std::string steeringBar;
};

}  // namespace orvek
