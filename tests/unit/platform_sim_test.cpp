// The simulated machine: a virtual clock that jumps to the next thing that
// can happen, scripted keys and serial data, and injected failures.
#include <gtest/gtest.h>

#include <vector>

#include "platform/BufferedSerialPorts.h"
#include "platform/IoError.h"
#include "platform/sim/SimPlatform.h"
#include "records/Configuration.h"
#include "support/IoFailure.h"

namespace orvek {
namespace {

using sim::SimPlatform;

using test::failureCode;

TEST(SimClock, AWaitEndsAtTheDeadlineOrAtTheFirstKeyBeforeIt) {
    // The constructor argument is the starting time, and waits take an absolute time rather than a
    // duration, so this clock moves 30 seconds, from 1000 to 1030.
    SimPlatform p(1000);
    p.waitForActivity(1030);
    EXPECT_DOUBLE_EQ(p.now(), 1030);

    p.typeKey("x", 1040);
    p.waitForActivity(1100);
    EXPECT_DOUBLE_EQ(p.now(), 1040);
    EXPECT_EQ(p.terminal().readKey(), "x");

    // Without a time the key is available at once, so the wait returns with the clock still at
    // 1040 instead of running on to 1100.
    p.typeKey("y");
    p.waitForActivity(1100);
    EXPECT_DOUBLE_EQ(p.now(), 1040) << "a key typed as soon as polled needs no waiting";
    EXPECT_EQ(p.terminal().readKey(), "y");
    EXPECT_EQ(p.terminal().readKey(), std::nullopt);
}

TEST(SimClock, KeysKeepTheirOrder) {
    SimPlatform p(0);
    p.typeKey("1", 50);
    // Untimed text queues behind keys already scripted. Although 2 and 3 carry no time, they
    // cannot be read before the 1 that is due at 50.
    p.typeText("23");
    EXPECT_EQ(p.terminal().readKey(), std::nullopt) << "2 and 3 follow 1";
    p.waitForActivity(std::nullopt);
    EXPECT_DOUBLE_EQ(p.now(), 50);
    for (const char* k : {"1", "2", "3"}) EXPECT_EQ(p.terminal().readKey(), k);
}

TEST(SimClock, WaitingWithNothingScriptedEndsTheScenario) {
    SimPlatform p;
    // With neither a deadline nor a scripted event there is no time to jump to, so the wait throws
    // instead of hanging the test.
    EXPECT_THROW(p.waitForActivity(std::nullopt), sim::ScriptExhausted);
}

TEST(SimClock, TheTimeOfDayRollsOverMidnightWhileNowRunsOn) {
    SimPlatform p(86400 - 10);
    EXPECT_EQ(p.clock().date(), "06-15-2026");
    EXPECT_EQ(p.clock().timeOfDay(), "23:59:50");
    // 3725.5 seconds past midnight is 1 h 2 min 5.5 s. The formatted time drops the half second,
    // while secondsSinceMidnight() keeps it.
    p.waitForActivity(86400 + 3725.5);
    EXPECT_DOUBLE_EQ(p.clock().now(), 86400 + 3725.5);
    EXPECT_DOUBLE_EQ(p.clock().secondsSinceMidnight(), 3725.5);
    EXPECT_EQ(p.clock().date(), "06-16-2026");
    EXPECT_EQ(p.clock().timeOfDay(), "01:02:05");
}

TEST(SimSound, TonesAreRecordedAndTakeTheirTime) {
    SimPlatform p(100);
    // The duration is not in seconds: 18.2 units move the clock from 100 to 101. The bell that
    // follows adds no time and is recorded as a tone of 0 hertz.
    p.sound().tone(1000, 18.2);
    p.sound().bell();
    ASSERT_EQ(p.tones().size(), 2u);
    EXPECT_EQ(p.tones()[0].hertz, 1000);
    EXPECT_DOUBLE_EQ(p.tones()[0].at, 100);
    EXPECT_NEAR(p.now(), 101, 1e-9);
    EXPECT_EQ(p.tones()[1].hertz, 0);
}

TEST(SimSerial, BytesArriveAtTheirTimeOnlyOnAnOpenPort) {
    SimPlatform p(0);
    SerialPorts& serial = p.serial();
    // These bytes fall due at 5, while the port is still closed, and are dropped rather than kept
    // for the later open. The second batch is due at 20, after the open, and so arrives.
    p.feedSerial(1, "lost\r", 5);
    p.feedSerial(1, "$GPGLL,1\r\n", 20);
    p.waitForActivity(10);
    EXPECT_DOUBLE_EQ(p.now(), 10) << "a closed port wakes nobody";
    ASSERT_EQ(serial.open(com1OpenString, PortDirection::input), 1);
    EXPECT_EQ(serial.waiting(1), 0u);
    p.waitForActivity(std::nullopt);
    EXPECT_DOUBLE_EQ(p.now(), 20);
    EXPECT_TRUE(serial.hasInput(1));
    // A line ends at the carriage return, which is removed. The line feed after it stays in the
    // buffer and becomes the first character of the next line taken.
    EXPECT_EQ(serial.takeLine(1), "$GPGLL,1");
    EXPECT_EQ(serial.takeLine(1), std::nullopt);
    EXPECT_EQ(serial.waiting(1), 1u) << "the line feed waits for the next line";
    ASSERT_EQ(p.portOpenings().size(), 1u);
    EXPECT_EQ(p.portOpenings()[0].settings, com1OpenString);
}

TEST(SimSerial, WrittenBytesAreRecorded) {
    SimPlatform p;
    p.serial().open(com2OpenString, PortDirection::output);
    p.serial().write(2, "\n$GPGGA,1\r");
    p.serial().write(2, "\n$GPGGA,2\r");
    EXPECT_EQ(p.serialOutput(2), "\n$GPGGA,1\r\n$GPGGA,2\r");
    EXPECT_EQ(p.serialOutput(1), "");
}

TEST(SimSerial, AnOverflowOfTheReceiveBufferIsReportedOnce) {
    SimPlatform p(0);
    SerialPorts& serial = p.serial();
    serial.open("COM1:4800,n,8,1,RB16", PortDirection::input);
    // Each sentence is 10 bytes with its line ending, so 30 bytes meet a 16-byte buffer in a
    // single arrival.
    p.feedSerial(1, "$GPGLL,1\r\n$GPGLL,2\r\n$GPGLL,3\r\n", 1);
    p.waitForActivity(std::nullopt);
    // Asking for input does not use up the error; the next call, waiting(), throws it.
    EXPECT_TRUE(serial.hasInput(1));
    try {
        serial.waiting(1);
        ADD_FAILURE() << "no overrun";
    } catch (const IoError& e) {
        EXPECT_EQ(e.code, 69);
        EXPECT_EQ(e.device, "COM1");
    }
    EXPECT_LE(serial.waiting(1), 16u);
    // After the report, reading resumes at a line boundary: the first line taken is the whole
    // third sentence, led by the line feed left from the second, not a torn piece of an earlier
    // one.
    EXPECT_EQ(serial.takeLine(1), "\n$GPGLL,3");
}

TEST(SimFailures, InjectedFailuresStrikeOnce) {
    SimPlatform p;
    SerialPorts& serial = p.serial();
    p.failPortOpen(2, 68);
    EXPECT_EQ(failureCode([&] { serial.open(com2OpenString, PortDirection::output); }), 68);
    EXPECT_FALSE(serial.isOpen(2));
    // failureCode gives 0 when the call throws nothing, so this shows that the injected failure
    // was used up by the first attempt.
    EXPECT_EQ(failureCode([&] { serial.open(com2OpenString, PortDirection::output); }), 0);

    serial.open(com1OpenString, PortDirection::input);
    p.failPortRead(1, 57);
    EXPECT_TRUE(serial.hasInput(1)) << "a failure waiting for the reader is input";
    EXPECT_EQ(failureCode([&] { serial.takeLine(1); }), 57);
    EXPECT_EQ(failureCode([&] { serial.waiting(1); }), 0);

    p.failFileOpen("ORVEK.CFG", 70);
    EXPECT_EQ(failureCode([&] { p.files().open("ORVEK.CFG", FileMode::write); }), 70);
    // An open that fails must not leave an empty file behind.
    EXPECT_FALSE(p.fileExists("ORVEK.CFG"));
    // The returned file is a temporary that is destroyed at the end of this statement, before the
    // contents are read back.
    p.files().open("ORVEK.CFG", FileMode::write)->writeLine("0,1");
    EXPECT_EQ(p.readFile("ORVEK.CFG"), "0,1\r\n");

    // The failure is set before the file is opened, yet it strikes the first write and not the
    // open. That write leaves nothing in the file, and the same handle stays usable.
    p.failFileWrite("ORVEK.LOG", 61);
    auto log = p.files().open("ORVEK.LOG", FileMode::append);
    EXPECT_EQ(failureCode([&] { log->writeLine("first"); }), 61);
    log->writeLine("second");
    log->close();
    EXPECT_EQ(p.readFile("ORVEK.LOG"), "second\r\n");
}

TEST(SimFiles, LiveInATemporaryDirectoryRemovedAtTheEnd) {
    // Declared outside the block so that the path outlives the platform and can be checked after
    // its destructor has run.
    std::filesystem::path dir;
    {
        SimPlatform p;
        dir = p.directory();
        p.writeFile("WAYPOINT.CFG", "0001 HOME\r\n");
        // Declared after the platform, so it is destroyed first and the file is closed before the
        // directory is removed.
        auto f = p.files().open("WAYPOINT.CFG", FileMode::read);
        EXPECT_EQ(f->readLine(), "0001 HOME");
        EXPECT_EQ(p.files().listDirectory().names, std::vector<std::string>{"WAYPOINT.CFG"});
    }
    EXPECT_FALSE(std::filesystem::exists(dir));
}

}  // namespace
}  // namespace orvek

namespace orvek {
namespace {

// A device that is gone is looked for again after pauses that grow to a few
// seconds, never more, and each wait wakes only for such an attempt.
TEST(SimSerial, AVanishedDeviceIsLookedForWithGrowingPauses) {
    sim::SimPlatform p(1000);
    SerialPorts& serial = p.serial();
    serial.open(com1OpenString, PortDirection::input);
    p.vanishPort(1, 1001, 1030);
    p.feedSerial(1, "$GPGGA,1\r\n", 1035);
    p.waitForActivity(std::nullopt);
    EXPECT_DOUBLE_EQ(p.now(), 1001);
    EXPECT_EQ(failureCode([&] { serial.waiting(1); }), 57);
    std::vector<double> attempts;
    // The limit of 50 attempts keeps a port that never recovers from looping forever.
    while (serial.failing(1) && attempts.size() < 50) {
        p.waitForActivity(std::nullopt);
        attempts.push_back(p.now());
        serial.waiting(1);
    }
    ASSERT_FALSE(serial.failing(1));
    // The pauses are 0.25, 0.5, 1, 2 and then 4 seconds each. The device is back at 1030, but the
    // attempt at 1028.75 came too early, so the next one, at 1032.75, succeeds. All these times
    // are exact in binary, which allows comparing them with ==.
    const std::vector<double> expected = {1001.25, 1001.75, 1002.75, 1004.75, 1008.75, 1012.75,
                                          1016.75, 1020.75, 1024.75, 1028.75, 1032.75};
    EXPECT_EQ(attempts, expected);
    EXPECT_EQ(failureCode([&] { serial.waiting(1); }), 0) << "no second report";
    p.waitForActivity(std::nullopt);
    EXPECT_EQ(serial.takeLine(1), "$GPGGA,1");
    // Closed and opened while gone: no new report, and still looked for.
    p.vanishPort(1, 1040, 1050);
    p.waitForActivity(1041);
    EXPECT_EQ(failureCode([&] { serial.waiting(1); }), 57);
    serial.close(1);
    EXPECT_EQ(failureCode([&] { serial.open(com1OpenString, PortDirection::input); }), 0);
    EXPECT_TRUE(serial.failing(1));
    while (serial.failing(1) && p.now() < 1100) {
        p.waitForActivity(std::nullopt);
        EXPECT_EQ(failureCode([&] { serial.waiting(1); }), 0);
    }
    EXPECT_FALSE(serial.failing(1));
    // An attempt can just miss the return at 1050, so recovery may lag by up to one longest pause.
    EXPECT_LE(p.now(), 1050 + BufferedSerialPorts::kLongestReopenPause);
}

}  // namespace
}  // namespace orvek
