#pragma once
// The command line, read the GNU way: --name=value or --name value (a long
// name may be shortened while it stays unambiguous), -x value or -xvalue,
// short options bundled, options and operands in any order, "--" ends the
// options. --help and --version are answered without touching the terminal.
#include <array>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "decode/Receiver.h"
#include "export/Export.h"
#include "nav/CollisionAlarm.h"

namespace orvek {

struct CommandLine {
    enum class Request { run, help, version, usageError, exportPassage, reportPorts, aisTargets };
    Request request = Request::run;
    std::string error;  // the usage error, told on standard error
    std::optional<std::string> com1Device;
    std::optional<std::string> com2Device;
    // --export FORMAT [--waypoints FILE] [--utc-offset OFFSET] FILE
    std::optional<std::string> exportFormat;
    std::optional<std::string> waypointFile;
    std::optional<std::string> utcOffset;
    bool reportPorts = false;            // --ports
    std::optional<std::string> aisFile;  // --ais FILE
    CpaAlarmLimits cpaAlarm;             // --cpa-alarm NM,MINUTES or off
    // --receiver, else ORVEK_RECEIVER; nothing: classic.
    std::optional<Receiver> receiver;
    std::vector<std::string> operands;
};

// The arguments after the program name.
CommandLine parseCommandLine(std::span<const char* const> arguments);

std::string helpText();
std::string versionText();

// Tells what --help, --version or a usage error ask for and gives the exit
// status; nothing when the program is to run.
std::optional<int> answerCommandLine(const CommandLine& line, std::FILE* out, std::FILE* err);

// What --export asks for (the request is exportPassage).
ExportRequest exportRequestOf(const CommandLine& line);

// The devices behind COM1 and COM2: the command line's, else ORVEK_COM1 and
// ORVEK_COM2, else /dev/ttyS0 and /dev/ttyS1.
std::array<std::string, 2> portDevices(const CommandLine& line);

// Whether COM1 and COM2 were named by the command line or the environment
// rather than left at their defaults.
std::array<bool, 2> portsNamed(const CommandLine& line);

}  // namespace orvek
