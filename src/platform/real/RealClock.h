#pragma once
#include <chrono>

#include "platform/Clock.h"

namespace orvek {

// The local time of day when the program started, carried on by the
// monotonic clock, so that setting the system clock never makes a wait jump.
class RealClock : public Clock {
  public:
    RealClock();
    double now() override;
    std::string date() override;
    std::string timeOfDay() override;

  private:
    double startSecondsSinceMidnight_;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace orvek
