// The checksum that the simulator puts on every line it sends.
#include "input/Checksum.h"

#include <gtest/gtest.h>

#include <fstream>

namespace orvek {
namespace {

TEST(Checksum, ReplacesOrAppendsTheChecksumField) {
    const struct {
        std::string line, result;
    } cases[] = {
        {"", ""},
        {"abc", "abc*60"},  // without a "$" everything is summed
        {"$ab", "$ab*03"},  // leading zero written
        {"$", "$*00"},
        {"$GPGLL,4916.45,N,12311.12,W", "$GPGLL,4916.45,N,12311.12,W*71"},
        {"$GPGLL,4916.45,N,12311.12,W*71", "$GPGLL,4916.45,N,12311.12,W*71"},
        {"$GPGLL,4916.45,N,12311.12,W*5c", "$GPGLL,4916.45,N,12311.12,W*71"},
        {"$GPVTG,0.0,T,10.5,M,0.0,N,0.0,K*7a", "$GPVTG,0.0,T,10.5,M,0.0,N,0.0,K*7A"},
        {"$GPGLL,4916.45,N,12311.12,W*00", "$GPGLL,4916.45,N,12311.12,W*71"},
        {"$GPGLL,4916.45,N,12311.12,W*5", "$GPGLL,4916.45,N,12311.12,W*71"},
        {"$GPGLL,4916.45,N,12311.12,W*5Z", "$GPGLL,4916.45,N,12311.12,W*71"},
        {"$GPGLL,4916.45,N,12311.12,W*", "$GPGLL,4916.45,N,12311.12,W*71"},
        {"*ab", "*ab*29"},         // a leading "*" is kept and summed
        {"ab*$cd", "ab*03"},       // a "$" after the "*" plays no part
        {"\n$ab*FF", "\n$ab*03"},  // characters before the "$" are kept, not summed
        {"x$a$b", "x$a$b*27"},     // summing starts after the first "$"
        {"$\xB0", "$\xB0*B0"},     // codes above 127 are summed like the others
    };
    for (const auto& c : cases) {
        std::string line = c.line;
        appendChecksum(line);
        EXPECT_EQ(line, c.result) << c.line;
    }
}

// Every sentence a receiver sent with a correct checksum gets exactly that
// checksum back; the rest are the corpus's known wrong and lower-case ones.
TEST(Checksum, MatchesTheReceiversOfTheRealCorpus) {
    std::ifstream in(ORVEK_TEST_DATA "/nmea/real-sentences.nmea");
    ASSERT_TRUE(in);
    int correct = 0, lowerCase = 0, wrong = 0;
    for (std::string line; std::getline(in, line);) {
        std::string computed = line;
        appendChecksum(computed);
        if (computed == line) {
            ++correct;
            continue;
        }
        std::string folded = line;
        for (char& ch : folded) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        std::string computedFolded = computed;
        for (char& ch : computedFolded) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        if (folded == computedFolded)
            ++lowerCase;
        else
            ++wrong;
    }
    EXPECT_EQ(wrong, 291);
    EXPECT_EQ(lowerCase, 39);
    EXPECT_EQ(correct, 116535 - 291 - 39);
}

}  // namespace
}  // namespace orvek
