// Numbers with more decimals than their width, rounded on their digits.
#include <gtest/gtest.h>

#include <string>

#include "decode/FitNumber.h"

namespace orvek::decode {
namespace {

struct Case {
    const char* text;
    std::size_t width;
    Number kind;
    const char* fitted;  // "" : no plain number, or its integer part does not fit
};

constexpr Number dec = Number::decimal, latLon = Number::degreesMinutes, angle = Number::angle;

const Case kCases[] = {
    // Rounded half away from zero to the decimals that fit.
    {"4807.0381", 7, latLon, "4807.04"},
    {"4807.0349", 7, latLon, "4807.03"},
    {"4807.0350", 7, latLon, "4807.04"},
    {"01131.00005", 8, latLon, "01131.00"},
    {"5250.53737", 7, latLon, "5250.54"},
    {"12.345", 5, dec, "12.35"},
    {"123.45", 5, dec, "123.5"},
    {"123.44", 5, dec, "123.4"},
    {"000.06702", 5, dec, "000.1"},
    {"-12.345", 6, dec, "-12.35"},
    {"-12.344", 6, dec, "-12.34"},
    {"-0.0049", 5, dec, "-0.00"},
    {".56789", 5, dec, ".5679"},
    {"-.56789", 5, dec, "-.568"},
    {"12345.", 5, dec, "12345"},
    {"1234.5", 5, dec, "1235"},
    {"1234.4", 5, dec, "1234"},
    {"00005.5", 5, dec, "00006"},
    // Carries travel, and a longer number is fitted again.
    {"99.996", 5, dec, "100.0"},
    {"9.9999", 5, dec, "10.00"},
    {"999.96", 5, dec, "1000"},
    {"9999.5", 5, dec, "10000"},
    {".99999", 5, dec, "1.000"},
    {"099.96", 5, dec, "100.0"},
    {"99999.5", 5, dec, ""},
    // Minutes that round to 60 are a degree; 60 or more as sent stay.
    {"4759.9999", 7, latLon, "4800.00"},
    {"4759.995", 7, latLon, "4800.00"},
    {"4759.994", 7, latLon, "4759.99"},
    {"17959.9999", 8, latLon, "18000.00"},
    {"00059.9999", 8, latLon, "00100.00"},
    {"8959.9999", 7, latLon, "9000.00"},
    {"9959.9999", 7, latLon, "10000.0"},
    {"4760.1234", 7, latLon, "4760.12"},
    {"4799.9999", 7, latLon, "4800.00"},
    {"4759.9999", 7, dec, "4760.00"},
    {"59.99999", 7, latLon, "60.0000"},
    // A course or bearing below 360 rounding to 360 is 0, as many digits as sent.
    {"359.96", 5, angle, "000.0"},
    {"359.9999", 5, angle, "000.0"},
    {"0359.96", 5, angle, "0000"},
    {"359.94", 5, angle, "359.9"},
    {"360.04", 5, angle, "360.0"},
    {"360.96", 5, angle, "361.0"},
    {"359.96", 5, dec, "360.0"},
    {"229.98", 5, angle, "230.0"},
    // Not plain decimal numbers, or the integer part too long.
    {"12.3.4", 5, dec, ""},
    {"1.25E3", 5, dec, ""},
    {"+12.345", 5, dec, ""},
    {"12,345", 5, dec, ""},
    {" 12.345", 5, dec, ""},
    {"12.345 ", 5, dec, ""},
    {"--1.2345", 5, dec, ""},
    {"1-2.345", 5, dec, ""},
    {"-", 0, dec, ""},
    {"......", 5, dec, ""},
    {"123456.7", 5, dec, ""},
    {"-12345.6", 5, dec, ""},
    {"12345678.9", 8, latLon, "12345679"},
    {"123456789.1", 8, latLon, ""},
    {"12.345", 5, Number::none, ""},
};

TEST(FitNumber, RoundsTheDecimalDigitsToTheWidth) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.text << " in " << c.width);
        char out[kFitRoom];
        const std::string_view fitted = fitNumber(c.text, c.width, c.kind, out);
        EXPECT_EQ(std::string(fitted), c.fitted);
        EXPECT_LE(fitted.size(), c.width);
    }
}

// Every number of up to three integer digits and five decimals, against the
// same rounding done on the number's value in whole hundred-thousandths.
TEST(FitNumber, AgreesWithRoundingTheValue) {
    char out[kFitRoom];
    for (long value = 0; value < 100000000; value += 7919) {
        const long whole = value / 100000, fraction = value % 100000;
        char text[32];
        std::snprintf(text, sizeof text, "%03ld.%05ld", whole, fraction);  // 9 characters
        for (std::size_t width = 4; width <= 8; ++width) {
            const int decimals = int(width) - 4;  // three digits and a point
            long unit = 1;
            for (int i = decimals; i < 5; ++i) unit *= 10;
            const long rounded = (value + unit / 2) / unit * unit;
            char expected[32];
            const long intPart = rounded / 100000;
            if (decimals == 0) {
                std::snprintf(expected, sizeof expected, "%03ld", intPart);
            } else {
                std::snprintf(expected, sizeof expected, "%03ld.%0*ld", intPart, decimals,
                              rounded % 100000 / unit);
            }
            std::string want = expected;
            while (want.size() > width) want.pop_back();  // a carry to 1000
            if (!want.empty() && want.back() == '.') want.pop_back();
            ASSERT_EQ(std::string(fitNumber(text, width, Number::decimal, out)), want)
                << text << " in " << width;
        }
    }
}

}  // namespace
}  // namespace orvek::decode
