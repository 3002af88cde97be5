// The simulator: a file's lines out of the port with fresh checksums, in
// passes, at the replay speed.
#include <gtest/gtest.h>

#include "support/World.h"

namespace orvek {
namespace {

// Ten lines in the dump's capture form (every line after the first begins
// with a line feed), some without, with wrong or damaged checksums; and
// what each must look like on the wire after its CR LF.
struct Line {
    std::string inFile;
    std::string sent;
};
// The checksum is replaced or added after the text: the first row gains *31, GPRMC's *00 becomes
// *6A and GPBWC's bare * becomes *29. GPVTG's *48 and GPAPB's *3C are already right and must come
// out unchanged.
const Line kLines[] = {
    {"$GPGLL,4916.45,N,12311.12,W,225444,A", "$GPGLL,4916.45,N,12311.12,W,225444,A*31"},
    {"\n$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*00",
     "\n$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A"},
    {"\n$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48", "\n$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48"},
    {"\n$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*4G",
     "\n$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47"},
    {"\n$GPRMB,A,0.66,L,003,004,4917.24,N,12309.57,W,001.3,052.5,000.5,V*2a",
     "\n$GPRMB,A,0.66,L,003,004,4917.24,N,12309.57,W,001.3,052.5,000.5,V*20"},
    {"\n$GPXTE,A,A,0.67,L,N", "\n$GPXTE,A,A,0.67,L,N*6F"},
    {"\n$GPBWC,225444,4917.24,N,12309.57,W,051.9,T,031.6,M,001.3,N,004*",
     "\n$GPBWC,225444,4917.24,N,12309.57,W,051.9,T,031.6,M,001.3,N,004*29"},
    {"\n$GPAPB,A,A,0.10,R,N,V,V,011,M,DEST,011,M,011,M*3C",
     "\n$GPAPB,A,A,0.10,R,N,V,V,011,M,DEST,011,M,011,M*3C"},
    {"\n$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1",
     "\n$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39"},
    {"\n$GPZDA,201530.00,04,07,2002,00,00*FF", "\n$GPZDA,201530.00,04,07,2002,00,00*60"},
};

// Each line ends with CR LF and the next begins with its own line feed, so CR LF LF stands between
// two lines of the file.
std::string fileText() {
    std::string text;
    for (const Line& l : kLines) text += l.inFile + "\r\n";
    return text;
}

// CR LF goes ahead of each line, not behind it, so passes can be joined end to end and nothing
// follows the last line.
std::string onePass() {
    std::string bytes;
    for (const Line& l : kLines) bytes += "\r\n" + l.sent;
    return bytes;
}

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// Each test gets a new fixture, so clock, files, typed keys and serial output start afresh.
// Although w is declared last, it is built before the constructor body, which can therefore use
// it.
struct SimulateTest : testing::Test {
    SimulateTest() {
        w.parts().configFile.setDefaults();
        w.platform.writeFile("SIM.TXT", fileText());
    }
    // Queues the whole dialogue before running the step, because the keys are a script. The loops
    // text may hold several answers: "two\r1" is typed as two, Enter, 1, Enter.
    std::string simulate(const std::string& loops) {
        w.platform.typeText("SIM.TXT\r" + loops + "\r");
        w.platform.typeKey(key::enter, w.platform.now() + 1000);  // the ended message
        return w.runStep([&] { w.parts().simulator.simulateDevice(); });
    }
    // The 1500 Hz tone that opens a pass (the attention cue has one too,
    // right after its 1000 Hz tone).
    int passTones() const {
        int n = 0;
        const auto& tones = w.platform.tones();
        // Testing i == 0 first keeps tones[i - 1] from being read before the start of the list.
        // The tones 1000, 1500, 1500 count as one pass.
        for (std::size_t i = 0; i < tones.size(); ++i)
            n += tones[i].hertz == 1500 && (i == 0 || tones[i - 1].hertz != 1000);
        return n;
    }

    test::World w;
};

TEST_F(SimulateTest, ThreeLoopsSendThirtyCorrectedLines) {
    w.config().replaySpeed = 0.5;
    const double start = w.platform.now();
    EXPECT_EQ(simulate("3"), "main menu");

    const std::string out = w.platform.serialOutput(1);
    EXPECT_EQ(out, repeated(onePass(), 3));  // no line end after the last line
    EXPECT_EQ(passTones(), 3);
    // The loop number has already moved past the last pass: 3 asked for, 4 shown.
    EXPECT_NE(w.row(3).find("LOOP #  4"), std::string::npos);
    EXPECT_NE(w.row(3).find("INPUT FILE BEING SENT IS: SIM.TXT"), std::string::npos);
    EXPECT_NE(w.row(24).find("SIMULATE ENDED, PRESS ENTER TO RETURN TO MENU"), std::string::npos);
    // 30 lines at half a second each.
    EXPECT_GE(w.platform.tones().back().at - start, 15);
    // Both flags must be 0 again although the step was left by a jump and did not return.
    EXPECT_EQ(w.config().redriveOn, 0);
    EXPECT_EQ(w.records().input.simulating, 0);
}

// A fraction is dropped, so 2.5 gives 2 passes. 0 and an empty answer still send one pass; -1
// sends none but must reach the ended message too.
TEST_F(SimulateTest, LoopCountIsCutToWholePasses) {
    struct Case {
        std::string answer;
        int passes;
    };
    for (const Case& c : {Case{"0", 1}, Case{"", 1}, Case{"2.5", 2}, Case{"-1", 0}}) {
        SCOPED_TRACE("loops '" + c.answer + "'");
        // Serial output and typed keys pile up in a world, so each case needs its own.
        test::World world;
        world.parts().configFile.setDefaults();
        world.platform.writeFile("SIM.TXT", fileText());
        world.platform.typeText("SIM.TXT\r" + c.answer + "\r");
        world.platform.typeKey(key::enter, world.platform.now() + 1000);
        EXPECT_EQ(world.runStep([&] { world.parts().simulator.simulateDevice(); }), "main menu");
        EXPECT_EQ(world.platform.serialOutput(1), repeated(onePass(), c.passes));
        EXPECT_NE(world.row(24).find("SIMULATE ENDED"), std::string::npos);
    }
}

TEST_F(SimulateTest, WrongLoopAnswerIsAskedAgain) {
    EXPECT_EQ(simulate("two\r1"), "main menu");
    EXPECT_EQ(w.platform.serialOutput(1), onePass());
}

TEST_F(SimulateTest, SpaceBarEndsAfterTheLineJustSent) {
    // At one second a line a pass takes about ten seconds, so a space after five falls among its
    // lines.
    w.config().replaySpeed = 1;
    w.platform.typeText(
        "SIM.TXT\r"
        "3\r");
    w.platform.typeKey(key::space, w.platform.now() + 5);  // inside the first pass
    w.platform.typeKey(key::enter, w.platform.now() + 100);

    EXPECT_EQ(w.runStep([&] { w.parts().simulator.simulateDevice(); }), "main menu");
    const std::string out = w.platform.serialOutput(1);
    // Stopped mid-pass: some lines out, never a whole pass, and the last line
    // sent is complete.
    EXPECT_GT(out.size(), 0u);
    EXPECT_LT(out.size(), onePass().size());
    // Compares only as many bytes as were sent, so the test does not depend on how many lines went
    // out before the space.
    EXPECT_EQ(onePass().compare(0, out.size(), out), 0);
    EXPECT_EQ(passTones(), 1);
}

// The space is already waiting when sending begins, yet the first line still goes out: the key
// takes effect only after a line.
TEST_F(SimulateTest, SpaceBarTypedAheadSendsOneLine) {
    w.platform.typeText(
        "SIM.TXT\r"
        "3\r"
        " ");
    w.platform.typeKey(key::enter, w.platform.now() + 100);

    EXPECT_EQ(w.runStep([&] { w.parts().simulator.simulateDevice(); }), "main menu");
    EXPECT_EQ(w.platform.serialOutput(1), "\r\n" + kLines[0].sent);
}

TEST_F(SimulateTest, LongFileNameIsNotShown) {
    w.platform.writeFile("LONGNAME.CAPTURE", fileText());
    w.platform.typeText(
        "LONGNAME.CAPTURE\r"
        "1\r");
    w.platform.typeKey(key::enter, w.platform.now() + 1000);

    EXPECT_EQ(w.runStep([&] { w.parts().simulator.simulateDevice(); }), "main menu");
    EXPECT_FALSE(w.screenHas("INPUT FILE BEING SENT IS"));
    EXPECT_EQ(w.platform.serialOutput(1), onePass());
}

// Each pass ends with the empty line it ended on: a bare line end, one
// replay delay after the sentence.
TEST_F(SimulateTest, FileEndingInEmptyLinesSendsTheEmptyLineLast) {
    w.config().replaySpeed = 1;
    w.platform.writeFile("SIM.TXT", "$GPXTE,A,A,0.10,R,N\r\n\r\n\r\n");
    EXPECT_EQ(simulate("2"), "main menu");
    EXPECT_EQ(w.platform.serialOutput(1),
              "\r\n$GPXTE,A,A,0.10,R,N*71\r\n\r\n$GPXTE,A,A,0.10,R,N*71\r\n");
    // Two lines a pass at one second each: the second pass's tone two
    // seconds after the first's.
    std::vector<double> passStarts;
    const auto& tones = w.platform.tones();
    for (std::size_t i = 0; i < tones.size(); ++i)
        if (tones[i].hertz == 1500 && (i == 0 || tones[i - 1].hertz != 1000))
            passStarts.push_back(tones[i].at);
    ASSERT_EQ(passStarts.size(), 2u);
    EXPECT_NEAR(passStarts[1] - passStarts[0], 2, 0.2);
    EXPECT_FALSE(w.screenHas("*00"));
    EXPECT_FALSE(w.screenHas("*07"));
}

TEST_F(SimulateTest, FileOfEmptyLinesSendsALineEndAPass) {
    w.platform.writeFile("SIM.TXT", "\r\n\r\n");
    EXPECT_EQ(simulate("3"), "main menu");
    EXPECT_EQ(w.platform.serialOutput(1), "\r\n\r\n\r\n");
}

TEST_F(SimulateTest, PassesThatSendNothingArePacedAndHearTheSpaceBar) {
    for (const std::string text : {"", "\r\n\r\n"}) {
        SCOPED_TRACE("file '" + text + "'");
        test::World world;
        world.parts().configFile.setDefaults();
        world.config().replaySpeed = 1;
        world.platform.writeFile("EMPTY.TXT", text);
        const double start = world.platform.now();
        world.platform.typeText(
            "EMPTY.TXT\r"
            "100000\r");
        world.platform.typeKey(key::space, start + 10);
        world.platform.typeKey(key::enter, start + 100);

        EXPECT_EQ(world.runStep([&] { world.parts().simulator.simulateDevice(); }), "main menu");
        // An empty file reads no line and sends nothing; one of empty lines
        // sends the last of them, a bare line end, every pass.
        const std::string out = world.platform.serialOutput(1);
        EXPECT_EQ(out.find_first_not_of("\r\n"), std::string::npos);
        if (text.empty()) {
            EXPECT_EQ(out, "");
        }
        int passes = 0;
        for (const auto& t : world.platform.tones()) passes += t.hertz == 1500 && t.at > start + 1;
        EXPECT_LT(passes, 20);
        EXPECT_NE(world.row(24).find("SIMULATE ENDED"), std::string::npos);
    }
}

TEST_F(SimulateTest, MissingFileShowsFileNotFound) {
    w.platform.typeText(
        "NOSUCH.TXT\r"
        "1\r"
        "\r");
    EXPECT_EQ(w.runStep([&] { w.parts().simulator.simulateDevice(); }), "main menu");
    // substr counts from 0, so 9 is screen column 10; 14 is the length of the message.
    EXPECT_EQ(w.row(10).substr(9, 14), "FILE NOT FOUND");
    EXPECT_EQ(w.platform.serialOutput(1), "");
}

}  // namespace
}  // namespace orvek
