// Lines of text files: CR ends a line, one LF after it belongs to the end,
// other LFs are characters, NULs vanish, the last line needs no end; and
// none of that depends on where the file's chunks happen to split.
#include "common/LineReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvek {
namespace {

using Lines = std::vector<std::string>;

Lines readAll(const std::vector<std::string>& chunks) {
    LineReader reader;
    Lines lines;
    for (const auto& chunk : chunks) {
        reader.feed(chunk);
        while (auto line = reader.next()) lines.push_back(*line);
    }
    reader.finish();
    while (auto line = reader.next()) lines.push_back(*line);
    return lines;
}

struct Case {
    const char* name;
    std::string text;
    Lines lines;
};

const Case kCases[] = {
    {"carriage returns", "A\rB\r", {"A", "B"}},
    {"CR LF", "A\r\nB\r\n", {"A", "B"}},
    {"lone LF is a character", "A\nB\r", {"A\nB"}},
    {"LF at the start of the file", "\n$GPGLL,1\r", {"\n$GPGLL,1"}},
    {"second LF after CR is a character", "A\r\n\nB\r\n", {"A", "\nB"}},
    {"NUL dropped", std::string("A\0B\r\0", 5), {"AB"}},
    {"NUL between CR and LF", std::string("A\r\0\nB", 5), {"A", "B"}},
    {"last line without end", "A\r\nB", {"A", "B"}},
    {"empty lines", "A\r\r\n\r\nB\r", {"A", "", "", "B"}},
    {"LF alone is a last line", "\n", {"\n"}},
    {"empty file", "", {}},
};

TEST(LineReader, SplitsLinesWhereverTheChunksEnd) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readAll({c.text}), c.lines);
        for (std::size_t cut = 1; cut < c.text.size(); ++cut)
            EXPECT_EQ(readAll({c.text.substr(0, cut), c.text.substr(cut)}), c.lines)
                << "cut " << cut;
        std::vector<std::string> bytes;
        for (char ch : c.text) bytes.emplace_back(1, ch);
        EXPECT_EQ(readAll(bytes), c.lines) << "byte by byte";
    }
}

TEST(LineReader, ALineIsReadyAtItsCarriageReturnAndTheLastOneAtTheEnd) {
    LineReader reader;
    reader.feed("A\r");
    ASSERT_TRUE(reader.hasLine());
    EXPECT_EQ(reader.next(), "A");
    reader.feed("\nB");
    EXPECT_FALSE(reader.hasLine()) << "B may go on in the next chunk";
    EXPECT_EQ(reader.next(), std::nullopt);
    reader.finish();
    ASSERT_TRUE(reader.hasLine());
    EXPECT_EQ(reader.next(), "B");
    EXPECT_FALSE(reader.hasLine());
}

// Lines read into one string replace what it held, with its storage kept;
// with no line left it is left alone.
TEST(LineReader, ALineReadIntoAStringReplacesItInPlace) {
    LineReader reader;
    reader.feed("$GPRMC,LONG ENOUGH FOR THE HEAP\r\nA\r\n\r\n");
    std::string line;
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(line, "$GPRMC,LONG ENOUGH FOR THE HEAP");
    const char* storage = line.data();
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(line, "A");
    EXPECT_EQ(line.data(), storage);
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(line, "");
    EXPECT_FALSE(reader.next(line));
    reader.finish();
    line = "kept";
    EXPECT_FALSE(reader.next(line));
    EXPECT_EQ(line, "kept");
}

}  // namespace
}  // namespace orvek
