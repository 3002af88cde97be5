#include "common/LeadingNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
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

// Far beyond the exponents of a double either way, and far from overflowing
// when the position of the first digit is added.
constexpr long long kExponentLimit = 1'000'000'000'000LL;

// An exponent's digits, saturated at the limit.
long long exponentValue(Cursor& in) {
    long long value = 0;
    for (; isDigit(in.peek()); in.advance())
        value = std::min(value * 10 + (in.peek() - '0'), kExponentLimit);
    return value;
}

// The value of .significant x 10^magnitude, where significant starts with a
// non-zero digit: an infinity when it is too large for a double, 0 when too
// small, otherwise correctly rounded (std::from_chars, free of the locale).
double scaledNumber(const std::string& significant, long long magnitude) {
    // .1E310 is beyond the largest double, .99E-324 below the smallest.
    if (magnitude > 310) return HUGE_VAL;
    if (magnitude < -324) return 0;
    const std::string number = "." + significant + "e" + std::to_string(magnitude);
    double value = 0;
    const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec == std::errc::result_out_of_range) return magnitude > 0 ? HUGE_VAL : 0;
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

    bool negative = false;
    if (in.peek() == '+' || in.peek() == '-') {
        negative = in.peek() == '-';
        in.advance();
    }
    std::string whole, fraction;
    appendDigits(in, whole);
    if (in.peek() == '.') {
        in.advance();
        appendDigits(in, fraction);
    }
    if (whole.empty() && fraction.empty()) return 0;

    long long exponent = 0;
    const char e = in.peek();
    if (e == 'E' || e == 'e' || e == 'D' || e == 'd') {
        in.advance();
        const bool negativeExponent = in.peek() == '-';
        if (in.peek() == '+' || in.peek() == '-') in.advance();
        exponent = exponentValue(in);
        if (negativeExponent) exponent = -exponent;
    }

    // The digits as .significant x 10^magnitude, so that no exponent of any
    // size can overflow.
    std::string digits = whole + fraction;
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return negative ? -0.0 : 0.0;
    const long long shift =
        std::min<long long>(kExponentLimit, static_cast<long long>(whole.size())) -
        std::min<long long>(kExponentLimit, static_cast<long long>(first));
    digits.erase(0, first);
    const double value = scaledNumber(digits, exponent + shift);
    return negative ? -value : value;
}

}  // namespace orvek
