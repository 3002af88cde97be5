// Text cut and padded to its place, in a string or held in place.
#include <gtest/gtest.h>

#include <string>

#include "common/Text.h"

namespace orvek {
namespace {

// The width is exact for the fitted forms but a minimum for appendPadded: "ABCDEF" at width 3 is
// cut to "ABC" by the first and left whole by the second.
TEST(Text, FittedCutsOrPadsToTheWidth) {
    const struct {
        const char* text;
        std::size_t width;
        const char* fitted;
        const char* padded;
    } cases[] = {
        {"ABC", 5, "ABC  ", "ABC  "}, {"ABCDEF", 3, "ABC", "ABCDEF"},  // padding never cuts
        {"ABC", 3, "ABC", "ABC"},     {"", 2, "  ", "  "},
        {"AB", 0, "", "AB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fitted(c.text, c.width), c.fitted) << c.text << "/" << c.width;
        FixedText<8> inPlace;
        // The widths stay within the buffer's eight places, so its capacity plays no part here.
        appendFitted(inPlace, c.text, c.width);
        EXPECT_EQ(inPlace.view(), c.fitted) << c.text << "/" << c.width;
        std::string padded;
        appendPadded(padded, c.text, c.width);
        EXPECT_EQ(padded, c.padded) << c.text << "/" << c.width;
    }
}

// Two places are left after "AB", so "CDE" loses its E, and appends to the full text change
// nothing.
TEST(FixedText, DropsWhatDoesNotFit) {
    FixedText<4> text("AB");
    text.append("CDE");
    EXPECT_EQ(text.view(), "ABCD");
    text.append(3, 'x');
    text += 'z';
    text += "yy";
    EXPECT_EQ(text.view(), "ABCD");
    EXPECT_EQ(FixedText<3>("ABCDEF").view(), "ABC");
    FixedText<6> padded("AB");
    // Width 10 asks for eight blanks after "CD", but two places remain.
    appendPadded(padded, "CD", 10);
    EXPECT_EQ(padded.view(), "ABCD  ");
}

TEST(FixedText, AppendsAPartAndCopiesOnlyItsText) {
    FixedText<16> text("N");
    // Takes "345", three characters from position 2, then "89", from position 1 to the end.
    text.append("123456", 2, 3).append("789", 1);
    EXPECT_EQ(text.view(), "N34589");
    EXPECT_EQ(text.size(), 6u);
    EXPECT_EQ(text.back(), '9');
    text.pop_back();
    FixedText<16> copy(text);
    FixedText<16> assigned("LONGER THAN IT");
    assigned = text;
    FixedText<16>& same = assigned;
    // Self-assignment must leave the text as it was.
    assigned = same;
    text.append("0");
    EXPECT_EQ(copy.view(), "N3458");
    EXPECT_EQ(assigned.view(), "N3458");
    EXPECT_EQ(text.view(), "N34580");
    EXPECT_TRUE(FixedText<4>().empty());
}

}  // namespace
}  // namespace orvek
