// The waypoint file: lookups, additions in live mode, and the file errors
// that become waypoint messages.
#include <gtest/gtest.h>

#include <string>

#include "nav/WaypointFile.h"
#include "support/World.h"

namespace orvek {
namespace {

// Drives WaypointFile::lookUpWaypoint against a simulated platform and checks both the text it
// leaves in the navigation state and the exact bytes left in the waypoint file. Each test builds a
// fresh WaypointWorld, writes the file or arms a failure, then runs the lookup through runStep,
// which reports as a string how the step ended. A lookup that finds nothing may append a line, so
// the tests that look up twice depend on the order of their calls.
const std::string kFile = "WAYPOINT.CFG";

// The position set here is the one that shows up in added lines, as LAT=3858.33N LON=07628.10W.
// The constructor body runs after `waypoints` is built, so the file name and position have to be
// read at lookup time, not at construction.
struct WaypointWorld : test::World {
    WaypointWorld() {
        config().waypointFileName = kFile;
        nav().latitude = "3858.33";
        // Chars, not "N": GCC 12 at -O3 warns falsely on a one-character literal (bug 105329).
        nav().latitudeHemisphere = 'N';
        nav().longitude = "07628.10";
        nav().longitudeHemisphere = 'W';
    }
    WaypointFile waypoints{records().nav,    records().navState, records().config,
                           platform.files(), platform.clock(),   parts().errors};
    NavState& st() { return records().navState; }
    // Only for lookups that are expected to return normally and to leave the error handover
    // closed. A lookup that should end in the main menu has to call runStep directly, as the tests
    // further down do.
    std::string lookUp(const std::string& id) {
        nav().waypointId = id;
        const std::string outcome = runStep([&] { waypoints.lookUpWaypoint(); });
        EXPECT_EQ(outcome, "returned") << id;
        EXPECT_FALSE(parts().errors.waypointLookupActive());
        return st().waypointText;
    }
};

TEST(LookUpWaypoint, FindsTheFirstLineWithTheIdentifier) {
    struct Case {
        const char* id;
        std::string text;
    };
    // Ten characters more than the 50 that a description keeps.
    const std::string longDescription(60, 'D');
    WaypointWorld w;
    // The identifier is the first four characters, the fifth is skipped, and the description
    // starts at the sixth. SH1 is shorter than an identifier and stands before BARE, so the search
    // has to get past it without stopping.
    w.platform.writeFile(kFile,
                         "AN01 ANNAPOLIS HARBOUR ENTRANCE\r\n"
                         "TP02-THOMAS POINT\r\n"
                         "TP02 SECOND THOMAS POINT\r\n"
                         "LONG " +
                             longDescription +
                             "\r\n"
                             "SH1\r\n"
                             "BARE\r\n"
                             "tp02 lower case\r\n"
                             "X  1 blanks count\r\n");
    // Every identifier here is in the file, so nothing is added and one world can serve all the
    // cases.
    for (const Case& c : {
             Case{"AN01", "ANNAPOLIS HARBOUR ENTRANCE"},
             Case{"TP02", "THOMAS POINT"},  // any separator; the first line wins
             Case{"LONG", std::string(50, 'D')},
             Case{"BARE", ""},  // a line shorter than 6 characters
             Case{"tp02", "lower case"},
             Case{"X  1", "blanks count"},
         })
        EXPECT_EQ(w.lookUp(c.id), c.text) << c.id;
}

TEST(LookUpWaypoint, UnknownInLiveModeIsAddedOnceAndFoundNextTime) {
    WaypointWorld w;
    const std::string before = "AN01 ANNAPOLIS\r\n";
    w.platform.writeFile(kFile, before);
    EXPECT_EQ(w.lookUp("HP04"), "WAYPOINT NOT FOUND, ADDED");
    // Four blanks follow the identifier. A lookup skips only the fifth character, so the
    // description read back below begins with the other three. It is 49 characters long and so
    // just escapes the cut at 50.
    const std::string added = "HP04    06-15-2026 12:00:00 LAT=3858.33N LON=07628.10W\r\n";
    EXPECT_EQ(w.platform.readFile(kFile), before + added);

    // With another current position, an answer made up from the receiver's data would differ from
    // the one read from the file.
    w.nav().latitude = "0000.00";
    EXPECT_EQ(w.lookUp("HP04"), "   06-15-2026 12:00:00 LAT=3858.33N LON=07628.10W");
    EXPECT_EQ(w.platform.readFile(kFile), before + added) << "found, not added again";
}

// An editor may leave the last line without its line end; the addition must
// still start a line of its own, or it is never found and added every time.
TEST(LookUpWaypoint, AnAdditionAfterAnUnendedLastLineStartsALineOfItsOwn) {
    const std::string added = "WP03    06-15-2026 12:00:00 LAT=3858.33N LON=07628.10W\r\n";
    // `after` is what must stand in front of the added line, so it shows whether a line end was
    // put in first. `wp02` is the description that the old last line must still give afterwards.
    struct Case {
        std::string before, after;
        std::string wp02 = "OUTER MARK";
    };
    // A CR LF goes in only if the file is not empty and does not already end a line: "W" becomes
    // "W\r\n", while "" stays as it is. Since an LF alone ends nothing, it stays in the
    // description of WP02.
    for (const Case& c : {
             Case{"WP01 HARBOUR ENTRANCE\r\nWP02 OUTER MARK",
                  "WP01 HARBOUR ENTRANCE\r\nWP02 OUTER MARK\r\n"},
             Case{"WP02 OUTER MARK\r\n", "WP02 OUTER MARK\r\n"},
             Case{"WP02 OUTER MARK\r", "WP02 OUTER MARK\r"},  // a CR alone ends a line
             Case{"WP02 OUTER MARK\n", "WP02 OUTER MARK\n\r\n",
                  "OUTER MARK\n"},  // an LF alone does not
             Case{"W", "W\r\n"},
             Case{"", ""},
         }) {
        WaypointWorld w;
        w.platform.writeFile(kFile, c.before);
        EXPECT_EQ(w.lookUp("WP03"), "WAYPOINT NOT FOUND, ADDED");
        EXPECT_EQ(w.platform.readFile(kFile), c.after + added);
        EXPECT_EQ(w.lookUp("WP03"), "   06-15-2026 12:00:00 LAT=3858.33N LON=07628.10W");
        // Searching backwards from position 0 makes this a test for a prefix, so only files whose
        // first line is WP02 are checked.
        if (c.before.rfind("WP02", 0) == 0) {
            EXPECT_EQ(w.lookUp("WP02"), c.wp02) << c.before;
        }
        EXPECT_EQ(w.platform.readFile(kFile), c.after + added) << "found, not added again";
    }
}

TEST(LookUpWaypoint, AnEmptyFileIsSearchedLikeAnyOther) {
    WaypointWorld w;
    w.platform.writeFile(kFile, "");
    EXPECT_EQ(w.lookUp("BB03"), "WAYPOINT NOT FOUND, ADDED");
    // The identifier and its four blanks, without the date and position that other tests compare
    // in full.
    EXPECT_EQ(w.platform.readFile(kFile).substr(0, 8), "BB03    ");
}

TEST(LookUpWaypoint, NothingIsAddedInReplayOrForABlankIdentifier) {
    // In live mode HP04 would be added and change the file, so it is looked up in replay only. The
    // blank identifier must add nothing in either mode.
    for (double replay : {0, 1}) {
        WaypointWorld w;
        w.config().replayOn = replay;
        const std::string content = "AN01 ANNAPOLIS\r\n";
        w.platform.writeFile(kFile, content);
        if (replay == 1) {
            EXPECT_EQ(w.lookUp("HP04"), "WAYPOINT NOT FOUND");
        }
        EXPECT_EQ(w.lookUp("    "), "WAYPOINT NOT FOUND");
        EXPECT_EQ(w.platform.readFile(kFile), content);
    }
}

TEST(LookUpWaypoint, MissingFileGivesAMessageAndCreatesNothing) {
    WaypointWorld w;
    EXPECT_EQ(w.lookUp("AN01"), "WAYPOINT FILE NOT FOUND");
    // Live mode would add an unknown identifier, but a missing file must end the lookup before
    // that and not be created by the append.
    EXPECT_FALSE(w.platform.fileExists(kFile));
    EXPECT_FALSE(w.screenHas("FILE NOT FOUND")) << "nothing shown but the message";
}

TEST(LookUpWaypoint, AnEmptyIdentifierLeavesTheDescriptionAndTheFileAlone) {
    WaypointWorld w;
    w.st().waypointText = "KEPT";
    w.platform.failFileOpen(kFile, code::diskMediaError);
    EXPECT_EQ(w.lookUp(""), "KEPT");
    // The armed failure is still there: the file was not opened.
    EXPECT_EQ(w.lookUp("AN01"), "DISK MEDIA ERROR");
}

TEST(LookUpWaypoint, FileErrorsBecomeWaypointMessages) {
    struct Case {
        int code;
        const char* text;
    };
    // The code for reading past the end counts as an identifier not found. The live addition then
    // goes ahead, even though AN01 is in the file.
    for (const Case& c : {
             Case{code::badFileNameOrNumber, "BAD WP FILE NAME"},
             Case{code::fileNotFound, "WAYPOINT FILE NOT FOUND"},
             Case{code::inputPastEnd, "WAYPOINT NOT FOUND, ADDED"},
             Case{code::badFileName, "WAYPOINT CORRUPTED"},
             Case{code::diskMediaError, "DISK MEDIA ERROR"},
             Case{code::diskNotReady, "DISK NOT READY"},
         }) {
        WaypointWorld w;
        w.platform.writeFile(kFile, "AN01 ANNAPOLIS\r\n");
        w.platform.failFileOpen(kFile, c.code);
        EXPECT_EQ(w.lookUp("AN01"), c.text) << c.code;
        // The error flag stays clear and no prompt waits for Enter, so the waypoint message is the
        // only trace of the failure.
        EXPECT_EQ(w.nav().errorFlag, 0);
        EXPECT_FALSE(w.screenHas("PRESS ENTER")) << c.code;
    }
}

TEST(LookUpWaypoint, AFailedAdditionGivesItsMessageAndAddsNothing) {
    WaypointWorld w;
    const std::string content = "AN01 ANNAPOLIS\r\n";
    w.platform.writeFile(kFile, content);
    w.platform.failFileWrite(kFile, code::diskNotReady);
    EXPECT_EQ(w.lookUp("HP04"), "DISK NOT READY");
    EXPECT_EQ(w.platform.readFile(kFile), content);
}

// A disk that fills up part-way through the addition leaves the file as it
// was, not with half a line that the next addition would be glued to.
TEST(LookUpWaypoint, AnAdditionThatFailsPartWayLeavesNoPartOfIt) {
    struct Case {
        int code;
        std::string outcome, text;
    };
    // A disk that is not ready has a waypoint message, so the step returns. A full disk has none
    // and takes the usual error report to the main menu. An empty `text` means that the
    // description is not checked.
    for (const Case& c : {
             Case{code::diskNotReady, "returned", "DISK NOT READY"},
             Case{code::diskFull, "main menu", ""},
         }) {
        // The second content lacks its line end, so the addition has to begin with a CR LF. That
        // must be taken back as well when the write fails.
        for (const std::string content : {"AN01 ANNAPOLIS\r\n", "AN01 ANNAPOLIS"}) {
            WaypointWorld w;
            w.platform.writeFile(kFile, content);
            w.platform.failFileWrite(kFile, c.code, 10);
            // Typed in advance for the error report of the full disk, which ends in the main menu.
            w.platform.typeKey(key::enter);
            w.nav().waypointId = "HP04";
            EXPECT_EQ(w.runStep([&] { w.waypoints.lookUpWaypoint(); }), c.outcome) << c.code;
            if (!c.text.empty()) {
                EXPECT_EQ(w.st().waypointText, c.text);
            }
            EXPECT_EQ(w.platform.readFile(kFile), content) << c.code;
        }
    }
}

// What the receiver sent may hold escape sequences; in the file they would
// act on the terminal of whoever lists it.
TEST(LookUpWaypoint, ControlCharactersOfTheReceiverAreAddedAsQuestionMarks) {
    WaypointWorld w;
    w.platform.writeFile(kFile, "AN01 ANNAPOLIS\r\n");
    // The escape character and, below, DEL each become one question mark. The printable rest of
    // the sequence is kept, so 38, ESC, [2J is written as 38?[2J.
    w.nav().latitude = "38\x1b[2J";
    w.nav().longitudeHemisphere = "W\x7f";
    EXPECT_EQ(w.lookUp("\x1b]0;"), "WAYPOINT NOT FOUND, ADDED");
    EXPECT_EQ(w.platform.readFile(kFile),
              "AN01 ANNAPOLIS\r\n?]0;    06-15-2026 12:00:00 LAT=38?[2JN LON=07628.10W?\r\n");
    // The identifier is given raw but stands in the file as "?]0;". The search therefore has to
    // compare it with the same replacement made, or each lookup would add another line.
    EXPECT_EQ(w.lookUp("\x1b]0;"), "   06-15-2026 12:00:00 LAT=38?[2JN LON=07628.10W?")
        << "found as it was written, not added again";
}

TEST(LookUpWaypoint, OtherErrorsAreReportedAsUsualAndLeaveTheLookupClosed) {
    WaypointWorld w;
    w.platform.writeFile(kFile, "AN01 ANNAPOLIS\r\n");
    w.platform.failFileOpen(kFile, code::pathNotFound);
    w.platform.typeKey(key::enter);
    w.nav().waypointId = "AN01";
    // This code is not one of those with a waypoint message, so the step leaves by way of the
    // error screen. The handover must be closed on that way out too.
    EXPECT_EQ(w.runStep([&] { w.waypoints.lookUpWaypoint(); }), "main menu");
    EXPECT_TRUE(w.screenHas("PATH NOT FOUND"));
    EXPECT_FALSE(w.parts().errors.waypointLookupActive());
}

TEST(LookUpWaypoint, AfterALookupFileErrorsAreNoLongerHandedOver) {
    WaypointWorld w;
    w.platform.writeFile(kFile, "AN01 ANNAPOLIS\r\n");
    w.lookUp("AN01");
    w.platform.typeKey(key::enter);
    const std::string outcome = w.runStep([&] {
        // The same code gives WAYPOINT FILE NOT FOUND during a lookup. Raised afterwards for
        // another file, it must reach the ordinary error screen and leave the last description
        // alone.
        w.parts().errors.guarded(8200, [] { throw IoError{code::fileNotFound, "ORVEK.LOG"}; });
    });
    EXPECT_EQ(outcome, "main menu");
    EXPECT_TRUE(w.screenHas("FILE NOT FOUND"));
    EXPECT_EQ(w.st().waypointText, "ANNAPOLIS");
}

}  // namespace
}  // namespace orvek
