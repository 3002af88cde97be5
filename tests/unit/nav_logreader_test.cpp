// Log replay: lines of a log file back into the record, whatever they hold.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "nav/LogFile.h"
#include "nav/LogReader.h"

namespace orvek {
namespace {

// The fields the reader may set, by name, so that a case lists only those
// it changes; every other field must keep its marker.
using Fields = std::map<std::string, std::string>;

// Gives a pointer into the caller's records, so one name serves both to set a field and to read
// it. Names are sought among the navigation data first. An unknown name makes at() throw, so a
// misspelt field does not pass silently here.
std::string* field(NavData& n, NavState& st, const std::string& name) {
    // Pointers to members belong to no particular record, so the maps can be built once and used
    // for all.
    static const std::map<std::string, std::string NavData::*> nav{
        {"latitude", &NavData::latitude},
        {"latitudeHemisphere", &NavData::latitudeHemisphere},
        {"longitude", &NavData::longitude},
        {"longitudeHemisphere", &NavData::longitudeHemisphere},
        {"courseMagnetic", &NavData::courseMagnetic},
        {"courseTrue", &NavData::courseTrue},
        {"speedOverGround", &NavData::speedOverGround},
        {"velocityMadeGood", &NavData::velocityMadeGood},
        {"waypointId", &NavData::waypointId},
        {"bearingMagnetic", &NavData::bearingMagnetic},
        {"waypointDistance", &NavData::waypointDistance},
        {"crossTrackError", &NavData::crossTrackError},
        {"crossTrackUnits", &NavData::crossTrackUnits},
        {"steerDirection", &NavData::steerDirection},
        {"waypointLatitude", &NavData::waypointLatitude},
        {"waypointLatitudeHemisphere", &NavData::waypointLatitudeHemisphere},
        {"waypointLongitude", &NavData::waypointLongitude},
        {"waypointLongitudeHemisphere", &NavData::waypointLongitudeHemisphere},
        {"dataValidity", &NavData::dataValidity},
    };
    static const std::map<std::string, std::string NavState::*> state{
        {"replayTime", &NavState::replayTime},
        {"logComment", &NavState::logComment},
        {"waypointText", &NavState::waypointText},
    };
    if (auto it = nav.find(name); it != nav.end()) return &(n.*(it->second));
    return &(st.*(state.at(name)));
}

// Must name every entry of the two maps above, 19 and 3. A case is checked by walking this list,
// so a field missing here would never be compared, even if a case expected it to change.
const std::vector<std::string> kAllFields{"latitude",          "latitudeHemisphere",
                                          "longitude",         "longitudeHemisphere",
                                          "courseMagnetic",    "courseTrue",
                                          "speedOverGround",   "velocityMadeGood",
                                          "waypointId",        "bearingMagnetic",
                                          "waypointDistance",  "crossTrackError",
                                          "crossTrackUnits",   "steerDirection",
                                          "waypointLatitude",  "waypointLatitudeHemisphere",
                                          "waypointLongitude", "waypointLongitudeHemisphere",
                                          "dataValidity",      "replayTime",
                                          "logComment",        "waypointText"};

// One line of a log and the fields it should set, with their new values. An empty map says that
// the line must change nothing.
struct LineCase {
    const char* line;
    Fields changed;
};

void expectParsed(const LineCase& c) {
    NavData nav;
    NavState st;
    // The marker tells a field that was left alone from one set to the empty string; both occur in
    // the cases below.
    for (const std::string& name : kAllFields) *field(nav, st, name) = "old";
    nav.currentSentence = c.line;
    // The reader takes its line from currentSentence and puts the values into the same record and
    // the state, so the line must be stored first.
    LogReader(nav, st).parseLogLine();
    for (const std::string& name : kAllFields) {
        const auto it = c.changed.find(name);
        EXPECT_EQ(*field(nav, st, name), it == c.changed.end() ? "old" : it->second)
            << name << " from '" << c.line << "'";
    }
    // Parsing must leave the line itself as it was.
    EXPECT_EQ(nav.currentSentence, c.line);
}

TEST(ParseLogLine, EachKindOfLineSetsItsFields) {
    // Lines come without their CR and LF. Values keep their blanks, as in "006.5 ", but the blank
    // in front of units and direction is dropped. A comment is kept from right behind the colon,
    // so "COMMENT: PASSED" starts with a blank. The date on the first line goes into none of the
    // checked fields.
    for (const LineCase& c : std::vector<LineCase>{
             {"DATE=06-15-2026,        TIME=14:11:31,      NAV STATUS=NOT VALID,",
              {{"replayTime", "14:11:31"}, {"dataValidity", "NOT VALID"}}},
             {"CURRENT POSITION:,      LAT=3858.33,N,      LON=07628.10,W,",
              {{"latitude", "3858.33"},
               {"latitudeHemisphere", "N"},
               {"longitude", "07628.10"},
               {"longitudeHemisphere", "W"}}},
             {"MAG CRS=141.0,          TRUE CRS=130.0,     SPEED=006.7 KTS,    VMG=006.5 ,",
              {{"courseMagnetic", "141.0"},
               {"courseTrue", "130.0"},
               {"speedOverGround", "006.7 KTS"},
               {"velocityMadeGood", "006.5 "}}},
             {"WP#=TP02,               BRG=175.5,          DIST=04.70,         "
              "DIST OFF=1.2  , NM, LEFT,",
              {{"waypointId", "TP02"},
               {"bearingMagnetic", "175.5"},
               {"waypointDistance", "04.70"},
               {"crossTrackError", "1.2  "},
               {"crossTrackUnits", "NM"},
               {"steerDirection", "LEFT"}}},
             {"WP LOCATION:,           LAT=3854.00,S,      LON=07625.20,E,",
              {{"waypointLatitude", "3854.00"},
               {"waypointLatitudeHemisphere", "S"},
               {"waypointLongitude", "07625.20"},
               {"waypointLongitudeHemisphere", "E"}}},
             {"COMMENT: PASSED CAN 3, WIND SW, 12 KTS",
              {{"logComment", " PASSED CAN 3, WIND SW, 12 KTS"}}},
             {"COMMENT: ", {{"logComment", " "}}},
             {"COMMENT:  STATUS CHANGE ", {{"logComment", "  STATUS CHANGE "}}},
         })
        expectParsed(c);
}

TEST(ParseLogLine, OtherLinesChangeNothing) {
    // A key counts only at the very start of the line and in capitals, so a leading line feed,
    // "date=" and the cut "DAT" are ignored. The waypoint text has no key at all, and a raw
    // receiver sentence is no log line.
    for (const char* line : {"Log For Vessel: SEA WITCH", "", "THOMAS POINT SHOAL LIGHT, 0.3 NM,",
                             "WAYPOINT NOT FOUND, ADDED,", "   ", "DAT", "date=06-15-2026,",
                             "$GPRMC,140000,A,3859.10,N,07629.10,W,006.8,139.2,150626,,*7F",
                             "\nDATE=06-15-2026,        TIME=14:11:31,"})
        expectParsed({line, {}});
}

TEST(ParseLogLine, EmptyAndShortFieldsReadBackAsTheyWereLogged) {
    // A value closed by its comma is set even when empty, so old data does not linger on the
    // display. Units and direction are cut to two and one characters, then N and K become NM and
    // KM, and L and R become LEFT and RIGHT: "KMX" gives "KM", "XYZ" gives "X". The cases without
    // padding show that keys are found by their text and not by column.
    for (const LineCase& c : std::vector<LineCase>{
             {"WP#=,                   BRG=,               DIST=,              DIST OFF=, , ,",
              {{"waypointId", ""},
               {"bearingMagnetic", ""},
               {"waypointDistance", ""},
               {"crossTrackError", ""},
               {"crossTrackUnits", ""},
               {"steerDirection", ""}}},
             {"CURRENT POSITION:,      LAT=,,              LON=,,",
              {{"latitude", ""},
               {"latitudeHemisphere", ""},
               {"longitude", ""},
               {"longitudeHemisphere", ""}}},
             // Units and direction as received: at most two and one characters.
             {"WP#=AB01,BRG=1,DIST=2,DIST OFF=3, KMX, XYZ,",
              {{"waypointId", "AB01"},
               {"bearingMagnetic", "1"},
               {"waypointDistance", "2"},
               {"crossTrackError", "3"},
               {"crossTrackUnits", "KM"},
               {"steerDirection", "X"}}},
             {"WP#=AB01,BRG=1,DIST=2,DIST OFF=3, N, R,",
              {{"waypointId", "AB01"},
               {"bearingMagnetic", "1"},
               {"waypointDistance", "2"},
               {"crossTrackError", "3"},
               {"crossTrackUnits", "NM"},
               {"steerDirection", "RIGHT"}}},
             {"WP#=AB01,BRG=1,DIST=2,DIST OFF=3, K, *,",
              {{"waypointId", "AB01"},
               {"bearingMagnetic", "1"},
               {"waypointDistance", "2"},
               {"crossTrackError", "3"},
               {"crossTrackUnits", "KM"},
               {"steerDirection", "*"}}},
         })
        expectParsed(c);
}

// The fields of a line stand or fall one by one: a fault in one item does not undo those read
// before it, and no line may make the parser fail.
TEST(ParseLogLine, MalformedLinesChangeWhatTheyCanAndNoMore) {
    // A value needs its closing comma: "LAT=3858.33,N" sets the latitude but not the hemisphere,
    // while "LON=07628.10," at the end sets an empty hemisphere. A value runs to the comma before
    // the next expected key, so with DIST ahead of BRG the distance reads "1,BRG=2" and the
    // bearing is left alone. For a comment the colon is required, not the full word: "COMM:X"
    // gives "X", "COMMENTS FOLLOW" nothing.
    for (const LineCase& c : std::vector<LineCase>{
             // Cut off: the values whose closing comma is missing keep theirs.
             {"DATE=06-15-2026,        TIME=14:11:31", {}},
             {"DATE=06-15-2026,        TIME=14:11:31,      NAV STATUS=VALID",
              {{"replayTime", "14:11:31"}}},
             {"CURRENT POSITION:,      LAT=3858.33,N", {{"latitude", "3858.33"}}},
             {"CURRENT POSITION:,      LAT=3858.33,N,      LON=07628.10",
              {{"latitude", "3858.33"}, {"latitudeHemisphere", "N"}}},
             {"CURRENT POSITION:,      LAT=3858.33,N,      LON=07628.10,",
              {{"latitude", "3858.33"},
               {"latitudeHemisphere", "N"},
               {"longitude", "07628.10"},
               {"longitudeHemisphere", ""}}},
             {"WP#=TP02,               BRG=175.5,          DIST=04.70,         DIST OFF=1.2  , NM",
              {{"waypointId", "TP02"},
               {"bearingMagnetic", "175.5"},
               {"waypointDistance", "04.70"},
               {"crossTrackError", "1.2  "}}},
             {"WP#=TP02,BRG=175.5,DIST=04.70,DIST OFF=1.2  , NM,",
              {{"waypointId", "TP02"},
               {"bearingMagnetic", "175.5"},
               {"waypointDistance", "04.70"},
               {"crossTrackError", "1.2  "},
               {"crossTrackUnits", "NM"},
               {"steerDirection", ""}}},
             // Missing keys.
             {"MAG ,,,,", {}},
             {"WP#=", {}},
             {"WP L", {}},
             {"CURR,,,,", {{"latitudeHemisphere", ""}, {"longitudeHemisphere", ""}}},
             // A key that comes after the comma that should end its value.
             {"MAG ,TRUE CRS=130.0,SPEED=1,VMG=2,MAG CRS=3,",
              {{"courseTrue", "130.0"}, {"speedOverGround", "1"}, {"velocityMadeGood", "2"}}},
             {"DATE=,,,TIME=1,NAV STATUS=2,", {}},
             // Keys in another order than the log writes them.
             {"WP#=X,DIST=1,BRG=2,DIST OFF=3, N, L,",
              {{"waypointId", "X"},
               {"waypointDistance", "1,BRG=2"},
               {"crossTrackError", "3"},
               {"crossTrackUnits", "NM"},
               {"steerDirection", "LEFT"}}},
             // A comment line without "COMMENT:".
             {"COMMENTS FOLLOW", {}},
             {"COMM:X", {{"logComment", "X"}}},
             {"COMM", {}},
             // The key alone at the end of the line.
             {"WP#=TP02,BRG=", {{"waypointId", "TP02"}}},
             {"DATE=06-15-2026,TIME=", {}},
         })
        expectParsed(c);
}

// --- round trip through the log writer ---------------------------------------

struct Logged {
    // As handed to the writer.
    std::string crossTrackUnits, steerDirection;
    std::string units, direction;  // as read back
};

TEST(ParseLogLine, ReadsBackWhatTheWriterLoggedButThreeThings) {
    // Full words come back as they were. Longer ones are shortened, "FATHOMS" to "FA" and "AHEAD"
    // to "A", while single letters grow: "N" and "L" return as "NM" and "LEFT".
    for (const Logged& c : {
             Logged{"NM", "LEFT", "NM", "LEFT"},
             Logged{"KM", "RIGHT", "KM", "RIGHT"},
             Logged{"", "", "", ""},
             Logged{"*", "*", "*", "*"},
             Logged{"FATHOMS", "AHEAD", "FA", "A"},
             Logged{"N", "L", "NM", "LEFT"},
         }) {
        NavData logged;
        NavState loggedState;
        logged.dataValidity = "NOT VALID";
        logged.latitude = "3858.33";
        // The hemispheres hold signs and a blank as well as a letter, since the reader must hand
        // back whatever character was logged.
        logged.latitudeHemisphere = "-";
        logged.longitude = "07628.10";
        logged.longitudeHemisphere = " ";
        logged.courseMagnetic = "141.0";
        logged.courseTrue = "130.0";
        // Leading blanks here, an empty value next and trailing blanks in the waypoint's name all
        // have to survive the trip.
        logged.speedOverGround = "    6 KTS";
        logged.velocityMadeGood = "";
        logged.waypointId = "AB  ";
        logged.bearingMagnetic = "175.5";
        logged.waypointDistance = "04.70";
        logged.crossTrackError = "1.2  ";
        logged.crossTrackUnits = c.crossTrackUnits;
        logged.steerDirection = c.steerDirection;
        logged.waypointLatitude = "3854.00";
        logged.waypointLatitudeHemisphere = "+";
        logged.waypointLongitude = "07625.20";
        logged.waypointLongitudeHemisphere = "E";
        loggedState.waypointText = "WAYPOINT NOT FOUND, ADDED";
        // The comma is deliberate: a comment runs to the end of its line, unlike the other values.
        loggedState.logComment = "MOB DRILL, ALL WELL";

        // One record collects all the lines, as each line sets only its own fields. It starts
        // empty, so whatever it holds in the end came from the log.
        NavData back;
        NavState backState;
        std::istringstream record(logRecordText(logged, loggedState, "06-15-2026", "14:11:31"));
        for (std::string line; std::getline(record, line, '\n');) {
            // Splitting at the line feed leaves the CR, which would otherwise end up in the
            // comment. The size check matters because back() may not be called on an empty line.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            back.currentSentence = line;
            LogReader(back, backState).parseLogLine();
        }

        // Units and direction are the two navigation values that may differ from what was logged.
        NavData expected = logged;
        expected.crossTrackUnits = c.units;
        expected.steerDirection = c.direction;
        for (const std::string& name : kAllFields) {
            // These three belong to the state and do not compare one to one: the time was passed
            // to the writer as an argument, the comment gains a blank, and the waypoint text is
            // not read. They are checked after the loop.
            if (name == "replayTime" || name == "logComment" || name == "waypointText") continue;
            EXPECT_EQ(*field(back, backState, name), *field(expected, loggedState, name))
                << name << " logged with units '" << c.crossTrackUnits << "'";
        }
        EXPECT_EQ(backState.replayTime, "14:11:31");
        // The extra blank is the one the writer puts behind "COMMENT:".
        EXPECT_EQ(backState.logComment, " MOB DRILL, ALL WELL");
        EXPECT_EQ(backState.waypointText, "") << "the waypoint text line is not read";
    }
}

// The log holds question marks where the receiver sent control characters;
// replay reads them as any other character.
TEST(ParseLogLine, ControlCharactersReadBackAsTheQuestionMarksLogged) {
    NavData logged;
    NavState loggedState;
    logged.latitude = "38\x1b[2J";
    logged.waypointId = "\x1b]0;";
    // An octal escape ends after three digits, so this is 1, DEL, 0 and comes back as "1?0".
    logged.courseTrue = "1\1770";
    // Octal again, as the c would be read as part of a hex escape.
    loggedState.logComment = "\033c";
    NavData back;
    NavState backState;
    std::istringstream record(logRecordText(logged, loggedState, "06-15-2026", "14:11:31"));
    for (std::string line; std::getline(record, line, '\n');) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        back.currentSentence = line;
        LogReader(back, backState).parseLogLine();
    }
    EXPECT_EQ(back.latitude, "38?[2J");
    EXPECT_EQ(back.waypointId, "?]0;");
    EXPECT_EQ(back.courseTrue, "1?0");
    // The blank from behind the colon comes first, then the mark that replaced the control
    // character.
    EXPECT_EQ(backState.logComment, " ?c");
    EXPECT_EQ(backState.replayTime, "14:11:31");
}

TEST(ParseLogLine, TheBundledLogReadsBackRecordForRecord) {
    // Every record of the sample log, written again from what was read back,
    // gives the same lines (the comment less its added blank).
    std::ifstream in(std::string(ORVEK_SAMPLE_DATA) + "/gps-passage.log", std::ios::binary);
    // Stops the test here if the file cannot be opened, since the search below relies on its text.
    ASSERT_TRUE(in) << "data/gps-passage.log";
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    // The header ends with an empty line, as each record does; skipping those four characters
    // leads to the first record.
    std::size_t pos = text.find("\r\n\r\n") + 4;  // after the header
    int records = 0;
    while (pos < text.size()) {
        // The end includes the empty line, so the piece can be compared with the writer's full
        // output.
        const std::size_t end = text.find("\r\n\r\n", pos) + 4;
        const std::string original = text.substr(pos, end - pos);
        // New objects for each record keep a value that was not read from being covered up by the
        // record before.
        NavData nav;
        NavState st;
        std::string date;
        std::istringstream lines(original);
        int number = 0;
        for (std::string line; std::getline(lines, line, '\n');) {
            // Relies on every line ending in CR LF, so that there is at least a CR to remove. The
            // closing empty line becomes an empty string, which the reader ignores.
            line.pop_back();  // CR
            nav.currentSentence = line;
            LogReader(nav, st).parseLogLine();
            // The writer needs the date, which is taken from the line directly: "DATE=" has 5
            // characters and the date 10.
            if (++number == 1) date = line.substr(5, 10);
            // The reader skips the waypoint text, so it is filled in by hand. The writer adds the
            // comma again.
            if (number == 6) st.waypointText = line.substr(0, line.size() - 1);  // less its comma
        }
        const bool commented = original.find("\r\nCOMMENT: ") != std::string::npos;
        // A comment that was read starts with the blank from behind the colon, so " X" goes back
        // to "X". A record without a comment gets the single blank that makes the writer leave the
        // line out.
        st.logComment = commented ? st.logComment.substr(1) : " ";
        // The comparison is exact, so padding, commas and line ends count as much as the values.
        EXPECT_EQ(logRecordText(nav, st, date, st.replayTime), original);
        pos = end;
        ++records;
    }
    // Guards against a loop that ended early or found hardly anything to compare.
    EXPECT_GT(records, 10);
}

}  // namespace
}  // namespace orvek
