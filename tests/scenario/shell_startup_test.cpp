// From the title screen to the main menu, the start-up functions and the
// ways out of the program.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/World.h"

namespace orvek {
namespace {

// Runs the whole program from its title screen on a simulated machine and checks where it ends up.
// A test supplies the text of ORVEK.CFG and the keys; Program puts both in place and runs at once,
// so the tests only look at the screen, tones, configuration and exit status left behind. An empty
// status means that the program was still waiting for a key. Configuration texts come from this
// default record or from configWith, which replaces single items of the same record.
const std::string kDefaultLine =
    "0,1,1,\"COM1:4800,n,8,1,cs,ds,,cd,rs,RB9600\",30,0,0,\"OFF\",0,\"WAYPOINT.CFG\",1,0,1,\"\","
    "2,3,7\r\n";

// The default line with items replaced (1-based item numbers).
std::string configWith(std::initializer_list<std::pair<int, std::string>> changes) {
    // The default items; the COM1 text holds commas of its own.
    std::vector<std::string> items = {"0",  "1",
                                      "1",  "\"COM1:4800,n,8,1,cs,ds,,cd,rs,RB9600\"",
                                      "30", "0",
                                      "0",  "\"OFF\"",
                                      "0",  "\"WAYPOINT.CFG\"",
                                      "1",  "0",
                                      "1",  "\"\"",
                                      "2",  "3",
                                      "7"};
    // Item numbers must lie between 1 and 17, as nothing checks them. {11, "3"} replaces
    // items[10], the start-up function.
    for (const auto& [n, text] : changes) items[static_cast<std::size_t>(n - 1)] = text;
    std::string out;
    // The text is empty only before the first item, so no comma leads the line. Without changes
    // the result equals kDefaultLine.
    for (const auto& i : items) out += (out.empty() ? "" : ",") + i;
    return out + "\r\n";
}

// A program with the given ORVEK.CFG ("" for none) and keys, run until it
// ends or waits with the keys used up.
struct Program {
    std::unique_ptr<test::World> world = std::make_unique<test::World>();
    // Holds the exit status once the program has ended and stays empty while it waits for a key.
    std::optional<int> status;

    // File, keys and script must all be in place before run(), because the title, the reading of
    // ORVEK.CFG and the menu all happen within that one call. The script is for what plain keys
    // cannot express, such as a key that arrives later.
    Program(const std::string& config, const std::vector<std::string>& keys,
            const std::function<void(sim::SimPlatform&)>& script = {}) {
        if (!config.empty()) world->platform.writeFile("ORVEK.CFG", config);
        for (const auto& k : keys) world->platform.typeKey(k);
        if (script) script(world->platform);
        status = world->run();
    }
    test::World& w() { return *world; }
    // Text at a row and column of the screen model.
    std::string at(int row, int col, std::size_t length) const {
        // Columns are counted from 1 as on the screen, hence the - 1.
        return world->row(row).substr(static_cast<std::size_t>(col - 1), length);
    }
    // True only if all five choices and both frame titles are there together. Each choice is
    // compared over its full 33 columns, so text left behind it makes the check fail.
    bool menuShown() const {
        return at(5, 10, 33) == "1-SET/DISPLAY OPTIONS            " &&
               at(7, 10, 33) == "2-NAV DISPLAY & LOG              " &&
               at(9, 10, 33) == "3-DUMP ALL DATA TO SCREEN/FILE   " &&
               at(11, 10, 33) == "4-SIMULATE 0183 DEVICE           " &&
               at(15, 10, 33) == "5-EXIT ORVEK                     " &&
               world->screenHas("[ORVEK: MAIN MENU]") &&
               world->screenHas("[NMEA 0183 DATA DISPLAY & SIMULATOR]");
    }
    // Each cue holds one tone of 1000, so this counts cues: title, menu and exit give 3.
    int attentionTones() const { return world->countTones(1000); }
    int bells() const { return world->countTones(0); }
};

TEST(ShellStartUp, TitleScreenWaitsForAKey) {
    Program run("", {});
    ASSERT_FALSE(run.status);
    EXPECT_EQ(run.at(8, 26, 24), "ORVEK NAVIGATION DISPLAY");
    EXPECT_EQ(run.at(10, 26, 24), "    AND SIMULATOR       ");
    EXPECT_EQ(run.at(12, 26, 25), "    REVISION C8.2        ");
    EXPECT_EQ(run.at(15, 26, 24), " PRESS ANY KEY TO START ");
    // 0x80 is the blink bit and 0x07 light grey on black.
    EXPECT_EQ(run.w().attr(15, 27), 0x87) << "blinking light grey on black";
    EXPECT_EQ(run.w().attr(8, 27), 0x07);
    EXPECT_EQ(run.w().attr(7, 26), 0x17) << "inside the blue NMEA 0183 window";
    // Double frames: outer window corners and the titles in brackets.
    const CellGrid& grid = run.w().parts().screen.grid();
    // 201, 187, 200 and 188 are the double-line corners of the PC character set: top left, top
    // right, bottom left and bottom right.
    EXPECT_EQ(grid.at(1, 1).ch, 201);
    EXPECT_EQ(grid.at(1, 80).ch, 187);
    EXPECT_EQ(grid.at(23, 1).ch, 200);
    EXPECT_EQ(grid.at(23, 80).ch, 188);
    EXPECT_TRUE(run.w().screenHas("[LORAN, SATNAV, AUTO PILOT]"));
    EXPECT_TRUE(run.w().screenHas("[GPS, COMPASS, RADAR]"));
    EXPECT_TRUE(run.w().screenHas("[NMEA 0183]"));
    EXPECT_EQ(run.attentionTones(), 1);
    // What waits for the key is on the terminal, not only in the model.
    EXPECT_NE(run.w().platform.row(15).find(" PRESS ANY KEY TO START "), std::string::npos);
}

TEST(ShellStartUp, MissingConfigurationIsReportedThenTheMenuFollows) {
    // "x" only passes the title; with no Enter after it the program stops at the message, which
    // can then be read.
    Program atMessage("", {"x"});
    EXPECT_EQ(atMessage.at(10, 10, 28), "CONFIGURATION FILE NOT FOUND");
    EXPECT_EQ(atMessage.at(13, 10, 29), "PRESS ENTER TO RETURN TO MENU");
    EXPECT_EQ(atMessage.bells(), 1);

    Program atMenu("", {"x", key::enter});
    ASSERT_FALSE(atMenu.status);
    EXPECT_TRUE(atMenu.menuShown());
    // Title and menu have a cue each; the message in between rings the bell instead.
    EXPECT_EQ(atMenu.attentionTones(), 2);
    // The defaults stand, uncorrected.
    EXPECT_EQ(atMenu.w().config().gpsSource, 1);
    EXPECT_EQ(atMenu.w().config().replaySpeed, 0);
    EXPECT_FALSE(atMenu.w().parts().errors.configFileBusy());
}

TEST(ShellStartUp, F10AtTheTitleEndsWithoutReadingTheConfiguration) {
    // Two items are far too few for a configuration, so reading this file would be reported with a
    // bell. Silence shows that it was not opened for reading.
    Program run("1,2\r\n", {key::f10});
    ASSERT_TRUE(run.status);
    EXPECT_EQ(*run.status, 0);
    EXPECT_EQ(run.bells(), 0) << "the short file was never reported";
    EXPECT_EQ(run.w().config().gpsSource, 0) << "not even the defaults were set";
    EXPECT_EQ(run.attentionTones(), 2) << "title and exit";
    // presented() holds what reached the terminal, so the clearing is checked there and not only
    // in the model.
    for (int r = 1; r <= kRows; ++r)
        EXPECT_EQ(run.w().platform.presented().at(r, 1).ch, ' ') << "screen cleared, row " << r;
    EXPECT_FALSE(run.w().screenHas("PRESS ANY KEY"));
}

TEST(ShellStartUp, ExitFromTheMainMenu) {
    for (const std::string& k : {std::string("5"), key::f10}) {
        // F10 typed ahead would act at the title already.
        Program run(kDefaultLine, {"x"}, [&](sim::SimPlatform& p) { p.typeKey(k, p.now() + 5); });
        // "x" passes the title and the second key comes 5 seconds later, when the menu is up, so
        // both ways out are tried from the menu.
        ASSERT_TRUE(run.status);
        EXPECT_EQ(*run.status, 0);
        EXPECT_EQ(run.attentionTones(), 3) << "title, menu, exit";
        EXPECT_FALSE(run.w().screenHas("5-EXIT ORVEK"));
    }
}

TEST(ShellStartUp, KeysOutsideTheMenuRingOnceAndRedrawIt) {
    for (const std::string& k : {std::string("6"), std::string("0"), std::string("9"),
                                 std::string("a"), key::space, key::enter, key::f1, key::f8}) {
        SCOPED_TRACE(testing::PrintToString(k));
        Program run(kDefaultLine, {"x", k});
        ASSERT_FALSE(run.status);
        EXPECT_EQ(run.bells(), 1);
        // The third cue belongs to the second drawing; a key that was ignored without a redraw
        // would leave it at 2.
        EXPECT_EQ(run.attentionTones(), 3) << "title, menu, menu again";
        EXPECT_TRUE(run.menuShown());
        EXPECT_EQ(run.w().records().shell.menuKey, k);
        // Keys that are not digits give 0, the same as "0" itself, so only menuKey tells them
        // apart.
        EXPECT_EQ(run.w().records().shell.menuChoice, k == "6" ? 6 : k == "9" ? 9 : 0);
    }
}

TEST(ShellStartUp, StartUpFunctionChoosesWhatFollowsTheTitle) {
    struct Case {
        std::string value;
        std::string shown;  // text of the function's first screen
    };
    // Fractions are rounded with halves going to the even number: 1.5 and 2.5 both become 2, the
    // log, and 3.5 becomes 4, the simulator. 7 names no function and leads to the main menu.
    const Case cases[] = {
        {"1", "1-SET/DISPLAY OPTIONS"},
        {"7", "1-SET/DISPLAY OPTIONS"},
        {"2", "ENTER TIME IN MINUTES BETWEEN DISK UPDATES"},
        {"2.5", "ENTER TIME IN MINUTES BETWEEN DISK UPDATES"},
        {"1.5", "ENTER TIME IN MINUTES BETWEEN DISK UPDATES"},
        {"3", "DO YOU WISH TO CAPTURE DATA TO FILE FOR REPLAY? Y/N"},
        {"3.5", "ENTER INPUT FILE NAME & EXT : "},
        {"4", "ENTER INPUT FILE NAME & EXT : "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Item 11 is the start-up function; the one key passes the title, so what is on the screen
        // next was chosen by the configuration alone.
        Program run(configWith({{11, c.value}}), {"x"});
        ASSERT_FALSE(run.status);
        EXPECT_TRUE(run.w().screenHas(c.shown));
        EXPECT_EQ(run.bells(), 0);
        const bool menu = c.value == "1" || c.value == "7";
        EXPECT_EQ(run.menuShown(), menu);
    }
}

// The dump returns; errorFlag 6 then restarts (title again, file read
// again), anything else shows the menu. As start-up function 3 the same.
TEST(ShellStartUp, AfterTheDumpErrorFlagDecidesBetweenRestartAndMenu) {
    struct Case {
        const char* name;
        bool fromStartUp;
        bool replay;
        bool restart;
    };
    const Case cases[] = {
        {"menu, port unavailable", false, false, true},
        {"start-up, port unavailable", true, false, true},
        {"menu, replay file missing", false, true, false},
        {"start-up, replay file missing", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> keys = {"x"};
        // As start-up function the dump follows the title directly; otherwise it has to be chosen
        // from the menu first.
        if (!c.fromStartUp) keys.push_back("3");
        if (c.replay) {
            // typeKey takes one key at a time, so the file name is split into single characters.
            for (char ch : std::string("NOSUCH.CAP")) keys.push_back(std::string(1, ch));
            keys.push_back(key::enter);
        } else {
            keys.push_back("n");  // no capture
        }
        keys.push_back(key::enter);  // the message
        test::World w;
        // Item 7 switches replay on, which makes the dump ask for a file instead of using the
        // port; item 11 decides whether it starts by itself.
        w.platform.writeFile(
            "ORVEK.CFG", configWith({{7, c.replay ? "1" : "0"}, {11, c.fromStartUp ? "3" : "1"}}));
        // Only the port needs a simulated failure. The replay case fails because NOSUCH.CAP was
        // never written.
        if (!c.replay) w.platform.failPortOpen(1, code::deviceUnavailable);
        for (const auto& k : keys) w.platform.typeKey(k);
        ASSERT_FALSE(w.run());
        // The keys are used up after the message, so a restarted program is still waiting at its
        // title, and otherwise the menu is on the screen.
        EXPECT_EQ(w.screenHas(" PRESS ANY KEY TO START "), c.restart);
        EXPECT_EQ(w.screenHas("1-SET/DISPLAY OPTIONS"), !c.restart);
        EXPECT_EQ(w.nav().errorFlag, 0) << "cleared by the restart or the menu";
    }
}

}  // namespace
}  // namespace orvek
