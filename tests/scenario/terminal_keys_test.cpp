// Keys as terminals without function keys type them, and the cursor shown
// only where something is typed.
#include <gtest/gtest.h>

#include "platform/Terminal.h"
#include "support/World.h"

namespace orvek {
namespace {

constexpr double kStart = 12 * 3600.0;

// The title screen and the missing-configuration message passed: the main
// menu waits for a key.
void toMainMenu(sim::SimPlatform& p) {
    p.typeKey(key::enter);
    p.typeKey(key::enter);
}

TEST(TerminalKeys, EscapeAndADigitAreTheFunctionKeyOfThatNumber) {
    // Escape 0 at the main menu ends the program as F10 does.
    {
        test::World w(kStart);
        toMainMenu(w.platform);
        w.platform.typeKey(key::escape, kStart + 10);
        w.platform.typeKey("0", kStart + 10.6);
        EXPECT_EQ(w.run(), 0);
    }
    // Escape 1 in live NAV mode leaves it for the main menu, as F1 does.
    {
        test::World w(kStart);
        toMainMenu(w.platform);
        w.platform.typeText("2");
        w.platform.typeKey(key::enter);  // no logging
        for (int i = 0; i < 40; ++i)
            w.platform.feedSerial(1, "$GPXTE,A,A,0.05,L,N\r\n", kStart + 5 + i);
        w.platform.typeKey(key::escape, kStart + 20);
        w.platform.typeKey("1", kStart + 20.3);
        EXPECT_FALSE(w.run());
        EXPECT_TRUE(w.screenHas("5-EXIT ORVEK")) << "NAV mode left for the main menu";
    }
}

TEST(TerminalKeys, AnEscapeWithoutADigitWithinASecondStaysAnEscape) {
    test::World menu(kStart);
    toMainMenu(menu.platform);
    ASSERT_FALSE(menu.run());
    const int bellsBefore = menu.countTones(0);

    test::World w(kStart);
    toMainMenu(w.platform);
    w.platform.typeKey(key::escape, kStart + 10);
    w.platform.typeKey("2", kStart + 11.5);
    EXPECT_FALSE(w.run());
    EXPECT_EQ(w.countTones(0), bellsBefore + 1) << "the Escape is a wrong key at the menu";
    EXPECT_TRUE(w.screenHas("ENTER TIME IN MINUTES BETWEEN DISK UPDATES"))
        << "and the 2 chose NAV mode";
}

TEST(TerminalCursor, ShownWhileANumberIsTypedHiddenAtTheMenuAndInNav) {
    test::World menu(kStart);
    toMainMenu(menu.platform);
    EXPECT_FALSE(menu.run());
    EXPECT_TRUE(menu.screenHas("5-EXIT ORVEK"));
    EXPECT_FALSE(menu.platform.presented().cursorVisible) << "no cursor at the main menu";

    test::World typing(kStart);
    toMainMenu(typing.platform);
    typing.platform.typeText("2");
    EXPECT_FALSE(typing.run());
    ASSERT_TRUE(typing.screenHas("ENTER TIME IN MINUTES BETWEEN DISK UPDATES"));
    EXPECT_TRUE(typing.platform.presented().cursorVisible) << "the cursor where the number goes";

    // NAV mode from the start, waiting for data for ever.
    test::World nav(kStart);
    nav.platform.writeFile("ORVEK.CFG",
                           "0,1,1,\"COM1:4800,n,8,1,cs,ds,,cd,rs,RB9600\",0,.5,0,\"OFF\",0,"
                           "\"WAYPOINT.CFG\",2,1,1,\"\",2,3,7\r\n");
    nav.platform.typeKey(key::enter);  // title screen
    nav.platform.typeKey(key::enter);  // no logging
    for (int i = 0; i < 5; ++i)
        nav.platform.feedSerial(1, "$GPXTE,A,A,0.05,L,N\r\n", kStart + 5 + i);
    EXPECT_FALSE(nav.run());
    ASSERT_TRUE(nav.screenHas("DISTANCE OFF= 0.05  NM LEFT OF WP"));
    EXPECT_FALSE(nav.platform.presented().cursorVisible) << "no cursor on the NAV display";
}

}  // namespace
}  // namespace orvek
