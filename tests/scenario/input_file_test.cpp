// Lines from a replay or simulator file: what each mode delivers and when,
// and the prompt for the file name.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/World.h"

namespace orvek {
namespace {

using Delivered = std::vector<std::pair<std::string, double>>;  // line, seconds after start

// Each kind of line the modes treat differently appears here: text without a comma, empty lines, a
// sentence with a stray line feed before it, one whose first comma comes too early, and a last
// line without a line end. Lines end at CR LF, so the lone line feed stays at the front of
// "$GPRMC,2".
const std::string kCapture =
    "ORVEK CAPTURE OF A TRIP\r\n\r\n$GPGGA,1\r\n\n$GPRMC,2\r\n$GP,bad\r\n\r\n$GPGLL,3\r\nTRAILER";

// The two numbers go straight into the input state and pick the mode: both 0 is a capture,
// filtered and paced; replayType 1 is a log, paced but unfiltered; simulating 1 is neither
// filtered nor paced. Empty lines are skipped in all three.
struct ReplayCase {
    const char* name;
    double replayType;
    double simulating;
    Delivered expected;
};
// GoogleTest finds this overload by the argument's type and prints the case name instead of the
// struct's raw bytes.
void PrintTo(const ReplayCase& c, std::ostream* os) {
    *os << c.name;
}

class ReplayFile : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(ReplayFile, DeliversItsLinesAtTheReplaySpeed) {
    test::World w;
    w.platform.writeFile("TRIP.CAP", kCapture);
    InputState& input = w.records().input;
    input.dataFile = w.platform.files().open("TRIP.CAP", FileMode::read);
    input.replayType = GetParam().replayType;
    input.simulating = GetParam().simulating;
    w.config().replaySpeed = 0.5;
    const double t0 = w.platform.now();

    Delivered got;
    // One call delivers one line, however many it skips on the way, so the loop runs until the
    // file is used up and not for a fixed count.
    while (!input.dataFile->atEnd()) {
        ASSERT_EQ(w.runStep([&] { w.parts().replay.readFileSentence(); }), "returned");
        // Times add up from the start. In the capture case the first sentence comes at 0.5
        // although two lines were skipped before it, so the wait is per delivered line. "TRAILER"
        // shares 1.5 with the sentence before it because the file ended before another wait.
        got.emplace_back(w.nav().currentSentence, w.platform.now() - t0);
    }
    EXPECT_EQ(got, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ReplayFile,
    ::testing::Values(
        // A capture: sentences only; the file ending among skipped lines
        // leaves the last one read.
        ReplayCase{"Capture",
                   0,
                   0,
                   {{"$GPGGA,1", 0.5}, {"\n$GPRMC,2", 1.0}, {"$GPGLL,3", 1.5}, {"TRAILER", 1.5}}},
        ReplayCase{"LogFile",
                   1,
                   0,
                   {{"ORVEK CAPTURE OF A TRIP", 0.5},
                    {"$GPGGA,1", 1.0},
                    {"\n$GPRMC,2", 1.5},
                    {"$GP,bad", 2.0},
                    {"$GPGLL,3", 2.5},
                    {"TRAILER", 3.0}}},
        ReplayCase{"Simulator",
                   0,
                   1,
                   {{"ORVEK CAPTURE OF A TRIP", 0},
                    {"$GPGGA,1", 0},
                    {"\n$GPRMC,2", 0},
                    {"$GP,bad", 0},
                    {"$GPGLL,3", 0},
                    {"TRAILER", 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A read that fails and is noted (a device error) hands on an empty line,
// paced like any other, never the previous line a second time.
TEST(ReplayFile, AFailedReadDeliversAnEmptyLine) {
    test::World w;
    w.platform.writeFile("TRIP.LOG", "FIRST LINE\r\nSECOND LINE\r\n");
    InputState& input = w.records().input;
    input.dataFile = w.platform.files().open("TRIP.LOG", FileMode::read);
    // The log mode does not filter, so these lines without commas are delivered.
    input.replayType = 1;
    w.config().replaySpeed = 0.5;
    const double t0 = w.platform.now();
    auto read = [&] {
        EXPECT_EQ(w.runStep([&] { w.parts().replay.readFileSentence(); }), "returned");
        return std::make_pair(w.nav().currentSentence, w.platform.now() - t0);
    };

    EXPECT_EQ(read(), std::make_pair(std::string("FIRST LINE"), 0.5));
    // The failure is set after the first read so that a stale "FIRST LINE" would show up in the
    // next result.
    w.platform.failFileRead("TRIP.LOG", code::deviceIoError);
    EXPECT_EQ(read(), std::make_pair(std::string(), 1.0));
    EXPECT_EQ(w.nav().statusMessage, "DEVICE I/O ERROR");
    // The failed read used up nothing of the file, so the second line still arrives, one more half
    // second later.
    EXPECT_EQ(read(), std::make_pair(std::string("SECOND LINE"), 1.5));
}

TEST(ReplayDelay, SpansMidnight) {
    // The clock starts a quarter second before midnight, and a half-second delay ends a quarter
    // second after it. The time of day wraps to 00:00:00 while now() keeps counting, so a delay
    // measured by time of day would go wrong here.
    test::World w(24 * 3600.0 - 0.25);
    w.config().replaySpeed = 0.5;
    const double t0 = w.platform.now();
    w.parts().replay.replayDelay();
    EXPECT_DOUBLE_EQ(w.platform.now() - t0, 0.5);
    EXPECT_EQ(w.platform.clock().timeOfDay(), "00:00:00");
}

// fileName is the name kept after the prompt, also when the file is missing; opened tells whether
// the prompt itself left a data file open.
struct PromptCase {
    const char* name;
    std::string typed;
    double simulating;
    std::string fileName;
    const char* outcome;
    bool opened;
};
void PrintTo(const PromptCase& c, std::ostream* os) {
    *os << c.name;
}

class InputFilePrompt : public ::testing::TestWithParam<PromptCase> {};

TEST_P(InputFilePrompt, TakesTheNameAndOpensTheFile) {
    test::World w;
    w.platform.writeFile("ORVEK.CAP", "$GPGGA,default\r\n");
    w.platform.writeFile("trip.cap", "$GPGGA,trip\r\n");
    w.records().input.simulating = GetParam().simulating;
    w.records().texts.windowTitle = "REPLAY";
    // The second Enter answers an error message, if one comes.
    w.platform.typeText(GetParam().typed + "\r\r");
    EXPECT_EQ(w.runStep([&] { w.parts().dialogs.promptInputFile(); }), GetParam().outcome);
    EXPECT_EQ(w.records().input.inputFileName, GetParam().fileName);
    EXPECT_EQ(w.records().input.dataFile != nullptr, GetParam().opened);
    // The outcome is a const char*, so one side has to be a std::string; two bare pointers would
    // compare addresses, not text.
    if (GetParam().outcome == std::string("returned")) {
        EXPECT_EQ(w.row(5).substr(4, 30), "ENTER INPUT FILE NAME & EXT : ");
        EXPECT_NE(w.row(3).find("[REPLAY]"), std::string::npos);
    } else {
        EXPECT_EQ(w.row(10).substr(9, 14), "FILE NOT FOUND");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, InputFilePrompt,
    ::testing::Values(PromptCase{"EmptyMeansDefault", "", 0, "ORVEK.CAP", "returned", true},
                      PromptCase{"AsTyped", "trip.cap", 0, "trip.cap", "returned", true},
                      PromptCase{"Missing", "NONE.CAP", 0, "NONE.CAP", "main menu", false},
                      PromptCase{"SimulatorOpensItself", "NONE.CAP", 1, "NONE.CAP", "returned",
                                 false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvek
