// Time to go and the steering bar, from the receiver's text fields.
#include <gtest/gtest.h>

#include <string>

#include "nav/NavComputations.h"

namespace orvek {
namespace {

// Feeds text fields, padded and malformed as a receiver or a log might deliver them, into
// NavComputations and checks the results it stores in NavState. NavData is the input and NavState
// the output, both handed to a temporary NavComputations that runs one calculation. Some outputs
// are preset to values no case expects, so a calculation that returned without writing would be
// noticed.
struct TimeToGoCase {
    const char* distance;
    const char* speed;
    double hours;
    double minutes;
};

TEST(ComputeTimeToGo, WholeHoursAndMinutesAfterRoundingToThreeDecimals) {
    for (const TimeToGoCase& c : {
             // 15 / 10 is 1.5 hours, giving 1 and 30. Minutes are cut, not rounded: 1.197 leaves
             // 0.197 * 60 = 11.82, shown as 11. Rounding the hours first is what turns 1.9996 into
             // 2 hours 0 minutes instead of 1 hour 59.
             TimeToGoCase{"15   ", "10    KTS", 1, 30},
             TimeToGoCase{"7.3  ", "6.1   KTS", 1, 11},  // 1.19672 -> 1.197
             TimeToGoCase{"20   ", "10    KTS", 2, 0},   // exactly 2 hours
             TimeToGoCase{"19.996", "10    KTS", 2, 0},  // 1.9996 rounds to 2.000
             TimeToGoCase{"9.999", "10    KTS", 1, 0},   // 0.9999 rounds to 1.000
             TimeToGoCase{"9.99 ", "10    KTS", 0, 59},  // 0.999 hours
             TimeToGoCase{"  1 2", "  9.5 KTS", 1, 15},  // blanks skipped: 12 / 9.5
             TimeToGoCase{"01.30", "006.5 KTS", 0, 12},
             TimeToGoCase{"5    ", "0     KTS", 0, 0},  // stopped
             TimeToGoCase{"5    ", "", 0, 0},
             TimeToGoCase{"", "6.5   KTS", 0, 0},  // no distance
             TimeToGoCase{"-5   ", "6.5   KTS", 0, 0},
             TimeToGoCase{"5    ", "-6.5  KTS", 0, 0},
             TimeToGoCase{"N/A  ", "6.5   KTS", 0, 0},  // no number in the field
             TimeToGoCase{"9E999", "1     KTS", 0, 0},  // endless: shown as none
             TimeToGoCase{"1E99999999999999999999", "1     KTS", 0, 0},
             TimeToGoCase{"5    ", "1E99999999999999999999", 0, 0},  // no time at all
             TimeToGoCase{"1E99999999999999999999", "1E99999999999999999999", 0, 0},
             TimeToGoCase{"1E-99999999999999999999", "1     KTS", 0, 0},
             TimeToGoCase{"5    ", "1E-99999999999999999999", 0, 0},
         }) {
        NavData nav;
        NavState st;
        // Cases expecting 0 and 0 must overwrite this 99, so an early return that kept the old
        // time would fail.
        st.timeToGoHours = st.timeToGoMinutes = 99;
        nav.waypointDistance = c.distance;
        nav.speedOverGround = c.speed;
        NavComputations(nav, st).computeTimeToGo();
        EXPECT_EQ(st.timeToGoHours, c.hours) << c.distance << " / " << c.speed;
        EXPECT_EQ(st.timeToGoMinutes, c.minutes) << c.distance << " / " << c.speed;
    }
}

struct BarCase {
    const char* crossTrackError;
    const char* direction;
    std::string bar;
};

TEST(BuildSteeringBar, HalfUnitStepsTowardsTheSideToSteer) {
    for (const BarCase& c : {
             // The bar has one = per whole 0.5 of error plus an arrowhead: 1.2 / 0.5 is 2.4, so
             // two. An error of 0.3 gives the arrowhead alone, and 0 gives an empty bar. LEFT puts
             // > at the right end, RIGHT puts < at the left end. Any direction other than these
             // two words yields no bar.
             BarCase{"1.2  ", "LEFT", "==>"},
             BarCase{"1.2  ", "RIGHT", "<=="},
             BarCase{"0.3  ", "LEFT", ">"},
             BarCase{"0.5  ", "LEFT", "=>"},
             BarCase{"0.49 ", "LEFT", ">"},
             BarCase{"0    ", "RIGHT", ""},
             BarCase{"", "LEFT", ""},
             BarCase{"9.5  ", "LEFT", std::string(19, '=') + ">"},
             BarCase{"10   ", "RIGHT", "<" + std::string(20, '=')},
             BarCase{"1.2  ", "", ""},
             BarCase{"1.2  ", "L", ""},  // a direction letter as received
             BarCase{"1.2  ", "*", ""},
             BarCase{"-1.2 ", "LEFT", ">"},
             BarCase{"1E-99999999999999999999", "LEFT", ""},  // as good as 0
             BarCase{"-1E99999999999999999999", "LEFT", ">"},
         }) {
        NavData nav;
        NavState st;
        st.steeringBar = "stale";
        nav.crossTrackError = c.crossTrackError;
        nav.steerDirection = c.direction;
        NavComputations(nav, st).buildSteeringBar();
        EXPECT_EQ(st.steeringBar, c.bar) << c.crossTrackError << " " << c.direction;
    }
}

TEST(BuildSteeringBar, AnEnormousErrorGivesABarOfOneRowAtMost) {
    for (const char* error : {"1E+30", "9E999", "99999", "1E99999999999999999999"}) {
        NavData nav;
        NavState st;
        nav.crossTrackError = error;
        nav.steerDirection = "RIGHT";
        NavComputations(nav, st).buildSteeringBar();
        // The number of = signs stops at 80. Uncapped, 99999 would ask for 199998 of them, and an
        // exponent too large for a double must end at the same limit.
        EXPECT_EQ(st.steeringBar, "<" + std::string(80, '=')) << error;
    }
}

}  // namespace
}  // namespace orvek
