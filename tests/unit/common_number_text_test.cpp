// Numbers as text on screen and in files.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/LeadingNumber.h"
#include "common/NumberText.h"

namespace orvek {
namespace {

// The first character is the sign place: blank for zero and above, a minus below. A value stays in
// plain notation while its rounded digits fit in 16 places and takes an exponent otherwise. 1e15
// has 16 digits and is written out, 1e16 would need 17, and .01234567890123457 would need 17
// places after the point, so it becomes 1.234567890123457E-02.
TEST(NumberText, DoublePrecision) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {30, " 30"},
        {0.5, " .5"},
        {-0.25, "-.25"},
        {0, " 0"},
        {-0.0, " 0"},
        {4800, " 4800"},
        {100.25, " 100.25"},
        {-7, "-7"},
        {1.0 / 3, " .3333333333333333"},  // 16 digits kept
        {2.0 / 3, " .6666666666666666"},
        {0.1 + 0.2, " .3"},  // rounded to 16 digits, trailing zeros dropped
        {1e15, " 1000000000000000"},
        {1e16, " 1E+16"},
        {1e20, " 1E+20"},
        {-2.5e100, "-2.5E+100"},
        {123456789012345678.0, " 1.234567890123457E+17"},
        {1e-5, " .00001"},
        {1.5e-17, " 1.5E-17"},
        {0.0123456789012345678, " 1.234567890123457E-02"},
        {9.99999999999999999, " 10"},
    };
    for (const auto& c : cases) EXPECT_EQ(numberText(c.value), c.text) << c.value;
}

// The switch to an exponent comes at seven digits here: 1234567 stays whole, 12345678 rounds to
// 1.234568E+07, and 1/300 would need nine places after the point.
TEST(NumberText, SinglePrecisionKeepsSevenDigits) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.5f, " .5"},
        {-0.25f, "-.25"},
        {1.0f / 3, " .3333333"},
        {2.0f / 3, " .6666667"},
        {1234567.0f, " 1234567"},
        {12345678.0f, " 1.234568E+07"},
        {1e7f, " 1E+07"},
        {1.0f / 300, " 3.333333E-03"},
        {0.1f, " .1"},  // not .1000000015
    };
    for (const auto& c : cases) EXPECT_EQ(numberTextSingle(c.value), c.text) << c.value;
}

TEST(NumberText, BareFormHasNoLeadingBlank) {
    // Without the sign place a minus still stands, so positive texts lose one character and
    // negative ones stay the same.
    EXPECT_EQ(numberTextBare(0.5), ".5");
    EXPECT_EQ(numberTextBare(-0.25), "-.25");
    EXPECT_EQ(numberTextBare(30), "30");
    EXPECT_EQ(numberTextBare(0), "0");
}

TEST(NumberText, HeldInPlaceGivesTheSameText) {
    // The longest texts too: sign, 16 digits, point and a three-digit exponent.
    for (double value : {0.0, 30.0, -0.25, 1.0 / 3, 1e16, -1.234567890123457e-300, 4.9e-324,
                         -1.7976931348623e308, HUGE_VAL, -HUGE_VAL})
        EXPECT_EQ(numberChars(value).view(), numberText(value)) << value;
}

// No number text reads back as something else: none is Inf or NaN, and the
// 16 digits of a number near the largest double never round beyond it.
TEST(NumberText, EveryTextReadsBackAsAFiniteNumber) {
    // The largest double is about 1.7976931348623157E+308, which 16 digits would round up to
    // 1.797693134862316E+308, past the range. Its text therefore ends in 315, and the infinities
    // share it.
    const double largest = std::numeric_limits<double>::max();
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {largest, " 1.797693134862315E+308"},
        {-largest, "-1.797693134862315E+308"},
        {std::nextafter(largest, 0.0), " 1.797693134862315E+308"},
        {1.797693134862315e308, " 1.797693134862315E+308"},
        {1.7976931348623e308, " 1.7976931348623E+308"},
        {1.797693134862314e308, " 1.797693134862314E+308"},
        {HUGE_VAL, " 1.797693134862315E+308"},
        {-HUGE_VAL, "-1.797693134862315E+308"},
        {std::nan(""), " 0"},
        {std::numeric_limits<double>::denorm_min(), " 4.940656458412465E-324"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numberText(c.value), c.text) << c.value;
        // Reads back the expected text, which the check above has just tied to the computed one.
        EXPECT_TRUE(std::isfinite(leadingNumber(c.text))) << c.text;
    }
    // The largest float is about 3.40282347E+38, so seven digits round it down and it stays in
    // range.
    EXPECT_EQ(numberTextSingle(std::numeric_limits<float>::max()), " 3.402823E+38");
    EXPECT_EQ(numberTextSingle(-HUGE_VALF), "-3.402823E+38");
}

}  // namespace
}  // namespace orvek
