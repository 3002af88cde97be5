// The decoder's comma scan against a plain search, over texts of every length
// around the sixteen-character blocks, each held in a buffer of exactly its
// size so that a read past the end shows under the address sanitizer.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "decode/CommaScan.h"

namespace orvek::decode {
namespace {

// Positions counted from 1, as the scan gives them.
std::vector<std::size_t> commasOf(std::string_view text) {
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == ',') positions.push_back(i + 1);
    return positions;
}

// Texts of length n: commas by a pattern, other characters mixed with
// bytes that are not ASCII (a comma test on signed characters) and NULs.
std::unique_ptr<char[]> patterned(std::size_t n, unsigned pattern) {
    auto text = std::make_unique<char[]>(n);
    const char others[] = {'A', '5', '.', '*', '\0', char(0xAC), char(0x2D)};
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned bits = (i * 7 + pattern * 13) % (pattern % 5 + 2);
        text[i] = bits == 0 ? ',' : others[(i + pattern) % std::size(others)];
    }
    return text;
}

TEST(DecoderCommaScan, FindsEveryCommaInOrderThenStartsAgain) {
    for (std::size_t n = 0; n <= 50; ++n) {
        for (unsigned pattern = 0; pattern < 12; ++pattern) {
            const auto buffer = patterned(n, pattern);
            const std::string_view text(buffer.get(), n);
            const auto expected = commasOf(text);
            CommaScan scan(text);
            for (int round = 0; round < 2; ++round) {
                for (const std::size_t position : expected)
                    ASSERT_EQ(scan.next(), position) << "length " << n << " pattern " << pattern;
                ASSERT_EQ(scan.next(), 0u) << "length " << n << " pattern " << pattern;
            }
        }
    }
}

TEST(DecoderCommaScan, CountsTheCommasFromAnyPosition) {
    for (std::size_t n = 0; n <= 50; ++n) {
        for (unsigned pattern = 0; pattern < 12; ++pattern) {
            const auto buffer = patterned(n, pattern);
            const std::string_view text(buffer.get(), n);
            for (std::size_t from = 0; from <= n; ++from) {
                std::size_t expected = 0;
                for (std::size_t i = from; i < n; ++i) expected += text[i] == ',';
                ASSERT_EQ(commaCount(text, from), expected)
                    << "length " << n << " pattern " << pattern << " from " << from;
            }
        }
    }
}

TEST(DecoderCommaScan, TextWithoutCommas) {
    const std::string_view text = "$GPRMC123456789012345678901234567890";
    CommaScan scan(text);
    EXPECT_EQ(scan.next(), 0u);
    EXPECT_EQ(scan.next(), 0u);
    EXPECT_EQ(commaCount(text, 0), 0u);
}

}  // namespace
}  // namespace orvek::decode
