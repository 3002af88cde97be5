/*
 * Turns the program's arguments and a few environment variables into one CommandLine record, and
 * answers help, version and wrong usage itself. parseCommandLine walks the words, and each option
 * found in the kOptions table writes its value into the record through the row's apply function.
 * When the words are used up, the combination of options is checked and settles the request.
 * Errors go through fail, which changes the request from run, and that change is what stops the
 * later steps. answerCommandLine then prints or hands the request back to the caller, and
 * exportRequestOf, portDevices and portsNamed read the finished record.
 */
#include "shell/CommandLine.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "export/PassageTime.h"
#include "platform/PortAddress.h"

namespace orvek {

namespace {

using Request = CommandLine::Request;

// Declared ahead because the table below takes its address, while its body needs helpers defined
// after the table.
void receiverOption(CommandLine& line, std::string_view name);

// One row per option; adding an option is adding a row.
struct OptionRow {
    // Written without the leading dashes, since findLong compares it with the word after its "--"
    // is cut off.
    std::string_view longName;
    char shortName;             // '\0': none
    // Besides being shown in the help, this decides the parsing: an empty name makes longOption
    // refuse any "=value" and makes both parsers leave the next word alone.
    std::string_view argument;  // its name in the help; empty: the option takes none
    // A line feed starts a new line in the same column. With the help at column 20, lines of up to
    // 60 characters stay within an 80-column terminal.
    std::string_view help;
    // A plain function pointer, so a lambda in the table can capture nothing and reaches its
    // target only through the record. Options that take no argument are called with an empty view.
    // A bad value is reported by calling fail.
    void (*apply)(CommandLine& line, std::string_view argument);
};

std::string joined(std::initializer_list<std::string_view> parts);
void fail(CommandLine& line, std::string message);
std::string quoted(std::string_view text);

// The rows are in alphabetical order, and both the help and the list of an ambiguous abbreviation
// follow it. Most rows only store their text, because whether it is acceptable can depend on
// options further along the line. An option given twice keeps the later value.
constexpr OptionRow kOptions[] = {
    {"ais", '\0', "FILE",
     "write every AIS target heard in FILE (a capture or\n"
     "any NMEA 0183 file; - for standard input) to standard\n"
     "output as csv, and exit",
     [](CommandLine& line, std::string_view file) { line.aisFile = std::string(file); }},
    {"com1", '\0', "PORT", "device or network form used as COM1 (wins over ORVEK_COM1)",
     [](CommandLine& line, std::string_view device) { line.com1Device = std::string(device); }},
    {"com2", '\0', "PORT", "device or network form used as COM2 (wins over ORVEK_COM2)",
     [](CommandLine& line, std::string_view device) { line.com2Device = std::string(device); }},
    {"cpa-alarm", '\0', "NM,MINUTES",
     "collision alarm for an AIS target passing within NM\n"
     "(above 0, at most 20) in MINUTES (above 0, at most\n"
     "60); default 0.5,12; off for none",
     [](CommandLine& line, std::string_view limits) {
         const std::optional<CpaAlarmLimits> parsed = parseCpaAlarm(limits);
         if (!parsed)
             return fail(line, joined({"invalid value ", quoted(limits),
                                       " for '--cpa-alarm' (NM,MINUTES or off)"}));
         // Reached only with a parsed value, so a refused one leaves the earlier limits in the
         // record untouched.
         line.cpaAlarm = *parsed;
     }},
    {"export", '\0', "FORMAT",
     "write FILE (a log, a capture or any NMEA 0183 file;\n"
     "- for standard input) to standard output as gpx\n"
     "(GPX 1.1) or csv, and exit",
     [](CommandLine& line, std::string_view format) { line.exportFormat = std::string(format); }},
    {"help", 'h', "", "display this help and exit",
     [](CommandLine& line, std::string_view) { line.request = Request::help; }},
    {"ports", '\0', "",
     "tell what COM1 and COM2 are and whether they open\n"
     "(COM1 for input, COM2 for output), listen to COM1\n"
     "for 2 s and name the sentences heard, and exit",
     [](CommandLine& line, std::string_view) { line.reportPorts = true; }},
    {"receiver", '\0', "PROFILE",
     "classic (the default) or modern: modern also reads\n"
     "the receivers made since 2001 (other talkers than GP,\n"
     "more decimals, NMEA 2.3 fields); wins over ORVEK_RECEIVER",
     receiverOption},
    {"utc-offset", '\0', "OFFSET",
     "with --export: how far the log's clock is ahead of\n"
     "UTC, +HH:MM or -HH:MM (default: the time zone, TZ)",
     [](CommandLine& line, std::string_view offset) { line.utcOffset = std::string(offset); }},
    {"version", 'V', "", "output version information and exit",
     [](CommandLine& line, std::string_view) { line.request = Request::version; }},
    {"waypoints", '\0', "FILE",
     "with --export: a waypoint file whose descriptions\n"
     "name the waypoints",
     [](CommandLine& line, std::string_view file) { line.waypointFile = std::string(file); }},
};

// A character array rather than a string view, because fprintf's %s needs the terminating null.
constexpr char kProgram[] = "orvek";

constexpr std::string_view kAbout =
    "A full-screen NMEA 0183 navigation display for an 80 x 25 colour terminal:\n"
    "position, course and speed, the destination waypoint, steering and LORAN-C\n"
    "values from a GPS or LORAN-C receiver on a serial port, with a navigation log,\n"
    "a dump and capture of received lines, replay, and a sentence simulator.\n";

// Begins with a line feed to leave a blank line after the option list. The default devices and the
// exit statuses named here are repeated in code, in portDevices and answerCommandLine for
// instance, and have to be changed together.
constexpr std::string_view kKeysFilesEnvironment =
    "\n"
    "Keys:\n"
    "  1-5               main menu: options, NAV display, dump, simulate, exit\n"
    "  number, Enter     options menu: runs that option; Enter alone returns\n"
    "  F1                leaves the NAV display\n"
    "  F2                switches the NAV display and the instruments and AIS\n"
    "                    targets screen (live and replay)\n"
    "  F5                enters a message for the log (NAV display)\n"
    "  F8                redraws the screen (NAV display or instruments screen)\n"
    "  space bar         leaves a wait, the dump, a replay or the simulator\n"
    "  Enter             continues after a message\n"
    "  F10               ends ORVEK (at a line prompt: when Enter ends the line)\n"
    "  Escape, digit     F1, F2, F5, F8 or F10 (Escape 0) on a terminal without them\n"
    "\n"
    "Collision alarm: an AIS target closing within the --cpa-alarm limits blinks\n"
    "in reverse video on the instruments screen and sounds the attention tones\n"
    "at most every 10 s, on either screen, once F2 has shown that screen (or\n"
    "from the start when --cpa-alarm is given). CPA is reckoned on a flat earth,\n"
    "valid to 20 NM. No substitute for a lookout or radar: ships without AIS are\n"
    "not shown.\n"
    "\n"
    "Files, in the current directory:\n"
    "  ORVEK.CFG         the settings (saved by option 13 of the options menu)\n"
    "  WAYPOINT.CFG      the waypoint file (another name can be set)\n"
    "  ORVEK.LOG         the navigation log (another name can be given)\n"
    "  ORVEK.CAP         the capture of the dump, read back by replay and simulate\n"
    "\n"
    "Environment:\n"
    "  ORVEK_COM1        device used as COM1 (default /dev/ttyS0)\n"
    "  ORVEK_COM2        device used as COM2 (default /dev/ttyS1)\n"
    "                    a device may end in its speed, PATH@38400, or in @auto\n"
    "                    (4800, 9600, 38400 and 115200 tried in turn); either\n"
    "                    may be a network form instead: tcp://HOST:PORT,\n"
    "                    udp://[ADDR]:PORT, gpsd://HOST[:PORT][/DEVICE] or\n"
    "                    tcp-listen://[ADDR]:PORT\n"
    "  ORVEK_RECEIVER    classic or modern, as --receiver (default classic)\n"
    "  ORVEK_SOUND       alsa, bell or off (default: ALSA if it opens, else bell)\n"
    "  TERM, LANG        the terminal (80 x 25 at least) and a UTF-8 locale\n"
    "\n"
    "Exit status: 0 when ORVEK ends normally (F10, menu choice 5, SIGTERM, SIGHUP),\n"
    "130 when Ctrl-C (SIGINT) ended it in the same order, 1 when the terminal\n"
    "cannot be used (with --export and --ais: the file cannot be read; with\n"
    "--ports: COM1, or a COM2 named by --com2 or ORVEK_COM2, does not open),\n"
    "2 for a wrong command line (a bad port speed or ORVEK_RECEIVER too).\n"
    "See orvek(1) for more.\n";

// Width of the names column in the option list; help text starts after this many characters.
constexpr std::size_t kHelpColumn = 20;

// Messages are built by appending: GCC 12 at -O3 warns falsely (-Wrestrict)
// on a literal joined to a temporary string with operator+.
std::string joined(std::initializer_list<std::string_view> parts) {
    // The parts are only views. Temporaries such as the result of quoted() live until the caller's
    // whole expression ends, so they are still there while they are copied here.
    std::string text;
    for (std::string_view part : parts) text.append(part);
    return text;
}

std::string usageText() {
    return joined({"Usage: ", kProgram, " [OPTION]...\n", "  or:  ", kProgram,
                   " --export FORMAT [--waypoints FILE] [--utc-offset OFFSET] FILE\n",
                   "  or:  ", kProgram, " --ports [--com1 PORT] [--com2 PORT]\n",
                   "  or:  ", kProgram, " --ais FILE\n"});
}

std::string optionsText() {
    std::string text = "Options:\n";
    for (const OptionRow& row : kOptions) {
        // Both forms are five characters wide, "  -h," or five blanks, so that the long names line
        // up whether or not there is a short one.
        std::string names =
            row.shortName ? std::string{' ', ' ', '-', row.shortName, ','} : "     ";
        names.append(" --").append(row.longName);
        if (!row.argument.empty()) names.append("=").append(row.argument);
        text += names;
        // At least two blanks must separate names and help. "--ais=FILE" with its indent is 16
        // characters, 18 with the gap, and stays on the line with 4 blanks of padding.
        // "--export=FORMAT" comes to 21 and gets a line of its own.
        if (names.size() + 2 > kHelpColumn) {
            text += '\n';
            // Emptied so that the padding below is a full 20 blanks. With the 21 characters of
            // "--export=FORMAT" left in, the unsigned subtraction 20 - 21 would wrap to a huge
            // count.
            names.clear();
        }
        text.append(kHelpColumn - names.size(), ' ');
        // A help of several lines keeps its column.
        for (const char c : row.help) {
            text += c;
            if (c == '\n') text.append(kHelpColumn, ' ');
        }
        text += '\n';
    }
    return text;
}

// Changing the request is what ends the parse loop and skips the later checks. A second call would
// replace the first message, so callers return right after failing.
void fail(CommandLine& line, std::string message) {
    line.request = Request::usageError;
    line.error = std::move(message);
}

std::string quoted(std::string_view text) {
    return joined({"'", text, "'"});
}

// Takes the next argument as an option's value; nullptr when there is none.
class Arguments {
  public:
    explicit Arguments(std::span<const char* const> all) : all_(all) {}
    bool more() const { return next_ < all_.size(); }
    // Has no bounds check of its own; call it only after more() has said true.
    std::string_view take() { return all_[next_++]; }
    // Takes the next word whatever it looks like, so "--com1 --ports" makes "--ports" the device.
    const char* takeValue() { return more() ? all_[next_++] : nullptr; }

  private:
    std::span<const char* const> all_;
    std::size_t next_ = 0;
};

// The row of a long name: the exact name, else the only one it begins.
const OptionRow* findLong(CommandLine& line, std::string_view name, std::string_view whole) {
    // Collects the rows whose name starts with what was typed. "--ex" finds only export and is
    // accepted; "--com" finds com1 and com2 and is refused with both listed.
    std::vector<const OptionRow*> begun;
    for (const OptionRow& row : kOptions) {
        // An exact match returns at once, so a full name stays usable even if a longer option
        // starting with it is added.
        if (row.longName == name) return &row;
        if (row.longName.starts_with(name)) begun.push_back(&row);
    }
    if (begun.size() == 1) return begun.front();
    if (begun.empty()) {
        fail(line, joined({"unrecognized option ", quoted(whole)}));
    } else {
        std::string message = joined({"option ", quoted(whole), " is ambiguous; possibilities:"});
        for (const OptionRow* row : begun) message.append(joined({" '--", row->longName, "'"}));
        fail(line, message);
    }
    // The error is already recorded on this path; the caller only has to stop.
    return nullptr;
}

void longOption(CommandLine& line, std::string_view whole, Arguments& arguments) {
    const std::string_view text = whole.substr(2);
    // Only the first "=" separates name and value, so a value may contain more of them. For
    // "--export=gpx" the position is 6 and the name is "export". Without one the position is npos
    // and substr takes the whole text.
    const std::size_t equals = text.find('=');
    const OptionRow* row = findLong(line, text.substr(0, equals), whole);
    if (!row) return;
    // Built from the row, so that messages show the full name even when an abbreviation was typed.
    const std::string name = quoted(joined({"--", row->longName}));
    if (row->argument.empty()) {
        // Tests for the sign and not for a value, so "--help=" is refused as well.
        if (equals != std::string_view::npos)
            return fail(line, joined({"option ", name, " doesn't allow an argument"}));
        return row->apply(line, {});
    }
    // A value after "=" may be empty and is passed on as such; the next word is not taken in its
    // place.
    if (equals != std::string_view::npos) return row->apply(line, text.substr(equals + 1));
    const char* value = arguments.takeValue();
    if (!value) return fail(line, joined({"option ", name, " requires an argument"}));
    row->apply(line, value);
}

void shortOptions(CommandLine& line, std::string_view letters, Arguments& arguments) {
    // Letters can be grouped, as in "-hV". The loop stops when a letter settles the request, so
    // there -h wins and V is not looked at.
    for (std::size_t i = 0; i < letters.size() && line.request == Request::run; ++i) {
        const OptionRow* row = nullptr;
        for (const OptionRow& r : kOptions)
            if (r.shortName && r.shortName == letters[i]) row = &r;
        if (!row) return fail(line, joined({"invalid option -- ", quoted(letters.substr(i, 1))}));
        if (row->argument.empty()) {
            row->apply(line, {});
            continue;
        }
        // The rest of the word is the value, else the next argument.
        if (i + 1 < letters.size()) return row->apply(line, letters.substr(i + 1));
        const char* value = arguments.takeValue();
        if (!value)
            return fail(line,
                        joined({"option requires an argument -- ", quoted(letters.substr(i, 1))}));
        return row->apply(line, value);
    }
}

void receiverOption(CommandLine& line, std::string_view name) {
    // The result is stored before it is tested. An unknown name leaves it empty, and the error
    // recorded next keeps receiverFromEnvironment from filling it.
    line.receiver = receiverNamed(name);
    if (!line.receiver)
        fail(line, joined({"invalid receiver ", quoted(name), " (classic or modern)"}));
}

// Without --receiver the environment may name the profile.
void receiverFromEnvironment(CommandLine& line) {
    // With the option given the variable is not read at all, so a wrong value in it does no harm.
    if (line.receiver) return;
    const char* name = std::getenv("ORVEK_RECEIVER");
    // A variable set to nothing counts as not set.
    if (!name || !*name) return;
    line.receiver = receiverNamed(name);
    if (!line.receiver)
        fail(line, joined({"invalid ORVEK_RECEIVER ", quoted(name), " (classic or modern)"}));
}

std::string deviceFrom(const std::optional<std::string>& option, const char* variable,
                       const char* fallback) {
    // The option wins even with an empty value, whereas an empty variable gives way to the
    // fallback.
    if (option) return *option;
    const char* value = std::getenv(variable);
    return value && *value ? value : fallback;
}

// --export takes one file, a format it knows and an offset it can read;
// it uses no port.
void exportRequest(CommandLine& line) {
    if (line.com1Device || line.com2Device)
        return fail(line, "'--export' uses no port: '--com1' and '--com2' do not go with it");
    // Compared exactly, so "GPX" is refused. exportRequestOf relies on this check, since it takes
    // everything but csv as gpx.
    if (*line.exportFormat != "gpx" && *line.exportFormat != "csv")
        return fail(
            line, joined({"invalid export format ", quoted(*line.exportFormat), " (gpx or csv)"}));
    // Parsed here only to refuse a bad offset early; exportRequestOf parses the text again for the
    // value.
    if (line.utcOffset && !parseUtcOffset(*line.utcOffset))
        return fail(
            line, joined({"invalid UTC offset ", quoted(*line.utcOffset), " (+HH:MM or -HH:MM)"}));
    if (line.operands.empty()) return fail(line, "'--export' needs the file to export");
    // The first operand is the file, so the message names the second: for "a.log b.log" it is
    // b.log.
    if (line.operands.size() > 1)
        return fail(line, joined({"unexpected argument ", quoted(line.operands[1])}));
    line.request = Request::exportPassage;
}

// --ais reads its file and nothing else.
void aisRequest(CommandLine& line) {
    if (line.exportFormat || line.reportPorts || line.com1Device || line.com2Device ||
        line.waypointFile || line.utcOffset)
        return fail(line, "'--ais' goes with no other option");
    // The file came as the option's own value, so every operand is one too many.
    if (!line.operands.empty())
        return fail(line, joined({"unexpected argument ", quoted(line.operands.front())}));
    line.request = Request::aisTargets;
}

// A speed in a port's name that is no speed is the user's mistake, told
// before anything opens, wherever the name came from.
void portSpeeds(CommandLine& line) {
    // Resolved through portDevices, so the names checked are the ones the option, variable and
    // default rules give to every other caller.
    const std::array<std::string, 2> names = portDevices(line);
    const std::array<const std::optional<std::string>*, 2> options = {&line.com1Device,
                                                                      &line.com2Device};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto why = portSpeedError(names[i]);
        if (!why) continue;
        // Names the place the user has to correct: the option if it was given, otherwise the
        // variable. Only the first port with a bad speed is reported.
        const std::string source = *options[i] ? (i == 0 ? "'--com1'" : "'--com2'")
                                               : (i == 0 ? "ORVEK_COM1" : "ORVEK_COM2");
        return fail(line, joined({source, ": ", *why}));
    }
}

}  // namespace

// Expects the arguments without the program's name; as a first word it would be taken for an
// operand and refused. Callers must look at the request before using the other fields, because
// after an error or --help the record is only partly filled.
CommandLine parseCommandLine(std::span<const char* const> all) {
    CommandLine line;
    Arguments arguments(all);
    bool optionsEnded = false;
    // --help and --version answer at once, as does the first error.
    while (arguments.more() && line.request == Request::run) {
        const std::string_view word = arguments.take();
        // A lone "-" is shorter than two characters and so becomes an operand, which lets --export
        // name standard input.
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            line.operands.emplace_back(word);
        } else if (word == "--") {
            // Tested before the general "--" case, which would look up an option with an empty
            // name. A second "--" is an ordinary operand.
            optionsEnded = true;
        } else if (word.starts_with("--")) {
            longOption(line, word, arguments);
        } else {
            shortOptions(line, word.substr(1), arguments);
        }
    }
    // Skipped after --help, --version or an error, so that a wrong ORVEK_RECEIVER cannot hide
    // their answer. It does apply before --export and --ais are sorted out, and stops those too.
    if (line.request == Request::run) receiverFromEnvironment(line);
    if (line.request != Request::run) return line;
    // The order of these branches decides which message a mixed command line gets. --ais comes
    // first and judges --export and --ports itself; the later branches can take for granted that
    // the earlier options are absent.
    if (line.aisFile) {
        aisRequest(line);
    } else if (line.exportFormat && line.reportPorts) {
        fail(line, "'--export' and '--ports' do not go together");
    } else if (line.exportFormat) {
        exportRequest(line);
    } else if (line.waypointFile || line.utcOffset) {
        fail(line, joined({"option ", line.waypointFile ? "'--waypoints'" : "'--utc-offset'",
                           " needs '--export'"}));
    } else if (!line.operands.empty()) {
        fail(line, joined({"unexpected argument ", quoted(line.operands.front())}));
    } else if (line.reportPorts) {
        line.request = Request::reportPorts;
    }
    // Comes last because it needs the settled request. Export and AIS listing open no port, so a
    // bad speed in ORVEK_COM1 does not stop them.
    if (line.request == Request::run || line.request == Request::reportPorts) portSpeeds(line);
    return line;
}

std::string helpText() {
    return joined({usageText(), kAbout, "\n", optionsText(), kKeysFilesEnvironment});
}

std::string versionText() {
    std::string text(kProgram);
    // The version has to be a macro holding a string literal, as it is joined to its neighbours at
    // compile time.
    text.append(" " ORVEK_VERSION "\n")
        .append("Copyright (c) 2026 The ORVEK developers\n")
        .append("License MIT: <https://opensource.org/licenses/MIT>\n");
    return text;
}

// An empty result means nothing was printed and the caller has to carry out the request; a number
// is the exit status. Help and version are flushed before success is reported, because buffered
// output can fail as late as that.
std::optional<int> answerCommandLine(const CommandLine& line, std::FILE* out, std::FILE* err) {
    std::string text;
    switch (line.request) {
        // Every request is listed and there is no default, so compilers that check switches over
        // enumerations can point here when one is added.
        case Request::run:
        case Request::exportPassage:
        case Request::reportPorts:
        case Request::aisTargets:
            return std::nullopt;
        case Request::help:
            text = helpText();
            break;
        case Request::version:
            text = versionText();
            break;
        case Request::usageError:
            // The error and where to look, as GNU tools answer; not the whole usage.
            std::fprintf(err, "%s: %s\nTry '%s --help' for more information.\n", kProgram,
                         line.error.c_str(), kProgram);
            return 2;
    }
    // A help that cannot be written (a full disk, a closed pipe) is a failure.
    if (std::fputs(text.c_str(), out) < 0 || std::fflush(out) != 0) {
        std::fprintf(err, "%s: write error: %s\n", kProgram, std::strerror(errno));
        return 1;
    }
    return 0;
}

// Meant for a record whose request is exportPassage, where exportRequest has checked format,
// offset and operand. Without an operand, at(0) throws.
ExportRequest exportRequestOf(const CommandLine& line) {
    ExportRequest request;
    request.format = line.exportFormat == "csv" ? ExportFormat::csv : ExportFormat::gpx;
    request.file = line.operands.at(0);
    request.waypointFile = line.waypointFile.value_or("");
    // Without the option the field keeps its default, which stays distinct from a given offset of
    // +00:00 only as far as the field's type allows it.
    if (line.utcOffset) request.utcOffsetMinutes = parseUtcOffset(*line.utcOffset);
    return request;
}

// Index 0 is COM1 and index 1 is COM2, an order that portSpeeds and portsNamed share.
std::array<std::string, 2> portDevices(const CommandLine& line) {
    return {deviceFrom(line.com1Device, "ORVEK_COM1", "/dev/ttyS0"),
            deviceFrom(line.com2Device, "ORVEK_COM2", "/dev/ttyS1")};
}

// Tells a port the user chose from one that merely fell back to its default. With neither --com2
// nor ORVEK_COM2 the second entry is false, though portDevices still gives /dev/ttyS1. The test
// for an empty variable must stay the same as in deviceFrom.
std::array<bool, 2> portsNamed(const CommandLine& line) {
    auto named = [](const std::optional<std::string>& option, const char* variable) {
        const char* value = std::getenv(variable);
        return option.has_value() || (value && *value);
    };
    return {named(line.com1Device, "ORVEK_COM1"), named(line.com2Device, "ORVEK_COM2")};
}

}  // namespace orvek
