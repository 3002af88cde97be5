// bench_decode_plain FILE PASSES [classic|modern]: decodes every line of
// FILE, PASSES times, with nothing else in the loop (for instruction counts
// under callgrind; compare with bench_xor_plain). The receiver profile is
// classic unless named.
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "decode/Receiver.h"
#include "gps_decoding.h"
#include "nmea_lines.h"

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
