#pragma once
// Positions as NMEA 0183 and the log write them, in decimal degrees.
#include <optional>
#include <string_view>

namespace orvek {

enum class Axis { latitude, longitude };

// Degrees of a field in the form ddmm.mm (latitude) or dddmm.mm
// (longitude), with its hemisphere N, S, E or W, or the sign + or - that a
// log in the signed format holds. Surrounding blanks are ignored. Nothing
// for an empty or malformed field or one out of range. The antimeridian is
// -180 from either side, the one value GPX allows for it.
std::optional<double> decimalDegrees(std::string_view value, std::string_view hemisphere,
                                     Axis axis);

}  // namespace orvek
