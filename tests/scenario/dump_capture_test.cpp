// The dump: live lines on screen and into the capture file, the waiting
// screen, the data-loss alarm and redrive.
#include <gtest/gtest.h>

#include "support/World.h"

namespace orvek {
namespace {

const std::string kS1 = "$GPGLL,4916.45,N,12311.12,W,225444,A*31";
const std::string kS2 = "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48";
const std::string kS3 = "$GPXTE,A,A,0.67,L,N*6F";
const std::string kS4 = "$GPZDA,201530.00,04,07,2002,00,00*60";

// The dump run directly, with the configuration defaults and no data-loss
// timer unless a test sets one.
struct DumpTest : testing::Test {
    DumpTest() {
        w.parts().configFile.setDefaults();
        w.config().lossOfDataTimer = 0;
        t0 = w.platform.now();
    }

    std::string runDump() {
        return w.runStep([&] { w.parts().dump.dumpAndCapture(); });
    }
    // The receiver: a first sentence that ends the waiting screen, then the
    // given ones a second apart, each ended by CR LF.
    void receiver(const std::vector<std::string>& sentences, int port = 1) {
        w.platform.feedSerial(port, "$GPGGA,WAKE,UP\r\n", t0 + 5);
        double at = t0 + 10;
        for (const std::string& s : sentences) w.platform.feedSerial(port, s + "\r\n", at++);
    }
    // The space bar between the next-to-last and the last sentence, so the
    // key poll after the last record ends the dump.
    void spaceBeforeLast(std::size_t count) {
        w.platform.typeKey(key::space, t0 + 10 + static_cast<double>(count) - 1.5);
    }
    std::string capture(const std::string& name) {
        w.records().input.captureFile.reset();  // closed as the main menu would
        return w.platform.readFile(name);
    }

    test::World w;
    double t0 = 0;
};

TEST_F(DumpTest, CaptureFileHoldsEachLineAsReceived) {
    receiver({kS1, kS2, kS3});
    w.platform.typeText(
        "y"
        "CAP.TXT\r"
        "N\r");
    spaceBeforeLast(3);

    EXPECT_EQ(runDump(), "returned");
    EXPECT_EQ(capture("CAP.TXT"), kS1 + "\r\n" + "\n" + kS2 + "\r\n" + "\n" + kS3 + "\r\n");
    // The header names the file; every sentence after the first starts a row.
    EXPECT_NE(w.row(1).find("[ORVEK: CAPTURING DATA TO:]"), std::string::npos);
    EXPECT_EQ(w.row(2).substr(4, 7), "CAP.TXT");
    EXPECT_EQ(w.row(5).substr(0, kS1.size()), kS1);
    EXPECT_EQ(w.row(6).substr(0, kS2.size()), kS2);
    EXPECT_EQ(w.row(7).substr(0, kS3.size()), kS3);
    EXPECT_NE(w.row(24).find("PRESS SPACE BAR TO EXIT TO MENU"), std::string::npos);
}

// Control characters go into the log and the waypoint file as question
// marks; a capture keeps them, byte for byte, because being raw is its job.
TEST_F(DumpTest, ACaptureKeepsControlCharactersRaw) {
    const std::string flood = "$GPXTE,\x1b]0;TITLE\x07,\x1b[2J\x7f*00";
    receiver({flood, kS1});
    w.platform.typeText(
        "y"
        "RAW.CAP\r"
        "N\r");
    spaceBeforeLast(2);
    EXPECT_EQ(runDump(), "returned");
    EXPECT_EQ(capture("RAW.CAP"), flood + "\r\n" + "\n" + kS1 + "\r\n");
}

TEST_F(DumpTest, AppendOrReplaceAnExistingCapture) {
    struct Case {
        std::string answer;
        bool keepsOld;
    };
    for (const Case& c : {Case{"N", false}, Case{"", false}, Case{"A", true}, Case{"a", true}}) {
        SCOPED_TRACE("answer '" + c.answer + "'");
        test::World world;
        world.parts().configFile.setDefaults();
        world.config().lossOfDataTimer = 0;
        const double start = world.platform.now();
        const std::string old = "OLD,RECORD,ONE\r\n";
        world.platform.writeFile("ORVEK.CAP", old);
        world.platform.feedSerial(1, "$GPGGA,WAKE,UP\r\n", start + 5);
        world.platform.feedSerial(1, kS1 + "\r\n", start + 10);
        world.platform.feedSerial(1, kS2 + "\r\n", start + 11);
        world.platform.typeText(
            "Y"
            "\r" +
            c.answer + "\r");
        world.platform.typeKey(key::space, start + 10.5);

        EXPECT_EQ(world.runStep([&] { world.parts().dump.dumpAndCapture(); }), "returned");
        world.records().input.captureFile.reset();
        const std::string fresh = kS1 + "\r\n" + "\n" + kS2 + "\r\n";
        EXPECT_EQ(world.platform.readFile("ORVEK.CAP"), c.keepsOld ? old + fresh : fresh);
    }
}

TEST_F(DumpTest, NoCaptureWritesNoFile) {
    receiver({kS1, kS2});
    w.platform.typeText("n");
    spaceBeforeLast(2);

    EXPECT_EQ(runDump(), "returned");
    EXPECT_FALSE(w.platform.fileExists("ORVEK.CAP"));
    // Without the capture header the lines use rows 2 to 22.
    EXPECT_EQ(w.row(2).substr(0, kS1.size()), kS1);
    EXPECT_EQ(w.row(3).substr(0, kS2.size()), kS2);
}

// A program that boots silently to the main menu: a configuration file
// with the defaults and no data-loss timer.
void bootToMainMenu(test::World& w) {
    w.platform.writeFile("ORVEK.CFG",
                         "0,1,1,\"COM1:4800,n,8,1,cs,ds,,cd,rs,RB9600\",0,.5,0,\"OFF\",0,"
                         "\"WAYPOINT.CFG\",1,1,1,\"\",2,3,7\r\n");
    w.platform.typeKey("x");  // the title screen
}

TEST(DumpProgram, UnknownAppendAnswerFailsAtTheFirstRecord) {
    test::World w;
    const double t0 = w.platform.now();
    bootToMainMenu(w);
    w.platform.typeText(
        "3"
        "y"
        "CAP.TXT\r"
        "X\r");
    w.platform.feedSerial(1, "$GPGGA,WAKE,UP\r\n", t0 + 5);
    w.platform.feedSerial(1, kS1 + "\r\n", t0 + 10);
    w.platform.typeKey(key::enter, t0 + 20);  // after the message

    EXPECT_EQ(w.run(), std::nullopt);  // waits at the main menu
    EXPECT_EQ(w.countTones(0), 1);     // the message's beep
    EXPECT_FALSE(w.platform.fileExists("CAP.TXT"));
    EXPECT_TRUE(w.screenHas("ORVEK: MAIN MENU"));
}

TEST_F(DumpTest, UnknownAppendAnswerShowsTheLineThenBadFileName) {
    receiver({kS1, kS2});
    w.platform.typeText(
        "y"
        "CAP.TXT\r"
        "X\r");
    w.platform.typeKey(key::enter, t0 + 20);

    EXPECT_EQ(runDump(), "returned");
    EXPECT_EQ(w.nav().errorFlag, errorFlag::wantMenu);
    EXPECT_EQ(w.nav().currentSentence, kS1);  // the first line only
    EXPECT_EQ(w.row(10).substr(9, 23), "BAD FILE NAME, ERR#=52.");
    EXPECT_EQ(w.row(13).substr(9, 29), "PRESS ENTER TO RETURN TO MENU");
}

TEST(DumpProgram, SpaceBarWhileWaitingLeavesTheCaptureAsOpened) {
    struct Case {
        std::string answer;
        std::string left;
    };
    for (const Case& c : {Case{"N", ""}, Case{"A", "OLD,RECORD\r\n"}}) {
        SCOPED_TRACE("answer " + c.answer);
        test::World w;
        const double t0 = w.platform.now();
        bootToMainMenu(w);
        w.platform.writeFile("CAP.TXT", "OLD,RECORD\r\n");
        w.platform.typeText(
            "3"
            "y"
            "CAP.TXT\r" +
            c.answer + "\r");
        w.platform.typeKey(key::space, t0 + 10);
        w.platform.feedSerial(1, kS1 + "\r\n", t0 + 20);  // too late to be shown

        EXPECT_EQ(w.run(), std::nullopt);
        EXPECT_TRUE(w.screenHas("ORVEK: MAIN MENU"));
        EXPECT_FALSE(w.screenHas("$GPGLL"));
        EXPECT_EQ(w.platform.readFile("CAP.TXT"), c.left);
    }
}

TEST_F(DumpTest, WaitingScreenUntilDataArrives) {
    w.platform.typeText("n");
    // Nothing arrives: the dump waits on its screen for ever.
    EXPECT_EQ(runDump(), "script exhausted");
    EXPECT_EQ(w.row(20).substr(9, 47), "WAITING FOR DATA ON COM PORT,  SPACE BAR TO END");
    EXPECT_NE(w.row(17).find("[ORVEK]"), std::string::npos);
}

TEST_F(DumpTest, DataLossAlarmInBlinkingRed) {
    w.config().lossOfDataTimer = 30;
    w.config().colorDisplay = 1;
    receiver({kS1});  // S1 arrives at t0 + 10, then silence
    w.platform.typeText("n");
    w.platform.typeKey(key::enter, t0 + 100);

    EXPECT_EQ(runDump(), "returned");
    std::vector<double> bells;
    for (const auto& t : w.platform.tones())
        if (t.hertz == 0) bells.push_back(t.at);
    ASSERT_EQ(bells.size(), 3u);
    // The timer starts when the wait for the next line begins.
    EXPECT_GT(bells[0], t0 + 10 + 30);
    EXPECT_LE(bells[0], t0 + 10 + 31);
    const std::string alarm = " 30 SEC DATA LOSS TIMER, ENTER TO CONTINUE   TIME= 12:00:41";
    EXPECT_EQ(w.row(24).substr(4, alarm.size()), alarm);
    const int attr = w.attr(24, 5);
    EXPECT_EQ(attr & 0x8F, 0x80 | 4);  // blinking red, not light red
}

TEST_F(DumpTest, RedriveSendsEveryLineToCom2) {
    w.config().redriveOn = 1;
    w.config().comOpenString = com2OpenString;  // redrive reads COM1 all the same
    receiver({kS1, "NO COMMA", kS3});
    w.platform.typeText("n");
    spaceBeforeLast(3);

    EXPECT_EQ(runDump(), "returned");
    EXPECT_EQ(w.platform.serialOutput(2), kS1 + "\r" + "\nNO COMMA\r" + "\n" + kS3 + "\r");
    EXPECT_EQ(w.row(3).substr(0, 8), "NO COMMA");  // the dump shows every line
}

TEST_F(DumpTest, ReplayOnNeitherZeroNorOneReturnsAtOnce) {
    w.config().replayOn = 7;
    w.platform.feedSerial(1, kS1 + "\r\n", t0 + 1);

    EXPECT_EQ(runDump(), "returned");
    EXPECT_NE(w.row(24).find("PRESS SPACE BAR TO EXIT TO MENU"), std::string::npos);
    EXPECT_FALSE(w.screenHas("DO YOU WISH"));
    EXPECT_FALSE(w.screenHas("$GPGLL"));
}

}  // namespace
}  // namespace orvek

namespace orvek {
namespace {

// The general error screen names the dump's own block for its port steps.
TEST_F(DumpTest, PortFailuresShowTheDumpsBlockNumbers) {
    w.platform.failPortOpen(1, 75);
    w.platform.typeText("n\r");  // no capture; Enter on the error screen
    EXPECT_EQ(runDump(), "returned");
    EXPECT_EQ(w.records().nav.errorFlag, errorFlag::wantRestart);
    EXPECT_EQ(w.row(12).substr(9, 21), "ERROR MODULE #=  5030");
}

}  // namespace
}  // namespace orvek

namespace orvek {
namespace {

// A receiver that vanishes during the dump: nothing is captured for it, the
// dump goes on when it is back, and the space bar works meanwhile.
TEST_F(DumpTest, AVanishedReceiverIsReadAgainWhenBack) {
    receiver({kS1});
    w.platform.vanishPort(1, t0 + 12, t0 + 40);
    w.platform.feedSerial(1, kS2 + "\r\n", t0 + 50);
    w.platform.feedSerial(1, kS3 + "\r\n", t0 + 51);
    w.platform.typeText(
        "y"
        "BACK.CAP\r"
        "N\r");
    w.platform.typeKey(key::space, t0 + 50.5);
    EXPECT_EQ(runDump(), "returned");
    // The line end of the last line before the failure went with the device.
    EXPECT_EQ(capture("BACK.CAP"), kS1 + "\r\n" + kS2 + "\r\n" + "\n" + kS3 + "\r\n");
    EXPECT_EQ(w.nav().statusMessage, "DEVICE I/O ERROR");
}

TEST_F(DumpTest, TheSpaceBarWorksWhileTheReceiverIsGone) {
    receiver({kS1});
    w.platform.vanishPort(1, t0 + 12, t0 + 1e6);
    w.platform.typeText("n");
    w.platform.typeKey(key::space, t0 + 30);
    EXPECT_EQ(runDump(), "returned");
    EXPECT_LE(w.platform.now(), t0 + 32);
}

}  // namespace
}  // namespace orvek
