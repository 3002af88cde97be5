/*
 * Checks how an argument list becomes a request, and what is then printed and returned for it.
 * Most tests run a table of argument lists through the parser and compare the request, the error
 * text and the values read; the joined arguments or a trace identify a failing row. Results of the
 * parser are handed on to the functions that build an export request, choose the port devices or
 * write an answer. Environment variables are shared by the whole process, so the tests that set
 * them do so before parsing and unset them at the end.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shell/CommandLine.h"

namespace orvek {
namespace {

using Request = CommandLine::Request;

// Taking a vector lets a test write the arguments as a braced list. The program's own name is not
// among them, so an empty list means a start without arguments.
CommandLine parse(const std::vector<const char*>& arguments) {
    return parseCommandLine(arguments);
}

// An empty optional for a port means that its option was not given, which differs from a device
// with an empty name.
struct Case {
    std::vector<const char*> arguments;
    Request request;
    std::string error;  // for a usage error
    std::optional<std::string> com1;
    std::optional<std::string> com2;
};

// A value may follow "=" or be the next argument, and that next argument is taken even if it looks
// like an option: "--com1 --help" opens a device called "--help". Only the first "=" separates, so
// "--com2=a=b" yields "a=b". A repeated option keeps its last value.
TEST(CommandLine, EachFormOfAnOptionIsReadTheGnuWay) {
    // Options are judged from left to right, and letters within a cluster too, so "-hx" is
    // answered before the "x" is seen. A stray argument is reported only once the options are
    // through, which is why "stray --help" still gives help. After "--" even "--help" is a plain
    // argument.
    const Case cases[] = {
        {{}, Request::run, "", {}, {}},
        {{"--help"}, Request::help, "", {}, {}},
        {{"-h"}, Request::help, "", {}, {}},
        {{"--he"}, Request::help, "", {}, {}},
        {{"--version"}, Request::version, "", {}, {}},
        {{"-V"}, Request::version, "", {}, {}},
        {{"--com1=/dev/ttyUSB0"}, Request::run, "", "/dev/ttyUSB0", {}},
        {{"--com1", "/dev/ttyUSB0", "--com2", "/tmp/out"},
         Request::run,
         "",
         "/dev/ttyUSB0",
         "/tmp/out"},
        {{"--com2=a=b"}, Request::run, "", {}, "a=b"},
        {{"--com1", "-"}, Request::run, "", "-", {}},
        {{"--com1", "--help"}, Request::run, "", "--help", {}},
        {{"--com1=x", "--com1=y"}, Request::run, "", "y", {}},
        // The first answer or error decides.
        {{"--help", "--bogus"}, Request::help, "", {}, {}},
        {{"-Vh"}, Request::version, "", {}, {}},
        {{"--bogus", "--help"}, Request::usageError, "unrecognized option '--bogus'", {}, {}},
        {{"--bogus=1"}, Request::usageError, "unrecognized option '--bogus=1'", {}, {}},
        {{"-x"}, Request::usageError, "invalid option -- 'x'", {}, {}},
        {{"-hx"}, Request::help, "", {}, {}},
        {{"-"}, Request::usageError, "unexpected argument '-'", {}, {}},
        {{"stray"}, Request::usageError, "unexpected argument 'stray'", {}, {}},
        {{"stray", "--help"}, Request::help, "", {}, {}},
        {{"--", "--help"}, Request::usageError, "unexpected argument '--help'", {}, {}},
        {{"--com1"}, Request::usageError, "option '--com1' requires an argument", {}, {}},
        {{"--version=2"},
         Request::usageError,
         "option '--version' doesn't allow an argument",
         {},
         {}},
        {{"--com"},
         Request::usageError,
         "option '--com' is ambiguous; possibilities: '--com1' '--com2'",
         {},
         {}},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const char* a : c.arguments) shown += std::string(a) + " ";
        const CommandLine line = parse(c.arguments);
        EXPECT_EQ(line.request, c.request) << shown;
        // Rows that are not usage errors expect an empty text, so this also proves that success
        // leaves no message behind.
        EXPECT_EQ(line.error, c.error) << shown;
        EXPECT_EQ(line.com1Device, c.com1) << shown;
        EXPECT_EQ(line.com2Device, c.com2) << shown;
    }
}

// The file may stand before or after the options. "--" makes a name such as "-odd.log" usable,
// which would otherwise be read as short options.
TEST(CommandLine, AnExportNamesAFormatItKnowsAndOneFileAndPortsStandAlone) {
    struct ExportCase {
        std::vector<const char*> arguments;
        std::string error;  // empty: an export of `file`
        // The default spares each row the usual name; only the row with another file gives its
        // own.
        std::string file = "PASSAGE.LOG";
    };
    const ExportCase cases[] = {
        {{"--export", "gpx", "PASSAGE.LOG"}, ""},
        {{"PASSAGE.LOG", "--export=csv", "--utc-offset=+02:00"}, ""},
        {{"--export", "gpx", "--waypoints", "WAYPOINT.CFG", "--", "-odd.log"}, "", "-odd.log"},
        {{"--export", "kml", "PASSAGE.LOG"}, "invalid export format 'kml' (gpx or csv)"},
        {{"--export", "gpx"}, "'--export' needs the file to export"},
        {{"--export", "gpx", "A.LOG", "B.LOG"}, "unexpected argument 'B.LOG'"},
        {{"--export", "gpx", "--utc-offset", "2", "A.LOG"},
         "invalid UTC offset '2' (+HH:MM or -HH:MM)"},
        {{"--utc-offset", "+01:00", "A.LOG"}, "option '--utc-offset' needs '--export'"},
        {{"--waypoints", "W.CFG"}, "option '--waypoints' needs '--export'"},
        {{"--export", "gpx", "--com1", "/dev/null", "A.LOG"},
         "'--export' uses no port: '--com1' and '--com2' do not go with it"},
    };
    for (const ExportCase& c : cases) {
        std::string shown;
        for (const char* a : c.arguments) shown += std::string(a) + " ";
        const CommandLine line = parse(c.arguments);
        EXPECT_EQ(line.error, c.error) << shown;
        // A refused line has no export to compare, so the row ends after its request is checked.
        if (!c.error.empty()) {
            EXPECT_EQ(line.request, Request::usageError) << shown;
            continue;
        }
        ASSERT_EQ(line.request, Request::exportPassage) << shown;
        EXPECT_EQ(exportRequestOf(line).file, c.file) << shown;
    }
    // Port options do go with "--ports", unlike with "--export".
    EXPECT_EQ(parse({"--ports", "--com1=tcp://127.0.0.1:10110"}).request, Request::reportPorts);
    EXPECT_EQ(parse({"--ports", "X"}).error, "unexpected argument 'X'");
    EXPECT_EQ(parse({"--ports", "--export=gpx", "L"}).error,
              "'--export' and '--ports' do not go together");
    const ExportRequest offset =
        exportRequestOf(parse({"--export=csv", "--utc-offset=-01:30", "--waypoints=W.CFG", "L"}));
    EXPECT_EQ(offset.format, ExportFormat::csv);
    // The sign covers hours and minutes together: -(1 * 60 + 30) is -90. Applying it to the hours
    // alone would give -30.
    EXPECT_EQ(offset.utcOffsetMinutes, -90);
    EXPECT_EQ(offset.waypointFile, "W.CFG");
}

// The capture is the value of "--ais" itself, so a second name is a stray argument. Another option
// is refused on either side of it, as the row starting with "--com1" shows.
TEST(CommandLine, AisTargetsOfAFileStandAlone) {
    struct AisCase {
        std::vector<const char*> arguments;
        std::string error;  // empty: the targets of CAPTURE.NMEA
    };
    const AisCase cases[] = {
        {{"--ais", "CAPTURE.NMEA"}, ""},
        {{"--ais=CAPTURE.NMEA"}, ""},
        {{"--ai", "CAPTURE.NMEA"}, ""},
        {{"--ais"}, "option '--ais' requires an argument"},
        {{"--ais", "CAPTURE.NMEA", "OTHER.NMEA"}, "unexpected argument 'OTHER.NMEA'"},
        {{"--ais", "CAPTURE.NMEA", "--export=csv", "X"}, "'--ais' goes with no other option"},
        {{"--ais", "CAPTURE.NMEA", "--ports"}, "'--ais' goes with no other option"},
        {{"--com1=/dev/null", "--ais", "CAPTURE.NMEA"}, "'--ais' goes with no other option"},
        {{"--ais", "CAPTURE.NMEA", "--utc-offset=+01:00"}, "'--ais' goes with no other option"},
    };
    for (const AisCase& c : cases) {
        std::string shown;
        for (const char* a : c.arguments) shown += std::string(a) + " ";
        const CommandLine line = parse(c.arguments);
        EXPECT_EQ(line.error, c.error) << shown;
        if (!c.error.empty()) {
            EXPECT_EQ(line.request, Request::usageError) << shown;
            continue;
        }
        EXPECT_EQ(line.request, Request::aisTargets) << shown;
        EXPECT_EQ(line.aisFile, "CAPTURE.NMEA") << shown;
    }
}

// An empty status means that nothing was answered and the program should go on to run; then both
// streams must stay empty. Help and version return 0, a usage error 2.
TEST(CommandLine, HelpAndVersionGoToStandardOutputAndErrorsToStandardErrorWithStatus2) {
    struct Answer {
        std::vector<const char*> arguments;
        std::optional<int> status;
        // Only the beginning is given, so the rest of the usage text can change without touching
        // these rows.
        std::string outBegins;
        std::string errBegins;
    };
    const Answer answers[] = {
        {{}, std::nullopt, "", ""},
        {{"--com1=/dev/ttyUSB0"}, std::nullopt, "", ""},
        {{"--help"}, 0, "Usage: orvek [OPTION]...\n", ""},
        {{"--version"}, 0, "orvek 1.0.0\nCopyright (c) 2026 The ORVEK developers\nLicense MIT", ""},
        {{"--bogus"}, 2, "", "orvek: unrecognized option '--bogus'\nUsage: orvek [OPTION]...\n"},
        {{"a"}, 2, "", "orvek: unexpected argument 'a'\nUsage: orvek [OPTION]...\n"},
    };
    for (const Answer& a : answers) {
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        // Checked before use, since writing to a null stream would crash the test run.
        ASSERT_TRUE(out && err);
        EXPECT_EQ(answerCommandLine(parse(a.arguments), out, err), a.status);
        // Reads a stream back from its start after it was written; the rewind is what permits the
        // switch from writing to reading. It also closes the file, so it can be called only once
        // for each stream.
        auto contents = [](std::FILE* f) {
            std::fflush(f);
            std::rewind(f);
            std::string text;
            // The int keeps EOF apart from a byte of value 0xFF, which a char could confuse with
            // it.
            for (int c; (c = std::fgetc(f)) != EOF;) text += char(c);
            std::fclose(f);
            return text;
        };
        const std::string outText = contents(out);
        const std::string errText = contents(err);
        EXPECT_EQ(outText.substr(0, a.outBegins.size()), a.outBegins);
        EXPECT_EQ(errText.substr(0, a.errBegins.size()), a.errBegins);
        // An empty beginning matches any text, so the comparisons above would miss output on the
        // wrong stream. Comparing emptiness catches that.
        EXPECT_EQ(outText.empty(), a.outBegins.empty()) << outText;
        EXPECT_EQ(errText.empty(), a.errBegins.empty()) << errText;
    }
}

// The search is for plain substrings, so a word may stand anywhere in the help. A new option, key,
// file or variable has to be added to this list to be covered.
TEST(CommandLine, TheHelpNamesEveryOptionKeyFileAndVariableWithinEightyColumns) {
    const std::string help = helpText();
    for (const char* word : {"--com1=PORT",
                             "--com2=PORT",
                             "-h, --help",
                             "-V, --version",
                             "F1",
                             "F5",
                             "F8",
                             "F10",
                             "space bar",
                             "ORVEK.CFG",
                             "WAYPOINT.CFG",
                             "ORVEK.LOG",
                             "ORVEK.CAP",
                             "ORVEK_COM1",
                             "ORVEK_COM2",
                             "ORVEK_SOUND",
                             "TERM",
                             "LANG",
                             "--receiver=PROFILE",
                             "classic",
                             "modern",
                             "ORVEK_RECEIVER"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
    // The newline is not counted, so a line may have 79 bytes, one short of the eighty columns.
    // Text after the last newline would not be measured.
    std::size_t start = 0;
    for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
}

// Each port is settled by itself: with ORVEK_COM1 set and ORVEK_COM2 empty, the first comes from
// the environment and the second stays at its default. An empty variable thus counts as unset.
TEST(CommandLine, ThePortOptionsWinOverTheEnvironmentWhichWinsOverTheDefaults) {
    // The shell that starts the tests may have set these, which would spoil the check of the
    // defaults.
    unsetenv("ORVEK_COM1");
    unsetenv("ORVEK_COM2");
    EXPECT_EQ(portDevices(parse({})), (std::array<std::string, 2>{"/dev/ttyS0", "/dev/ttyS1"}));
    setenv("ORVEK_COM1", "/dev/ttyUSB0", 1);
    setenv("ORVEK_COM2", "", 1);
    EXPECT_EQ(portDevices(parse({})), (std::array<std::string, 2>{"/dev/ttyUSB0", "/dev/ttyS1"}));
    // Both variables still exist here, so this shows the options overriding them.
    EXPECT_EQ(portDevices(parse({"--com1", "/tmp/a", "--com2=/tmp/b"})),
              (std::array<std::string, 2>{"/tmp/a", "/tmp/b"}));
    unsetenv("ORVEK_COM1");
    unsetenv("ORVEK_COM2");
}

// The names are case-sensitive: "Modern" is refused. The variable is judged during parsing, so a
// bad one stops a normal run and "--ports" alike, but "--help" is answered despite it.
TEST(CommandLine, TheReceiverOptionWinsOverTheEnvironmentAndIsClassicOrModern) {
    struct ReceiverCase {
        std::vector<const char*> arguments;
        const char* environment;  // nullptr: ORVEK_RECEIVER unset
        Request request;
        // Empty when neither the option nor the variable chooses a receiver; an empty variable
        // chooses none.
        std::optional<Receiver> receiver;
        std::string error = "";
    };
    const std::string bad = "invalid receiver 'Modern' (classic or modern)";
    const std::string badVariable = "invalid ORVEK_RECEIVER 'gps' (classic or modern)";
    const ReceiverCase cases[] = {
        {{}, nullptr, Request::run, {}},
        {{}, "", Request::run, {}},
        {{}, "modern", Request::run, Receiver::modern},
        {{}, "classic", Request::run, Receiver::classic},
        {{"--receiver=modern"}, nullptr, Request::run, Receiver::modern},
        {{"--receiver", "classic"}, "modern", Request::run, Receiver::classic},
        {{"--rec=modern"}, "classic", Request::run, Receiver::modern},
        {{"--receiver=modern", "--receiver=classic"}, nullptr, Request::run, Receiver::classic},
        // The option wins: a wrong variable beside it is never read.
        {{"--receiver=modern"}, "gps", Request::run, Receiver::modern},
        {{"--ports", "--receiver=modern"}, nullptr, Request::reportPorts, Receiver::modern},
        {{"--receiver=Modern"}, nullptr, Request::usageError, {}, bad},
        {{"--receiver=Modern"}, "modern", Request::usageError, {}, bad},
        {{"--receiver="},
         nullptr,
         Request::usageError,
         {},
         "invalid receiver '' (classic or modern)"},
        {{"--receiver"},
         nullptr,
         Request::usageError,
         {},
         "option '--receiver' requires an argument"},
        {{}, "gps", Request::usageError, {}, badVariable},
        {{"--ports"}, "gps", Request::usageError, {}, badVariable},
        {{"--help"}, "gps", Request::help, {}},
    };
    for (const ReceiverCase& c : cases) {
        // The trace is attached to every failure in this pass of the loop, so the checks below
        // need no message of their own.
        SCOPED_TRACE(testing::Message()
                     << (c.arguments.empty() ? "" : c.arguments[0])
                     << " with ORVEK_RECEIVER=" << (c.environment ? c.environment : "(unset)"));
        // A null pointer must not reach setenv, and an unset variable is a different case from an
        // empty one.
        if (c.environment)
            setenv("ORVEK_RECEIVER", c.environment, 1);
        else
            unsetenv("ORVEK_RECEIVER");
        const CommandLine line = parse(c.arguments);
        EXPECT_EQ(line.request, c.request);
        EXPECT_EQ(line.error, c.error);
        if (c.request != Request::usageError) {
            EXPECT_EQ(line.receiver, c.receiver);
        }
    }
    // The last row leaves "gps" behind, which would turn later parses in this process into usage
    // errors.
    unsetenv("ORVEK_RECEIVER");

    // A wrong value is told on standard error with status 2, naming both.
    setenv("ORVEK_RECEIVER", "gps", 1);
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(answerCommandLine(parse({}), out, err), 2);
    // Unset before the assertion below, which can leave the test early.
    unsetenv("ORVEK_RECEIVER");
    std::rewind(err);
    char first[128] = {};
    ASSERT_NE(std::fgets(first, sizeof first, err), nullptr);
    // fgets stops after the first newline, so just the message line is compared and not the usage
    // text that follows it.
    EXPECT_EQ(std::string(first), "orvek: " + badVariable + "\n");
    std::fclose(out);
    std::fclose(err);
}

}  // namespace
}  // namespace orvek
