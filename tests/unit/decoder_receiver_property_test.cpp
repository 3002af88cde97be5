// The modern profile over every real line: a sentence the classic profile
// reads whole gives the same record in both, and no field modern reads is
// longer than its width.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "decode/Decoder.h"
#include "support/FieldWidths.h"
#include "support/SentenceLines.h"

namespace orvek {
namespace {

struct CountedErrors final : SentenceErrorReport {
    void sentenceError(int) override { ++count; }
    int count = 0;
};

struct Decoding {
    explicit Decoding(Receiver receiver, double loranSource, double gpsSource) {
        config.loranSource = loranSource;
        config.gpsSource = gpsSource;
        config.latLonFormat = 1;
        decoder.setReceiver(receiver);
    }
    NavData nav;
    Configuration config;
    CountedErrors errors;
    Decoder decoder{nav, config, errors};
};

// `lines` through both profiles, the records kept alike before each line.
void expectProperties(const std::vector<std::string>& lines, double loranSource, double gpsSource,
                      long minimumWhole) {
    Decoding classic(Receiver::classic, loranSource, gpsSource);
    Decoding modern(Receiver::modern, loranSource, gpsSource);
    Decoding fresh(Receiver::modern, loranSource, gpsSource);
    long classicWhole = 0, modernWhole = 0, failures = 0;
    for (const std::string& line : lines) {
        modern.nav = classic.nav;
        classic.nav.currentSentence = line;
        modern.nav.currentSentence = line;
        const int errorsBefore = classic.errors.count;
        classic.decoder.decodeSentence();
        modern.decoder.decodeSentence();
        if (classic.decoder.outcome().whole()) {
            ++classicWhole;
            EXPECT_TRUE(modern.decoder.outcome().whole()) << line;
            if (!(modern.nav == classic.nav) && ++failures <= 10)
                ADD_FAILURE() << "the profiles differ on " << line;
            EXPECT_EQ(classic.errors.count, errorsBefore) << line;
        }

        fresh.nav = NavData{};
        fresh.nav.currentSentence = line;
        fresh.decoder.decodeSentence();
        if (!fresh.decoder.outcome().whole()) continue;
        ++modernWhole;
        for (const auto& [field, width] : test::kFieldWidths)
            if ((fresh.nav.*field).size() > width && ++failures <= 10)
                ADD_FAILURE() << "'" << fresh.nav.*field << "' longer than " << width << " from "
                              << line;
    }
    EXPECT_LT(classicWhole, modernWhole);
    EXPECT_GE(modernWhole, minimumWhole);
}

TEST(DecoderReceiver, ModernKeepsWhatClassicReadsWholeOverTheRealCorpus) {
    const auto lines = test::readSentenceLines(ORVEK_TEST_DATA "/nmea/real-sentences.nmea");
    ASSERT_GT(lines.size(), 100000u);
    // 61,513 lines are of the GPS types; all but a few broken ones read whole.
    expectProperties(lines, 0, 1, 61500);
}

// The same sentences as LORAN sentences with the LORAN source.
TEST(DecoderReceiver, ModernKeepsWhatClassicReadsWholeAsLoranSentences) {
    auto lines = test::readSentenceLines(ORVEK_TEST_DATA "/nmea/real-sentences.nmea");
    std::vector<std::string> loran;
    for (std::string& line : lines)
        if (line.starts_with("$GP")) loran.push_back(line.replace(0, 3, "$LC"));
    expectProperties(loran, 1, 0, 45000);
}

}  // namespace
}  // namespace orvek
