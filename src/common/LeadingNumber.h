#pragma once
#include <string_view>

namespace orvek {

// The number at the start of a text: blanks, tabs, CR and LF are skipped
// wherever they stand; sign, digits, one point, an E or D exponent; &H and
// &O introduce hexadecimal and octal numbers (never negative); a text without
// a number is 0. A number beyond the range of a double gives an infinity of
// its sign, one too small for it gives 0.
double leadingNumber(std::string_view text);

}  // namespace orvek
