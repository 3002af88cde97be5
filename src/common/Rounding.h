#pragma once

namespace orvek {

// To the nearest whole number, halves to the even neighbour (2.5 -> 2).
double roundHalfEven(double value);

}  // namespace orvek
