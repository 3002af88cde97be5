#pragma once
// Numbers sent with more decimals than their field's width, rounded on their
// decimal digits to the width (half away from zero), never through binary
// floating point and without allocating.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orvek::decode {

// What a number field holds, which decides what a carry does.
enum class Number : std::uint8_t {
    none,            // not rounded: a longer text is a decoding fault
    decimal,         // speed, distance, VMG, cross-track
    degreesMinutes,  // latitude ddmm.mm, longitude dddmm.mm: 60 minutes are a degree
    angle,           // course or bearing: below 360 rounding to 360 is 0
};

// Room the result needs: the widest number field, one carry digit and a point.
inline constexpr std::size_t kFitRoom = 16;

// `text` (longer than `width`) rounded into `out` (kFitRoom characters) so
// that it fits; empty when it is no plain decimal number (an optional "-",
// digits with at most one point) or its integer part alone does not fit.
std::string_view fitNumber(std::string_view text, std::size_t width, Number kind, char* out);

}  // namespace orvek::decode
