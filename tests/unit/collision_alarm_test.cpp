// The collision alarm: its limits from the command line, which encounters
// are dangerous, the tones at most once every 10 s per target, and own ship
// taken from the navigation data record's text.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "nav/CollisionAlarm.h"
#include "nav/OwnShipFix.h"
#include "shell/CommandLine.h"
#include "support/World.h"

namespace orvek {
namespace {

// The accepted ranges are above 0 up to 20 nautical miles and above 0 up to 60 minutes: "20,60"
// passes, while 20.01, 60.5 and a plain 0 are refused. The first row fixes the defaults used when
// the option is absent, 0.5 and 12.
TEST(CpaAlarmOption, LimitsOffAndUsageErrors) {
    struct Case {
        // When this is true the three fields after it are not compared.
        std::vector<const char*> arguments;
        bool usageError;
        bool on;
        double nm, minutes;
    };
    const Case cases[] = {
        {{}, false, true, 0.5, 12},
        {{"--cpa-alarm=1,6"}, false, true, 1, 6},
        {{"--cpa-alarm", "0.25,30.5"}, false, true, 0.25, 30.5},
        {{"--cpa-alarm=20,60"}, false, true, 20, 60},
        {{"--cpa-alarm=off"}, false, false, 0, 0},
        {{"--cpa=2,10"}, false, true, 2, 10},  // shortened while unambiguous
        {{"--cpa-alarm=0,12"}, true, false, 0, 0},
        {{"--cpa-alarm=20.01,12"}, true, false, 0, 0},
        {{"--cpa-alarm=0.5,0"}, true, false, 0, 0},
        {{"--cpa-alarm=0.5,60.5"}, true, false, 0, 0},
        {{"--cpa-alarm=-1,12"}, true, false, 0, 0},
        {{"--cpa-alarm=0.5"}, true, false, 0, 0},
        {{"--cpa-alarm=0.5,12,3"}, true, false, 0, 0},
        {{"--cpa-alarm=0,5,12"}, true, false, 0, 0},  // a decimal comma is no point
        {{"--cpa-alarm=OFF"}, true, false, 0, 0},
        {{"--cpa-alarm="}, true, false, 0, 0},
        {{"--cpa-alarm"}, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        const CommandLine line = parseCommandLine(c.arguments);
        // An empty vector has no element 0 to read, hence the guard for the row without arguments.
        const std::string shown = c.arguments.empty() ? "" : c.arguments[0];
        if (c.usageError) {
            EXPECT_EQ(line.request, CommandLine::Request::usageError) << shown;
            EXPECT_NE(line.error.find("'--cpa-alarm'"), std::string::npos) << line.error;
            // Temporary files catch what the answer prints, so it stays out of the test's own
            // output.
            std::FILE* out = std::tmpfile();
            std::FILE* err = std::tmpfile();
            EXPECT_EQ(answerCommandLine(line, out, err), 2);
            std::fclose(out);
            std::fclose(err);
            continue;
        }
        ASSERT_EQ(line.request, CommandLine::Request::run) << shown << ": " << line.error;
        EXPECT_EQ(line.cpaAlarm.on, c.on) << shown;
        // With the alarm off, the row's zeros are no expected limits.
        if (!c.on) continue;
        EXPECT_DOUBLE_EQ(line.cpaAlarm.cpaNm, c.nm) << shown;
        EXPECT_DOUBLE_EQ(line.cpaAlarm.tcpaMinutes, c.minutes) << shown;
    }
}

// Without a call to setLimits the alarm works with 0.5 and 12, and the rows sit on both sides of
// those. The CPA must be strictly below its limit, but a TCPA equal to its limit still counts. A
// closing target is needed as well: the row with 0.1 and -3 meets both numbers and is still
// harmless.
TEST(CollisionAlarm, DangerousWithinBothLimits) {
    test::World w;
    CollisionAlarm alarm(w.parts().tones);
    struct Case {
        ais::Encounter e;
        bool dangerous;
    };
    const Case cases[] = {
        {{true, 3, 90, true, 0.4, 11}, true},
        {{true, 3, 90, true, 0.5, 11}, false},    // CPA at the limit is not below it
        {{true, 3, 90, true, 0.1, 12}, true},     // TCPA at the limit
        {{true, 3, 90, true, 0.1, 12.1}, false},  // too far ahead
        {{true, 3, 90, false, 0.1, -3}, false},   // passed already
        {{true, 0.2, 90, false, 0.2, 0}, false},  // same velocity, near: never closer
        {{false, 0, 0, false, 0, 0}, false},      // no range
    };
    for (const Case& c : cases) EXPECT_EQ(alarm.dangerous(c.e), c.dangerous) << c.e.cpaNm;
    // The first encounter was dangerous a moment ago, so only the switch can change the answer
    // here.
    alarm.setLimits({.on = false});
    EXPECT_FALSE(alarm.dangerous(cases[0].e));
}

// The last two digits before the point are minutes and those ahead of them degrees, two for a
// latitude and three for a longitude. "07628.10" with "W" is therefore -(76 + 28.10 / 60), about
// -76.4683, south and west being negative. Minutes of 60 and degrees beyond 90 or 180 give no
// value.
TEST(OwnShipFix, DegreesAndMinutesWithHemispheres) {
    struct Case {
        const char* text;
        const char* hemisphere;
        bool longitude;
        std::optional<double> degrees;
    };
    const Case cases[] = {
        {"3858.33", "N", false, 38 + 58.33 / 60},
        {"3858.33", "S", false, -(38 + 58.33 / 60)},
        {"07628.10", "W", true, -(76 + 28.10 / 60)},
        {"00525.7025", "E", true, 5 + 25.7025 / 60},
        {"5310.8115", "N", false, 53 + 10.8115 / 60},
        {"5310", "N", false, 53 + 10 / 60.0},
        {"3858.33 ", "N", false, 38 + 58.33 / 60},  // padded to its width
        {"3858.33", "E", false, std::nullopt},
        {"3858.33", "", false, std::nullopt},
        {"07628.10", "W", false, std::nullopt},  // a longitude is no latitude
        {"3860.00", "N", false, std::nullopt},
        {"9100.00", "N", false, std::nullopt},
        {"18100.00", "E", true, std::nullopt},
        {"38.9722", "N", false, std::nullopt},  // decimal degrees
        {"-358.33", "N", false, std::nullopt},
        {"", "N", false, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<double> got = degreesOfMinutes(c.text, c.hemisphere, c.longitude);
        // This has to stop the test on a mismatch, because the comparison below dereferences both
        // optionals.
        ASSERT_EQ(got.has_value(), c.degrees.has_value()) << c.text << c.hemisphere;
        if (got) {
            EXPECT_NEAR(*got, *c.degrees, 1e-12) << c.text;
        }
    }

    // The fields hold text as the record carries it, padding included: both validity words are
    // nine characters wide.
    NavData nav;
    nav.dataValidity = "VALID    ";
    nav.latitude = "3858.33";
    nav.latitudeHemisphere = "N";
    nav.longitude = "07628.10";
    nav.longitudeHemisphere = "W";
    nav.courseTrue = "130.0";
    nav.speedOverGround = "006.5";
    const std::optional<ais::OwnShip> own = ownShipOfNav(nav);
    ASSERT_TRUE(own);
    EXPECT_DOUBLE_EQ(own->cog, 130);
    EXPECT_DOUBLE_EQ(own->sog, 6.5);
    // The position, course and speed stay good, so validity alone decides. "NOT VALID" also
    // contains "VALID", so a mere search for that word would accept it.
    nav.dataValidity = "NOT VALID";
    EXPECT_FALSE(ownShipOfNav(nav)) << "only while valid";
}

}  // namespace
}  // namespace orvek
