// bench_decode_plain FILE PASSES [classic|modern]: decodes every line of
// FILE, PASSES times, with nothing else in the loop (for instruction counts
// under callgrind; compare with bench_xor_plain). The receiver profile is
// classic unless named. It also tells how many heap allocations the passes
// after the first made: the decoder itself makes none.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>

#include "decode/Receiver.h"
#include "gps_decoding.h"
#include "nmea_lines.h"

namespace {
long allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

int main(int argc, char** argv) {
    const std::optional<orvek::Receiver> receiver =
        argc == 4 ? orvek::receiverNamed(argv[3]) : orvek::Receiver::classic;
    if ((argc != 3 && argc != 4) || !receiver) {
        std::fprintf(stderr, "usage: %s FILE PASSES [classic|modern]\n", argv[0]);
        return 2;
    }
    const auto lines = orvek::bench::readSentenceLines(argv[1]);
    const long passes = std::atol(argv[2]);

    orvek::bench::GpsDecoding decoding;
    orvek::NavData& nav = decoding.nav;
    orvek::Decoder& decoder = decoding.decoder;
    decoder.setReceiver(*receiver);

    long rejected = 0;
    long allocationsAfterFirstPass = 0;
    for (long pass = 0; pass < passes; ++pass) {
        // The first pass gives every field's string its room.
        if (pass == 1) allocationsAfterFirstPass = allocations;
        for (const std::string& line : lines) {
            nav.currentSentence.assign(line);
            decoder.decodeSentence();
            rejected += nav.currentSentence.empty();
        }
    }
    std::printf("%zu lines x %ld passes, %ld emptied, %ld heap allocations after the first pass\n",
                lines.size(), passes, rejected,
                passes > 1 ? allocations - allocationsAfterFirstPass : 0);
    return 0;
}
