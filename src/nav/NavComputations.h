#pragma once
// The two things NAV mode computes itself: the time to go to the waypoint
// and the steering bar; everything else comes ready-made from the receiver.
#include "records/NavData.h"
#include "records/NavState.h"

namespace orvek {

class NavComputations {
  public:
    NavComputations(const NavData& nav, NavState& navState) : nav_(nav), navState_(navState) {}

    // timeToGoHours / timeToGoMinutes from the distance and the speed.
    void computeTimeToGo();
    // steeringBar from the cross-track error and the direction to steer.
    void buildSteeringBar();

  private:
    const NavData& nav_;
    NavState& navState_;
};

}  // namespace orvek
