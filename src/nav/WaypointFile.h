#pragma once
// The waypoint file: identifier in columns 1-4, description from column 6.
// A new destination is looked up in it; in live mode an unknown one is added.
#include "errors/ErrorHandling.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "records/Records.h"

namespace orvek {

class WaypointFile {
  public:
    WaypointFile(Records& records, FileSystem& files, Clock& clock, ErrorHandling& errors)
        : records_(records), files_(files), clock_(clock), errors_(errors) {}

    // Puts the description of waypointId (or a waypoint-file message) into
    // waypointText. File errors 52, 53, 62, 64, 71 and 72 become messages.
    void lookUpWaypoint();

  private:
    // The code handed over by the error handling, 0 when the step succeeded.
    template <class Step>
    int handedOver(Step&& step);
    int search();
    int addWaypoint();

    Records& records_;
    FileSystem& files_;
    Clock& clock_;
    ErrorHandling& errors_;
};

}  // namespace orvek
