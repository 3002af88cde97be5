#pragma once
// The waypoint file: identifier in columns 1-4, description from column 6.
// A new destination is looked up in it; in live mode an unknown one is added.
#include "errors/ErrorHandling.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "records/Configuration.h"
#include "records/NavData.h"
#include "records/NavState.h"

namespace orvek {

class WaypointFile {
  public:
    WaypointFile(const NavData& nav, NavState& navState, const Configuration& config,
                 FileSystem& files, Clock& clock, ErrorHandling& errors)
        : nav_(nav),
          navState_(navState),
          config_(config),
          files_(files),
          clock_(clock),
          errors_(errors) {}

    // Puts the description of waypointId (or a waypoint-file message) into
    // waypointText. File errors 52, 53, 62, 64, 71 and 72 become messages.
    void lookUpWaypoint();

  private:
    // Each returns the code the error handling handed over, 0 when none.
    int search(ErrorHandling::WaypointHandOver& handOver);
    int addWaypoint(ErrorHandling::WaypointHandOver& handOver);

    const NavData& nav_;
    NavState& navState_;
    const Configuration& config_;
    FileSystem& files_;
    Clock& clock_;
    ErrorHandling& errors_;
};

}  // namespace orvek
