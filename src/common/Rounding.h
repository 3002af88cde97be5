#pragma once

namespace orvek {

// To the nearest whole number, halves to the even neighbour (2.5 -> 2).
double roundHalfEven(double value);

// To three decimals, halves away from zero (0.0005 -> 0.001). A value too
// large to scale gives an infinity.
double roundToThousandths(double value);

}  // namespace orvek
