// The dump's replay of a capture file at the replay speed.
#include <gtest/gtest.h>

#include "support/World.h"

namespace orvek {
namespace {

const std::string kS1 = "$GPGLL,4916.45,N,12311.12,W,225444,A*31";
const std::string kS2 = "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48";
const std::string kS3 = "$GPXTE,A,A,0.67,L,N*6F";
// Three sentences as the dump captures them.
const std::string kCapture = kS1 + "\r\n" + "\n" + kS2 + "\r\n" + "\n" + kS3 + "\r\n";

struct DumpReplayTest : testing::Test {
    DumpReplayTest() {
        w.parts().configFile.setDefaults();
        w.config().replayOn = 1;
        w.config().replaySpeed = 0.5;
        w.platform.writeFile("REPLAY.CAP", kCapture);
    }
    std::string runDump() {
        return w.runStep([&] { w.parts().dump.dumpAndCapture(); });
    }
    // Seconds from the end of the prompt's tones (two attention cues) to the
    // start of the replay-ended message's.
    double replayDuration() const {
        const auto& tones = w.platform.tones();
        EXPECT_EQ(tones.size(), 9u);
        if (tones.size() != 9) return 0;
        return tones[6].at - (tones[5].at + tones[5].ticks * kTickSeconds);
    }

    test::World w;
};

TEST_F(DumpReplayTest, LinesHalfASecondApartWithEmptyRowsBetween) {
    w.platform.typeText("REPLAY.CAP\r");

    EXPECT_EQ(runDump(), "script exhausted");  // waits at the ended message
    EXPECT_EQ(w.row(2).substr(0, kS1.size()), kS1);
    EXPECT_EQ(w.row(3), std::string(80, ' '));
    EXPECT_EQ(w.row(4).substr(0, kS2.size()), kS2);
    EXPECT_EQ(w.row(5), std::string(80, ' '));
    EXPECT_EQ(w.row(6).substr(0, kS3.size()), kS3);
    EXPECT_EQ(w.row(24).substr(4, 43), "REPLAY ENDED, PRESS ENTER TO RETURN TO MENU");
    // Three waits of half a second, each before its line.
    EXPECT_NEAR(replayDuration(), 1.5, 0.06);
}

TEST_F(DumpReplayTest, SpaceBarDuringTheWaitHidesTheLineJustRead) {
    w.config().replaySpeed = 10;
    w.platform.typeText("REPLAY.CAP\r");
    w.platform.typeKey(key::space, w.platform.now() + 25);  // while the third line waits

    EXPECT_EQ(runDump(), "script exhausted");
    EXPECT_TRUE(w.screenHas(kS2));
    EXPECT_FALSE(w.screenHas(kS3));
    EXPECT_NE(w.row(24).find("REPLAY ENDED"), std::string::npos);
}

TEST_F(DumpReplayTest, EmptyLinesAreSkippedAndTheLastLineShownOnce) {
    w.platform.typeText("\r");  // the default name
    w.platform.writeFile("ORVEK.CAP", kS1 + "\r\n\r\n" + kS2 + "\r\n\r\n\r\n");

    EXPECT_EQ(runDump(), "script exhausted");
    EXPECT_EQ(w.row(2).substr(0, kS1.size()), kS1);
    EXPECT_EQ(w.row(3).substr(0, kS2.size()), kS2);
    EXPECT_EQ(w.row(4), std::string(80, ' '));
}

// The replay shows the empty line the file ended on, after its own delay.
TEST_F(DumpReplayTest, FileEndingInEmptyLinesWaitsForTheLastOfThem) {
    w.config().replaySpeed = 1;
    w.platform.writeFile("XTE.CAP", "$GPXTE,A,A,0.10,R,N\r\n\r\n\r\n");
    w.platform.typeText("XTE.CAP\r");

    EXPECT_EQ(runDump(), "script exhausted");
    EXPECT_EQ(w.row(2).substr(0, 20), "$GPXTE,A,A,0.10,R,N ");
    EXPECT_EQ(w.row(3), std::string(80, ' '));
    EXPECT_NE(w.row(24).find("REPLAY ENDED"), std::string::npos);
    EXPECT_NEAR(replayDuration(), 2, 0.06);
}

TEST_F(DumpReplayTest, EnterAfterTheEndedMessageReturns) {
    w.platform.typeText("REPLAY.CAP\r");
    w.platform.typeKey(key::enter, w.platform.now() + 30);
    EXPECT_EQ(runDump(), "returned");
    EXPECT_EQ(w.nav().errorFlag, 0);
}

TEST_F(DumpReplayTest, MissingFileShowsFileNotFound) {
    w.platform.typeText(
        "NOSUCH.CAP\r"
        "\r");

    EXPECT_EQ(runDump(), "returned");
    EXPECT_EQ(w.nav().errorFlag, errorFlag::wantMenu);
    EXPECT_EQ(w.row(10).substr(9, 14), "FILE NOT FOUND");
}

}  // namespace
}  // namespace orvek
