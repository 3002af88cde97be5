// The keyboard's number and 16-bit number input against a model of the
// answers they take: blanks around a sign, digits with one point and an E
// or D exponent, or &H / &O digits. Each line of the input is typed as an
// answer; an answer the model takes is returned as its leading number, one
// it refuses is asked again, and a 16-bit answer is a whole number in range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

#include "FuzzProgram.h"
#include "common/LeadingNumber.h"
#include "common/Rounding.h"

namespace orvek::fuzz {
namespace {

// What the answer is worth, or nothing when it must be refused.
std::optional<double> modelAnswer(const std::string& answer, bool integer16) {
    static const std::regex decimal(
        R"([ \t]*[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([EeDd][+-]?[0-9]+)?[ \t]*)");
    static const std::regex radix(R"([ \t]*&([Hh][0-9A-Fa-f]+|[Oo]?[0-7]+)[ \t]*)");
    double value = 0;
    if (answer.find_first_not_of(" \t") == std::string::npos) {
        value = 0;
    } else if (std::smatch m; std::regex_match(answer, m, radix)) {
        std::string digits = m[1];
        const int base = digits[0] == 'H' || digits[0] == 'h' ? 16 : 8;
        if (digits[0] > '9') digits.erase(0, 1);
        for (char c : digits) {
            value = value * base + std::stoi(std::string(1, c), nullptr, 16);
            if (value > 0xFFFF) return std::nullopt;
        }
        if (value > 0x7FFF) value -= 0x10000;
    } else if (std::regex_match(answer, decimal)) {
        value = leadingNumber(answer);
        if (!std::isfinite(value)) return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (integer16) {
        value = roundHalfEven(value);
        if (value < INT16_MIN || value > INT16_MAX) return std::nullopt;
    }
    return value;
}

// The answer typed, then a second one that is always taken: when the first
// is taken the second is left over for the next question.
constexpr double kSentinel = 7;

}  // namespace
}  // namespace orvek::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvek::fuzz;
    if (size == 0) return 0;
    const bool integer16 = data[0] & 1;
    std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    FuzzProgram p;
    orvek::Keyboard& keyboard = p.parts().keyboard;
    for (int answers = 0; !input.empty() && answers < 8; ++answers) {
        // A line as the keyboard line takes it: Enter ends it, other control
        // characters are not typed.
        const std::size_t end = std::min(input.find('\r'), input.size());
        std::string answer;
        for (char c : input.substr(0, end))
            if (static_cast<unsigned char>(c) >= 32) answer += c;
        input.remove_prefix(std::min(end + 1, input.size()));
        if (answer.size() > 60) continue;

        p.parts().screen.cls();
        p.platform.typeText(answer + "\r&H7\r");
        auto ask = [&] {
            return integer16 ? double(keyboard.inputInteger16("N", true))
                             : keyboard.inputNumber("N", true);
        };
        double first = 0, second = 0;
        require(p.run([&] { first = ask(); }));
        const bool taken = p.run([&] { second = ask(); });
        const std::optional<double> expected = modelAnswer(answer, integer16);
        require(taken == expected.has_value());
        if (taken) {
            require(second == kSentinel);
            // -0 and 0 are the same answer.
            require(first == *expected || (std::isnan(first) && std::isnan(*expected)));
            require(std::isfinite(first));
        } else {
            require(first == kSentinel);
        }
    }
    return 0;
}
