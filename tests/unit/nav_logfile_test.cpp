// The log file: the record's layout, setting the file up, writing records
// and taking the operator's message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nav/LogFile.h"
#include "support/World.h"

namespace orvek {
namespace {

// Sets every value the record prints except the comment, which each test chooses. Values such as
// "VALID    " and "1.2  " keep their trailing blanks, so a writer that trimmed them would be
// caught.
void fillRecord(NavData& n, NavState& st) {
    n.dataValidity = "VALID    ";
    n.latitude = "3858.33";
    n.latitudeHemisphere = "N";
    n.longitude = "07628.10";
    n.longitudeHemisphere = "W";
    n.courseMagnetic = "141.0";
    n.courseTrue = "130.0";
    n.speedOverGround = "006.7 KTS";
    n.velocityMadeGood = "006.5 ";
    n.waypointId = "TP02";
    n.bearingMagnetic = "175.5";
    n.waypointDistance = "04.70";
    n.crossTrackError = "1.2  ";
    n.crossTrackUnits = "NM";
    n.steerDirection = "RIGHT";
    n.waypointLatitude = "3854.00";
    n.waypointLatitudeHemisphere = "N";
    n.waypointLongitude = "07625.20";
    n.waypointLongitudeHemisphere = "W";
    st.waypointText = "THOMAS POINT SHOAL LIGHT, 0.3 NM EAST";
}

// Items start at offsets 0, 24, 44 and 64. "DATE=06-15-2026," takes 16 characters and 8 blanks
// bring TIME to 24. The text stops before the comment line or the closing blank line, so tests add
// the ending they expect.
const std::string kRecordLines =
    "DATE=06-15-2026,        TIME=12:00:00,      NAV STATUS=VALID    ,\r\n"
    "CURRENT POSITION:,      LAT=3858.33,N,      LON=07628.10,W,\r\n"
    "MAG CRS=141.0,          TRUE CRS=130.0,     SPEED=006.7 KTS,    VMG=006.5 ,\r\n"
    "WP#=TP02,               BRG=175.5,          DIST=04.70,         DIST OFF=1.2  , NM, RIGHT,\r\n"
    "WP LOCATION:,           LAT=3854.00,N,      LON=07625.20,W,\r\n"
    "THOMAS POINT SHOAL LIGHT, 0.3 NM EAST,\r\n";

TEST(LogRecordText, SixKeyedLinesThenTheCommentLineWhenThereIsOne) {
    struct Case {
        const char* comment;
        std::string ending;
    };
    // Exactly one blank means no comment, and the record then ends with an empty line. Any other
    // text gets a line of its own, even an empty text or two blanks, and is not trimmed: " STATUS
    // CHANGE " follows "COMMENT: " with both its blanks.
    for (const Case& c : {
             Case{" ", "\r\n"},
             Case{"", "COMMENT: \r\n\r\n"},
             Case{" STATUS CHANGE ", "COMMENT:  STATUS CHANGE \r\n\r\n"},
             Case{"PASSED CAN 3, WIND SW, 12 KTS",
                  "COMMENT: PASSED CAN 3, WIND SW, 12 KTS\r\n\r\n"},
             Case{"  ", "COMMENT:   \r\n\r\n"},
         }) {
        NavData nav;
        NavState st;
        fillRecord(nav, st);
        st.logComment = c.comment;
        EXPECT_EQ(logRecordText(nav, st, "06-15-2026", "12:00:00"), kRecordLines + c.ending)
            << "comment '" << c.comment << "'";
    }
}

// Text from the receiver may hold escape sequences; in the log they would act
// on the terminal of whoever lists it.
TEST(LogRecordText, ControlCharactersAreWrittenAsQuestionMarks) {
    NavData nav;
    NavState st;
    fillRecord(nav, st);
    // Each control character becomes one question mark and the rest stays, so ESC ]0;X BEL reads
    // "?]0;X?".
    nav.latitude = "\x1b]0;X\a";
    nav.waypointId = "\x1b[2J";
    // DEL, CR, LF and TAB give four marks. Left alone, the CR and LF would split the record's
    // line.
    nav.steerDirection = "\x7f\r\n\t";
    // The escape is octal because in "\x1bc" the c would be taken as another hex digit.
    st.waypointText = "\033c";
    st.logComment = "SEEN\x1b";
    const std::string text = logRecordText(nav, st, "06-15-2026", "12:00:00");
    EXPECT_NE(text.find("LAT=?]0;X?,N,"), std::string::npos) << text;
    EXPECT_NE(text.find("WP#=?[2J,"), std::string::npos);
    EXPECT_NE(text.find(", NM, ????,\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n?c,\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nCOMMENT: SEEN?\r\n\r\n"), std::string::npos);
    // The searches above look at single places; this loop covers the whole record, where CR and LF
    // are the only control characters allowed.
    for (const char c : text)
        EXPECT_TRUE(c == '\r' || c == '\n' || (c >= 32 && c != 127)) << int(c);
}

TEST(LogRecordText, EmptyFieldsKeepTheirCommas) {
    NavData nav;
    NavState st;
    st.logComment = " ";
    // Padding makes up for the lost width, so the columns hold: "LAT=,," has 6 characters and gets
    // 14 blanks to fill its 20. The commas mark where each value ends when the log is replayed.
    EXPECT_EQ(logRecordText(nav, st, "06-15-2026", "23:59:59"),
              "DATE=06-15-2026,        TIME=23:59:59,      NAV STATUS=,\r\n"
              "CURRENT POSITION:,      LAT=,,              LON=,,\r\n"
              "MAG CRS=,               TRUE CRS=,          SPEED=,             VMG=,\r\n"
              "WP#=,                   BRG=,               DIST=,              DIST OFF=, , ,\r\n"
              "WP LOCATION:,           LAT=,,              LON=,,\r\n"
              ",\r\n"
              "\r\n");
}

TEST(LogRecordText, AnItemThatCannotReachItsColumnStartsThereOnTheNextLine) {
    NavData nav;
    NavState st;
    fillRecord(nav, st);
    st.logComment = " ";
    // DIST starts at offset 44. With 16 characters of value, the key and the comma it ends at 66,
    // past the 64 where DIST OFF belongs, so DIST OFF moves to the next line behind 64 blanks.
    nav.waypointDistance = "0123456789ABCDEF";  // kept whole by a decoding fault
    const std::string text = logRecordText(nav, st, "06-15-2026", "12:00:00");
    EXPECT_NE(text.find("WP#=TP02,               BRG=175.5,          DIST=0123456789ABCDEF,\r\n" +
                        std::string(64, ' ') + "DIST OFF=1.2  , NM, RIGHT,\r\n"),
              std::string::npos)
        << text;
}

// A world whose own log file is under test. The reference can be set here because the base class
// is built before the members.
struct LogWorld : test::World {
    LogFile& log = parts().log;
    NavState& st() { return records().navState; }
    // The keys are queued before the step starts, so they must answer every prompt it reaches. The
    // result tells how the step ended: "returned", "main menu" after a reported error, or "script
    // exhausted" when the keys ran out.
    std::string setUp(const std::string& typed) {
        platform.typeText(typed);
        return runStep([&] { log.setUpLogFile(); });
    }
    std::string statusLine() const { return row(24).substr(4, 70); }
};

TEST(SetUpLogFile, NameAppendAnswerAndHeader) {
    struct Case {
        const char* typed;
        const char* name;
        bool keepsOldRecords;
    };
    // The old log exists under the chosen name in each case, so a new log has to replace it and
    // not merely create a file.
    const std::string old = "Log For Vessel: OLD\r\n\r\nDATE=...\r\n";
    // An empty name gives ORVEK.LOG and an empty answer means a new file. Both letters work in
    // either case.
    for (const Case& c : {
             Case{"\r\r", "ORVEK.LOG", false},
             Case{"VOYAGE.LOG\rN\r", "VOYAGE.LOG", false},
             Case{"VOYAGE.LOG\rn\r", "VOYAGE.LOG", false},
             Case{"VOYAGE.LOG\rA\r", "VOYAGE.LOG", true},
             Case{"VOYAGE.LOG\ra\r", "VOYAGE.LOG", true},
         }) {
        LogWorld w;
        w.config().vesselName = "SEA WITCH";
        w.platform.writeFile(c.name, old);
        EXPECT_EQ(w.setUp(c.typed), "returned") << c.typed;
        EXPECT_EQ(w.st().logFileName, c.name);
        EXPECT_EQ(w.st().logFileLabel, c.name);
        // When appending, a fresh header goes behind the old records; otherwise the header is the
        // whole file.
        EXPECT_EQ(w.platform.readFile(c.name),
                  (c.keepsOldRecords ? old : "") + "Log For Vessel: SEA WITCH\r\n\r\n")
            << c.typed;
    }
}

TEST(SetUpLogFile, AppendCreatesAMissingFile) {
    LogWorld w;
    EXPECT_EQ(w.setUp("NEW.LOG\rA\r"), "returned");
    EXPECT_EQ(w.platform.readFile("NEW.LOG"), "Log For Vessel: \r\n\r\n");
}

TEST(SetUpLogFile, PromptsInTheNavigateWindow) {
    LogWorld w;
    w.records().texts.windowTitle = "NAVIGATE";
    // Only the name is typed, so the step stops at the second question and leaves it on the screen
    // to be looked at.
    w.platform.typeText("V.LOG\r");
    EXPECT_EQ(w.runStep([&] { w.log.setUpLogFile(); }), "script exhausted");
    EXPECT_NE(w.row(3).find("[NAVIGATE]"), std::string::npos);
    EXPECT_EQ(w.row(5).substr(4, 51), "APPEND TO EXISTING FILE OR CREATE NEW: A/N <ENTER> ");
}

TEST(SetUpLogFile, AnyOtherAnswerOpensNothingAndTheHeaderFailsWith52) {
    LogWorld w;
    // The first two Enters end the name and the answer X; the last one acknowledges the error
    // message.
    EXPECT_EQ(w.setUp("VOYAGE.LOG\rX\r\r"), "main menu");
    EXPECT_TRUE(w.screenHas("BAD FILE NAME, ERR#=52."));
    EXPECT_TRUE(w.screenHas("PRESS ENTER TO RETURN TO MENU"));
    EXPECT_FALSE(w.platform.fileExists("VOYAGE.LOG"));
}

TEST(SetUpLogFile, ALongNameHasNoLabel) {
    LogWorld w;
    // This name has 13 characters and gets an empty label, while the 12 of ABCDEFGH.LOG are shown
    // in full. The second call runs in the same world, so the label must be set anew each time.
    EXPECT_EQ(w.setUp("ABCDEFGHI.LOG\r\r"), "returned");
    EXPECT_EQ(w.st().logFileLabel, "");
    EXPECT_EQ(w.setUp("ABCDEFGH.LOG\r\r"), "returned");
    EXPECT_EQ(w.st().logFileLabel, "ABCDEFGH.LOG");
}

TEST(WriteLogRecord, AppendsTheRecordAndResetsTheComment) {
    LogWorld w;
    fillRecord(w.nav(), w.st());
    // The record goes to the file named in the state, so the test can skip the set-up dialog.
    w.st().logFileName = "VOYAGE.LOG";
    w.platform.writeFile("VOYAGE.LOG", "Log For Vessel: \r\n\r\n");
    w.st().logComment = " WAYPOINT CHANGE ";
    w.log.writeLogRecord();
    w.log.writeLogRecord();
    // The first record carries the comment. Writing it sets the comment back to one blank, so the
    // second record has no comment line.
    EXPECT_EQ(w.platform.readFile("VOYAGE.LOG"), "Log For Vessel: \r\n\r\n" + kRecordLines +
                                                     "COMMENT:  WAYPOINT CHANGE \r\n\r\n" +
                                                     kRecordLines + "\r\n");
    EXPECT_EQ(w.st().logComment, " ");
}

TEST(WriteLogRecord, StatusLineShowsTheFullNameCutToTheField) {
    LogWorld w;
    w.st().logFileName = "A-VERY-LONG-NAME-OF-A-LOG-FILE.LOG";
    w.log.writeLogRecord();
    const std::string shown =
        " F1=EXIT,  F5=LOG MESSAGE,  F8=REFRESH  LOG FILE: " + w.st().logFileName;
    // The fixed text takes 50 characters and the name 34, so of the 84 the last 14 are cut and the
    // name shows as "A-VERY-LONG-NAME-OF-".
    EXPECT_EQ(w.statusLine(), shown.substr(0, 70));
    EXPECT_EQ(w.attr(24, 5), 0x70);
}

// A record is written whole or not at all: a disk that fills up part-way
// leaves the log as it was before the record.
TEST(WriteLogRecord, DiskFullIsReportedAndLeavesNoPartOfTheRecord) {
    // The disk fills before the first byte, after one byte, and late in the record. With empty
    // fields and no comment a record has 318 bytes, so 300 still leaves it incomplete.
    for (const std::size_t bytesWritten : {0, 1, 300}) {
        LogWorld w;
        const std::string before = "Log For Vessel: SEA WITCH\r\n\r\n";
        w.platform.writeFile("VOYAGE.LOG", before);
        w.st().logFileName = "VOYAGE.LOG";
        w.platform.failFileWrite("VOYAGE.LOG", code::diskFull, bytesWritten);
        // This Enter acknowledges the message, after which the step ends in the main menu.
        w.platform.typeKey(key::enter);
        EXPECT_EQ(w.runStep([&] { w.log.writeLogRecord(); }), "main menu");
        EXPECT_TRUE(w.screenHas("DISK FULL"));
        // Comparing the whole file shows that the partial bytes are gone and the header before
        // them is untouched.
        EXPECT_EQ(w.platform.readFile("VOYAGE.LOG"), before) << bytesWritten;
    }
}

TEST(WriteLogRecord, WriteProtectionIsRetriedAfterEnter) {
    // With 100 bytes already written, the retry must not start behind them, or the file would hold
    // a fragment followed by the record.
    for (const std::size_t bytesWritten : {0, 100}) {
        LogWorld w;
        w.st().logFileName = "VOYAGE.LOG";
        w.st().logComment = " ";
        w.platform.failFileWrite("VOYAGE.LOG", code::writeProtected, bytesWritten);
        // One Enter is enough, since the second attempt succeeds.
        w.platform.typeKey(key::enter);
        EXPECT_EQ(w.runStep([&] { w.log.writeLogRecord(); }), "returned");
        const std::string text = w.platform.readFile("VOYAGE.LOG");
        EXPECT_EQ(text.rfind("DATE=", 0), 0u);
        EXPECT_EQ(text.find("DATE=", 1), std::string::npos) << "written once";
        // The first empty line closes the record and must also be the end of the file. The comment
        // is a single blank, so no comment line comes in between.
        EXPECT_EQ(text.size(), text.find("\r\n\r\n") + 4) << "one whole record";
        EXPECT_FALSE(w.screenHas("DISK WRITE PROTECTED")) << "the screen is restored";
    }
}

TEST(SetUpLogFile, AHeaderThatFailsPartWayLeavesTheOldLogAsItWas) {
    LogWorld w;
    const std::string old = "Log For Vessel: OLD\r\n\r\nDATE=...\r\n";
    w.platform.writeFile("VOYAGE.LOG", old);
    // Five bytes of the header reach the file behind the old log and have to be cut off again.
    w.platform.failFileWrite("VOYAGE.LOG", code::diskFull, 5);
    EXPECT_EQ(w.setUp("VOYAGE.LOG\rA\r\r"), "main menu");  // Enter for the message
    EXPECT_TRUE(w.screenHas("DISK FULL"));
    EXPECT_EQ(w.platform.readFile("VOYAGE.LOG"), old);
}

TEST(EnterLogMessage, TakesAnyTextAndRestoresTheScreen) {
    // A bare Enter is a message too: the comment becomes empty, not one blank, so the next record
    // would still get a comment line.
    for (const char* typed : {"PASSED CAN 3, WIND SW, 12 KTS\r", "\r"}) {
        LogWorld w;
        auto& screen = w.parts().screen;
        // A window and a cursor position outside it give the restore something to prove; on an
        // empty screen a lost window would go unnoticed.
        screen.makeWind({.top = 2,
                         .left = 2,
                         .bottom = 15,
                         .right = 79,
                         .border = Border::doubled,
                         .title = "NAV"});
        screen.locate(17, 33);
        // A copy is needed, taken before the prompt changes the screen.
        const CellGrid before = screen.grid();
        w.platform.typeText(typed);
        w.log.enterLogMessage();
        // The expected text is what was typed without its closing Enter.
        const std::string expected(typed, std::string(typed).size() - 1);
        EXPECT_EQ(w.st().logComment, expected);
        EXPECT_TRUE(screen.grid().cells == before.cells);
        EXPECT_EQ(screen.cursorRow(), 17);
        EXPECT_EQ(screen.cursorCol(), 33);
        std::vector<int> heard;
        for (const auto& t : w.platform.tones()) heard.push_back(t.hertz);
        // The exact list also rules out extra tones. Pitch and order are compared, not duration.
        EXPECT_EQ(heard, (std::vector<int>{1000, 1500, 500}));
    }
}

TEST(EnterLogMessage, AsksAtRowFiveColumnFive) {
    LogWorld w;
    // Without an Enter the prompt never finishes, so the screen is seen before it is restored.
    w.platform.typeText("HALF");
    EXPECT_EQ(w.runStep([&] { w.log.enterLogMessage(); }), "script exhausted");
    EXPECT_EQ(w.row(5).substr(4, 23), "ENTER LOG MESSAGE: HALF");
    // Row 3 is where the set-up dialog shows its window title; here no window is drawn.
    EXPECT_EQ(w.row(3), std::string(80, ' ')) << "on a cleared screen";
}

}  // namespace
}  // namespace orvek
