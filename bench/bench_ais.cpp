// AIS reception as fast as it goes: the !AIVDM lines of the real capture
// repeated, each read, its fragments put together, decoded and applied to
// the target list; then made position reports of 512 and of 600 ships (a
// full list, and one that drops the ship heard longest ago for every new
// one), the lines of other sentences that the list passes over, and the
// screen order over 512 targets. Heap allocations are counted: once the list
// has grown, reception needs none. gpsdecode (when installed) decodes the
// same lines for comparison.
//
//     bench_ais [lines]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ais/AisTargets.h"
#include "allocation_count.h"
#include "stopwatch.h"

using namespace orvek;

namespace {

using bench::allocations;
using bench::secondsSince;
using bench::Stopwatch;

// Reads the file in binary mode, so a CR stays on the line until it is cut off here. File order
// and duplicates are kept; a file that cannot be opened ends the program with status 1.
std::vector<std::string> captureLines(const char* path, bool ais) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path);
        std::exit(1);
    }
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // One test serves both choices: with ais true the lines beginning "!AIVD" stay, which
        // takes in !AIVDO as well as !AIVDM; with ais false the rest stay, empty lines included.
        if (line.starts_with("!AIVD") == ais) lines.push_back(line);
    }
    return lines;
}

// A type 1 position report, armoured, with its checksum.
std::string positionReport(std::uint32_t mmsi, double lat, double lon, double cog, double sog) {
    std::string bits;
    const auto put = [&bits](long long value, int width) {
        // A negative value becomes its two's complement in the given width: -128 in 8 bits turns
        // into 128, written 10000000. Bits go out highest first, the order in which SixBitPayload
        // reads them.
        if (value < 0) value += 1LL << width;
        for (int bit = width - 1; bit >= 0; --bit) bits += ((value >> bit) & 1) ? '1' : '0';
    };
    // The widths must add up to 168 bits, the length decodeMessage expects of type 1, and the
    // order fixes the offsets: 6+2+30+4+8 puts the speed at bit 50. The heading of 511 further
    // down reads back as not available.
    put(1, 6), put(0, 2), put(mmsi, 30), put(0, 4), put(-128, 8), put(std::lround(sog * 10), 10),
        put(0, 1);
    put(std::lround(lon * 600000), 28), put(std::lround(lat * 600000), 27),
        put(std::lround(cog * 10), 12);
    put(511, 9), put(0, 6), put(0, 2), put(0, 3), put(0, 1), put(0, 19);
    std::string payload;
    // 168 bits make exactly 28 groups of six, so no group is short and the fill bit count in the
    // sentence is 0.
    for (std::size_t i = 0; i < bits.size(); i += 6) {
        const int value = std::stoi(bits.substr(i, 6), nullptr, 2);
        // The inverse of armouredValue: 0 to 39 become '0' to 'W' and 40 to 63 become '`' to 'w'.
        // The type's bits 000001 give the character '1'.
        payload += static_cast<char>(value < 40 ? value + 48 : value + 56);
    }
    const std::string body = "AIVDM,1,1,,A," + payload + ",0";
    // The checksum covers what stands between '!' and '*', which is why the body is built without
    // either. An exclusive-or of bytes stays below 256, so two hex digits and tail's four bytes
    // are enough.
    unsigned sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    char tail[4];
    std::snprintf(tail, sizeof tail, "*%02X", sum);
    return "!" + body + tail;
}

std::vector<std::string> fleet(std::size_t ships) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < ships; ++i) {
        const double angle = static_cast<double>(i) * 0.0123;
        lines.push_back(positionReport(244000000 + static_cast<std::uint32_t>(i),
                                       53.2 + 0.2 * std::sin(angle), 5.3 + 0.3 * std::cos(angle),
                                       std::fmod(i * 7.0, 360.0), 0.1 * (i % 200)));
    }
    return lines;
}

struct Figures {
    double seconds;
    std::size_t lines;
    std::size_t allocations;
};

// One pass to grow the list, then the timed passes.
Figures feed(ais::Targets& targets, const std::vector<std::string>& lines, std::size_t wanted) {
    // The time passed to feedLine advances by 0.01 a line instead of coming from a clock, so what
    // the list sees does not depend on the machine's speed.
    double now = 0;
    for (const std::string& line : lines) targets.feedLine(line, now += 0.01);
    // Taken after the first pass, so the memory the list needs to grow is left out of the count.
    const std::size_t before = allocations;
    std::size_t fed = 0;
    const Stopwatch::time_point start = Stopwatch::now();
    // Whole passes are fed, so the count can exceed the wish: 1000 wanted from 600 lines feeds
    // 1200. The figures therefore divide by fed, not by wanted.
    while (fed < wanted) {
        for (const std::string& line : lines) targets.feedLine(line, now += 0.01);
        fed += lines.size();
    }
    // Braced initialisers are evaluated from left to right, so the time is taken first.
    return {secondsSince(start), fed, allocations - before};
}

void print(const char* what, const Figures& f) {
    const double n = static_cast<double>(f.lines);
    std::printf("%-34s %9zu lines  %7.1f ns/line  %10.0f lines/s  %.3f allocations/line\n", what,
                f.lines, 1e9 * f.seconds / n, n / f.seconds,
                static_cast<double>(f.allocations) / n);
}

// gpsdecode over the same lines written to a file, its JSON thrown away.
void compareWithGpsdecode(const std::vector<std::string>& lines, std::size_t wanted) {
    if (std::system("command -v gpsdecode >/dev/null 2>&1") != 0) {
        std::printf("gpsdecode not installed: no comparison\n");
        return;
    }
    const char* path = "/tmp/bench_ais_lines.nmea";
    std::size_t written = 0;
    {
        // The inner block closes the stream, which writes out its buffer before gpsdecode opens
        // the file.
        std::ofstream out(path, std::ios::binary);
        while (written < wanted) {
            for (const std::string& line : lines) out << line << "\r\n";
            written += lines.size();
        }
    }
    // This time includes starting the shell and gpsdecode and reading the file, which the figures
    // of feed do not.
    const Stopwatch::time_point start = Stopwatch::now();
    const int status = std::system("gpsdecode < /tmp/bench_ais_lines.nmea > /dev/null 2>&1");
    const double seconds = secondsSince(start);
    std::remove(path);
    if (status != 0) {
        std::printf("gpsdecode failed\n");
        return;
    }
    // The counter sees this process alone, so the 0 allocations stand for "not measured".
    print("gpsdecode, same lines, to JSON", {seconds, written, 0});
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t wanted = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1'000'000;
    const char* capture = ORVEK_TEST_DATA "/nmea/captures/gofree-merrimac.log";
    const std::vector<std::string> aisLines = captureLines(capture, true);
    const std::vector<std::string> otherLines = captureLines(capture, false);

    // A fresh list for each set of lines keeps the ships of one run out of the next. The full list
    // is used again below for the screen order.
    ais::Targets real;
    const Figures realFigures = feed(real, aisLines, wanted);
    print("real capture's !AIVDM lines", realFigures);
    std::printf("%-34s %zu targets, %llu messages applied\n", "", real.targets().size(),
                static_cast<unsigned long long>(real.messagesApplied()));

    ais::Targets full;
    const std::vector<std::string> ships512 = fleet(512);
    const Figures fullFigures = feed(full, ships512, wanted);
    print("512 ships, list full", fullFigures);

    ais::Targets churning;
    const std::vector<std::string> ships600 = fleet(600);
    const Figures churnFigures = feed(churning, ships600, wanted);
    print("600 ships, oldest dropped", churnFigures);

    ais::Targets passing;
    print("other sentences passed over", feed(passing, otherLines, wanted));

    std::vector<std::size_t> order;
    std::vector<ais::Encounter> encounters;
    const ais::OwnShip own{53.2, 5.3, 45, 6};
    // An untimed call first, so that order and encounters, reused by the timed calls, already have
    // their room.
    ais::orderTargets(own, full, order, encounters);
    const std::size_t orderBefore = allocations;
    const std::size_t orderings = 2000;
    const Stopwatch::time_point orderStart = Stopwatch::now();
    for (std::size_t i = 0; i < orderings; ++i) ais::orderTargets(own, full, order, encounters);
    const double orderSeconds = secondsSince(orderStart);
    const std::size_t orderAllocations = allocations - orderBefore;
    std::printf("%-34s %zu targets  %7.1f us/order  %.3f allocations/order\n",
                "screen order, 512 targets", order.size(), 1e6 * orderSeconds / orderings,
                static_cast<double>(orderAllocations) / orderings);

    compareWithGpsdecode(aisLines, std::min<std::size_t>(wanted, 300'000));

    // The exit status tells a calling script whether the steady state held. The run over other
    // sentences and the gpsdecode comparison are printed but have no say in it.
    const bool steady = realFigures.allocations == 0 && fullFigures.allocations == 0 &&
                        churnFigures.allocations == 0 && orderAllocations == 0;
    if (!steady) {
        std::fprintf(stderr, "reception allocated in steady state\n");
        return 1;
    }
    return 0;
}
