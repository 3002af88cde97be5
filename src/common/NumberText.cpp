#include "common/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace orvek {

namespace {

// Whether a text of to_chars reads back beyond the largest double.
bool beyondLargest(const char* begin, const char* end) {
    double value = 0;
    return std::from_chars(begin, end, value).ec == std::errc::result_out_of_range;
}

// The digits less one unit of the last digit: a number rounded up beyond the
// largest double is rounded toward zero instead, so that it reads back.
void dropLastUnit(FixedText<24>& digits) {
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '0') {
            --digits[i];
            return;
        }
        digits[i] = '9';
    }
}

// Rounded to `precision` significant digits. Fixed notation whenever every
// kept digit fits into `precision` places on either side of the point
// (so .3333333 and 1000000 for single precision); otherwise one digit, the
// rest after the point, and E with a signed exponent of at least two digits
// (3.333333E-03, 1E+07).
NumberChars bareText(double value, int precision) {
    // Every text must read back as a number: an infinity is written as the
    // largest double, NaN as 0.
    if (std::isnan(value)) return "0";
    if (std::isinf(value)) value = std::copysign(std::numeric_limits<double>::max(), value);
    if (value == 0) return "0";

    // Locale-independent, correctly rounded: d.ddde+XX.
    char buf[48];
    const char* end = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                                    std::chars_format::scientific, precision - 1)
                          .ptr;
    FixedText<24> digits;
    const char* p = buf;
    for (; *p != 'e'; ++p)
        if (*p != '.') digits += *p;
    int exponent = 0;
    std::from_chars(p + (p[1] == '+' ? 2 : 1), end, exponent);
    if (exponent >= std::numeric_limits<double>::max_exponent10 && beyondLargest(buf, end))
        dropLastUnit(digits);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    const int n = int(digits.size());
    const int point = exponent + 1;  // value = 0.digits * 10^point
    NumberChars text = value < 0 ? "-" : "";
    if (point > precision || (point <= 0 && n - point > precision)) {
        text += digits[0];
        if (n > 1) text.append(".").append(digits, 1);
        char exp[8];
        std::snprintf(exp, sizeof exp, "E%+03d", exponent);
        text += exp;
    } else if (point <= 0) {
        text.append(".").append(std::size_t(-point), '0').append(digits);
    } else if (n <= point) {
        text.append(digits).append(std::size_t(point - n), '0');
    } else {
        text.append(digits, 0, std::size_t(point)).append(".").append(digits, std::size_t(point));
    }
    return text;
}

NumberChars signedText(double value, int precision) {
    const NumberChars bare = bareText(value, precision);
    if (bare[0] == '-') return bare;
    NumberChars text(" ");
    return text.append(bare);
}

}  // namespace

NumberChars numberChars(double value) {
    return signedText(value, 16);
}

std::string numberText(double value) {
    return std::string(numberChars(value));
}

std::string numberTextSingle(float value) {
    if (std::isinf(value)) value = std::copysign(std::numeric_limits<float>::max(), value);
    return std::string(signedText(value, 7));
}

std::string numberTextBare(double value) {
    return std::string(bareText(value, 16));
}

}  // namespace orvek
