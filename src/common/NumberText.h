#pragma once
// The one way numbers become text: " 30", "-.25", " .5", 16 significant
// digits for double precision, 7 for single, rounded; no trailing zeros or
// point. A number whose digits do not all fit into that many places before
// or after the point is written with an exponent: " 1E+16", " 1.5E-17",
// " 3.333333E-03" (single). Every text reads back as a finite double: an
// infinity gives the largest double, NaN gives 0, and 16 digits that would
// round beyond the largest double are rounded toward zero.
#include <string>

#include "common/Text.h"

namespace orvek {

// Room for the longest number text: a sign, 16 digits, the point and an
// exponent of three digits.
using NumberChars = FixedText<32>;

// The text value of a number: a blank before a non-negative number, "-"
// before a negative one, no blank after it.
std::string numberText(double value);
// The same text held in place, for text written on every replayed line.
NumberChars numberChars(double value);
std::string numberTextSingle(float value);
// The number text without its leading blank (comma records).
std::string numberTextBare(double value);

}  // namespace orvek
