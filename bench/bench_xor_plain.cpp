// bench_xor_plain FILE PASSES: the checksum's exclusive-or pass over every
// line of FILE, PASSES times, with nothing else in the loop; the yardstick
// for bench_decode_plain.
#include <cstdio>
#include <cstdlib>

#include "input/Checksum.h"
#include "nmea_lines.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FILE PASSES\n", argv[0]);
        return 2;
    }
    const auto lines = orvek::bench::readSentenceLines(argv[1]);
    const long passes = std::atol(argv[2]);

    unsigned sum = 0;
    for (long pass = 0; pass < passes; ++pass)
        for (const std::string& line : lines) sum += orvek::sentenceChecksum(line);
    std::printf("%zu lines x %ld passes, sum %u\n", lines.size(), passes, sum);
    return 0;
}
