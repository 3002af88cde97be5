// ORVEK.CFG: the saved line, reading items back with the corrections, and a
// save that fails leaving the old file as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "support/World.h"

namespace orvek {
namespace {

// What a save straight after setDefaults writes. The commas inside the quoted fourth item belong
// to it, so the line has 17 items. Items 6 and 12, replay speed and lat/lon format, are still 0:
// the defaults hold values that a completed load then corrects to .5 and 1.
const std::string kDefaultLine =
    "0,1,1,\"COM1:4800,n,8,1,cs,ds,,cd,rs,RB9600\",30,0,0,\"OFF\",0,\"WAYPOINT.CFG\",1,0,1,\"\","
    "2,3,7\r\n";

// A line of the file with the given items replaced (1-based item numbers).
std::string fileWith(std::initializer_list<std::pair<int, std::string>> changes) {
    // These values pass a load uncorrected and differ from most defaults, so a test that replaces
    // one item sees the effect of that item alone. For example, {6, "0"} puts 0 in place of the
    // replay speed 1.5.
    std::vector<std::string> items = {
        "1",  "0",           "2", "\"COM2:4800,n,8,1,cs,ds,cd,rs,RB9600\"",
        "45", "1.5",         "1", "\"ON\"",
        "1",  "\"MY.WPT\"",  "1", "2",
        "2",  "\"SEA DOG\"", "9", "10",
        "11"};
    // Item numbers must run from 1 to 17, because the index is not checked.
    for (const auto& [n, text] : changes) items[static_cast<std::size_t>(n - 1)] = text;
    std::string line;
    for (const auto& item : items) line += (line.empty() ? "" : ",") + item;
    return line + "\r\n";
}

// What a step left behind: how it ended, as runStep reports it, and the two screen rows where
// messages put their text. The rows are kept from the tenth column to their end, so tests compare
// just the leading part they expect.
struct Loaded {
    std::string outcome;
    std::string row10;
    std::string row12;
};

// Runs a step of the configuration file with Enter typed for any message.
template <class Step>
Loaded runConfigStep(test::World& w, Step&& step) {
    // The key has to be queued before the step runs, since a message waits for it. With no key
    // left the step would end as "script exhausted".
    w.platform.typeKey(key::enter);
    Loaded l;
    l.outcome = w.runStep(step);
    l.row10 = w.row(10).substr(9);
    l.row12 = w.row(12).substr(9);
    EXPECT_FALSE(w.parts().errors.configFileBusy()) << "busy flag left set";
    return l;
}

Loaded load(test::World& w, const std::string& contents) {
    w.platform.writeFile("ORVEK.CFG", contents);
    auto& file = w.parts().configFile;
    // Defaults go in before the read, so items that a broken file does not reach keep known
    // values, such as 3 for the waypoint colour and 7 for the autopilot colour.
    file.setDefaults();
    return runConfigStep(w, [&] { file.loadConfiguration(); });
}

TEST(ConfigurationFile, SaveWithoutAFileWritesTheDefaultLineAndLoadCorrectsIt) {
    test::World w;
    auto& file = w.parts().configFile;
    file.setDefaults();
    // Saving runs as part of the options unit. The scope object must live until the step is over,
    // because the unit bears on how an error ends: the failing saves and retrieves below come back
    // to the caller with errorFlag set.
    ErrorHandling::UnitScope unit(w.parts().errors, Unit::options);
    EXPECT_EQ(w.runStep([&] { file.saveConfiguration(); }), "returned");
    EXPECT_EQ(w.platform.readFile("ORVEK.CFG"), kDefaultLine);
    // The new text goes to this second file first, and a finished save must not leave it behind.
    EXPECT_FALSE(w.platform.fileExists("ORVEK.CFG.new"));

    // A separate world, so the values checked come from reading the line and not from the save
    // above.
    test::World next;
    EXPECT_EQ(load(next, kDefaultLine).outcome, "returned");
    EXPECT_EQ(next.config().replaySpeed, 0.5);
    EXPECT_EQ(next.config().latLonFormat, 1);
    EXPECT_EQ(next.config().comOpenString, com1OpenString);
}

TEST(ConfigurationFile, SavedFieldsReadBackTheSame) {
    test::World w;
    // Fractions are given without a leading zero, the form in which they are saved, so the
    // rewritten file can be compared byte for byte.
    w.platform.writeFile("ORVEK.CFG", fileWith({{6, ".25"}, {12, "-2"}, {13, "2"}}));
    auto& file = w.parts().configFile;
    file.setDefaults();
    ErrorHandling::UnitScope unit(w.parts().errors, Unit::options);
    ASSERT_EQ(w.runStep([&] { file.retrieveConfiguration(); }), "returned");
    // A copy and not a reference, because the record itself is reset before the second read.
    const Configuration before = w.config();
    ASSERT_EQ(w.runStep([&] { file.saveConfiguration(); }), "returned");
    EXPECT_EQ(w.platform.readFile("ORVEK.CFG"), fileWith({{6, ".25"}, {12, "-2"}, {13, "2"}}));

    // Emptied so that the values checked below can come from nowhere but the saved file.
    w.records().config = Configuration{};
    ASSERT_EQ(w.runStep([&] { file.retrieveConfiguration(); }), "returned");
    const Configuration& after = w.config();
    EXPECT_EQ(after.comOpenString, before.comOpenString);
    EXPECT_EQ(after.replaySpeed, 0.25);
    EXPECT_EQ(after.latLonFormat, -2);
    EXPECT_EQ(after.vesselName, "SEA DOG");
    EXPECT_EQ(after.waypointFileName, "MY.WPT");
    EXPECT_EQ(after.autopilotColor, 11);
}

// Every value the program accepts is saved so that it reads back to the same
// text: save, retrieve and save again leave the file as it was.
TEST(ConfigurationFile, SaveRetrieveSaveLeavesTheFileUnchanged) {
    // The values near the largest double would round beyond it at 16 digits, and the smallest ones
    // test the other end of the range. The rest need rounding, an exponent or the dropped sign of
    // a negative zero.
    const double largest = std::numeric_limits<double>::max();
    for (const double value :
         {largest, -largest, std::nextafter(largest, 0.0), 1.7976931348623155e308,
          1.797693134862315e308, std::numeric_limits<double>::denorm_min(),
          std::numeric_limits<double>::min(), 0.1 + 0.2, 1.0 / 3, 123456789012345678.0, 1e16,
          9.999999999999999e22, -0.0, 5e-324}) {
        SCOPED_TRACE(value);
        test::World w;
        auto& file = w.parts().configFile;
        file.setDefaults();
        w.config().replaySpeed = value;
        // A second number field takes the opposite sign, so both signs of a value go through the
        // same save.
        w.config().lossOfDataTimer = -value;
        ErrorHandling::UnitScope unit(w.parts().errors, Unit::options);
        ASSERT_EQ(w.runStep([&] { file.saveConfiguration(); }), "returned");
        const std::string saved = w.platform.readFile("ORVEK.CFG");
        EXPECT_EQ(saved.find("Inf"), std::string::npos) << saved;
        ASSERT_EQ(w.runStep([&] { file.retrieveConfiguration(); }), "returned");
        EXPECT_TRUE(std::isfinite(w.config().replaySpeed));
        // Saving keeps 16 digits, so the first reading may differ slightly from the value, and the
        // exact demand is on the text of the second save. For the smallest denormal the tolerance
        // itself underflows to 0, so that value must come back exactly.
        EXPECT_NEAR(w.config().replaySpeed, value, std::fabs(value) * 1e-15);
        ASSERT_EQ(w.runStep([&] { file.saveConfiguration(); }), "returned");
        EXPECT_EQ(w.platform.readFile("ORVEK.CFG"), saved);
    }
}

TEST(ConfigurationFile, LoadReadsItemsAndCorrectsOutOfRangeValues) {
    // One file and the five values that its changes can affect. The loop also checks other items
    // against the same values in each case, to show that a correction or a line break did not
    // shift the items after it.
    struct Case {
        const char* name;
        std::string contents;
        double startUpFunction, latLonFormat, replaySpeed, colorDisplay;
        int locationColor;
    };
    // The same 17 items as fileWith({}) spread over four lines: a line end separates items just as
    // a comma does.
    const std::string spread =
        "1,0,2\r\n\"COM2:4800,n,8,1,cs,ds,cd,rs,RB9600\",45,1.5\r\n1,\"ON\",1,\"MY.WPT\",1,2\r\n"
        "2,\"SEA DOG\",9,10,11\r\n";
    // Items 11, 12 and 13 are checked for range and not for wholeness: start-up 7 or 0 becomes 1,
    // while 2.5 stays. For the replay speed 0 becomes 0.5, but -1 stays. The colours from item 15
    // on are stored as whole numbers, with halves going to the even neighbour, so 2.5 gives 2 and
    // 3.5 gives 4.
    const Case cases[] = {
        {"as written", fileWith({}), 1, 2, 1.5, 2, 9},
        {"over several lines", spread, 1, 2, 1.5, 2, 9},
        {"after the 17th item", fileWith({}) + "99,98\r\n", 1, 2, 1.5, 2, 9},
        {"start-up 7 and colour 0", fileWith({{11, "7"}, {13, "0"}}), 1, 2, 1.5, 1, 9},
        {"start-up 0 and colour 3", fileWith({{11, "0"}, {13, "3"}}), 1, 2, 1.5, 1, 9},
        {"fractional start-up stays", fileWith({{11, "2.5"}}), 2.5, 2, 1.5, 2, 9},
        {"replay speed 0", fileWith({{6, "0"}}), 1, 2, 0.5, 2, 9},
        {"negative replay speed stays", fileWith({{6, "-1"}}), 1, 2, -1, 2, 9},
        {"lat/lon 1.5 stays", fileWith({{12, "1.5"}}), 1, 1.5, 1.5, 2, 9},
        {"lat/lon 0 and 3", fileWith({{12, "0"}}), 1, 1, 1.5, 2, 9},
        {"lat/lon 3", fileWith({{12, "3"}}), 1, 1, 1.5, 2, 9},
        {"colour halves to even", fileWith({{15, "2.5"}}), 1, 2, 1.5, 2, 2},
        {"colour 3.5", fileWith({{15, "3.5"}}), 1, 2, 1.5, 2, 4},
        {"negative colour", fileWith({{15, "-32768"}}), 1, 2, 1.5, 2, -32768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::World w;
        EXPECT_EQ(load(w, c.contents).outcome, "returned");
        const Configuration& cfg = w.config();
        EXPECT_EQ(cfg.startUpFunction, c.startUpFunction);
        EXPECT_EQ(cfg.latLonFormat, c.latLonFormat);
        EXPECT_EQ(cfg.replaySpeed, c.replaySpeed);
        EXPECT_EQ(cfg.colorDisplay, c.colorDisplay);
        EXPECT_EQ(cfg.locationColor, c.locationColor);
        EXPECT_EQ(cfg.comOpenString, com2OpenString);
        EXPECT_EQ(cfg.replayOnText, "ON");
        EXPECT_EQ(cfg.vesselName, "SEA DOG");
        EXPECT_EQ(cfg.autopilotColor, 11);
        // A message sounds a tone. The Enter typed ahead would dismiss one unnoticed, so the tones
        // are counted.
        EXPECT_EQ(w.countTones(0), 0) << "no message";
    }
}

TEST(ConfigurationFile, FailedLoadKeepsWhatWasReadAndSkipsTheCorrections) {
    struct Case {
        const char* name;
        std::string contents;
        std::string outcome, row10, row12;
        std::string vesselName;
        int waypointColor, autopilotColor;
    };
    // Cutting at the last comma drops item 17 together with the line end, which is then put back.
    std::string sixteen = fileWith({{6, "0"}, {11, "7"}});
    sixteen.erase(sixteen.rfind(','));
    sixteen += "\r\n";
    // Items are stored as they are read, so the point of failure shows in the record. When item 16
    // overflows, the vessel name from item 14 is in place and both later colours keep their
    // defaults 3 and 7; when item 5 or 13 overflows, the name is still empty. Running out of items
    // leads to the main menu, while an overflow, code 6, leads to a restart.
    const Case cases[] = {
        {"16 items", sixteen, "main menu", "CONFIGURATION FILE INPUT PAST END", "", "SEA DOG", 10,
         7},
        {"empty file", "", "main menu", "CONFIGURATION FILE INPUT PAST END", "", "", 3, 7},
        {"colour beyond 16 bits", fileWith({{6, "0"}, {11, "7"}, {16, "40000"}}), "restart",
         "ERROR CODE=  6", "ERROR MODULE #=  755", "SEA DOG", 3, 7},
        {"colour below 16 bits", fileWith({{6, "0"}, {11, "7"}, {16, "-32769"}}), "restart",
         "ERROR CODE=  6", "ERROR MODULE #=  755", "SEA DOG", 3, 7},
        // a number beyond a double overflows as a colour beyond 16 bits does
        {"number beyond a double", fileWith({{13, "1D400"}}), "restart", "ERROR CODE=  6",
         "ERROR MODULE #=  755", "", 3, 7},
        {"number below a double", fileWith({{5, "-1E99999999999999999999"}}), "restart",
         "ERROR CODE=  6", "ERROR MODULE #=  755", "", 3, 7},
        {"colour with an endless exponent",
         fileWith({{6, "0"}, {11, "7"}, {16, "1E99999999999999999999"}}), "restart",
         "ERROR CODE=  6", "ERROR MODULE #=  755", "SEA DOG", 3, 7},
        {"largest double rounded up", fileWith({{13, "1.797693134862316E+308"}}), "restart",
         "ERROR CODE=  6", "ERROR MODULE #=  755", "", 3, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::World w;
        const Loaded l = load(w, c.contents);
        EXPECT_EQ(l.outcome, c.outcome);
        EXPECT_EQ(l.row10.substr(0, c.row10.size()), c.row10);
        // An empty expected text compares no characters, so row 12 goes unchecked for the cases
        // that end in the main menu.
        EXPECT_EQ(l.row12.substr(0, c.row12.size()), c.row12);
        const Configuration& cfg = w.config();
        EXPECT_EQ(cfg.vesselName, c.vesselName);
        EXPECT_EQ(cfg.waypointColor, c.waypointColor);
        EXPECT_EQ(cfg.autopilotColor, c.autopilotColor);
        // The cases that get as far as the vessel name are also the ones whose files hold replay
        // speed 0 and start-up 7. Both must stand as read, since the corrections come after a
        // complete read.
        if (!c.vesselName.empty()) {
            EXPECT_EQ(cfg.replaySpeed, 0) << "not corrected";
            EXPECT_EQ(cfg.startUpFunction, 7) << "not corrected";
        }
    }
}

TEST(ConfigurationFile, MissingFileAtStartUpKeepsTheDefaults) {
    test::World w;
    auto& file = w.parts().configFile;
    file.setDefaults();
    const Loaded l = runConfigStep(w, [&] { file.loadConfiguration(); });
    EXPECT_EQ(l.outcome, "main menu");
    EXPECT_EQ(l.row10.substr(0, 28), "CONFIGURATION FILE NOT FOUND");
    EXPECT_EQ(w.row(13).substr(9, 29), "PRESS ENTER TO RETURN TO MENU");
    // These zeros are the uncorrected defaults; a load that completes would turn them into 0.5 and
    // 1.
    EXPECT_EQ(w.config().replaySpeed, 0);
    EXPECT_EQ(w.config().latLonFormat, 0);
    EXPECT_EQ(w.config().gpsSource, 1);
}

TEST(ConfigurationFile, RetrieveDoesNotCorrect) {
    test::World w;
    // The same three values would become 0.5, 1 and 1 in loadConfiguration.
    w.platform.writeFile("ORVEK.CFG", fileWith({{6, "0"}, {11, "7"}, {13, "0"}}));
    auto& file = w.parts().configFile;
    file.setDefaults();
    ErrorHandling::UnitScope unit(w.parts().errors, Unit::options);
    EXPECT_EQ(w.runStep([&] { file.retrieveConfiguration(); }), "returned");
    EXPECT_EQ(w.config().replaySpeed, 0);
    EXPECT_EQ(w.config().startUpFunction, 7);
    EXPECT_EQ(w.config().colorDisplay, 0);
}

TEST(ConfigurationFile, RetrieveFailureEndsTheOptionsScreen) {
    // A file that cannot be read in full, with the message and flag it must lead to. The step
    // itself reports "returned" in each case, so the failure shows in errorFlag: 5 where the
    // message names a configuration file problem, 6 where it gives a bare error code.
    struct Case {
        const char* name;
        std::string contents;  // "" : no file
        std::string row10;
        double errorFlag;
    };
    std::string sixteen = fileWith({});
    // No line end is put back here, so the file stops right after item 16.
    sixteen.erase(sixteen.rfind(','));
    const Case cases[] = {
        {"no file", "", "CONFIGURATION FILE NOT FOUND", 5},
        {"16 items", sixteen, "CONFIGURATION FILE INPUT PAST END", 5},
        {"colour beyond 16 bits", fileWith({{15, "99999"}}), "ERROR CODE=  6", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::World w;
        if (!c.contents.empty()) w.platform.writeFile("ORVEK.CFG", c.contents);
        ErrorHandling::UnitScope unit(w.parts().errors, Unit::options);
        const Loaded l = runConfigStep(w, [&] { w.parts().configFile.retrieveConfiguration(); });
        EXPECT_EQ(l.outcome, "returned");
        EXPECT_EQ(l.row10.substr(0, c.row10.size()), c.row10);
        EXPECT_EQ(w.nav().errorFlag, c.errorFlag);
        EXPECT_EQ(w.countTones(0), 1) << "one message only";
    }
}

// A save that cannot complete must leave the file that was there.
TEST(ConfigurationFile, FailedSaveLeavesTheOldFileByteForByte) {
    // One planted failure: where it strikes, its error code, and the message and flag that follow.
    // The file may be the new one being written or the old one, because the save opens both names
    // and must survive trouble with either.
    struct Case {
        const char* name;
        bool failOpen;  // else the write fails
        std::string file;
        int code;
        std::string row10;
        double errorFlag;
    };
    const Case cases[] = {
        {"disk full on open", true, "ORVEK.CFG.new", 61, "CONFIGURATION FILE DISK FULL", 5},
        {"disk full on write", false, "ORVEK.CFG.new", 61, "CONFIGURATION FILE DISK FULL", 5},
        {"media error on write", false, "ORVEK.CFG.new", 72, "CONFIGURATION DISK MEDIA ERROR", 5},
        {"device failure on write", false, "ORVEK.CFG.new", 57, "ERROR CODE=  57", 6},
        {"file not writable", true, "ORVEK.CFG", 76, "CONFIGURATION FILE PATH NOT FOUND", 5},
    };
    // Not a line that a save could produce, so finding these bytes again shows that the file was
    // left alone and not written anew.
    const std::string old = "1,0,2,\"X\"\r\nhand-edited\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::World w;
        w.platform.writeFile("ORVEK.CFG", old);
        w.parts().configFile.setDefaults();
        // Planted after the old file is in place, so that it strikes the save under test.
        if (c.failOpen)
            w.platform.failFileOpen(c.file, c.code);
        else
            w.platform.failFileWrite(c.file, c.code);
        ErrorHandling::UnitScope unit(w.parts().errors, Unit::options);
        const Loaded l = runConfigStep(w, [&] { w.parts().configFile.saveConfiguration(); });
        EXPECT_EQ(l.outcome, "returned");
        EXPECT_EQ(l.row10.substr(0, c.row10.size()), c.row10);
        EXPECT_EQ(w.nav().errorFlag, c.errorFlag);
        EXPECT_EQ(w.platform.readFile("ORVEK.CFG"), old);
        EXPECT_FALSE(w.platform.fileExists("ORVEK.CFG.new"));
    }
}

// Unlike the failures above, write protection does not end the save: the message waits for Enter
// and the save starts over. Either file name can meet it, so both are tried.
TEST(ConfigurationFile, WriteProtectedSaveAsksToFixAndTriesAgain) {
    for (const std::string& name : {std::string("ORVEK.CFG"), std::string("ORVEK.CFG.new")}) {
        SCOPED_TRACE(name);
        // Without Enter the step stops while the message is still up, so its text can be read from
        // the screen. With Enter the same save runs on to its end.
        for (bool pressEnter : {false, true}) {
            test::World w;
            w.platform.writeFile("ORVEK.CFG", "old\r\n");
            auto& p = w.parts();
            p.configFile.setDefaults();
            // Text placed outside the message area, to show that the screen survives the message.
            // Columns count from 1 here, so column 5 is position 4 in the row checked below.
            p.screen.locate(3, 5);
            p.screen.print("OPTIONS SHOWING");
            // The failure applies to one open; the second attempt then succeeds with nothing else
            // changed.
            w.platform.failFileOpen(name, code::writeProtected);
            if (pressEnter) w.platform.typeKey(key::enter);
            ErrorHandling::UnitScope unit(p.errors, Unit::options);
            const std::string outcome = w.runStep([&] { p.configFile.saveConfiguration(); });
            if (!pressEnter) {
                EXPECT_EQ(outcome, "script exhausted");
                EXPECT_EQ(w.row(10).substr(9, 34), "CONFIGURATION DISK WRITE PROTECTED");
                EXPECT_EQ(w.row(13).substr(9, 26), "FIX & PRESS ENTER TO RETRY");
                EXPECT_EQ(w.platform.readFile("ORVEK.CFG"), "old\r\n");
                continue;
            }
            EXPECT_EQ(outcome, "returned");
            EXPECT_EQ(w.row(3).substr(4, 15), "OPTIONS SHOWING");
            // The 34 places that held the message must be blank again, as they were before it.
            EXPECT_EQ(w.row(10).substr(9, 34), std::string(34, ' '));
            EXPECT_EQ(w.nav().errorFlag, 0);
            EXPECT_FALSE(w.parts().errors.configFileBusy());
            EXPECT_EQ(w.platform.readFile("ORVEK.CFG"), kDefaultLine);
        }
    }
}

// Each field gets a value first, so a cleared one can be told from one that was empty from the
// start. Fields that are cleared and fields that are kept lie side by side in the same records:
// logComment goes while logFileName stays. Resetting a whole record would therefore lose values
// that must last.
TEST(ConfigurationFile, ClearSessionStateEmptiesPerRunValuesOnly) {
    test::World w;
    Records& r = w.records();
    r.nav.latitude = "4916.45";
    r.nav.waypointId = "BUOY";
    r.nav.dataValidity = "VALID    ";
    r.nav.statusMessage = "COM PORT OVERRUN";
    r.nav.currentSentence = "$GPGLL";
    r.nav.errorFlag = 2;
    r.nav.timeDifference1 = "12345.6";
    r.nav.velocityMadeGood = "5.5";
    r.input.captureOn = 1;
    r.input.simulating = 1;
    r.input.inputFileName = "ORVEK.CAP";
    r.input.replayType = 1;
    r.navState.previousWaypointId = "OLD";
    r.navState.waypointText = "OLD BUOY";
    r.navState.logComment = "HELLO";
    r.navState.logFileName = "ORVEK.LOG";
    r.config.vesselName = "SEA DOG";
    w.parts().configFile.clearSessionState();
    EXPECT_EQ(r.nav.latitude, "");
    EXPECT_EQ(r.nav.waypointId, "");
    // Padded text must end up empty, not as a run of blanks.
    EXPECT_EQ(r.nav.dataValidity, "");
    EXPECT_EQ(r.nav.statusMessage, "");
    EXPECT_EQ(r.nav.currentSentence, "");
    EXPECT_EQ(r.nav.errorFlag, 0);
    EXPECT_EQ(r.input.captureOn, 0);
    EXPECT_EQ(r.input.simulating, 0);
    EXPECT_EQ(r.input.inputFileName, "");
    EXPECT_EQ(r.input.replayType, 0);
    EXPECT_EQ(r.navState.previousWaypointId, "");
    EXPECT_EQ(r.navState.waypointText, "");
    EXPECT_EQ(r.navState.logComment, "");
    // Kept until a sentence or the operator changes them.
    EXPECT_EQ(r.nav.timeDifference1, "12345.6");
    EXPECT_EQ(r.nav.velocityMadeGood, "5.5");
    EXPECT_EQ(r.navState.logFileName, "ORVEK.LOG");
    EXPECT_EQ(r.config.vesselName, "SEA DOG");
}

}  // namespace
}  // namespace orvek
