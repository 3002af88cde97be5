#pragma once
#include <string>

namespace orvek {

// Local time. now() runs on without wrapping at midnight and never jumps, so
// deadlines and elapsed times taken from it survive midnight; the spoken
// clock readings (seconds since midnight, date, time of day) wrap as usual.
class Clock {
  public:
    virtual ~Clock() = default;
    // Seconds since local midnight of the day the clock started, continuous.
    virtual double now() = 0;
    // Seconds since the last local midnight, with fractions.
    double secondsSinceMidnight();
    // "mm-dd-yyyy" and "hh:mm:ss" of the current local time.
    virtual std::string date() = 0;
    virtual std::string timeOfDay() = 0;
};

}  // namespace orvek
