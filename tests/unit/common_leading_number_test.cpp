// The number at the start of a text.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/LeadingNumber.h"

namespace orvek {
namespace {

TEST(LeadingNumber, ReadsTheNumberAtTheStart) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1 2", 12},  // blanks are skipped, also between digits
        {" \t\r\n7", 7}, {"3\t4\r\n5", 345}, {"-3.5", -3.5}, {"- 4", -4},    {"+5", 5},
        {".5", 0.5},     {"5.", 5},          {"1.2.3", 1.2},  // one decimal point
        {"1.5E3", 1500}, {"1.5e+3", 1500},   {"2D-2", 0.02}, {"2d2", 200},   {"1E 2", 100},
        {"1E", 1},  // an exponent without digits is not read
        {"1E+", 1},      {"12abc", 12},      {"1,5", 1},     {"30 SEC", 30}, {"&H1F", 31},
        {"&hff", 255},   {"&H 1 0", 16},     {"&O17", 15},   {"&o78", 7},  // 8 is no octal digit
        {"&HG", 0},      {"&", 0},           {"&X1", 0},     {"", 0},        {"abc", 0},
        {".", 0},        {"-", 0},           {"--5", 0},     {"E5", 0},      {"0.1", 0.1},
        {"1E-400", 0},   {"100E-330", 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(leadingNumber(c.text), c.value) << c.text;
}

TEST(LeadingNumber, TooLargeForADoubleIsInfinite) {
    EXPECT_EQ(leadingNumber("1E400"), HUGE_VAL);
    EXPECT_EQ(leadingNumber("-1D999"), -HUGE_VAL);
    EXPECT_EQ(leadingNumber("0.001E312"), HUGE_VAL);
}

// Exponents beyond any integer type saturate: the value is what arithmetic
// would give, an infinity of the number's sign or 0.
TEST(LeadingNumber, HugeExponentsSaturate) {
    const std::string zeros(400, '0');
    const struct {
        std::string text;
        double value;
    } cases[] = {
        {"1E99999999999999999999", HUGE_VAL},
        {"-1D999999999999999999999999999999", -HUGE_VAL},
        {".000001E+99999999999999999999", HUGE_VAL},
        {"1E-99999999999999999999", 0},
        {".000001E-99999999999999999999", 0},
        {"-5E-99999999999999999999", 0},
        {"0E99999999999999999999", 0},  // zero stays zero
        {"." + zeros + "1E401", 1},     // leading zeros count against the exponent
        {"1" + zeros + "E-400", 1},
        {"1" + zeros + "E-99999999999999999999", 0},
        {"1E+00000000000000000000002", 100},
        {"1.7976931348623157E308", 1.7976931348623157E308},
        {"1.797693134862316E308", HUGE_VAL},
        {"4.9E-324", 4.9E-324},
    };
    for (const auto& c : cases) EXPECT_EQ(leadingNumber(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace orvek
