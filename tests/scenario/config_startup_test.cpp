// ORVEK.CFG as the operator meets it: read at every start, saved from the
// options screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/World.h"

namespace orvek {
namespace {

// One record holds seventeen items; the quoted port text counts as one, commas included. Item 6,
// the replay speed, and item 12, the lat/lon format, are saved as 0 here and corrected when a
// later start reads them.
const std::string kDefaultLine =
    "0,1,1,\"COM1:4800,n,8,1,cs,ds,,cd,rs,RB9600\",30,0,0,\"OFF\",0,\"WAYPOINT.CFG\",1,0,1,\"\","
    "2,3,7\r\n";

void typeAll(test::World& w, const std::vector<std::string>& keys) {
    for (const auto& k : keys) w.platform.typeKey(k);
}

// Columns count from 1 as on the screen, so col 10 becomes index 9 of the row's text.
std::string at(const test::World& w, int row, int col, std::size_t length) {
    return w.row(row).substr(static_cast<std::size_t>(col - 1), length);
}

// The fifteenth item, 40000, is past 32767, the largest signed sixteen-bit number, so the read
// stops at the general error screen.
TEST(ConfigStartUp, ColourBeyondSixteenBitsFailsOnEveryStart) {
    const std::string file =
        "0,1,1,\"COM1:4800,n,8,1,cs,ds,,cd,rs,RB9600\",30,0,0,\"OFF\",0,\"WAYPOINT.CFG\",1,0,1,"
        "\"\",40000,3,7\r\n";
    for (int starts : {1, 2}) {
        SCOPED_TRACE(starts);
        test::World w;
        w.platform.writeFile("ORVEK.CFG", file);
        typeAll(w, {"x"});
        // Enter on the error screen restarts the program, and the second "x" leaves the title
        // screen that comes up again. The same file then fails the same way, which is why the
        // tones add up to two.
        if (starts == 2) typeAll(w, {key::enter, "x"});
        // No exit status means the program was still waiting when the keys ran out. An exit with
        // status 0 would fail here, because an optional that holds 0 still counts as true.
        ASSERT_FALSE(w.run());
        EXPECT_EQ(at(w, 10, 10, 14), "ERROR CODE=  6");
        EXPECT_EQ(at(w, 12, 10, 21), "ERROR MODULE #=  755 ");
        EXPECT_EQ(at(w, 16, 10, 37), "UNKNOWN ERROR  PRESS ENTER TO RESTART");
        EXPECT_EQ(w.countTones(0), starts) << "one beep per error screen";
        EXPECT_EQ(w.countTones(1000), starts) << "the title before each";
        EXPECT_FALSE(w.parts().errors.configFileBusy());
    }
}

// How many of the process's descriptors are open on the file.
int descriptorsOn(const std::filesystem::path& file) {
    const std::filesystem::path wanted = std::filesystem::canonical(file);
    int n = 0;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(fd.path(), error);
        n += !error && target == wanted;
    }
    return n;
}

// The general error screen closes every file before it shows its lines:
// ORVEK.CFG is closed while the screen waits for Enter, on the start-up
// load, on the load after the restart and on option 14.
TEST(ConfigStartUp, GeneralErrorScreenWaitsWithTheConfigurationFileClosed) {
    const std::string bad =
        "0,1,1,\"COM1:4800,n,8,1,cs,ds,,cd,rs,RB9600\",30,0,0,\"OFF\",0,\"WAYPOINT.CFG\",1,0,1,"
        "\"\",40000,3,7\r\n";
    struct Case {
        const char* what;
        bool badAtStart;
        int screens;  // general error screens looked at
        const char* module;
    };
    for (const Case& c : {Case{"start-up load", true, 2, "ERROR MODULE #=  755 "},
                          Case{"option 14", false, 1, "ERROR MODULE #=  7140 "}}) {
        SCOPED_TRACE(c.what);
        test::World w;
        const std::filesystem::path config = w.platform.directory() / "ORVEK.CFG";
        w.platform.writeFile("ORVEK.CFG", c.badAtStart ? bad : kDefaultLine);
        int looked = 0;
        std::function<void()> look = [&] {
            EXPECT_EQ(at(w, 16, 10, 37), "UNKNOWN ERROR  PRESS ENTER TO RESTART");
            EXPECT_EQ(at(w, 12, 10, int(std::string(c.module).size())), c.module);
            EXPECT_EQ(descriptorsOn(config), 0) << "screen " << looked + 1;
            // After Enter the restart loads the file again.
            if (++looked < c.screens) {
                typeAll(w, {key::enter, "x"});
                w.platform.atScriptEnd(look);
            }
        };
        typeAll(w, {"x"});
        if (c.badAtStart) {
            w.platform.atScriptEnd(look);
        } else {
            typeAll(w, {"1"});
            w.platform.atScriptEnd([&] {
                // The options screen waits for its choice; the file goes bad.
                EXPECT_EQ(descriptorsOn(config), 0);
                w.platform.writeFile("ORVEK.CFG", bad);
                w.platform.typeText("14\r");
                w.platform.atScriptEnd(look);
            });
        }
        ASSERT_FALSE(w.run());
        EXPECT_EQ(looked, c.screens);
    }
}

TEST(ConfigStartUp, SixteenItemsReportInputPastEndAndKeepWhatWasRead) {
    const std::string file =
        "1,0,2,\"COM2:4800,n,8,1,cs,ds,cd,rs,RB9600\",45,0,0,\"OFF\",0,\"MY.WPT\",2,0,1,"
        "\"SEA DOG\",9,10\r\n";
    test::World w;
    w.platform.writeFile("ORVEK.CFG", file);
    typeAll(w, {"x"});
    ASSERT_FALSE(w.run());
    EXPECT_EQ(at(w, 10, 10, 33), "CONFIGURATION FILE INPUT PAST END");
    EXPECT_EQ(at(w, 13, 10, 29), "PRESS ENTER TO RETURN TO MENU");

    // The first world has stopped at the error screen, so a second one with the same file answers
    // it with Enter and goes on to the menu.
    test::World menu;
    menu.platform.writeFile("ORVEK.CFG", file);
    typeAll(menu, {"x", key::enter});
    ASSERT_FALSE(menu.run());
    EXPECT_TRUE(menu.screenHas("1-SET/DISPLAY OPTIONS")) << "start-up function 2 not run";
    const Configuration& c = menu.config();
    EXPECT_EQ(c.comOpenString, com2OpenString);
    EXPECT_EQ(c.vesselName, "SEA DOG");
    EXPECT_EQ(c.waypointColor, 10);
    // This is the seventeenth item, the one the file lacks.
    EXPECT_EQ(c.autopilotColor, 7) << "default kept";
    // The 0 is item 6 as read. After a complete read the start turns such a 0 into 0.5, but the
    // failed read skips that step.
    EXPECT_EQ(c.replaySpeed, 0) << "not corrected";
}

// The first run has no file; a save from the options screen writes the
// default line, which the next start reads and corrects.
TEST(ConfigStartUp, FirstRunSaveThenNextStart) {
    test::World first;
    // This Enter answers the message a start without a file gives; the later start, which finds a
    // file, needs only the "x".
    typeAll(first, {"x", key::enter, "1"});
    first.platform.typeText("13\r");
    typeAll(first, {key::enter, "5"});
    ASSERT_EQ(first.run(), 0);
    EXPECT_EQ(first.platform.readFile("ORVEK.CFG"), kDefaultLine);
    EXPECT_FALSE(first.platform.fileExists("ORVEK.CFG.new"));

    test::World next;
    // Each world has its own files, so the saved record has to be carried over by hand.
    next.platform.writeFile("ORVEK.CFG", first.platform.readFile("ORVEK.CFG"));
    typeAll(next, {"x"});
    ASSERT_FALSE(next.run());
    EXPECT_EQ(next.countTones(0), 0) << "no message";
    EXPECT_TRUE(next.screenHas("1-SET/DISPLAY OPTIONS"));
    EXPECT_EQ(next.config().replaySpeed, 0.5);
    EXPECT_EQ(next.config().latLonFormat, 1);
}

TEST(ConfigStartUp, WriteProtectedSaveFromTheOptionsScreenIsRetried) {
    for (bool fixed : {false, true}) {
        SCOPED_TRACE(fixed);
        test::World w;
        w.platform.writeFile("ORVEK.CFG", kDefaultLine);
        typeAll(w, {"x", "1"});
        // The start-up read opens ORVEK.CFG itself; the save opens its new copy first.
        w.platform.failFileOpen("ORVEK.CFG.new", code::writeProtected);
        w.platform.typeText("13\r");
        // The first Enter retries the save, which now succeeds because the injected failure hits
        // one open. The second leaves the options screen, and "5" ends the program with status 0.
        if (fixed) typeAll(w, {key::enter, key::enter, "5"});
        const auto status = w.run();
        if (!fixed) {
            ASSERT_FALSE(status);
            EXPECT_EQ(at(w, 10, 10, 34), "CONFIGURATION DISK WRITE PROTECTED");
            EXPECT_EQ(at(w, 13, 10, 26), "FIX & PRESS ENTER TO RETRY");
            // The failure came while opening the new copy, before the old file was touched.
            EXPECT_EQ(w.platform.readFile("ORVEK.CFG"), kDefaultLine);
            continue;
        }
        ASSERT_EQ(status, 0);
        // The record as loaded, corrections included.
        EXPECT_EQ(w.platform.readFile("ORVEK.CFG"),
                  "0,1,1,\"COM1:4800,n,8,1,cs,ds,,cd,rs,RB9600\",30,.5,0,\"OFF\",0,"
                  "\"WAYPOINT.CFG\",1,1,1,\"\",2,3,7\r\n");
    }
}

}  // namespace
}  // namespace orvek
