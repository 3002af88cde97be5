// The options screen: selection, every option's effect on the
// configuration, the colour screen, the settings screen, and the handler's
// configuration-file messages.
#include <gtest/gtest.h>

#include "support/World.h"

namespace orvek {
namespace {

// Drives the options menu on a simulated machine: keys are queued on the platform, the menu runs
// until it returns or has no key left, and the tests then read the configuration, screen rows,
// tones and errorFlag. "script exhausted" means the menu was still waiting for a key, "returned"
// that it ended. The fixture's World lasts for one test, so settings, screen and tone counts carry
// over between its options() calls. Tests that loop over cases build a new World for each case and
// must set the defaults there themselves. Rows and columns count from 1 but substr from 0, so
// substr(4, n) starts at column 5.
struct OptionsTest : testing::Test {
    OptionsTest() {
        // The menu is run directly, without the start-up that would otherwise fill the
        // configuration, so the defaults have to be set here first.
        w.parts().configFile.setDefaults();
        w.parts().screen.resetViewport();  // as the main menu leaves it
    }

    // Types the keys and runs the options menu until it returns (or waits
    // with the keys used up).
    std::string options(const std::string& keys) {
        // The keys must be queued before the step runs, because the menu stops as soon as it asks
        // for a key that is not there.
        w.platform.typeText(keys);
        return w.runStep([&] { w.parts().options.optionsMenu(); });
    }
    // Bells are the tones recorded with 0; the menu's attention cue adds none to this count. The
    // count runs over the whole test, not over the last options() call.
    int bells() const { return w.countTones(0); }

    test::World w;
};

TEST_F(OptionsTest, MenuScreen) {
    EXPECT_EQ(options(""), "script exhausted");
    EXPECT_NE(w.row(3).find("[SELECT OPTION <ENTER>]"), std::string::npos);
    // 33 characters from column 12 to column 44, trailing blanks included, so text left over
    // behind an option would show up.
    EXPECT_EQ(w.row(4).substr(11, 33), " 1-SET NAVIGATION DATA SOURCE:   ");
    EXPECT_EQ(w.row(19).substr(11, 33), "15-DISPLAY CURRENT OPTIONS       ");
    EXPECT_EQ(w.row(23).substr(11, 33), "  ENTER TO RETURN TO MAIN MENU   ");
    EXPECT_EQ(w.attr(23, 14) & 0x80, 0x80);  // blinking
    EXPECT_EQ(w.row(21).substr(14, 11), "SELECTION: ");
}

// Every option on its own row, in order, from row 4 to row 19, with the
// window's blue interior on either side.
TEST_F(OptionsTest, MenuListsEveryOptionOnItsRow) {
    // The order matters, since the loop counts rows from 4. Option 1 takes two rows, so from
    // option 2 on option n stands on row n + 4: option 15 on row 19.
    const char* const rows[] = {
        " 1-SET NAVIGATION DATA SOURCE:   ", "   (NAV & REPLAY FUNCTIONS)      ",
        " 2-SET COMM PORT                 ", " 3-SET LOSS OF DATA TIMER        ",
        " 4-SET REPLAY/SIMULATE SPEED     ", " 5-SET REPLAY ON/OFF             ",
        " 6-SET REDRIVE COM1=>COM2 ON/OFF ", " 7-DISPLAY DIRECTORY             ",
        " 8-SET DEFAULT WAYPOINT FILE     ", " 9-SET START-UP FUNCTION         ",
        "10-SET LAT/LON DISPLAY           ", "11-SET COLOR DISPLAY ON/OFF      ",
        "12-SET VESSEL NAME FOR LOG       ", "13-SAVE CONFIGURATION            ",
        "14-RETRIEVE CONFIGURATION        ", "15-DISPLAY CURRENT OPTIONS       ",
    };
    EXPECT_EQ(options(""), "script exhausted");
    int row = 4;
    for (const char* text : rows) {
        // Appended, not joined with +: GCC 12 at -O3 warns falsely on that (-Wrestrict).
        std::string framed(" ");
        // One blank on each side widens the 33 characters to 35, columns 11 to 45.
        framed.append(text).append(" ");
        EXPECT_EQ(w.row(row).substr(10, 35), framed) << "row " << row;
        // Column 12 is the first character of the text itself; columns 11 and 45 are the two added
        // blanks, which keep the window's attribute.
        EXPECT_EQ(w.attr(row, 12), 0x07) << "row " << row;  // the current colours
        EXPECT_EQ(w.attr(row, 11), 0x17) << "row " << row;
        EXPECT_EQ(w.attr(row, 45), 0x17) << "row " << row;
        ++row;
    }
}

TEST_F(OptionsTest, SelectionDispatch) {
    struct Case {
        std::string selection;
        std::string outcome;  // after the selection and, for a redraw, one empty line
        int bells;
        int menus;  // how often the menu was drawn
    };
    // 16 and above ring and redraw; 0, letters and 0.4 redraw silently. Values between 15 and 16
    // do neither: 15.5 and 15.7 end the menu at once, as an empty line does. Blanks inside a
    // number are ignored, so " 1 6" is 16 and rings.
    const Case cases[] = {
        {"", "returned", 0, 1},
        {"16", "returned", 1, 2},
        {"20", "returned", 1, 2},
        {"0", "returned", 0, 2},
        {"abc", "returned", 0, 2},
        {"15.7", "returned", 0, 1},
        {"15.5", "returned", 0, 1},
        {"0.4", "returned", 0, 2},
        {" 1 6", "returned", 1, 2},
        // exponents beyond every integer type: as large as can be, as good as 0
        {"1E99999999999999999999", "returned", 1, 2},
        {"1E-99999999999999999999", "returned", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("selection '" + c.selection + "'");
        test::World world;
        world.parts().configFile.setDefaults();
        // The second Enter leaves the redrawn menu and is typed only where a redraw is expected.
        // An unexpected redraw therefore runs out of keys and shows as "script exhausted".
        world.platform.typeText(c.selection + "\r" + (c.menus > 1 ? "\r" : ""));
        EXPECT_EQ(world.runStep([&] { world.parts().options.optionsMenu(); }), c.outcome);
        EXPECT_EQ(world.countTones(0), c.bells);
        // Every menu drawing plays one attention cue (three tones).
        EXPECT_EQ(static_cast<int>(world.platform.tones().size()) - c.bells, 3 * c.menus);
    }
}

TEST_F(OptionsTest, NegativeSelectionShowsTheErrorScreenThenRestarts) {
    // The huge exponent shows that a number beyond the integer range keeps its sign and still
    // counts as negative.
    for (const std::string selection : {"-3", "-1E99999999999999999999"}) {
        test::World world;
        world.parts().configFile.setDefaults();
        // The first Enter ends the selection, the second answers the error screen, and the third
        // is an empty selection that leaves the menu.
        world.platform.typeText(selection + "\r\r\r");
        EXPECT_EQ(world.runStep([&] { world.parts().options.optionsMenu(); }), "returned");
        EXPECT_EQ(world.nav().errorFlag, errorFlag::wantRestart) << selection;
        EXPECT_EQ(world.row(21).substr(14, 11), "SELECTION: ");  // the menu came back first
    }
}

TEST_F(OptionsTest, AfterANegativeSelectionOptionsWithoutFilesGoOn) {
    // The restart waits until the menu is left: an option that touches no
    // file comes back to the menu.
    EXPECT_EQ(options("-3\r"
                      "\r"
                      "5\r1"),
              "script exhausted");
    // Option 5 takes a single key without Enter, so the "1" is its answer and the menu is waiting
    // again when the keys run out.
    EXPECT_EQ(w.config().replayOn, 1);
    // Neither the return to the menu nor option 5 clears the wanted restart.
    EXPECT_EQ(w.nav().errorFlag, errorFlag::wantRestart);
    EXPECT_EQ(w.row(21).substr(14, 11), "SELECTION: ");
    EXPECT_EQ(options("\r"), "returned");
}

TEST(Options, AfterANegativeSelectionTheNextFileStepEndsTheOptionsScreen) {
    // The restart is still wanted: the first file step of the next option
    // ends the screen, and a save leaves ORVEK.CFG as it was.
    for (const char* option : {"7\r\r", "13\r", "14\r"}) {
        SCOPED_TRACE(option);
        test::World world;
        world.parts().configFile.setDefaults();
        world.parts().screen.resetViewport();
        // The old content is a marker: a save that went ahead would replace it with a full record.
        world.platform.writeFile("ORVEK.CFG", "OLD\r\n");
        // "-3", Enter and Enter again bring the menu back with the restart pending; only then does
        // the option under test begin.
        world.platform.typeText(std::string("-3\r\r") + option);
        EXPECT_EQ(world.runStep([&] { world.parts().options.optionsMenu(); }), "returned");
        EXPECT_EQ(world.nav().errorFlag, errorFlag::wantRestart);
        EXPECT_EQ(world.platform.readFile("ORVEK.CFG"), "OLD\r\n");
    }
}

TEST_F(OptionsTest, NavigationSource) {
    options(
        "1\r"
        "1"
        "\r");
    // Both flags are checked after each choice, since picking one source must also clear the
    // other. The defaults have GPS on, so this first choice already has to switch it off.
    EXPECT_EQ(w.config().loranSource, 1);
    EXPECT_EQ(w.config().gpsSource, 0);
    options(
        "1\r"
        "2"
        "\r");
    EXPECT_EQ(w.config().loranSource, 0);
    EXPECT_EQ(w.config().gpsSource, 1);
}

TEST_F(OptionsTest, PortChoiceRingsAndAsksAgainUntilOneOrTwo) {
    EXPECT_EQ(options("2\r"
                      "3"
                      "x"
                      "2"
                      "\r"),
              "returned");
    // One bell each for "3" and "x". The prompt stays open after them, so the "2" that follows is
    // still taken as the port.
    EXPECT_EQ(bells(), 2);
    EXPECT_EQ(w.config().comPortNumber, 2);
    // The port number and the text used to open the port have to change together.
    EXPECT_EQ(w.config().comOpenString, com2OpenString);
}

TEST_F(OptionsTest, PortCannotBeChosenWhileRedriveIsOn) {
    // Set directly in the configuration, so that the first "2" already meets redrive switched on.
    w.config().redriveOn = 1;
    // "2" leaves the port alone and redraws the menu; "2" at the menu then
    // is a selection again, not a port.
    EXPECT_EQ(options("2\r"
                      "2\r"
                      "\r"),
              "returned");
    // Had either "2" opened the port prompt, the keys after it would have been read as a port and
    // not as menu selections.
    EXPECT_EQ(w.config().comOpenString, com1OpenString);
    EXPECT_EQ(w.config().comPortNumber, 1);
    // Redrive off: the port can be chosen.
    EXPECT_EQ(options("6\r"
                      "0"
                      "2\r"
                      "2"
                      "\r"),
              "returned");
    // "0" answers the redrive option with a single key, so the "2" and Enter after it are already
    // the next menu selection.
    EXPECT_EQ(w.config().redriveOn, 0);
    EXPECT_EQ(w.config().comOpenString, com2OpenString);
}

TEST_F(OptionsTest, NumberSettings) {
    struct Case {
        std::string keys;
        // A pointer to member lets each case name the setting it checks; it only fits fields of
        // type double.
        double Configuration::*field;
        double expected;
    };
    // The timer is rounded down, so 2.7 gives 2 and -2.5 gives -3. A replay speed of 0 or an empty
    // line becomes 1, while .25 stays. Options 9 and 10 ask again after a number out of range: 5
    // is refused and 2.5 then kept as typed. Options 5 and 6 store the value of one key, and "x"
    // counts as 0.
    const Case cases[] = {
        {"3\r2.7\r", &Configuration::lossOfDataTimer, 2},
        {"3\r-2.5\r", &Configuration::lossOfDataTimer, -3},
        {"3\r\r", &Configuration::lossOfDataTimer, 0},
        {"4\r0\r", &Configuration::replaySpeed, 1},
        {"4\r\r", &Configuration::replaySpeed, 1},
        {"4\r.25\r", &Configuration::replaySpeed, 0.25},
        {"9\r5\r2.5\r", &Configuration::startUpFunction, 2.5},
        {"9\r0\r4\r", &Configuration::startUpFunction, 4},
        {"10\r3\r2\r", &Configuration::latLonFormat, 2},
        {"5\r1", &Configuration::replayOn, 1},
        {"5\r7", &Configuration::replayOn, 7},
        {"5\rx", &Configuration::replayOn, 0},
        {"6\r1", &Configuration::redriveOn, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("keys '" + c.keys + "'");
        test::World world;
        world.parts().configFile.setDefaults();
        // The added Enter leaves the menu. If a refused number were accepted instead, the next one
        // would be read as a menu selection.
        world.platform.typeText(c.keys + "\r");
        EXPECT_EQ(world.runStep([&] { world.parts().options.optionsMenu(); }), "returned");
        EXPECT_EQ(world.config().*(c.field), c.expected);
        // Numbers out of range are asked for again without a bell, unlike a wrong port or colour.
        EXPECT_EQ(world.countTones(0), 0);
    }
}

TEST_F(OptionsTest, WrongNumberIsRefusedWithRedoFromStart) {
    // The comma makes two items where one is asked for. The prompt then waits for a new line,
    // which is why the keys run out.
    EXPECT_EQ(options("3\r"
                      "1,5\r"),
              "script exhausted");
    EXPECT_TRUE(w.screenHas("Redo from start"));
}

TEST_F(OptionsTest, ReplayOptionText) {
    // "1" sets ON; "7" is stored but leaves the text as it was.
    options(
        "5\r1"
        "5\r7"
        "15\r");
    // The flag and its text are separate settings: the number follows each key, but the text
    // changes only for keys that name a state.
    EXPECT_EQ(w.config().replayOn, 7);
    EXPECT_EQ(w.config().replayOnText, "ON");
    // The settings screen prints the stored text, not the flag, so it still says ON with 7 in
    // replayOn.
    EXPECT_EQ(w.row(10).substr(4, 28), "CURRENT REPLAY OPTION IS: ON");
}

TEST_F(OptionsTest, ColorDisplayOffMakesNavColorsGrey) {
    for (const std::string key : {"2", "9"}) {
        SCOPED_TRACE("key " + key);
        test::World world;
        world.parts().configFile.setDefaults();
        world.platform.typeText("11\r" + key + "\r");
        EXPECT_EQ(world.runStep([&] { world.parts().options.optionsMenu(); }), "returned");
        // Colour off is stored as 2 whichever key was typed, also for "9".
        EXPECT_EQ(world.config().colorDisplay, 2);
        EXPECT_EQ(world.config().locationColor, 7);
        EXPECT_EQ(world.config().waypointColor, 7);
        EXPECT_EQ(world.config().autopilotColor, 7);
        // With colour off no colours are asked for, so the Enter after the key already leaves the
        // menu.
        EXPECT_FALSE(world.screenHas("COLORS SELECTED ARE"));
    }
}

TEST_F(OptionsTest, ColorSelection) {
    // "1" turns colour on, then three numbers set the location, waypoint and autopilot colours in
    // that order. The keys run out at the closing prompt.
    EXPECT_EQ(options("11\r1"
                      "4\r"
                      "5.5\r"
                      "14\r"),
              "script exhausted");
    EXPECT_EQ(w.config().colorDisplay, 1);
    EXPECT_EQ(w.config().locationColor, 4);
    EXPECT_EQ(w.config().waypointColor, 6);  // 5.5 rounds to even
    EXPECT_EQ(w.config().autopilotColor, 14);
    // The numbers 1 to 15 in their own colours from row 5, column 5.
    EXPECT_EQ(w.row(5).substr(4, 6), " 1  2 ");
    // The low four bits hold the foreground colour. The blank of " 1 " is in column 5, so the
    // digit is in column 6.
    EXPECT_EQ(w.attr(5, 6) & 0x0F, 1);
    EXPECT_TRUE(w.screenHas("COLORS SELECTED ARE: "));
    EXPECT_TRUE(w.screenHas("LOCATION WAYPOINT AUTOPILOT "));
    EXPECT_EQ(w.row(20).substr(4, 37), "PRESS ENTER TO RETURN TO OPTIONS MENU");
}

TEST_F(OptionsTest, ColorOutsideOneToFifteenRestartsTheColorScreen) {
    for (const std::string bad : {"16", "0"}) {
        SCOPED_TRACE("colour " + bad);
        test::World world;
        world.parts().configFile.setDefaults();
        // A bad waypoint colour: bell, and all three are asked again.
        world.platform.typeText(
            "11\r1"
            "3\r" +
            bad +
            "\r"
            "9\r"
            "10\r"
            "11\r"
            "\r"
            "\r");
        // Of the last two Enters one leaves the colour screen and one the menu.
        EXPECT_EQ(world.runStep([&] { world.parts().options.optionsMenu(); }), "returned");
        EXPECT_EQ(world.countTones(0), 1);
        // The 3 typed first is gone, so the questions began again with the location. Had only the
        // waypoint been asked again, 3 would still stand here and the waypoint would be 9.
        EXPECT_EQ(world.config().locationColor, 9);
        EXPECT_EQ(world.config().waypointColor, 10);
        EXPECT_EQ(world.config().autopilotColor, 11);
    }
}

TEST_F(OptionsTest, ColorBeyondSixteenBitsIsAnOverflow) {
    EXPECT_EQ(options("11\r1"
                      "40000\r"),
              "script exhausted");
    // 40000 is above 32767 and is refused while it is being read. It never reaches the check for 1
    // to 15, hence no bell, unlike 16.
    EXPECT_TRUE(w.screenHas("Overflow"));
    EXPECT_TRUE(w.screenHas("Redo from start"));
    EXPECT_EQ(bells(), 0);
}

TEST_F(OptionsTest, TextSettings) {
    options(
        "8\r"
        "HARBOUR.WPT\r"
        "12\r"
        "SEA WOLF\r"
        "\r");
    EXPECT_EQ(w.config().waypointFileName, "HARBOUR.WPT");
    EXPECT_EQ(w.config().vesselName, "SEA WOLF");
    options(
        "8\r"
        "\r"
        "12\r"
        "\r"
        "\r");
    // An empty line does not keep the old text: the waypoint file goes back to its default name
    // and the vessel name becomes empty.
    EXPECT_EQ(w.config().waypointFileName, "WAYPOINT.CFG");
    EXPECT_EQ(w.config().vesselName, "");
    EXPECT_EQ(bells(), 0);
}

TEST_F(OptionsTest, DoubleQuoteBecomesAnApostrophe) {
    options(
        "12\r"
        "SEA \"WOLF\"\r"
        "\r");
    // Texts stand between double quotes in ORVEK.CFG, so a quote inside one would end the item too
    // early when it is read back.
    EXPECT_EQ(w.config().vesselName, "SEA 'WOLF'");
    // One bell for the whole line, although two quotes were typed.
    EXPECT_EQ(bells(), 1);
    // The saved record reads back the same.
    options(
        "13\r"
        "\r");
    // Overwritten so that the check below passes only if the name really comes from the file.
    w.config().vesselName = "changed";
    options(
        "14\r"
        "\r");
    EXPECT_EQ(w.config().vesselName, "SEA 'WOLF'");
}

TEST_F(OptionsTest, CurrentSettingsScreen) {
    w.config().replaySpeed = 0.12345;
    w.config().vesselName = "NAUTILUS";
    w.config().startUpFunction = 3;
    w.config().latLonFormat = 2;
    EXPECT_EQ(options("15\r"), "script exhausted");  // waits for a key
    // Showing the settings changes them: the rounded speed is written back to the configuration.
    EXPECT_DOUBLE_EQ(w.config().replaySpeed, 0.123);
    EXPECT_NE(w.row(1).find("[ORVEK: CURRENT SETTINGS]"), std::string::npos);
    // Numbers are shown with a blank after them and a blank or minus sign before them, and a
    // fraction has no leading zero, as in " 1 " and " .123 ".
    const std::pair<int, std::string> rows[] = {
        {2, "CURRENT NAVIGATION & REPLAY INPUT SOURCE IS: GPS"},
        {4, "CURRENT COMM PORT FOR INPUT IS:  1 "},
        {6, "CURRENT LOSS OF DATA TIMER VALUE IS: 30 "},
        {8, "CURRENT REPLAY SPEED IS: .123 SEC PER UPDATE"},
        {10, "CURRENT REPLAY OPTION IS: OFF"},
        {12, "CURRENT REDRIVE OPTION IS: OFF"},
        {14, "CURRENT WAYPOINT FILE: WAYPOINT.CFG"},
        {16, "CURRENT START-UP FUNCTIONS IS: DUMP     "},
        {18, "CURRENT LAT/LON FORMAT IS: + -"},
        {20, "CURRENT COLORS FOR NAV: LOCATION WAYPOINT AUTOPILOT "},
        {22, "VESSEL:= NAUTILUS"},
        {24, "PRESS ANY KEY TO RETURN TO OPTIONS MENU"},
    };
    for (const auto& [row, text] : rows) EXPECT_EQ(w.row(row).substr(4, text.size()), text);
    // The label is 24 characters long from column 5, so LOCATION begins in column 29 and WAYPOINT
    // in column 38.
    EXPECT_EQ(w.attr(20, 29) & 0x0F, 2);  // LOCATION in the location colour
    EXPECT_EQ(w.attr(20, 38) & 0x0F, 3);
    EXPECT_EQ(w.attr(24, 5) & 0x80, 0x80);
}

TEST_F(OptionsTest, SettingsScreenRoundsTheReplaySpeedToThreeDecimals) {
    struct Case {
        double speed;
        double kept;
        std::string shown;
    };
    // Halves go away from zero: 0.0125 becomes 0.013 and -0.0125 becomes -0.013. -0.0004 is shown
    // as a plain 0 without a sign. 1e306 must come through unchanged, although 1000 times that
    // value is beyond a double.
    const Case cases[] = {
        {0.12345, 0.123, " .123 "}, {0.0125, 0.013, " .013 "}, {-0.0125, -0.013, "-.013 "},
        {2.9996, 3, " 3 "},         {-0.0004, 0, " 0 "},       {1e306, 1e306, " 1E+306 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("shown" + c.shown);
        test::World world;
        world.parts().configFile.setDefaults();
        world.parts().screen.resetViewport();
        world.config().replaySpeed = c.speed;
        world.platform.typeText("15\r");
        EXPECT_EQ(world.runStep([&] { world.parts().options.optionsMenu(); }), "script exhausted");
        EXPECT_DOUBLE_EQ(world.config().replaySpeed, c.kept);
        // The label has 24 characters; the compared text takes in the sign place and the blank
        // after the number.
        EXPECT_EQ(world.row(8).substr(4, 24 + c.shown.size()),
                  "CURRENT REPLAY SPEED IS:" + c.shown);
    }
}

TEST_F(OptionsTest, SettingsTextsKeepTheirLastValueForOddFields) {
    options(
        "15\r"
        "x"
        "\r");  // the defaults: MAIN MENU, redrive OFF
    // Neither 2.5 nor 7 has a text of its own, so the screen repeats what the first visit left.
    // Both visits must therefore use the same World.
    w.config().startUpFunction = 2.5;
    w.config().redriveOn = 7;
    EXPECT_EQ(options("15\r"), "script exhausted");
    EXPECT_EQ(w.row(16).substr(4, 40), "CURRENT START-UP FUNCTIONS IS: MAIN MENU");
    EXPECT_EQ(w.row(12).substr(4, 30), "CURRENT REDRIVE OPTION IS: OFF");
}

TEST_F(OptionsTest, DirectoryListing) {
    w.platform.writeFile("ALPHA.CAP", "x");
    w.platform.writeFile("WAYPOINT.CFG", "y");
    EXPECT_EQ(options("7\r"), "script exhausted");  // waits at the prompt
    EXPECT_TRUE(w.screenHas("ALPHA.CAP"));
    EXPECT_TRUE(w.screenHas("WAYPOINT.CFG"));
    EXPECT_TRUE(w.screenHas("Bytes free"));
    EXPECT_EQ(w.row(25).substr(4, 23), "PRESS ENTER TO CONTINUE");
    // A listing that finds files leaves errorFlag alone; the empty directory in the next test sets
    // it.
    EXPECT_EQ(w.nav().errorFlag, 0);
}

TEST_F(OptionsTest, DirectoryListingOfAnEmptyDirectory) {
    // The handler's message, then the listing's own prompt.
    EXPECT_EQ(options("7\r"
                      "\r"),
              "script exhausted");
    EXPECT_EQ(w.nav().errorFlag, errorFlag::wantMenu);
    EXPECT_EQ(w.row(10).substr(9, 14), "FILE NOT FOUND");
    EXPECT_EQ(w.row(25).substr(4, 23), "PRESS ENTER TO CONTINUE");
    // Enter there ends the options screen; the main menu follows.
    EXPECT_EQ(options("\r"), "returned");
}

TEST_F(OptionsTest, SaveAndRetrieve) {
    w.config().vesselName = "SEA WOLF";
    w.config().lossOfDataTimer = 45;
    EXPECT_EQ(options("13\r"
                      "\r"),
              "returned");
    EXPECT_NE(w.platform.readFile("ORVEK.CFG").find("\"SEA WOLF\""), std::string::npos);
    // Both settings are changed after the save, so the values checked below can only come from the
    // file.
    w.config().vesselName.clear();
    w.config().lossOfDataTimer = 1;
    EXPECT_EQ(options("14\r"
                      "\r"),
              "returned");
    EXPECT_EQ(w.config().vesselName, "SEA WOLF");
    EXPECT_EQ(w.config().lossOfDataTimer, 45);
    EXPECT_EQ(w.nav().errorFlag, 0);
}

TEST_F(OptionsTest, SaveOnAWriteProtectedDiskAsksToFixAndRetry) {
    w.platform.failFileOpen("ORVEK.CFG", 70);
    EXPECT_EQ(options("13\r"), "script exhausted");  // waits at the message
    EXPECT_EQ(w.row(10).substr(9, 34), "CONFIGURATION DISK WRITE PROTECTED");
    EXPECT_EQ(w.row(13).substr(9, 26), "FIX & PRESS ENTER TO RETRY");
    // One bell for the message; no second try has begun, since no Enter answered it.
    EXPECT_EQ(bells(), 1);
}

TEST_F(OptionsTest, SaveIsRetriedAfterEnter) {
    w.platform.failFileOpen("ORVEK.CFG", 70);
    w.config().vesselName = "SEA WOLF";
    // The Enters end the selection, start the retry and leave the menu. The simulated failure hits
    // one opening only, so the second try succeeds.
    EXPECT_EQ(options("13\r"
                      "\r"
                      "\r"),
              "returned");
    EXPECT_NE(w.platform.readFile("ORVEK.CFG").find("\"SEA WOLF\""), std::string::npos);
    EXPECT_EQ(w.nav().errorFlag, 0);
    // The busy mark must be gone after a retry that worked, just as after a retrieval that was
    // given up.
    EXPECT_FALSE(w.parts().errors.configFileBusy());
}

TEST_F(OptionsTest, RetrieveWithoutAFileEndsTheOptionsScreen) {
    EXPECT_EQ(options("14\r"
                      "\r"),
              "returned");  // the Enter answers the message
    // No key is left for the menu after the message, so it has to end by itself and leave the
    // request for the main menu in errorFlag.
    EXPECT_EQ(w.nav().errorFlag, errorFlag::wantMenu);
    EXPECT_EQ(w.row(10).substr(9, 28), "CONFIGURATION FILE NOT FOUND");
    EXPECT_FALSE(w.parts().errors.configFileBusy());
}

}  // namespace
}  // namespace orvek
