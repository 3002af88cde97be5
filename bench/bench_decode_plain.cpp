// bench_decode_plain FILE PASSES: decodes every line of FILE, PASSES times,
// with nothing else in the loop (for instruction counts under callgrind;
// compare with bench_xor_plain).
#include <cstdio>
#include <cstdlib>

#include "decode/Decoder.h"
#include "nmea_lines.h"
#include "records/Configuration.h"
#include "records/NavData.h"

namespace {

// The decoder alone: what a sentence error costs the program is not its.
struct IgnoredErrors final : orvek::SentenceErrorReport {
    void sentenceError(int) override {}
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FILE PASSES\n", argv[0]);
        return 2;
    }
    const auto lines = orvek::bench::readSentenceLines(argv[1]);
    const long passes = std::atol(argv[2]);

    orvek::NavData nav;
    orvek::Configuration config;
    config.gpsSource = 1;
    config.latLonFormat = 1;
    IgnoredErrors errors;
    orvek::Decoder decoder(nav, config, errors);

    long rejected = 0;
    for (long pass = 0; pass < passes; ++pass) {
        for (const std::string& line : lines) {
            nav.currentSentence.assign(line);
            decoder.decodeSentence();
            rejected += nav.currentSentence.empty();
        }
    }
    std::printf("%zu lines x %ld passes, %ld emptied\n", lines.size(), passes, rejected);
    return 0;
}
