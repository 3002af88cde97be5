#include "decode/FitNumber.h"

namespace orvek::decode {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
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

// Two digits compared as text, which for digits is their order as numbers.
bool below(std::string_view digits, std::string_view limit) {
    return digits.size() < limit.size() || (digits.size() == limit.size() && digits < limit);
}

std::string_view withoutLeadingZeros(std::string_view digits) {
    while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
    return digits;
}

}  // namespace

std::string_view fitNumber(std::string_view text, std::size_t width, Number kind, char* out) {
    if (kind == Number::none || width == 0 || width + 2 > kFitRoom) return {};
    const std::size_t sign = !text.empty() && text.front() == '-' ? 1 : 0;
    const std::size_t point = text.find('.');
    const std::size_t intEnd = point == std::string_view::npos ? text.size() : point;
    const std::string_view integer = text.substr(sign, intEnd - sign);
    const std::string_view decimals =
        point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    if (integer.empty() && decimals.empty()) return {};
    for (const char c : integer)
        if (!isDigit(c)) return {};
    for (const char c : decimals)
        if (!isDigit(c)) return {};

    const std::size_t lead = sign + integer.size();
    if (lead > width) return {};
    // The decimals that fit after the point; none, and the point goes too.
    const std::size_t kept = width >= lead + 2 ? width - lead - 1 : 0;
    std::size_t size = 0;
    for (std::size_t i = 0; i < lead; ++i) out[size++] = text[i];
    if (kept > 0) {
        out[size++] = '.';
        for (std::size_t i = 0; i < kept && i < decimals.size(); ++i) out[size++] = decimals[i];
    }
    if (kept < decimals.size() && decimals[kept] >= '5' && addOne(out, sign, size))
        insertOne(out, sign, size);
    if (size == sign) return {};

    // The integer digits of the result (a carry may have added one).
    std::size_t intSize = size - sign;
    for (std::size_t i = sign; i < size; ++i)
        if (out[i] == '.') intSize = i - sign;

    if (kind == Number::degreesMinutes && integer.size() > 2 &&
        below(integer.substr(integer.size() - 2), "60")) {
        char* minutes = out + sign + intSize - 2;
        if (minutes[0] == '6' && minutes[1] == '0') {
            minutes[0] = '0';
            minutes[1] = '0';
            if (addOne(out, sign, sign + intSize - 2)) insertOne(out, sign, size);
        }
    }
    if (kind == Number::angle && sign == 0 && below(withoutLeadingZeros(integer), "360") &&
        withoutLeadingZeros(std::string_view(out, intSize)) == "360") {
        // Rounded up to a full circle: zero, with as many digits as sent.
        for (std::size_t i = 0; i < intSize; ++i) out[i] = '0';
    }

    // A carry can make the number longer; the digits it pushes out are zeros.
    while (size > width) {
        bool hasPoint = false;
        for (std::size_t i = sign; i < size; ++i) hasPoint = hasPoint || out[i] == '.';
        if (!hasPoint) return {};
        --size;
    }
    if (size > 0 && out[size - 1] == '.') --size;
    return {out, size};
}

}  // namespace orvek::decode
