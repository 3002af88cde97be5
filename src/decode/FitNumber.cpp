#include "decode/FitNumber.h"

#include <cstring>

#include "decode/ShortCopy.h"

namespace orvek::decode {

namespace {

bool isDigit(char c) {
    return unsigned(c - '0') <= 9;
}

// Adds one to the digits of out[from, to), skipping a point; true when the
// carry runs out of the first digit.
bool addOne(char* out, std::size_t from, std::size_t to) {
    for (std::size_t i = to; i > from; --i) {
        char& c = out[i - 1];
        if (c == '.') continue;
        if (c != '9') {
            ++c;
            return false;
        }
        c = '0';
    }
    return true;
}

// A carry out of the first digit: a "1" in front of it.
void insertOne(char* out, std::size_t at, std::size_t& size) {
    for (std::size_t i = size; i > at; --i) out[i] = out[i - 1];
    out[at] = '1';
    ++size;
}

// Digits compared as text, which for digits without leading zeros is their
// order as numbers.
bool below(const char* digits, std::size_t size, std::string_view limit) {
    while (size > 0 && *digits == '0') {
        ++digits;
        --size;
    }
    return size < limit.size() || (size == limit.size() && std::string_view(digits, size) < limit);
}

bool equals(const char* digits, std::size_t size, std::string_view value) {
    while (size > 0 && *digits == '0') {
        ++digits;
        --size;
    }
    return std::string_view(digits, size) == value;
}

// After a carry: minutes become a degree, a course a full circle, and a
// number longer than the width loses the zeros the carry pushed out.
std::string_view afterCarry(std::string_view text, std::size_t sign, std::size_t point,
                            std::size_t width, Number kind, char* out, std::size_t size) {
    const std::size_t received = point - sign;  // integer digits as sent
    std::size_t intSize = size - sign;
    for (std::size_t i = sign; i < size; ++i)
        if (out[i] == '.') intSize = i - sign;

    if (kind == Number::degreesMinutes && received > 2 && below(text.data() + point - 2, 2, "60")) {
        char* minutes = out + sign + intSize - 2;
        if (minutes[0] == '6' && minutes[1] == '0') {
            minutes[0] = minutes[1] = '0';
            if (addOne(out, sign, sign + intSize - 2)) insertOne(out, sign, size);
        }
    }
    // Rounded up to a full circle: zero, with as many digits as sent.
    if (kind == Number::angle && sign == 0 && below(text.data(), received, "360") &&
        equals(out, intSize, "360"))
        std::memset(out, '0', intSize);

    // The digits a carry pushes out are zeros; without a point the number
    // does not fit.
    while (size > width) {
        if (std::memchr(out + sign, '.', size - sign) == nullptr) return {};
        --size;
    }
    if (out[size - 1] == '.') --size;
    return {out, size};
}

// The rounding up that carries into the digits before: out of line, so that
// the usual rounding saves no registers.
[[gnu::noinline]] std::string_view carried(std::string_view text, std::size_t sign,
                                           std::size_t point, std::size_t width, Number kind,
                                           char* out, std::size_t size) {
    if (addOne(out, sign, size)) insertOne(out, sign, size);
    return afterCarry(text, sign, point, width, kind, out, size);
}

}  // namespace

std::string_view fitNumber(std::string_view text, std::size_t width, Number kind, char* out) {
    if (kind == Number::none || width == 0 || width + 2 > kFitRoom || text.size() <= width)
        return {};
    const char* p = text.data();
    const std::size_t n = text.size();
    const std::size_t sign = p[0] == '-' ? 1 : 0;
    // A plain decimal number: digits, a point, digits.
    std::size_t point = sign;
    while (point < n && isDigit(p[point])) ++point;
    if (point == n || p[point] != '.') return {};
    for (std::size_t i = point + 1; i < n; ++i)
        if (!isDigit(p[i])) return {};
    // Longer than the width only because of its decimals; the point counts.
    if (point > width || n == sign + 1) return {};

    // The text up to the width, without the point when no decimal fits.
    const std::size_t size = point + 1 < width ? width : point;
    copyShort(out, p, size);
    const std::size_t dropped = size == point ? point + 1 : size;
    if (dropped >= n || p[dropped] < '5') {
        if (size == sign) return {};  // "-.4" in 1 or 2: no digit is left
        return {out, size};
    }
    // Mostly the last decimal goes up by one, which changes nothing else.
    if (out[size - 1] != '9' && out[size - 1] != '.') {
        ++out[size - 1];
        return {out, size};
    }
    return carried(text, sign, point, width, kind, out, size);
}

}  // namespace orvek::decode
