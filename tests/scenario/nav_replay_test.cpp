// NAV replay of the bundled samples from the title screen on: captures of
// a GPS and a LORAN-C passage, the log of the GPS passage, and the answers
// to the replay type question.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>

#include "support/World.h"

namespace orvek {
namespace {

// Reads the bundled file in binary so its CR LF pairs arrive unchanged; through() and the line
// count depend on them. A file that can't be opened is recorded as a failure and gives an empty
// string, and the test carries on.
std::string sample(const std::string& name) {
    std::ifstream in(std::string(ORVEK_SAMPLE_DATA) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The file up to and including the first record (line and its CR LF) for
// which the test holds.
std::string through(const std::string& file, const std::function<bool(const std::string&)>& test) {
    for (std::size_t pos = 0; pos < file.size();) {
        // Each line must end in CR LF. end points just past the pair, so the test sees the bare
        // line while the returned part keeps its ending.
        const std::size_t end = file.find("\r\n", pos) + 2;
        if (test(file.substr(pos, end - 2 - pos))) return file.substr(0, end);
        pos = end;
    }
    // Without a match the test is marked failed but still replays the whole file, as this helper
    // has no way to abort its caller.
    ADD_FAILURE() << "no such line";
    return file;
}

bool has(const std::string& line, const std::string& text) {
    return line.find(text) != std::string::npos;
}

struct ReplayWorld : test::World {
    // Replays the file (its content) of the source named, with the replay
    // type answer given; the script ends at the replay-ended prompt.
    ReplayWorld(bool loran, const std::string& typeAnswer, const std::string& content) {
        // Only the first two fields differ between the sources: 1,0 for LORAN and 0,1 for GPS.
        platform.writeFile("ORVEK.CFG",
                           std::string(loran ? "1,0" : "0,1") +
                               ",1,\"COM1:4800,n,8,1,cs,ds,,cd,rs,RB9600\",30,.5,1,"
                               "\"ON\",0,\"WAYPOINT.CFG\",2,1,1,\"SEA WITCH\",2,3,7\r\n");
        platform.writeFile("WAYPOINT.CFG", sample("WAYPOINT.CFG"));
        platform.writeFile("VOYAGE", content);
        // The keys are queued before run() and taken in order: the space leaves the title screen,
        // then come the type answer and the file name. No Enter is queued for the prompt at the
        // end, so the final replay screen stays up for the checks.
        platform.typeKey(" ");
        platform.typeText(typeAnswer + "\rVOYAGE\r");
        // Taken before the program runs, so a duration measured from here also includes the title
        // screen and the questions.
        start = platform.now();
        EXPECT_FALSE(run());
    }
    // Columns count from 1 here but from 0 in the string: text(12, 18, 4) reads row(12).substr(17,
    // 4). The row number is passed on unchanged.
    std::string text(int r, int c, std::size_t n) const { return row(r).substr(c - 1, n); }
    bool ended() const { return text(24, 5, 43) == "REPLAY ENDED, PRESS ENTER TO RETURN TO MENU"; }
    double start = 0;
};

// Attribute bit for blinking text, combined with the colour: kBlink | 7 is 0x87, so a check
// against plain 7 also proves that the text does not blink.
constexpr int kBlink = 0x80;

TEST(NavReplay, TheGpsCaptureToItsEnd) {
    const std::string capture = sample("gps-passage.cap");
    ReplayWorld w(false, "1", capture);
    ASSERT_TRUE(w.ended());
    EXPECT_EQ(w.attr(24, 5), kBlink | 7);
    EXPECT_NE(w.row(1).find("[REPLAY MODE: GPS CURRENT LOCATION INFORMATION]"), std::string::npos);
    EXPECT_EQ(w.text(4, 60, 8), "        ") << "no time of day in capture replay";
    EXPECT_EQ(w.text(18, 6, 12), std::string(12, ' ')) << "no log message";
    EXPECT_EQ(w.text(12, 18, 4), "HP04");
    EXPECT_EQ(w.text(13, 21, 4), "BB03");
    // The two trailing blanks matter: live mode's "WAYPOINT NOT FOUND, ADDED" has a comma there
    // and would fail.
    EXPECT_EQ(w.text(12, 24, 20), "WAYPOINT NOT FOUND  ");
    EXPECT_EQ(w.platform.readFile("WAYPOINT.CFG"), sample("WAYPOINT.CFG")) << "nothing added";
    EXPECT_EQ(w.text(5, 46, 4), "LAT=");
    EXPECT_EQ(w.text(6, 46, 19), "SPEED OVER GROUND= ");
    // One line every half second.
    int lines = 0;
    // The step of 2 moves past the pair just found; without it find() would return the same
    // position forever.
    for (std::size_t p = 0; (p = capture.find("\r\n", p)) != std::string::npos; p += 2) ++lines;
    // In virtual time, 1000 lines would have to take between 498 and 502 s.
    EXPECT_NEAR(w.platform.now() - w.start, lines * 0.5, 2);
}

TEST(NavReplay, EnterAfterTheEndGoesToTheMainMenu) {
    // Uses the plain World because ReplayWorld always types a type and a file name, and its
    // constructor has already run the script to the end.
    test::World w;
    w.platform.writeFile("ORVEK.CFG",
                         "0,1,1,\"COM1:4800,n,8,1,cs,ds,,cd,rs,RB9600\",30,.5,1,\"ON\",0,"
                         "\"WAYPOINT.CFG\",2,1,1,\"SEA WITCH\",2,3,7\r\n");
    // Cut at the first GPXTE line to keep the replay short, so that it is over before the Enter
    // queued 60 s later.
    w.platform.writeFile("ORVEK.CAP", through(sample("gps-passage.cap"), [](const std::string& l) {
                             return has(l, "GPXTE");
                         }));
    // The space leaves the title screen; the two bare Enters accept the default type and the
    // default name, ORVEK.CAP.
    w.platform.typeText(" \r\r");
    // Later than the replay's end: keys polled during the replay are dropped.
    w.platform.typeKey(key::enter, w.platform.now() + 60);
    EXPECT_FALSE(w.run());
    EXPECT_TRUE(w.screenHas("[ORVEK: MAIN MENU]")) << "the default file name and type";
}

TEST(NavReplay, CaptureEdgeCasesOfTheScreen) {
    const std::string capture = sample("gps-passage.cap");
    {
        SCOPED_TRACE("a sentence with one field too many");
        // Each capture in this test stops at the line under test, so what that line put on the
        // screen can't be overwritten by later ones.
        ReplayWorld w(false, "1", through(capture, [](const std::string& l) {
                          return has(l, "$GPGLL") && std::count(l.begin(), l.end(), ',') == 6;
                      }));
        EXPECT_EQ(w.text(22, 5, 40), "$LCGLL, NOT LAST FIELD ERROR            ");
        EXPECT_EQ(w.attr(22, 5), 7);
    }
    {
        SCOPED_TRACE("the fix lost");
        ReplayWorld w(false, "1", through(capture, [](const std::string& l) {
                          return has(l, "GPRMC,") && has(l, ",V,");
                      }));
        EXPECT_EQ(w.text(3, 20, 9), "NOT VALID");
        EXPECT_EQ(w.attr(3, 20), kBlink | 2);
    }
    {
        SCOPED_TRACE("arriving at a waypoint");
        // The A directly before the checksum is the arrival field of the sentence. The type answer
        // 0 selects capture replay just as 1 does.
        ReplayWorld w(false, "0", through(capture, [](const std::string& l) {
                          return has(l, "GPRMB,") && has(l, ",A*");
                      }));
        EXPECT_EQ(w.attr(12, 18), kBlink | 3);
        EXPECT_EQ(w.text(3, 20, 9), "VALID    ");
        EXPECT_EQ(w.attr(3, 20), 2);
    }
    {
        SCOPED_TRACE("a new waypoint: its identifier, description and the previous one at once");
        // The cut falls on the first line that mentions TP02, so this one line must bring all
        // three changes.
        ReplayWorld w(false, "1",
                      through(capture, [](const std::string& l) { return has(l, "TP02"); }));
        EXPECT_EQ(w.text(12, 18, 4), "TP02");
        EXPECT_EQ(w.text(13, 21, 4), "AN01");
        EXPECT_EQ(w.text(12, 24, 37), "THOMAS POINT SHOAL LIGHT, 0.3 NM EAST");
    }
}

TEST(NavReplay, TheLoranCapture) {
    ReplayWorld w(true, "1", sample("loran-passage.cap"));
    ASSERT_TRUE(w.ended());
    EXPECT_NE(w.row(1).find("[REPLAY MODE: LORAN CURRENT LOCATION INFORMATION]"),
              std::string::npos);
    EXPECT_EQ(w.text(5, 46, 9), "GRI= 9960");
    EXPECT_EQ(w.text(6, 46, 4), "TD= ");
    // npos means that no character other than a digit or a point was found, so a blank field fails
    // too.
    EXPECT_EQ(w.text(6, 50, 7).find_first_not_of("0123456789."), std::string::npos);
    // The receiver sends its time differences in one sentence and one
    // format, so a shorter value never leaves the end of a longer one behind.
    const std::string td = "\\d{5}\\.\\d{2}";
    // regex_match must cover all 34 columns: the label takes 4, three values of 8 and two
    // separators of 2 take 28, and the last 2 must be blank. A leftover digit there fails the
    // match.
    EXPECT_TRUE(
        std::regex_match(w.text(6, 46, 34), std::regex("TD= " + td + ", " + td + ", " + td + " *")))
        << w.row(6);
    EXPECT_TRUE(std::regex_match(w.text(7, 50, 30), std::regex(td + ", " + td + " *"))) << w.row(7);
    EXPECT_EQ(w.text(8, 46, 24), "TD STATUS= A, A, A, A, A");
    EXPECT_EQ(w.text(9, 46, 5), "SNR= ");
    EXPECT_EQ(w.text(7, 6, 4), "LAT=");
    EXPECT_EQ(w.text(7, 18, 3), " N,");
    EXPECT_EQ(w.text(7, 35, 2), " W");
    EXPECT_EQ(w.text(8, 25, 5).find_first_not_of("0123456789."), std::string::npos);
    EXPECT_EQ(w.text(12, 18, 4), "HP04");
}

TEST(NavReplay, TheLogOfThePassage) {
    const std::string log = sample("gps-passage.log");
    const std::string f5 = "PASSED GREEN CAN 3, WIND SW 12 KTS, SEAS 1 FT";
    {
        SCOPED_TRACE("through the operator's message");
        ReplayWorld w(false, "2", through(log, [&](const std::string& l) { return has(l, f5); }));
        ASSERT_TRUE(w.ended());
        // The message field is 55 columns wide. The blank after the equals sign and the 45
        // characters of the message use 46, so 9 blanks must follow, which shows that no longer
        // comment has left its tail behind.
        EXPECT_EQ(w.text(18, 6, 67), "LOG MESSAGE= " + f5 + std::string(55 - 46, ' '));
        EXPECT_EQ(w.text(4, 60, 8).find_first_not_of("0123456789:"), std::string::npos);
        EXPECT_EQ(w.text(4, 62, 1), ":");
        EXPECT_EQ(w.text(22, 5, 40), std::string(40, ' ')) << "no status message";
        EXPECT_TRUE(w.text(21, 29, 5) == "LEFT " || w.text(21, 29, 5) == "RIGHT") << w.row(21);
    }
    {
        SCOPED_TRACE("the whole log: the last comment stays");
        ReplayWorld w(false, "2", log);
        ASSERT_TRUE(w.ended());
        const std::size_t last = log.rfind("COMMENT: ");
        // Adding 8 skips "COMMENT:" but keeps the blank after it, which is why the expected text
        // below has no blank after "LOG MESSAGE=".
        const std::string comment = log.substr(last + 8, log.find("\r\n", last) - last - 8);
        EXPECT_EQ(w.text(18, 6, 12 + comment.size()), "LOG MESSAGE=" + comment);
        EXPECT_EQ(w.text(12, 18, 4), "HP04");
        EXPECT_EQ(w.text(12, 24, 20), "WAYPOINT NOT FOUND  ")
            << "looked up, not taken from the log";
        EXPECT_EQ(w.platform.readFile("WAYPOINT.CFG"), sample("WAYPOINT.CFG"));
        const std::size_t time = log.rfind("TIME=");
        // Adding 5 skips "TIME=", leaving the 8 characters of hh:mm:ss from the last record.
        EXPECT_EQ(w.text(4, 60, 8), log.substr(time + 5, 8));
        EXPECT_EQ(w.text(14, 20, 7), std::string(7, ' ')) << "no true bearing in a log";
        EXPECT_EQ(w.text(22, 5, 40), std::string(40, ' '));
    }
}

TEST(NavReplay, TheReplayTypeAnswer) {
    struct Case {
        const char* answer;
        // The value the program stores for the answer: 0 replays a capture and 1 a log.
        double replayType;
        bool decoded;
    };
    const std::string fix =
        through(sample("gps-passage.cap"), [](const std::string& l) { return has(l, "GPXTE"); });
    // Answers 0, 1 and -1 are stored as 0, while 2 and 3 become 1. 1.5 is kept as it is and
    // matches neither type, so the replay runs to its end with nothing decoded and no log message
    // label.
    for (const Case& c : {Case{"0", 0, true}, Case{"1", 0, true}, Case{"-1", 0, true},
                          Case{"1.5", 1.5, false}, Case{"2", 1, false}, Case{"3", 1, false}}) {
        SCOPED_TRACE(c.answer);
        ReplayWorld w(false, c.answer, fix);
        ASSERT_TRUE(w.ended());
        EXPECT_EQ(w.records().input.replayType, c.replayType);
        // Column 51 lies just past the LAT= label in columns 46 to 49, so a character there means
        // that a position was decoded. A capture replayed as a log leaves it blank.
        EXPECT_EQ(w.text(5, 51, 1) != " ", c.decoded) << w.row(5);
        EXPECT_EQ(w.text(18, 6, 12) == "LOG MESSAGE=", c.replayType == 1);
        EXPECT_EQ(w.text(12, 18, 4) == "AN01", c.decoded);
    }
}

TEST(NavReplay, TheSpaceBarEndsTheReplay) {
    test::World w;
    w.platform.writeFile("ORVEK.CFG",
                         "0,1,1,\"COM1:4800,n,8,1,cs,ds,,cd,rs,RB9600\",30,.5,1,\"ON\",0,"
                         "\"WAYPOINT.CFG\",2,1,1,\"SEA WITCH\",2,3,7\r\n");
    w.platform.writeFile("ORVEK.CAP", sample("gps-passage.cap"));
    w.platform.typeText(" 1\r\r");
    const double start = w.platform.now();
    // Timed to arrive during the replay; the space at the start of the typed text is used up by
    // the title screen.
    w.platform.typeKey(" ", start + 30);
    EXPECT_FALSE(w.run());
    EXPECT_TRUE(w.screenHas("REPLAY ENDED, PRESS ENTER TO RETURN TO MENU"));
    // The replay must stop within 2 s of the key.
    EXPECT_LT(w.platform.now() - start, 32);
    EXPECT_EQ(w.row(12).substr(17, 4), "AN01") << "long before the end of the passage";
}

}  // namespace
}  // namespace orvek
