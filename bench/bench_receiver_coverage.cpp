// bench_receiver_coverage [FILE]: how many lines of each GPS sentence type each
// receiver profile reads whole (without a decoding fault or a not-last-field
// error), over the real sentences of 100+ receivers unless FILE is named.
// With --show TYPE PROFILE it prints the lines of that type the profile does
// not read whole.
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "decode/ReceiverCheck.h"
#include "gps_decoding.h"
#include "nmea_lines.h"

namespace {

struct Counts {
    long lines = 0;
    std::array<long, 2> whole{};
};

std::string typeOf(const std::string& line) {
    const std::size_t comma = line.find(',');
    return line.substr(comma - 3, 3);
}

}  // namespace

int main(int argc, char** argv) {
    std::string file = ORVEK_TEST_DATA "/nmea/real-sentences.nmea";
    const char* showType = nullptr;
    const char* showProfile = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--show") == 0 && i + 2 < argc) {
            showType = argv[++i];
            showProfile = argv[++i];
        } else {
            file = argv[i];
        }
    }
    const auto lines = orvek::bench::readSentenceLines(file);

    std::array<orvek::bench::GpsDecoding, 2> profiles;
    profiles[1].decoder.setReceiver(orvek::Receiver::modern);
    std::map<std::string, Counts> byType;
    Counts all;
    for (const std::string& line : lines) {
        if (!orvek::isGpsListSentence(line)) continue;
        Counts& counts = byType[typeOf(line)];
        ++counts.lines;
        ++all.lines;
        for (std::size_t p = 0; p < profiles.size(); ++p) {
            profiles[p].nav.currentSentence.assign(line);
            profiles[p].decoder.decodeSentence();
            const bool whole = profiles[p].decoder.outcome().whole();
            counts.whole[p] += whole;
            all.whole[p] += whole;
            if (!whole && showType && typeOf(line) == showType &&
                orvek::receiverNamed(showProfile) == profiles[p].decoder.receiver())
                std::printf("%s\n", line.c_str());
        }
    }
    if (showType) return 0;

    const auto percent = [](long part, long whole) { return whole ? 100.0 * part / whole : 0.0; };
    std::printf("GPS sentences of %s read whole\n", file.c_str());
    std::printf("%-6s %8s %16s %16s\n", "type", "lines", "classic", "modern");
    const auto row = [&](const char* name, const Counts& c) {
        std::printf("%-6s %8ld %8ld %6.1f %% %8ld %6.1f %%\n", name, c.lines, c.whole[0],
                    percent(c.whole[0], c.lines), c.whole[1], percent(c.whole[1], c.lines));
    };
    for (const auto& [type, counts] : byType) row(type.c_str(), counts);
    row("all", all);
    return 0;
}
