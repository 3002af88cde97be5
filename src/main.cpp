// ORVEK on the real machine: ncurses terminal, termios and network ports,
// POSIX files.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <span>

#include "decode/ReceiverCheck.h"
#include "export/AisReport.h"
#include "export/Export.h"
#include "platform/real/PortReport.h"
#include "platform/real/RealPlatform.h"
#include "shell/CommandLine.h"
#include "shell/Orvek.h"

int main(int argc, char** argv) {
    const orvek::CommandLine line =
        orvek::parseCommandLine(std::span<const char* const>(argv + 1, argc - 1));
    // --help, --version and a wrong command line are answered before the
    // terminal is touched.
    if (const auto status = orvek::answerCommandLine(line, stdout, stderr)) return *status;
    if (line.request == orvek::CommandLine::Request::exportPassage)
        return orvek::exportPassage(orvek::exportRequestOf(line), std::cin, std::cout, std::cerr);
    if (line.request == orvek::CommandLine::Request::aisTargets)
        return orvek::reportAisTargets(*line.aisFile, std::cin, std::cout, std::cerr);
    const auto ports = orvek::portDevices(line);
    if (line.request == orvek::CommandLine::Request::reportPorts) {
        orvek::PortReportOptions options;
        options.named = orvek::portsNamed(line);
        // Under the modern profile there is nothing to tell.
        if (line.receiver.value_or(orvek::Receiver::classic) == orvek::Receiver::classic)
            options.needsModernReceiver = [](std::string_view sentence) {
                return orvek::isGpsListSentence(sentence) && !orvek::classicReadsWhole(sentence);
            };
        const int status = orvek::reportPorts(ports[0], ports[1], std::cout, options);
        if (std::cout.flush()) return status;
        std::fprintf(stderr, "orvek: write error: %s\n", std::strerror(errno));
        return 1;
    }
    try {
        orvek::RealPlatform platform(ports);
        orvek::Orvek program(platform, line.receiver.value_or(orvek::Receiver::classic));
        program.setCpaAlarm(line.cpaAlarm);
        return program.run();
    } catch (const std::exception& e) {
        // Reached only when the machine itself is unusable (no terminal);
        // the platform has restored the terminal on its way out.
        std::fprintf(stderr, "orvek: %s\n", e.what());
        return 1;
    }
}
