// What a restart keeps and what it clears: the device the general error
// screen names, and the texts of the current-settings screen.
#include <gtest/gtest.h>

#include <string>

#include "platform/IoError.h"
#include "support/World.h"

namespace orvek {
namespace {

constexpr double kNoon = 12 * 3600.0;

// The items of ORVEK.CFG with the given source flags, redrive, start-up
// function and position format; the rest as a navigator would have them.
std::string configLine(const std::string& sources, const std::string& redrive,
                       const std::string& startUp, const std::string& format) {
    return sources + ",1,\"COM1:4800,n,8,1,cs,ds,,cd,rs,RB9600\",30,.5,0,\"OFF\"," + redrive +
           ",\"WAYPOINT.CFG\"," + startUp + "," + format + ",1,\"SEA WITCH\",2,3,7\r\n";
}

const std::string kFix = "$GPRMC,120005,A,3858.33,N,07628.10,W,006.5,130.0,150626,011.0,W*7B\r\n";

// The text after a label on the screen, without its trailing blanks.
std::string shownAfter(const test::World& w, const std::string& label) {
    for (int r = 1; r <= 25; ++r) {
        const std::string row = w.row(r);
        const std::size_t at = row.find(label);
        if (at == std::string::npos) continue;
        std::string value = row.substr(at + label.size());
        value = value.substr(0, value.find_last_not_of(" \xBA\xB3") + 1);
        return value;
    }
    return "(no " + label + ")";
}

TEST(RestartState, TheGeneralErrorScreenNamesTheDeviceThatFailedLast) {
    test::World w(kNoon);
    w.platform.writeFile("ORVEK.CFG", configLine("0,1", "0", "2", "1"));
    w.platform.failPortRead(1, code::deviceIoError, kNoon + 10);  // COM1 fails
    w.platform.typeKey(" ");                                      // title screen
    w.platform.typeText("0\r");                                   // no log
    for (double t = 5; t <= 30; t += 5) w.platform.feedSerial(1, kFix, kNoon + t);
    w.platform.typeKey(key::f1, kNoon + 12);   // back to the main menu
    w.platform.typeText("1-1\r", kNoon + 40);  // options, a negative selection
    EXPECT_EQ(w.run(), std::nullopt);

    EXPECT_TRUE(w.screenHas("ERROR CODE= "));
    EXPECT_EQ(shownAfter(w, "ERROR DEVICE= "), "COM1");
}

TEST(RestartState, ARestartForgetsTheDeviceThatFailed) {
    test::World w(kNoon);
    w.platform.writeFile("ORVEK.CFG", configLine("0,1", "0", "2", "1"));
    w.platform.failPortRead(1, code::deviceIoError, kNoon + 10);
    w.platform.typeKey(" ");
    w.platform.typeText("0\r");
    for (double t = 5; t <= 30; t += 5) w.platform.feedSerial(1, kFix, kNoon + t);
    w.platform.typeKey(key::f1, kNoon + 12);
    // The general error screen, Enter, leave the options: the restart.
    // NAV again after the title; F1, options and a second negative selection.
    w.platform.typeText("1-1\r\r\r", kNoon + 40);
    w.platform.typeKey(" ", kNoon + 41);
    w.platform.typeText("0\r", kNoon + 42);
    for (double t = 45; t <= 60; t += 5) w.platform.feedSerial(1, kFix, kNoon + t);
    w.platform.typeKey(key::f1, kNoon + 46);
    w.platform.typeText("1-1\r", kNoon + 70);
    EXPECT_EQ(w.run(), std::nullopt);

    EXPECT_TRUE(w.screenHas("ERROR CODE= "));
    EXPECT_EQ(shownAfter(w, "ERROR DEVICE= "), "");
}

TEST(RestartState, ARestartEmptiesTheCurrentSettingsTexts) {
    // Settings that name no text: both source flags 0, redrive 3, start-up
    // 1.4 (the main menu), format 1.5.
    const std::string unnamed = configLine("0,0", "3", "1.4", "1.5");
    test::World w(kNoon);
    w.platform.writeFile("ORVEK.CFG", unnamed);
    w.platform.typeKey(" ");  // title screen, then the main menu
    // Options: GPS, redrive off, the simulator at start-up, signed positions;
    // the settings screen names them.
    w.platform.typeText(
        "11\r2"
        "6\r0"
        "9\r4\r"
        "10\r2\r"
        "15\r");
    ASSERT_EQ(w.run(), std::nullopt);
    EXPECT_EQ(shownAfter(w, "INPUT SOURCE IS: "), "GPS");
    EXPECT_EQ(shownAfter(w, "REDRIVE OPTION IS: "), "OFF");
    EXPECT_EQ(shownAfter(w, "START-UP FUNCTIONS IS: "), "SIM");
    EXPECT_EQ(shownAfter(w, "LAT/LON FORMAT IS: "), "+ -");

    // The same, then the unnamed settings retrieved (the screen keeps the
    // texts it showed), a negative selection, Enter and leaving the options
    // restart the program; the first settings screen after it shows none.
    test::World r(kNoon);
    r.platform.writeFile("ORVEK.CFG", unnamed);
    r.platform.typeKey(" ");
    r.platform.typeText(
        "11\r2"
        "6\r0"
        "9\r4\r"
        "10\r2\r"
        "15\r "
        "14\r"
        "15\r ");
    r.platform.typeText("-1\r\r\r");
    r.platform.typeKey(" ");  // title screen after the restart
    r.platform.typeText("115\r");
    ASSERT_EQ(r.run(), std::nullopt);
    EXPECT_EQ(shownAfter(r, "INPUT SOURCE IS: "), "");
    EXPECT_EQ(shownAfter(r, "REDRIVE OPTION IS: "), "");
    EXPECT_EQ(shownAfter(r, "START-UP FUNCTIONS IS: "), "");
    EXPECT_EQ(shownAfter(r, "LAT/LON FORMAT IS: "), "");
}

}  // namespace
}  // namespace orvek
