// ORVEK on the real machine: ncurses terminal, termios ports, POSIX files.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string_view>

#include "export/Export.h"
#include "platform/real/RealPlatform.h"
#include "shell/Orvek.h"

namespace {

// orvek --export gpx|csv [--waypoints FILE] [--utc-offset +HH:MM] FILE
int exportCommand(int argc, char** argv) {
    orvek::ExportRequest request;
    const std::string_view format = argc > 2 ? argv[2] : "";
    request.format = format == "csv" ? orvek::ExportFormat::csv : orvek::ExportFormat::gpx;
    bool usable = format == "gpx" || format == "csv";
    for (int i = 3; usable && i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--waypoints" && i + 1 < argc) {
            request.waypointFile = argv[++i];
        } else if (arg == "--utc-offset" && i + 1 < argc) {
            request.utcOffsetMinutes = orvek::parseUtcOffset(argv[++i]);
            usable = request.utcOffsetMinutes.has_value();
        } else {
            usable = request.file.empty() && i + 1 == argc;
            request.file = arg;
        }
    }
    if (!usable || request.file.empty()) {
        std::cerr << "usage: orvek --export gpx|csv [--waypoints FILE] [--utc-offset +HH:MM] "
                     "FILE\n";
        return 1;
    }
    return orvek::exportPassage(request, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "--export") return exportCommand(argc, argv);
    try {
        orvek::RealPlatform platform;
        orvek::Orvek program(platform);
        return program.run();
    } catch (const std::exception& e) {
        // Reached only when the machine itself is unusable (no terminal);
        // the platform has restored the terminal on its way out.
        std::fprintf(stderr, "orvek: %s\n", e.what());
        return 1;
    }
}
