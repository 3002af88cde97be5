#include "common/LeadingNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace orvek {

namespace {

bool isSkipped(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Walks the text with the blanks taken out.
class Cursor {
  public:
    explicit Cursor(std::string_view text) : text_(text) { skip(); }
    char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    void advance() {
        ++pos_;
        skip();
    }

  private:
    void skip() {
        while (pos_ < text_.size() && isSkipped(text_[pos_])) ++pos_;
    }
    std::string_view text_;
    std::size_t pos_ = 0;
};

int digitValue(char c, int base) {
    int v = -1;
    if (isDigit(c)) v = c - '0';
    if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    return v < base ? v : -1;
}

// The digits after &H or &O, as a non-negative whole number.
double radixNumber(Cursor& in, int base) {
    double value = 0;
    for (int d; (d = digitValue(in.peek(), base)) >= 0; in.advance()) value = value * base + d;
    return value;
}

void appendDigits(Cursor& in, std::string& out) {
    for (; isDigit(in.peek()); in.advance()) out += in.peek();
}

// Whether a decimal text beyond the range of a double is too large (rather
// than too small): its first significant digit stands left of the point.
bool beyondLargest(const std::string& number) {
    const std::size_t first = number.find_first_of("123456789");
    const std::size_t point = std::min(number.find('.'), number.find('e'));
    long magnitude = first < point ? long(point - first) : -long(first - point - 1);
    if (const std::size_t e = number.find('e'); e != std::string::npos)
        magnitude += std::strtol(number.c_str() + e + 1, nullptr, 10);
    return magnitude > 0;
}

// [digits][.digits][e[-]digits]; std::from_chars keeps it free of the locale.
double decimalNumber(const std::string& number) {
    double value = 0;
    const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec == std::errc::result_out_of_range) value = beyondLargest(number) ? HUGE_VAL : 0;
    return value;
}

}  // namespace

double leadingNumber(std::string_view text) {
    Cursor in(text);
    if (in.peek() == '&') {
        in.advance();
        const char kind = in.peek();
        if (kind == 'H' || kind == 'h') return in.advance(), radixNumber(in, 16);
        if (kind == 'O' || kind == 'o') return in.advance(), radixNumber(in, 8);
        return 0;
    }

    // The accepted characters, in the form strtod reads.
    bool negative = false;
    if (in.peek() == '+' || in.peek() == '-') {
        negative = in.peek() == '-';
        in.advance();
    }
    std::string number;
    appendDigits(in, number);
    if (in.peek() == '.') {
        number += '.';
        in.advance();
        appendDigits(in, number);
    }
    if (number.find_first_of("0123456789") == std::string::npos) return 0;

    const char e = in.peek();
    if (e == 'E' || e == 'e' || e == 'D' || e == 'd') {
        in.advance();
        std::string exponent = "e";
        if (in.peek() == '+' || in.peek() == '-') {
            exponent += in.peek();
            in.advance();
        }
        const std::size_t digitsStart = exponent.size();
        appendDigits(in, exponent);
        if (exponent.size() > digitsStart) number += exponent;
    }
    const double value = decimalNumber(number);
    return negative ? -value : value;
}

}  // namespace orvek
