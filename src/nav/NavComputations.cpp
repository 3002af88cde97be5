#include "nav/NavComputations.h"

#include <cmath>
#include <string>

#include "common/LeadingNumber.h"
#include "common/Rounding.h"

namespace orvek {

namespace {

// The bar is shown in a field of one screen row at most; a malformed
// cross-track error (say 1E+30) must not ask for more.
constexpr float kMostSteps = 80;

}  // namespace

void NavComputations::computeTimeToGo() {
    const double speed = leadingNumber(nav_.speedOverGround);
    const double distance = leadingNumber(nav_.waypointDistance);
    navState_.timeToGoHours = 0;
    navState_.timeToGoMinutes = 0;
    if (speed <= 0 || distance <= 0) return;
    const double time = roundToThousandths(60 * distance / speed / 60);
    // An exponent in a field can make the time endless; it shows as none.
    if (!std::isfinite(time)) return;
    const double hours = std::floor(time);
    const double fraction = roundToThousandths(time - hours);
    navState_.timeToGoHours = hours;
    navState_.timeToGoMinutes = std::floor(fraction * 60);
}

void NavComputations::buildSteeringBar() {
    std::string& bar = navState_.steeringBar;
    bar.clear();
    const double steps = leadingNumber(nav_.crossTrackError) / 0.5;
    if (steps == 0) return;
    const float singleSteps = static_cast<float>(steps);
    const std::size_t n =
        singleSteps >= 1 ? static_cast<std::size_t>(std::floor(std::fmin(singleSteps, kMostSteps)))
                         : 0;
    // Built in the bar's own storage: it is made on every replayed line.
    if (nav_.steerDirection == "LEFT") bar.append(n, '=').append(">");
    if (nav_.steerDirection == "RIGHT") bar.append("<").append(n, '=');
}

}  // namespace orvek
