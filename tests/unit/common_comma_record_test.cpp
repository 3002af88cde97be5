// The configuration file's comma record, written and read back.
#include <gtest/gtest.h>

#include "common/CommaRecord.h"
#include "common/LeadingNumber.h"

namespace orvek {
namespace {

// Only a missing item ends the loop. An empty one is still an item, so "1,,2" gives three.
std::vector<std::string> readAll(std::string_view text) {
    CommaRecordReader reader(text);
    std::vector<std::string> items;
    while (auto item = reader.nextItem()) items.push_back(*item);
    return items;
}

TEST(CommaRecord, DefaultConfigurationLine) {
    const std::vector<CommaItem> defaults{0.0,  1.0,
                                          1.0,  std::string("COM1:4800,n,8,1,cs,ds,,cd,rs,RB9600"),
                                          30.0, 0.0,
                                          0.0,  std::string("OFF"),
                                          0.0,  std::string("WAYPOINT.CFG"),
                                          1.0,  0.0,
                                          1.0,  std::string(),
                                          2.0,  3.0,
                                          7.0};
    // Whole numbers are written without a decimal point, and texts are quoted, so the commas
    // inside the port settings do not split them. An empty text is still written, as two quotes,
    // to keep the later items in their places.
    EXPECT_EQ(writeCommaRecord(defaults),
              "0,1,1,\"COM1:4800,n,8,1,cs,ds,,cd,rs,RB9600\",30,0,0,\"OFF\",0,"
              "\"WAYPOINT.CFG\",1,0,1,\"\",2,3,7");
}

TEST(CommaRecord, RoundTrip) {
    const std::vector<CommaItem> items{
        0.5, -0.25, std::string("A, B"), 1e20, std::string(""), 2.0 / 3, std::string(" SEA WOLF ")};
    const std::string line = writeCommaRecord(items);
    // Numbers below one lose the zero before the point, and blanks inside quotes are kept.
    EXPECT_EQ(line, ".5,-.25,\"A, B\",1E+20,\"\",.6666666666666666,\" SEA WOLF \"");

    const auto read = readAll(line + "\r\n");
    // Must stop the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(read.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Items are read back as text, so a number has to be converted before it can be compared.
        if (const double* number = std::get_if<double>(&items[i]))
            EXPECT_DOUBLE_EQ(leadingNumber(read[i]), *number) << i;
        else
            EXPECT_EQ(read[i], std::get<std::string>(items[i])) << i;
    }
}

TEST(CommaRecord, ReadingAcrossLinesAndOddSpacing) {
    // A line end separates items as a comma does, with CR LF counting once. Empty lines give no
    // item, but two commas in a row give an empty one.
    const struct {
        const char* text;
        std::vector<std::string> items;
    } cases[] = {
        {"0,1\r\n1,\"X,Y\"\r\n30\r\n", {"0", "1", "1", "X,Y", "30"}},
        {"1\n2\r3", {"1", "2", "3"}},
        {" 1 , \"a\" ,2", {"1", "a", "2"}},
        {"1,,2", {"1", "", "2"}},
        {"\"ab\"cd,3", {"ab", "3"}},         // after the closing quote up to the comma is dropped
        {"\"open,3\r\n4", {"open,3", "4"}},  // an unclosed quote ends at the line end
        {"", {}},
        {"\r\n\r\n", {}},
        {"5,6\r\nrest", {"5", "6", "rest"}},
    };
    for (const auto& c : cases) EXPECT_EQ(readAll(c.text), c.items) << c.text;
}

// A double quote would end the text early, so it is written as a single quote and does not come
// back as it was.
TEST(CommaRecord, QuoteInsideTextCannotBreakTheRecord) {
    const std::string line = writeCommaRecord({std::string("THE \"BOAT\""), 7.0});
    EXPECT_EQ(line, "\"THE 'BOAT'\",7");
    EXPECT_EQ(readAll(line), (std::vector<std::string>{"THE 'BOAT'", "7"}));
}

}  // namespace
}  // namespace orvek
