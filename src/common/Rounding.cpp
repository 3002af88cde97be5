#include "common/Rounding.h"

#include <cmath>

namespace orvek {

// Written out rather than left to the floating-point rounding mode.
double roundHalfEven(double value) {
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction < 0.5) return below;
    if (fraction > 0.5) return below + 1;
    return std::fmod(below, 2) == 0 ? below : below + 1;
}

double roundToThousandths(double value) {
    const double thousandths = value * 1000;
    return std::trunc(thousandths + std::copysign(0.5, thousandths)) / 1000;
}

}  // namespace orvek
