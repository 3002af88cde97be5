/*
 * Folds the continuous clock reading into one day: 86410 gives 10.
 */
#include "platform/Clock.h"

#include <cmath>

namespace orvek {

namespace {
constexpr double kSecondsPerDay = 86400;
}

double Clock::secondsSinceMidnight() {
    return std::fmod(now(), kSecondsPerDay);
}

}  // namespace orvek
