// The NAV screen: frame, labels and values of both variants, cell by cell.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/Cp437.h"
#include "nav/NavDisplay.h"
#include "support/World.h"

namespace orvek {
namespace {

// Draws the NAV screen into a simulated display and compares characters and attributes at fixed
// rows and columns. DisplayWorld sets up the configuration and a cleared screen, fillRecord
// supplies plausible data, and the display reads both when drawNavFrame and showNavValues run. The
// frame goes first where labels matter, as the values are written beside them; tests concerned
// with values alone leave it out. Two closing tests compare whole screens with fixture files. The
// three colours differ so that a cell painted for the wrong section is noticed.
constexpr int kLocation = 2, kWaypoint = 3, kAutopilot = 14;
constexpr int kBlink = 0x80;

// The members declared further down are initialised before the constructor body runs, so display
// exists before the configuration is filled in. That works because the configuration is consulted
// when drawing, which also lets tests change it after construction.
struct DisplayWorld : test::World {
    explicit DisplayWorld(bool loran, double replayOn = 0, double replayType = 0) {
        Configuration& c = config();
        c.loranSource = loran ? 1 : 0;
        c.gpsSource = loran ? 0 : 1;
        c.replayOn = replayOn;
        c.vesselName = "SEA WITCH";
        c.locationColor = kLocation;
        c.waypointColor = kWaypoint;
        c.autopilotColor = kAutopilot;
        records().input.replayType = replayType;
        parts().screen.cls();
    }
    NavComputations computations{nav(), records().navState};
    // Must stay below computations, which it is built with: members are initialised in the order
    // of their declaration.
    NavDisplay display{records(), parts().screen, platform.clock(), computations};

    // Rows and columns count from 1 as on the screen, while string positions count from 0, hence c
    // - 1.
    std::string text(int r, int c, std::size_t n) const { return row(r).substr(c - 1, n); }
    // Every cell of the run has the attribute.
    bool attrs(int r, int c, std::size_t n, int attribute) const {
        for (std::size_t i = 0; i < n; ++i)
            if (attr(r, c + static_cast<int>(i)) != attribute) return false;
        return true;
    }
};

// A record as a passage along the route would leave it.
void fillRecord(NavData& n, NavState& st) {
    // Padded to nine characters, the length of NOT VALID, so either text covers the other.
    n.dataValidity = "VALID    ";
    n.latitude = "3858.33";
    n.latitudeHemisphere = "N";
    n.longitude = "07628.10";
    n.longitudeHemisphere = "W";
    n.courseTrue = "130.0";
    n.courseTrueLetter = "T";
    n.courseMagnetic = "141.0";
    n.courseMagneticLetter = "M";
    n.speedOverGround = "006.7 KTS";
    n.waypointId = "TP02";
    n.bearingTrue = "164.5";
    n.bearingTrueLetter = "T";
    n.bearingMagnetic = "175.5";
    n.bearingMagneticLetter = "M";
    n.waypointDistance = "04.70";
    n.waypointDistanceUnits = "NM";
    n.waypointLatitude = "3854.00";
    n.waypointLatitudeHemisphere = "N";
    n.waypointLongitude = "07625.20";
    n.waypointLongitudeHemisphere = "W";
    n.velocityMadeGood = "006.5 ";
    n.arrivalFlag = "V";
    n.passedFlag = "V";
    n.crossTrackError = "1.2  ";
    n.crossTrackUnits = "NM";
    n.steerDirection = "RIGHT";
    n.groupRepetitionInterval = "9960";
    n.timeDifference1 = "27034.5";
    n.timeDifference2 = "42138.7";
    n.timeDifference3 = "61234.5";
    n.timeDifference4 = "14498.2";
    n.timeDifference5 = "33811.0";
    n.tdStatus1 = n.tdStatus2 = n.tdStatus3 = n.tdStatus4 = n.tdStatus5 = "A";
    n.signalToNoise1 = "035";
    n.signalToNoise2 = "028";
    n.signalToNoise3 = "021";
    n.signalToNoise4 = "015";
    n.signalToNoise5 = "012";
    n.statusMessage = "$LCGLL, NOT LAST FIELD ERROR";
    st.previousWaypointId = "AN01";
    st.waypointText = "THOMAS POINT SHOAL LIGHT, 0.3 NM EAST";
    // The leading blank belongs to the comment; it is what separates it from LOG MESSAGE= on the
    // screen.
    st.logComment = " PASSED GREEN CAN 3, WIND SW 12 KTS";
    st.replayTime = "14:11:31";
    // showNavValues prints the stored time without recomputing it, so it is set by hand. It agrees
    // with the record: 4.70 / 6.7 rounds to 0.701 hours, and 0.701 * 60 is 42.06. The steering bar
    // is different: it is rebuilt from the cross-track fields at each showNavValues.
    st.timeToGoHours = 0;
    st.timeToGoMinutes = 42;
}

struct Label {
    int row, col;
    const char* text;
    int attr;
};

// Trailing blanks in a label are part of the check, in text and in colour. The vessel name has its
// colour shifted into bits 4 to 6, which makes it the background with a foreground of 0.
const std::vector<Label> kCommonLabels{
    {3, 5, "DATA VALIDITY=", kLocation},
    {3, 46, "SEA WITCH", kLocation << 4},
    {4, 46, "CURRENT TIME=", kLocation},
    {5, 6, "COURSE TRUE= ", kLocation},
    {6, 6, "COURSE MAG = ", kLocation},
    {12, 6, "NEXT WP #= ", kWaypoint},
    {13, 6, "PREVIOUS WP#= ", kWaypoint},
    {14, 6, "BEARING TRUE= ", kWaypoint},
    {15, 6, "BEARING MAG = ", kWaypoint},
    {17, 6, "TIME TO GO= HRS:", kWaypoint},
    {17, 46, "VELOCITY MADE GOOD= ", kWaypoint},
    {14, 46, "DISTANCE= ", kWaypoint},
    {15, 46, "LAT=", kWaypoint},
    {15, 62, "LON=", kWaypoint},
    {21, 6, "DISTANCE OFF= ", kAutopilot},
    {21, 58, "STEER ", kAutopilot},
};
const std::vector<Label> kLoranLabels{
    {5, 46, "GRI= ", kLocation},
    {7, 6, "LAT=", kLocation},
    {7, 22, "LON=", kLocation},
    {8, 6, "SPEED OVER GROUND= ", kLocation},
};
const std::vector<Label> kGpsLabels{
    {5, 46, "LAT=", kLocation},
    {5, 62, "LON=", kLocation},
    {6, 46, "SPEED OVER GROUND= ", kLocation},
};

// For a label that must be absent, only the text is compared, because the other variant may have
// written something else in the same cells: column 46 of row 5 holds GRI= in one and LAT= in the
// other.
void expectLabels(const DisplayWorld& w, const std::vector<Label>& labels, bool shown) {
    for (const Label& l : labels) {
        const std::size_t n = std::string(l.text).size();
        if (shown) {
            EXPECT_EQ(w.text(l.row, l.col, n), l.text) << l.row << "," << l.col;
            EXPECT_TRUE(w.attrs(l.row, l.col, n, l.attr)) << l.text;
        } else {
            EXPECT_NE(w.text(l.row, l.col, n), l.text) << l.row << "," << l.col;
        }
    }
}

TEST(DrawNavFrame, LabelsOfEachVariantInTheirColours) {
    for (bool loran : {false, true}) {
        DisplayWorld w(loran);
        w.display.drawNavFrame();
        expectLabels(w, kCommonLabels, true);
        expectLabels(w, kLoranLabels, loran);
        expectLabels(w, kGpsLabels, !loran);
    }
}

TEST(DrawNavFrame, NeitherVariantWithBothOrNoSource) {
    for (double both : {0, 1}) {
        DisplayWorld w(false);
        w.config().loranSource = w.config().gpsSource = both;
        w.records().texts.windowTitle = "KEPT";
        w.display.drawNavFrame();
        expectLabels(w, kCommonLabels, true);
        EXPECT_EQ(w.text(5, 46, 4), "    ");
        EXPECT_EQ(w.text(7, 6, 4), "    ");
        // The title is checked only without a source. With both set it does change, as the title
        // cases below show, even though neither variant's labels are drawn.
        if (both == 0) {
            EXPECT_EQ(w.records().texts.windowTitle, "KEPT");
        }
    }
}

TEST(DrawNavFrame, WindowTitleByReplayAndSource) {
    struct Case {
        double loran, gps, replay;
        const char* title;
    };
    for (const Case& c : {
             // Replay selects the prefix and the source selects the rest. With both sources set,
             // the GPS title replaces the LORAN one.
             Case{1, 0, 1, "REPLAY MODE: LORAN CURRENT LOCATION INFORMATION"},
             Case{0, 1, 1, "REPLAY MODE: GPS CURRENT LOCATION INFORMATION"},
             Case{1, 0, 0, "ORVEK: LORAN CURRENT LOCATION INFORMATION"},
             Case{0, 1, 0, "ORVEK: GPS CURRENT LOCATION INFORMATION"},
             Case{1, 1, 0, "ORVEK: GPS CURRENT LOCATION INFORMATION"},  // the later test wins
         }) {
        DisplayWorld w(false);
        w.config().loranSource = c.loran;
        w.config().gpsSource = c.gps;
        w.config().replayOn = c.replay;
        w.display.drawNavFrame();
        EXPECT_EQ(w.records().texts.windowTitle, c.title);
        EXPECT_NE(w.row(1).find(std::string("[") + c.title + "]"), std::string::npos) << c.title;
    }
}

TEST(DrawNavFrame, VesselNameCutTo25) {
    DisplayWorld w(false);
    w.config().vesselName = "THE REMARKABLY LONG NAMED SCHOONER";
    w.display.drawNavFrame();
    EXPECT_EQ(w.text(3, 46, 26), "THE REMARKABLY LONG NAMED ");
    // The cut falls after NAMED, and the name's next character is itself a blank, so the text up
    // to column 71 looks the same with or without the cut. The background colour ending at column
    // 70 is what proves it.
    EXPECT_EQ(w.attr(3, 70), kLocation << 4);
    EXPECT_NE(w.attr(3, 71), kLocation << 4);
}

TEST(ShowNavValues, ValuesBesideTheirLabels) {
    DisplayWorld w(false);
    fillRecord(w.nav(), w.records().navState);
    w.display.drawNavFrame();
    w.display.showNavValues();
    struct Value {
        int row, col;
        const char* text;
        int attr;
    };
    for (const Value& v : {
             // Blanks at the end of an expected text are deliberate: they show that the field is
             // padded, and in its own colour, so a shorter value can cover a longer one.
             Value{3, 20, "VALID    ", kLocation},
             Value{4, 60, "12:00:00", kLocation},
             Value{5, 19, "130.0 T", kLocation},
             Value{6, 19, "141.0 M", kLocation},
             Value{6, 65, "006.7 KTS", kLocation},
             Value{5, 51, "3858.33 N,", kLocation},
             Value{5, 67, "07628.10 W", kLocation},
             Value{12, 18, "TP02", kWaypoint},
             Value{13, 21, "AN01", kWaypoint},
             Value{12, 24, "THOMAS POINT SHOAL LIGHT, 0.3 NM EAST              ", kWaypoint},
             Value{14, 20, "164.5 T", kWaypoint},
             Value{15, 20, "175.5 M", kWaypoint},
             Value{17, 22, " 0  MIN= 42     ", kWaypoint},
             Value{17, 66, "006.5 ", kWaypoint},
             Value{14, 56, "04.70 NM", kWaypoint},
             Value{15, 51, "3854.00 N,", kWaypoint},
             Value{15, 67, "07625.20 W", kWaypoint},
             Value{21, 20, "1.2   NM RIGHT OF WP    ", kAutopilot},
             Value{22, 55, "<==                 ", kAutopilot},
             Value{22, 5, "$LCGLL, NOT LAST FIELD ERROR            ", 7},
         }) {
        const std::size_t n = std::string(v.text).size();
        EXPECT_EQ(w.text(v.row, v.col, n), v.text) << v.row << "," << v.col;
        EXPECT_TRUE(w.attrs(v.row, v.col, n, v.attr)) << v.text;
    }
    // The drawing has to hand back the ordinary foreground, or later prints would inherit the last
    // section's colour.
    EXPECT_EQ(w.parts().screen.foreground(), 7);
    EXPECT_EQ(w.text(18, 6, 12), std::string(12, ' ')) << "no log message in live mode";
}

TEST(ShowNavValues, TimeToGoDigitsInColumns23And31) {
    DisplayWorld w(true);
    w.records().navState.timeToGoHours = 2;
    w.records().navState.timeToGoMinutes = 5;
    w.display.showNavValues();
    // Column 22 holds the blank printed in front of a positive number. The hour digit follows in
    // 23, then two blanks and MIN=, another leading blank in 30 and the minute digit in 31.
    EXPECT_EQ(w.text(17, 23, 1), "2");
    EXPECT_EQ(w.text(17, 31, 1), "5");
}

TEST(ShowNavValues, ATimeToGoWithAnExponentIsWrittenWhole) {
    DisplayWorld w(false);
    w.records().navState.timeToGoHours = 123456789012345678.0;
    w.records().navState.timeToGoMinutes = 5;
    w.display.showNavValues();
    // Sixteen significant digits are kept, so ...45678 is rounded to ...457. The long number
    // pushes MIN= to the right instead of being cut or overwritten.
    EXPECT_EQ(w.text(17, 22, 35), " 1.234567890123457E+17  MIN= 5     ");
}

TEST(ShowNavValues, BlinksForNotValidAndForArrival) {
    struct Case {
        const char *validity, *arrival, *passed;
        bool validityBlinks, waypointBlinks;
    };
    for (const Case& c : {
             // An A in either the arrival or the passed flag makes the waypoint blink. V, an empty
             // field and any other character tried here leave it steady.
             Case{"VALID    ", "V", "V", false, false},
             Case{"NOT VALID", "V", "V", true, false},
             Case{"VALID    ", "A", "V", false, true},
             Case{"VALID    ", "V", "A", false, true},
             Case{"VALID    ", "", "*", false, false},
         }) {
        DisplayWorld w(false);
        fillRecord(w.nav(), w.records().navState);
        w.nav().dataValidity = c.validity;
        w.nav().arrivalFlag = c.arrival;
        w.nav().passedFlag = c.passed;
        w.display.showNavValues();
        EXPECT_TRUE(w.attrs(3, 20, 9, kLocation | (c.validityBlinks ? kBlink : 0))) << c.validity;
        // The field runs on past its nine letters, and the blanks in columns 29 and 30 carry the
        // same attribute, blinking included.
        EXPECT_TRUE(w.attrs(3, 29, 2, kLocation | (c.validityBlinks ? kBlink : 0)));
        EXPECT_TRUE(w.attrs(4, 60, 8, kLocation)) << "blinking ends after the validity";
        EXPECT_TRUE(w.attrs(12, 18, 4, kWaypoint | (c.waypointBlinks ? kBlink : 0)))
            << c.arrival << c.passed;
        EXPECT_TRUE(w.attrs(13, 21, 4, kWaypoint));
    }
}

TEST(ShowNavValues, LoranValuesInTheirPlaces) {
    DisplayWorld w(true);
    fillRecord(w.nav(), w.records().navState);
    w.display.drawNavFrame();
    w.display.showNavValues();
    EXPECT_EQ(w.text(5, 51, 4), "9960");
    EXPECT_EQ(w.text(8, 25, 9), "006.7 KTS");
    // The five time differences are split over two rows, three here and two on row 7.
    EXPECT_EQ(w.text(6, 46, 31), "TD= 27034.5, 42138.7, 61234.5  ");
    EXPECT_EQ(w.text(7, 50, 16), "14498.2, 33811.0");
    EXPECT_EQ(w.text(8, 46, 24), "TD STATUS= A, A, A, A, A");
    EXPECT_EQ(w.text(9, 46, 28), "SNR= 035, 028, 021, 015, 012");
    EXPECT_EQ(w.text(7, 11, 10), "3858.33 N,");
    EXPECT_EQ(w.text(7, 27, 10), "07628.10 W");
    EXPECT_NE(w.row(6).find("TD= 27034.5"), std::string::npos);
    // The GPS variant has its speed in column 65 of this row, where the third time difference is
    // shown here; the LORAN speed belongs on row 8.
    EXPECT_EQ(w.row(6).find("006.7 KTS"), std::string::npos) << "no GPS speed field";
}

TEST(ShowNavValues, ReplayKindsDecideTimeLogMessageAndStatus) {
    struct Case {
        double replayOn, replayType;
        const char *time, *logMessage, *status;
    };
    const std::string message = "$LCGLL, NOT LAST FIELD ERROR";
    for (const Case& c : {
             // Only a replay type of exactly 1 brings the logged time and the log message, and it
             // drops the status. Type 0 keeps the status but leaves the time blank in replay, and
             // 1.5 shows none of the three.
             Case{0, 0, "12:00:00", nullptr, "$LCGLL"},  // live
             Case{1, 0, "        ", nullptr, "$LCGLL"},  // capture replay
             Case{1, 1, "14:11:31", "LOG MESSAGE= PASSED GREEN CAN 3, WIND SW 12 KTS", nullptr},
             Case{1, 1.5, "        ", nullptr, nullptr},
         }) {
        DisplayWorld w(false, c.replayOn, c.replayType);
        fillRecord(w.nav(), w.records().navState);
        w.display.showNavValues();
        EXPECT_EQ(w.text(4, 60, 8), c.time) << c.replayOn << "/" << c.replayType;
        if (c.logMessage) {
            // Twelve characters of label, 35 of comment and 20 blanks make 67, so the coloured
            // field covers columns 6 to 72.
            const std::string shown = std::string(c.logMessage) + std::string(20, ' ');
            EXPECT_EQ(w.text(18, 6, 67), shown);
            EXPECT_TRUE(w.attrs(18, 6, 67, kWaypoint));
            EXPECT_EQ(w.text(18, 73, 1), " ");
        } else {
            EXPECT_EQ(w.text(18, 6, 12), std::string(12, ' '));
        }
        EXPECT_EQ(w.text(22, 5, 6), c.status ? c.status : "      ");
    }
}

TEST(ShowNavValues, PaddedFieldsClearTheirEarlierValueOthersDoNot) {
    DisplayWorld w(false);
    fillRecord(w.nav(), w.records().navState);
    w.display.showNavValues();
    // The first drawing left long values on the screen. These shorter ones are drawn over them
    // without a clear in between, so whatever a field does not pad remains visible.
    w.nav().statusMessage = "";
    w.records().navState.waypointText = "BB03";
    w.nav().crossTrackError = "0";
    w.nav().courseTrue = "9";
    w.nav().courseTrueLetter = "";
    w.display.showNavValues();
    EXPECT_EQ(w.text(22, 5, 40), std::string(40, ' '));
    EXPECT_EQ(w.text(12, 24, 52), "BB03" + std::string(48, ' '));
    EXPECT_EQ(w.text(22, 55, 20), std::string(20, ' '));
    // The new text is 9, a blank and an empty letter, two characters in all. They cover the 13 of
    // 130.0 T and leave 0.0 T standing.
    EXPECT_EQ(w.text(5, 19, 7), "9 0.0 T") << "the end of the longer value stays";
}

TEST(ShowNavValues, SteeringBarFillsItsFieldAndNeverLeavesTheWindow) {
    for (const char* error : {"9.5  ", "10   ", "99999"}) {
        DisplayWorld w(false);
        // The inside of this window ends at column 79 and its frame stands in column 80, so a bar
        // starting at column 55 has 25 cells before it would hit the frame.
        w.parts().screen.makeWind(
            {.top = 20, .left = 2, .bottom = 23, .right = 79, .border = Border::doubled});
        w.nav().crossTrackError = error;
        w.nav().steerDirection = "LEFT";
        w.display.showNavValues();
        const std::string bar = w.text(22, 55, 25);
        if (std::string(error) == "9.5  ") {
            EXPECT_EQ(bar.substr(0, 20), std::string(19, '=') + ">");
            EXPECT_EQ(bar.substr(20), "     ");
        } else {
            // An error of 10 gives 20 = signs and an arrowhead, 21 characters, and 99999 gives 81.
            // Only the first 20 cells are compared here; the checks below cover what lies beyond.
            EXPECT_EQ(bar.substr(0, 20), std::string(20, '=')) << error;
        }
        EXPECT_EQ(w.row(22)[79], char(186)) << "the window's right frame stays";
        EXPECT_EQ(w.row(23).substr(54, 25), std::string(25, ' ')) << "nothing wraps";
    }
}

TEST(ShowNavValues, AnOverlongOrLineFeedValueStaysOnItsRowInsideTheFrame) {
    struct Case {
        const char* name;
        int row, col;
        std::string value;
        // A plain function pointer is enough because the lambdas capture nothing; each one changes
        // a single field.
        void (*set)(NavData&, NavState&, const std::string&);
    };
    const std::string longText(120, 'X');
    for (const Case& c : {
             Case{"units as received", 14, 62, longText,
                  [](NavData&n, NavState&, const std::string&v) { n.waypointDistanceUnits = v; }},
             Case{"logged longitude", 5, 67, longText,
                  [](NavData&n, NavState&, const std::string&v) { n.longitude = v; }},
             Case{"cross-track units as received", 21, 26, longText,
                  [](NavData&n, NavState&, const std::string&v) { n.crossTrackUnits = v; }},
             Case{"replayed time", 4, 60, longText,
                  [](NavData&, NavState&st, const std::string&v) { st.replayTime = v; }},
             Case{"waypoint file without CRs", 12, 24, "ONE\nCD34 TWO\nEF56 THREE",
                  [](NavData&, NavState&st, const std::string&v) { st.waypointText = v; }},
         }) {
        // Draws the same screen twice, with and without the odd value, so that any difference
        // comes from that one field. Log replay is used because the replayed time appears only
        // there.
        auto shown = [&](bool odd) {
            DisplayWorld w(false, 1, 1);
            fillRecord(w.nav(), w.records().navState);
            if (odd) c.set(w.nav(), w.records().navState, c.value);
            w.display.drawNavFrame();
            w.display.showNavValues();
            std::vector<std::string> rows;
            for (int r = 1; r <= kRows; ++r) rows.push_back(w.row(r));
            return rows;
        };
        const std::vector<std::string> usual = shown(false), odd = shown(true);
        for (int r = 1; r <= kRows; ++r) {
            // The row with the odd value is bound to differ; its start and both frame cells are
            // checked separately below.
            if (r == c.row) continue;
            EXPECT_EQ(odd[r - 1], usual[r - 1]) << c.name << ": row " << r;
        }
        const std::string& line = odd[c.row - 1];
        // The waypoint case expects ONE, a line feed and CD in consecutive cells: the line feed
        // occupies a cell like any character and does not move the cursor to the next row.
        EXPECT_EQ(line.substr(c.col - 1, 79 - c.col + 1).substr(0, 6), c.value.substr(0, 6))
            << c.name;
        EXPECT_EQ(line[0], usual[c.row - 1][0]) << c.name << ": left frame";
        EXPECT_EQ(line[79], usual[c.row - 1][79]) << c.name << ": right frame";
    }
}

// --- the whole screen against a fixture ------------------------------------
//
// A fixture file holds the 25 rows of a screen as pairs of lines:
//   T rr|<80 characters, code page 437 shown as UTF-8>|
//   A rr|<80 letters, each naming the cell's attribute in the legend>|
// after a legend of lines "@ <letter> <attribute in hex>" (bits 0-3
// foreground, 4-6 background, 7 blink). Lines starting with "#" are notes.
// ORVEK_WRITE_FIXTURES=1 writes the file from the screen instead.

std::string utf8(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        // Three bytes suffice for the characters of code page 437. The double line U+2550 becomes
        // E2 95 90: 2 from the top four bits, then 15 and 10 in hex from the two groups of six,
        // each with 80 added.
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
    return out;
}

// The result has 80 characters but usually more bytes, so rows are compared as whole strings and
// not indexed by column.
std::string rowGlyphs(const CellGrid& grid, int r) {
    std::string out;
    for (int c = 1; c <= kCols; ++c) out += utf8(cp437ToUnicode(grid.at(r, c).ch));
    return out;
}

std::string describe(const CellGrid& grid, const std::string& note) {
    const std::string letters = "abcdefghijklmnopqrstuvwxyz";
    std::map<int, char> legend;
    // The map sorts by attribute value; this list keeps the order of first appearance, so the
    // legend is written as a, b, c and so on.
    std::vector<int> order;
    for (const Cell& cell : grid.cells)
        if (!legend.count(cell.attr)) {
            // The right side of an assignment is evaluated first, so size() does not yet count the
            // new entry and the first attribute gets a. A screen with more than 26 attributes
            // makes at() throw.
            legend[cell.attr] = letters.at(legend.size());
            order.push_back(cell.attr);
        }
    std::ostringstream out;
    out << note;
    for (int a : order) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02X", a);
        out << "@ " << legend[a] << " " << hex << "\n";
    }
    for (int r = 1; r <= kRows; ++r) {
        char num[4];
        std::snprintf(num, sizeof num, "%02d", r);
        out << "T " << num << "|" << rowGlyphs(grid, r) << "|\n";
        out << "A " << num << "|";
        for (int c = 1; c <= kCols; ++c) out << legend[grid.at(r, c).attr];
        out << "|\n";
    }
    return out.str();
}

struct Fixture {
    std::map<char, int> legend;
    std::vector<std::string> glyphs, attrs;  // per row
};

// A file that cannot be opened yields an empty Fixture rather than an error; the caller's row
// counts then fail and print the path.
Fixture readFixture(const std::string& path) {
    std::ifstream in(path);
    Fixture f;
    std::string line;
    while (std::getline(in, line)) {
        // In a line such as "@ b 82" the letter is at position 2 and the hex value starts at 4,
        // giving 0x82: colour 2 with the blink bit.
        if (line.rfind("@ ", 0) == 0) f.legend[line[2]] = std::stoi(line.substr(4), nullptr, 16);
        // Five characters, as in "T 01|", come before the cells and one bar after them, so the
        // cell text is six shorter than the line.
        if (line.rfind("T ", 0) == 0) f.glyphs.push_back(line.substr(5, line.size() - 6));
        if (line.rfind("A ", 0) == 0) f.attrs.push_back(line.substr(5, line.size() - 6));
    }
    return f;
}

void compareWithFixture(const CellGrid& grid, const std::string& name, const std::string& note) {
    const std::string path = std::string(ORVEK_TEST_DATA) + "/" + name;
    if (const char* write = std::getenv("ORVEK_WRITE_FIXTURES"); write && *write == '1') {
        std::ofstream(path) << describe(grid, note);
        // Skipping returns from this helper, so a file just written is not compared with the
        // screen it came from.
        GTEST_SKIP() << "wrote " << path;
    }
    const Fixture f = readFixture(path);
    // These counts must hold before the loop indexes the rows. A failed ASSERT leaves only this
    // function, which therefore has to return void.
    ASSERT_EQ(f.glyphs.size(), std::size_t(kRows)) << path;
    ASSERT_EQ(f.attrs.size(), std::size_t(kRows)) << path;
    for (int r = 1; r <= kRows; ++r) {
        EXPECT_EQ(rowGlyphs(grid, r), f.glyphs[r - 1]) << "characters of row " << r;
        const std::string& letters = f.attrs[r - 1];
        ASSERT_EQ(letters.size(), std::size_t(kCols)) << "row " << r;
        for (int c = 1; c <= kCols; ++c) {
            // find, unlike indexing, tells an unknown letter apart from attribute 0, so a letter
            // missing from the legend is reported as such.
            const auto it = f.legend.find(letters[c - 1]);
            ASSERT_NE(it, f.legend.end()) << "row " << r << " column " << c;
            EXPECT_EQ(grid.at(r, c).attr, it->second)
                << "attribute of row " << r << " column " << c;
        }
    }
}

TEST(NavScreenFixture, GpsLiveWithAStatusMessageAndLostFix) {
    DisplayWorld w(false);
    fillRecord(w.nav(), w.records().navState);
    w.nav().dataValidity = "NOT VALID";
    w.display.drawNavFrame();
    w.display.showNavValues();
    w.records().texts.statusLineText = " F1= EXIT,  F8=REFRESH";
    // Drawn last, from the text set just above, so the compared screen includes the status line as
    // well as the frame and values.
    w.parts().prompts.showStatusLine();
    compareWithFixture(w.parts().screen.grid(), "nav_screen_gps.txt",
                       "# NAV screen, GPS variant, live at 12:00:00: data NOT VALID (blinking),\n"
                       "# a status message on row 22, the status line without logging.\n");
}

TEST(NavScreenFixture, LoranLogReplayArrivingAtTheWaypoint) {
    DisplayWorld w(true, 1, 1);
    fillRecord(w.nav(), w.records().navState);
    w.nav().arrivalFlag = "A";
    // Below half a unit, so the bar is the arrowhead alone, pointing right for LEFT; the other
    // fixture has the two-step bar for RIGHT.
    w.nav().crossTrackError = "0.3  ";
    w.nav().steerDirection = "LEFT";
    w.display.drawNavFrame();
    w.display.showNavValues();
    w.records().texts.statusLineText = "PRESS SPACE BAR TO EXIT TO MENU";
    w.parts().prompts.showStatusLine();
    compareWithFixture(w.parts().screen.grid(), "nav_screen_loran.txt",
                       "# NAV screen, LORAN variant, log replay: the logged time on row 4, the\n"
                       "# log message on row 18, the waypoint blinking on arrival, no status.\n");
}

}  // namespace
}  // namespace orvek
