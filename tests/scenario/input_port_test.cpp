// Sentences from the serial port in virtual time: the data-loss timer and
// its alarm, the sentence filter, redrive, the wait for data, device errors.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "input/SentenceFilter.h"
#include "support/World.h"

namespace orvek {
namespace {

// A program with COM1 open for NAV input and the default 30 s timer.
struct PortWorld : test::World {
    // The settings must be in place before openPorts(), which picks the ports from them. The start
    // is the time of day in seconds, noon by default. t0 is a member with its own initializer, so
    // it is set before this body runs.
    explicit PortWorld(double start = 12 * 3600.0, double redrive = 0) : World(start) {
        config().comOpenString = com1OpenString;
        config().lossOfDataTimer = 30;
        config().redriveOn = redrive;
        config().colorDisplay = 1;
        input().openPorts();
    }
    PortReader& input() { return parts().ports; }
    // Runs one port read to its end and tells how it ended: "returned" with a sentence or an empty
    // one, "main menu" after the alarm, "end" for F10, or "script exhausted" when it still waits
    // and no more input is scripted.
    std::string read() {
        return runStep([&] { input().readPortSentence(); });
    }
    double at(double seconds) const { return t0 + seconds; }
    // When the alarm's first bell rang, seconds after t0; -1 without one.
    double firstBell() const {
        // A tone of 0 hertz stands for the bell, so the alarm's pitched tones are passed over.
        for (const auto& t : platform.tones())
            if (t.hertz == 0) return t.at - t0;
        return -1;
    }
    const double t0 = platform.now();
};

struct AlarmCase {
    const char* name;
    double start;
    const char* timeShown;
};
void PrintTo(const AlarmCase& c, std::ostream* os) {
    *os << c.name;
}

class DataLossAlarm : public ::testing::TestWithParam<AlarmCase> {};

// The timer works on whole seconds of the clock, so the alarm is up to a second late. Started at
// 12:00:00.5, it counts from 12:00:00 and rings at 12:00:31, 30.5 seconds later; started exactly
// on the second, it takes the full 31.
TEST_P(DataLossAlarm, ComesAfterThirtyToThirtyOneSilentSeconds) {
    PortWorld w(GetParam().start);
    // A running log timer is needed to show that the alarm stops it, as checked below.
    w.parts().pump.startLogTimer(600);
    // This key has no time, so it is ready before the alarm comes. The silent wait must leave it
    // for the alarm message, which takes it as the answer and goes to the main menu.
    w.platform.typeKey(key::enter);
    EXPECT_EQ(w.read(), "main menu");

    const double bell = w.firstBell();
    EXPECT_GT(bell, 30);
    EXPECT_LE(bell, 31);
    // Three bells around two tone sequences, then the message's own.
    std::vector<int> heard;
    for (const auto& t : w.platform.tones()) heard.push_back(t.hertz);
    const std::vector<int> expected{0, 1000, 1500, 500, 0, 1000, 1500, 500, 0, 1000, 1500, 500};
    EXPECT_EQ(heard, expected);
    EXPECT_FALSE(w.parts().pump.logTimerRunning());

    const std::string message =
        std::string(" 30 SEC DATA LOSS TIMER, ENTER TO CONTINUE   TIME= ") + GetParam().timeShown;
    // The message is padded to 70 columns, so the blanks after it are checked too and nothing of
    // an earlier text may remain.
    EXPECT_EQ(w.row(24).substr(4, 70), message + std::string(70 - message.size(), ' '));
    EXPECT_EQ(w.attr(24, 5), 0x80 | 12) << "blinking light red";
}

// Across midnight the start is 23:59:50, and 31 seconds later the clock shows 00:00:21. The
// comparison must therefore survive the time of day starting again at zero.
INSTANTIATE_TEST_SUITE_P(StartTimes, DataLossAlarm,
                         ::testing::Values(AlarmCase{"OnTheSecond", 12 * 3600.0, "12:00:31"},
                                           AlarmCase{"MidSecond", 12 * 3600.0 + 0.5, "12:00:31"},
                                           AlarmCase{"AcrossMidnight", 24 * 3600.0 - 10,
                                                     "00:00:21"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The timer runs out at the first whole second of the clock past the
// whole second it started in plus the timer's length.
struct TimerCase {
    const char* name;
    double start;  // seconds after 12:00:00
    double timer;
    double firstBell;   // seconds after the start
    const char* shown;  // the timer in the message
};
void PrintTo(const TimerCase& c, std::ostream* os) {
    *os << c.name;
}

class DataLossTimerLength : public ::testing::TestWithParam<TimerCase> {};

TEST_P(DataLossTimerLength, EndsAtAWholeSecond) {
    PortWorld w(12 * 3600.0 + GetParam().start);
    w.config().lossOfDataTimer = GetParam().timer;
    w.platform.typeKey(key::enter);
    EXPECT_EQ(w.read(), "main menu");
    // Values such as 2.3 and 1.1 have no exact binary form, hence the small tolerance.
    EXPECT_NEAR(w.firstBell(), GetParam().firstBell, 1e-9);
    const std::string message = std::string(GetParam().shown) + " SEC DATA LOSS TIMER,";
    EXPECT_EQ(w.row(24).substr(4, message.size()), message);
}

// In the first case the start is 0.7 and the timer 2.5: counted from second 0 the limit is 2.5,
// the next whole second is 3, and 3 - 0.7 gives 2.3. With start 0.9 and timer 1 the limit is
// exactly 1, which is not yet past, so the bell waits for second 2, 1.1 seconds on. The message
// drops the zero before the point, as in " .5".
INSTANTIATE_TEST_SUITE_P(Lengths, DataLossTimerLength,
                         ::testing::Values(TimerCase{"Fractional", 0.7, 2.5, 2.3, " 2.5"},
                                           TimerCase{"FractionalOnTheSecond", 0, 2.5, 3, " 2.5"},
                                           TimerCase{"OneSecondLateInTheSecond", 0.9, 1, 1.1, " 1"},
                                           TimerCase{"BelowOneSecond", 0.25, 0.5, 0.75, " .5"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Zero and negative lengths both turn the timer off, and the wait then goes on until the script
// has nothing left.
TEST(DataLossTimer, OffWaitsForeverButF10StillEnds) {
    for (double off : {0.0, -5.0}) {
        PortWorld w;
        w.config().lossOfDataTimer = off;
        EXPECT_EQ(w.read(), "script exhausted") << off;
        EXPECT_EQ(w.firstBell(), -1) << off;
    }
    {
        PortWorld w;
        w.config().lossOfDataTimer = 0;
        w.platform.typeKey(key::f10, w.at(5000));
        EXPECT_EQ(w.read(), "end");
        // F10 is served at the moment it is pressed, even after 5000 silent seconds.
        EXPECT_DOUBLE_EQ(w.platform.now(), w.at(5000));
    }
}

// Every line read restarts the timer, however it is judged; the first
// sentence after a long run of rejected lines is still delivered.
struct RejectedCase {
    const char* name;
    std::string line;
};
void PrintTo(const RejectedCase& c, std::ostream* os) {
    *os << c.name;
}

class RejectedLines : public ::testing::TestWithParam<RejectedCase> {};

TEST_P(RejectedLines, RestartTheTimerAndAreSkipped) {
    PortWorld w;
    // The lines come every 20 seconds from 0 to 180, each inside the 30-second limit, though the
    // whole run is far longer than that.
    for (int i = 0; i < 10; ++i) w.platform.feedSerial(1, GetParam().line + "\r\n", w.at(20.0 * i));
    // This is 30 seconds after the last rejected line and still in time, since the alarm needs a
    // whole second past 210.
    w.platform.feedSerial(1, "$GPGGA,1,2\r\n", w.at(210));
    EXPECT_EQ(w.read(), "returned");
    // The line feed in front is the second half of the previous line's CR LF, because a line ends
    // at the CR.
    EXPECT_EQ(w.nav().currentSentence, "\n$GPGGA,1,2");
    EXPECT_DOUBLE_EQ(w.platform.now(), w.at(210));
    EXPECT_EQ(w.firstBell(), -1);
}

// "$GPG,1,2,3" has its first comma at place 5, or 6 behind a line feed, and is refused both ways.
// In the last case each CR ends an empty line, so one feed gives several of them.
INSTANTIATE_TEST_SUITE_P(Kinds, RejectedLines,
                         // Every line after the first begins with a line feed,
                         // which moves the first comma one place on.
                         ::testing::Values(RejectedCase{"NoComma", "PLAIN WORDS ONLY"},
                                           RejectedCase{"CommaBeforeSeven", "$GPG,1,2,3"},
                                           RejectedCase{"EmptyLines", "\r\r\r\r\r\r\r\r"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Places count from 1. In "$GPGGA," the comma is the seventh character and passes; in "$GPGG,A,"
// the first comma is the sixth, and the later one at place 8 does not help.
TEST(SentenceFilter, FirstCommaAtSevenOrLater) {
    EXPECT_TRUE(passesSentenceFilter("$GPGGA,"));
    EXPECT_TRUE(passesSentenceFilter("\n$GPGGA,1"));
    EXPECT_FALSE(passesSentenceFilter("$GPGGA"));
    EXPECT_FALSE(passesSentenceFilter("$GPGG,A,"));
    EXPECT_FALSE(passesSentenceFilter(""));
}

TEST(PortSentence, LinesEndAtTheCarriageReturnWithoutNuls) {
    PortWorld w;
    // The length 9 is needed because a plain literal would be cut at its NUL. This piece has no
    // line end, so the reader must keep "$GPRMC,1" and join it to the "2,3" that comes a second
    // later.
    w.platform.feedSerial(1, std::string("$GPR\0MC,1", 9), w.at(1));
    w.platform.feedSerial(1, "2,3\r\n$GPGLL,4\r\n", w.at(2));
    EXPECT_EQ(w.read(), "returned");
    EXPECT_EQ(w.nav().currentSentence, "$GPRMC,12,3");
    EXPECT_EQ(w.read(), "returned");
    EXPECT_EQ(w.nav().currentSentence, "\n$GPGLL,4");
}

TEST(Redrive, ForwardsEveryLineReadWithOneCarriageReturn) {
    PortWorld w(12 * 3600.0, 1);
    ASSERT_NE(w.records().input.redriveStream, 0);
    // The explicit length of 34 covers the NUL inside "HEADER". The second and third lines fail
    // the sentence filter but must be forwarded all the same.
    w.platform.feedSerial(1, std::string("$GPGGA,1\r\nHEADER\0 WORDS\r\n$GP,x,y\r\n", 34), w.at(1));
    w.platform.feedSerial(1, "$GPRMC,2\r\n", w.at(2));
    EXPECT_EQ(w.read(), "returned");
    // This one read passes over the two refused lines and returns the sentence after them.
    EXPECT_EQ(w.read(), "returned");
    EXPECT_EQ(w.nav().currentSentence, "\n$GPRMC,2");
    // Each line goes out as it was read, with its leading line feed if it has one, plus one CR.
    // The line feed after "$GPRMC,2" belongs to the next line, so it has not been sent.
    EXPECT_EQ(w.platform.serialOutput(2), "$GPGGA,1\r\nHEADER WORDS\r\n$GP,x,y\r\n$GPRMC,2\r");
}

// The alarm tells the port how long it had nothing, so that a connection
// that went silent is replaced; data that came in time tells it nothing.
TEST(DataLossAlarm, TellsThePortItsSilentSeconds) {
    PortWorld w;
    auto& ports = dynamic_cast<sim::SimSerialPorts&>(w.platform.serial());
    w.platform.feedSerial(1, "$GPGGA,1\r\n", w.at(29));
    EXPECT_EQ(w.read(), "returned");
    EXPECT_TRUE(ports.dataLosses().empty());
    w.platform.typeKey(key::enter);
    EXPECT_EQ(w.read(), "main menu");
    ASSERT_EQ(ports.dataLosses().size(), 1u);
    EXPECT_EQ(ports.dataLosses()[0].port, 1);
    EXPECT_EQ(ports.dataLosses()[0].seconds, 30);
    // When the timer that began with the next read at 29 s ran out.
    EXPECT_GT(ports.dataLosses()[0].at, w.at(59));
    EXPECT_LE(ports.dataLosses()[0].at, w.at(60));
}

// A receiver that stops inside a line: the line never completes, which is
// data loss like silence; F10 is served meanwhile.
TEST(StalledLine, CountsAsDataLoss) {
    PortWorld w;
    // No CR follows, so these characters never make a line and the read keeps waiting.
    w.platform.feedSerial(1, "$GPGGA,123456.00,41", w.at(0.2));
    w.platform.typeKey(key::enter);
    EXPECT_EQ(w.read(), "main menu");
    EXPECT_GT(w.firstBell(), 30);
    EXPECT_LE(w.firstBell(), 31);
}

TEST(StalledLine, F10EndsTheProgram) {
    PortWorld w;
    // With the timer off, F10 is the one thing in this script that can end the wait.
    w.config().lossOfDataTimer = 0;
    w.platform.feedSerial(1, "$GPGGA,123456.00,41", w.at(0.2));
    w.platform.typeKey(key::f10, w.at(10));
    EXPECT_EQ(w.read(), "end");
    EXPECT_DOUBLE_EQ(w.platform.now(), w.at(10));
}

TEST(StalledLine, CompletedBeforeTheTimerIsDelivered) {
    PortWorld w;
    w.platform.feedSerial(1, "$GPGGA,123456.00,41", w.at(0.2));
    // The CR comes a second before the limit, and the part received at 0.2 is still there to be
    // delivered whole.
    w.platform.feedSerial(1, "\r\n", w.at(29));
    EXPECT_EQ(w.read(), "returned");
    EXPECT_EQ(w.nav().currentSentence, "$GPGGA,123456.00,41");
}

struct DeviceErrorCase {
    int code;
    const char* message;
};
void PrintTo(const DeviceErrorCase& c, std::ostream* os) {
    *os << c.code;
}

class PortDeviceError : public ::testing::TestWithParam<DeviceErrorCase> {};

// For this code the same call carries on after noting the message, and returns the sentence that
// arrives at 3 seconds. The message and its flag stay set for the caller, with one beep.
TEST_P(PortDeviceError, IsNotedAndReadingGoesOn) {
    PortWorld w;
    w.platform.failPortRead(1, GetParam().code);
    w.platform.feedSerial(1, "$GPGGA,1\r\n", w.at(3));
    EXPECT_EQ(w.read(), "returned");
    EXPECT_EQ(w.nav().currentSentence, "$GPGGA,1");
    EXPECT_EQ(w.nav().statusMessage, GetParam().message);
    EXPECT_EQ(w.nav().errorFlag, errorFlag::deviceMessage);
    EXPECT_EQ(w.countTones(0), 1);
}

INSTANTIATE_TEST_SUITE_P(Codes, PortDeviceError,
                         ::testing::Values(DeviceErrorCase{69, "COM PORT OVERRUN"}));

// A failed device hands control back at once, with no sentence, so that NAV
// shows the message and serves its keys.
TEST(PortDeviceFailure, ReturnsAnEmptySentenceAtOnce) {
    PortWorld w;
    w.platform.feedSerial(1, "$GPGGA,1\r\n", w.at(1));
    // Reading one good sentence first leaves its line feed waiting in the port, which is why the
    // sentence after the failure begins with one.
    EXPECT_EQ(w.read(), "returned");
    w.platform.failPortRead(1, 57);
    w.platform.feedSerial(1, "$GPGGA,2\r\n", w.at(3));
    // Unlike the overrun case, this call does not go on to wait for the next sentence, although
    // one is due at 3 seconds.
    EXPECT_EQ(w.read(), "returned");
    EXPECT_EQ(w.nav().currentSentence, "");
    EXPECT_EQ(w.nav().statusMessage, "DEVICE I/O ERROR");
    EXPECT_EQ(w.nav().errorFlag, errorFlag::deviceMessage);
    EXPECT_EQ(w.countTones(0), 1);
    EXPECT_EQ(w.read(), "returned");
    EXPECT_EQ(w.nav().currentSentence, "\n$GPGGA,2") << "reading goes on";
}

// Which ports open, and which way: redrive takes COM1 in and COM2 out
// whatever the selected port; the simulator sends on the selected port.
struct OpenCase {
    const char* name;
    double redrive, simulating;
    std::vector<std::pair<std::string, PortDirection>> opened;
};
void PrintTo(const OpenCase& c, std::ostream* os) {
    *os << c.name;
}

class OpenPorts : public ::testing::TestWithParam<OpenCase> {};

TEST_P(OpenPorts, OpensWhatTheModeNeeds) {
    test::World w;
    // COM2 is selected on purpose: redrive must then open COM1 for input in spite of the setting.
    w.config().comOpenString = com2OpenString;
    w.config().redriveOn = GetParam().redrive;
    w.records().input.simulating = GetParam().simulating;
    w.parts().ports.openPorts();
    std::vector<std::pair<std::string, PortDirection>> opened;
    for (const auto& o : w.platform.portOpenings()) opened.emplace_back(o.settings, o.direction);
    // The list is compared in order, so with redrive the input port has to be opened before the
    // output port.
    EXPECT_EQ(opened, GetParam().opened);
    EXPECT_EQ(w.records().input.portStream != 0, !opened.empty());
    // The redrive stream is set just when two ports were opened; otherwise it stays 0.
    EXPECT_EQ(w.records().input.redriveStream != 0, opened.size() == 2);
}

// Simulating and redrive together open no port, which leaves both streams at 0.
INSTANTIATE_TEST_SUITE_P(
    Modes, OpenPorts,
    ::testing::Values(OpenCase{"Input", 0, 0, {{com2OpenString, PortDirection::input}}},
                      OpenCase{"Redrive",
                               1,
                               0,
                               {{com1OpenString, PortDirection::input},
                                {com2OpenString, PortDirection::output}}},
                      OpenCase{"Simulator", 0, 1, {{com2OpenString, PortDirection::output}}},
                      OpenCase{"SimulatorWithRedrive", 1, 1, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Which settings texts the wait watches: a port it does not watch can only
// be left with the space bar.
struct WaitCase {
    const char* name;
    std::string settings;
    double redrive;
    int dataPort;
    const char* outcome;
};
void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.name;
}

class WaitForData : public ::testing::TestWithParam<WaitCase> {};

// The ports are opened first, as the wait looks for data on them. The outcome depends on the
// settings text and on which port gets the data.
TEST_P(WaitForData, EndsWhenAWatchedPortHasData) {
    test::World w;
    w.config().comOpenString = GetParam().settings;
    w.config().redriveOn = GetParam().redrive;
    w.parts().ports.openPorts();
    const double t0 = w.platform.now();
    // A key other than the space bar comes before the data and must not end the wait.
    w.platform.typeKey("x", t0 + 1);
    w.platform.feedSerial(GetParam().dataPort, "$GPGGA,1\r\n", t0 + 2);
    EXPECT_EQ(w.runStep([&] { w.parts().waiting.waitForData(); }), GetParam().outcome);
    // The arrival mark is back at 0 after the wait, and it is also 0 when no watched data came.
    EXPECT_EQ(w.records().input.dataArrived, 0);
    if (GetParam().outcome == std::string("returned")) {
        EXPECT_EQ(w.row(20).find_first_not_of(' '), std::string::npos) << "screen cleared";
    }
}

// The last case names COM1 and gets data on port 1, yet the wait goes on: the whole text has to
// match one of the known open strings, not just the port name. With redrive COM1 is watched even
// though COM2 is selected.
INSTANTIATE_TEST_SUITE_P(
    Settings, WaitForData,
    ::testing::Values(WaitCase{"Com1", com1OpenString, 0, 1, "returned"},
                      WaitCase{"Com2", com2OpenString, 0, 2, "returned"},
                      WaitCase{"RedriveWatchesCom1", com2OpenString, 1, 1, "returned"},
                      WaitCase{"OtherText", "COM1:4800,n,8,1", 0, 1, "script exhausted"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WaitForData, SpaceBarLeavesForTheMenu) {
    test::World w;
    w.config().comOpenString = com1OpenString;
    w.parts().ports.openPorts();
    w.platform.typeKey(key::space, w.platform.now() + 4);
    EXPECT_EQ(w.runStep([&] { w.parts().waiting.waitForData(); }), "main menu");
    // These bytes are the upper left corner and the top edge of a double-line frame in the PC
    // character set.
    EXPECT_EQ(w.row(17).substr(0, 3), "\xC9\xCD\xCD");
    EXPECT_NE(w.row(17).find("[ORVEK]"), std::string::npos);
    // Leaving by the space bar does not clear the waiting screen, unlike the return when data
    // arrives.
    EXPECT_EQ(w.row(20).substr(9, 48), "WAITING FOR DATA ON COM PORT,  SPACE BAR TO END ");
}

}  // namespace
}  // namespace orvek
