// NAV replay of a long capture on the simulated machine, as fast as it goes:
// the sample GPS passage repeated to a million lines and more, each line
// read, decoded, its waypoint looked up when it changes, its time to go
// computed and the NAV screen model updated; every line also goes to the
// instruments and the AIS targets. A boat's plotter capture (AIS, depth,
// heading) repeated the same way gives the cost with ships around. The
// decoder alone over the same
// lines gives its share of the time. Heap allocations are counted as well:
// reading a line and writing the NAV screen's values should need none; what
// the replay allocates is its look-ups in the waypoint file, one whenever
// the destination waypoint changes.
//
//     bench_replay [lines]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "allocation_count.h"
#include "nav/NavComputations.h"
#include "nav/NavDisplay.h"
#include "platform/sim/SimPlatform.h"
#include "runtime/ControlTransfer.h"
#include "shell/OrvekParts.h"
#include "stopwatch.h"

using namespace orvek;

namespace {

using bench::allocations;
using bench::secondsSince;
using bench::Stopwatch;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        std::exit(1);
    }
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string readSample(const std::string& name) {
    std::ifstream in(std::string(ORVEK_SAMPLE_DATA) + "/" + name, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read data/%s\n", name.c_str());
        std::exit(1);
    }
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The lines of a capture as the file reader gives them (leading LF kept).
std::vector<std::string> captureLines(const std::string& capture) {
    std::vector<std::string> lines;
    for (std::size_t pos = 0; pos < capture.size();) {
        const std::size_t end = capture.find("\r\n", pos);
        lines.push_back(capture.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

void configureReplay(Configuration& c) {
    c.loranSource = 0;
    c.gpsSource = 1;
    c.replayOn = 1;
    c.replaySpeed = 0;
    c.latLonFormat = 1;
    c.waypointFileName = "WAYPOINT.CFG";
    c.vesselName = "SEA WITCH";
    c.locationColor = 2;
    c.waypointColor = 3;
    c.autopilotColor = 7;
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t wanted = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1'000'000;
    const std::string sample = readSample("gps-passage.cap");
    const std::vector<std::string> sampleLines = captureLines(sample);

    // The capture: the passage again and again, in the dump's form.
    std::string capture;
    std::vector<std::string> lines;
    while (lines.size() < wanted) {
        capture += sample;
        lines.insert(lines.end(), sampleLines.begin(), sampleLines.end());
    }

    sim::SimPlatform platform;
    platform.writeFile("LONG.CAP", capture);
    platform.writeFile("WAYPOINT.CFG", readSample("WAYPOINT.CFG"));
    Orvek program(platform);
    Orvek::Parts& parts = program.parts();
    configureReplay(parts.records.config);
    platform.typeText("1\rLONG.CAP\r");
    platform.typeKey(key::enter, platform.now() + 1000);  // after the replay-ended prompt

    const std::size_t allocationsBefore = allocations;
    const Stopwatch::time_point replayStart = Stopwatch::now();
    try {
        parts.navigator.navigate();
    } catch (const ToMainMenu&) {
    }
    const double replaySeconds = secondsSince(replayStart);
    const std::size_t replayAllocations = allocations - allocationsBefore;
    if (parts.records.texts.statusLineText.rfind("REPLAY ENDED", 0) != 0) {
        std::fprintf(stderr, "the replay did not reach the end of the capture\n");
        return 1;
    }

    // The decoder alone over the same lines.
    NavData& nav = parts.records.nav;
    std::size_t waypointChanges = 0;
    std::string lastWaypoint = nav.waypointId;
    lastWaypoint.reserve(64);
    const std::size_t decodeAllocationsBefore = allocations;
    const Stopwatch::time_point decodeStart = Stopwatch::now();
    for (const std::string& line : lines) {
        nav.currentSentence = line;
        parts.decoder.decodeSentence();
        if (nav.waypointId != lastWaypoint) {
            ++waypointChanges;
            lastWaypoint = nav.waypointId;
        }
    }
    const double decodeSeconds = secondsSince(decodeStart);
    const std::size_t decodeAllocations = allocations - decodeAllocationsBefore;

    // The NAV screen's values alone, written over and over from the record
    // the last line left.
    NavComputations computations(nav, parts.records.navState);
    NavDisplay display(parts.records, parts.screen, platform.clock(), computations);
    const std::size_t showAllocationsBefore = allocations;
    const Stopwatch::time_point showStart = Stopwatch::now();
    for (std::size_t i = 0; i < lines.size(); ++i) display.showNavValues();
    const double showSeconds = secondsSince(showStart);
    const std::size_t showAllocations = allocations - showAllocationsBefore;

    const double n = static_cast<double>(lines.size());
    std::printf("lines replayed          %zu\n", lines.size());
    std::printf("replay (NAV loop)       %.3f s  %.0f lines/s\n", replaySeconds, n / replaySeconds);
    std::printf("decoding alone          %.3f s  %.0f lines/s\n", decodeSeconds, n / decodeSeconds);
    std::printf("decoding's share        %.1f %%\n", 100 * decodeSeconds / replaySeconds);
    std::printf("NAV values alone        %.3f s  %.0f writes/s\n", showSeconds, n / showSeconds);
    std::printf("allocations per line    replay %.2f  decoding %.2f  NAV values %.2f\n",
                double(replayAllocations) / n, double(decodeAllocations) / n,
                double(showAllocations) / n);
    std::printf("waypoint changes        %zu  (replay allocations per change %.1f)\n",
                waypointChanges,
                waypointChanges ? double(replayAllocations) / double(waypointChanges) : 0.0);
    std::printf("screen presentations    %d\n", platform.presentCount());

    // A plotter's capture with AIS and instruments, repeated.
    const std::string plotter =
        readFile(std::string(ORVEK_TEST_DATA) + "/nmea/captures/gofree-merrimac.log");
    std::string ships;
    std::size_t shipLines = 0;
    const std::size_t plotterLines =
        static_cast<std::size_t>(std::count(plotter.begin(), plotter.end(), '\n'));
    while (shipLines < wanted) {
        ships += plotter;
        shipLines += plotterLines;
    }
    sim::SimPlatform shipPlatform;
    shipPlatform.writeFile("SHIPS.CAP", ships);
    Orvek shipProgram(shipPlatform);
    Orvek::Parts& shipParts = shipProgram.parts();
    configureReplay(shipParts.records.config);
    shipPlatform.typeText("1\rSHIPS.CAP\r");
    shipPlatform.typeKey(key::enter, shipPlatform.now() + 1000);
    const std::size_t shipAllocationsBefore = allocations;
    const Stopwatch::time_point shipStart = Stopwatch::now();
    try {
        shipParts.navigator.navigate();
    } catch (const ToMainMenu&) {
    }
    const double shipSeconds = secondsSince(shipStart);
    const std::size_t shipAllocations = allocations - shipAllocationsBefore;
    const double m = static_cast<double>(shipLines);
    std::printf("plotter capture lines   %zu (AIS targets known at the end: %zu)\n", shipLines,
                shipParts.instruments.targets().targets().size());
    std::printf("replay with AIS         %.3f s  %.0f lines/s  allocations per line %.3f\n",
                shipSeconds, m / shipSeconds, double(shipAllocations) / m);
    return 0;
}
