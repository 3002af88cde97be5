// The decoder, sentence by sentence: what each sentence leaves in the record.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "decode/SentenceTypes.h"
#include "support/World.h"

namespace orvek {
namespace {

using N = NavData;
using Member = std::string N::*;

// Every decoded field, for presetting the record and naming a difference.
const std::pair<const char*, Member> kFields[] = {
    {"latitude", &N::latitude},
    {"latitudeHemisphere", &N::latitudeHemisphere},
    {"longitude", &N::longitude},
    {"longitudeHemisphere", &N::longitudeHemisphere},
    {"courseTrue", &N::courseTrue},
    {"courseTrueLetter", &N::courseTrueLetter},
    {"courseMagnetic", &N::courseMagnetic},
    {"courseMagneticLetter", &N::courseMagneticLetter},
    {"speedOverGround", &N::speedOverGround},
    {"waypointId", &N::waypointId},
    {"waypointLatitude", &N::waypointLatitude},
    {"waypointLatitudeHemisphere", &N::waypointLatitudeHemisphere},
    {"waypointLongitude", &N::waypointLongitude},
    {"waypointLongitudeHemisphere", &N::waypointLongitudeHemisphere},
    {"bearingTrue", &N::bearingTrue},
    {"bearingTrueLetter", &N::bearingTrueLetter},
    {"bearingMagnetic", &N::bearingMagnetic},
    {"bearingMagneticLetter", &N::bearingMagneticLetter},
    {"waypointDistance", &N::waypointDistance},
    {"waypointDistanceUnits", &N::waypointDistanceUnits},
    {"velocityMadeGood", &N::velocityMadeGood},
    {"arrivalFlag", &N::arrivalFlag},
    {"passedFlag", &N::passedFlag},
    {"dataValidity", &N::dataValidity},
    {"crossTrackError", &N::crossTrackError},
    {"crossTrackUnits", &N::crossTrackUnits},
    {"steerDirection", &N::steerDirection},
    {"statusLetter1", &N::statusLetter1},
    {"statusLetter2", &N::statusLetter2},
    {"groupRepetitionInterval", &N::groupRepetitionInterval},
    {"timeDifference1", &N::timeDifference1},
    {"timeDifference2", &N::timeDifference2},
    {"timeDifference3", &N::timeDifference3},
    {"timeDifference4", &N::timeDifference4},
    {"timeDifference5", &N::timeDifference5},
    {"tdStatus1", &N::tdStatus1},
    {"tdStatus2", &N::tdStatus2},
    {"tdStatus3", &N::tdStatus3},
    {"tdStatus4", &N::tdStatus4},
    {"tdStatus5", &N::tdStatus5},
    {"signalToNoise1", &N::signalToNoise1},
    {"signalToNoise2", &N::signalToNoise2},
    {"signalToNoise3", &N::signalToNoise3},
    {"signalToNoise4", &N::signalToNoise4},
    {"signalToNoise5", &N::signalToNoise5},
};

// Every field holds this before a case; a field a case does not list must
// still hold it afterwards.
const std::string kOld = "~~~~";

// The three configuration values a row can vary. The two source numbers act together: the same GLL
// sentence that decodes with GPS alone is left untouched when both sources are set or neither is.
// A row therefore has to state both, not just the one it is about.
struct Settings {
    // The presets below fill these by position, so changing the order here would silently swap
    // their meaning. In latLonFormat, 1 keeps hemisphere letters as sent and 2 turns them into
    // signs: N and E become "+", S and W become "-".
    double loranSource, gpsSource, latLonFormat;
};
// Values run LORAN, GPS, format. With the GPS source, $GP sentences are decoded and $II or $LC
// ones are passed over; with the LORAN source, $LC sentences are decoded and $GPGLL is passed
// over. The LORAN source also knows more types, such as RMA and GTD, which the GPS source ignores.
constexpr Settings gps{0, 1, 1}, gpsSigns{0, 1, 2}, loran{1, 0, 1}, loranSigns{1, 0, 2},
    bothSources{1, 1, 1}, noSource{0, 0, 1};

// One field paired with one text. Rows use it both ways round: as a preset written before decoding
// and as a result expected after it. Holding a pointer to member lets the test address the field
// in whichever record the current World owns.
struct Value {
    Member field;
    // Compared exactly, trailing blanks included. Short values are padded to the width of their
    // field, so a latitude sent as "49.1" is expected as "49.1   ", seven characters, and a
    // longitude "1.5" as "1.5     ", eight. A speed has five characters, a blank and KTS: "5"
    // gives "5     KTS".
    std::string text;
};

// What decoding does to the sentence itself. A decoded sentence stays in place, and so does one
// that is passed over for its talker, type or source. It is emptied when no name can be found
// while a source is set, when a value overruns a field that is not cut, or when a last field turns
// out not to be last.
enum class Sentence { kept, emptied };

// One row of the table, filled by position. The members with defaults come last so that most rows
// can stop after the changed fields. A row that needs a later one must spell out those before it,
// as the row with presets does with "", 0 and Sentence::kept. A new member belongs at the end,
// with a default, or the existing rows shift.
struct Case {
    // Appears in the trace of a failing row and has no effect on the result, so it should tell the
    // row apart from its neighbours.
    const char* what;
    Settings settings;
    // The digits after the star do not decide anything here: $GPBWC and $LCBWC rows carry the same
    // *29 and both decode, and rows with no star decode as well. The star still matters as text,
    // because some last fields stop at it while others, such as the fifth time difference of GTD,
    // take it in when they are empty.
    std::string sentence;
    // An empty list is a strong claim: the whole record must be as it was. Each text that differs
    // from the preset needs an entry, including fields that a failed decode blanks on its way out,
    // such as the " " left in longitudeHemisphere when a GLL latitude is too long.
    std::vector<Value> changed;  // every other field keeps kOld
    // The default also checks something: a row that leaves this out requires the message to be
    // empty. That holds for an overlong value too, which empties the sentence without any message.
    std::string statusMessage = "";
    // A message does not imply a flag. GTD and LCD with an extra field set their message and leave
    // this at 0, while GLL, BWC, RMB, APA, XTE, GLC and SGR set 2 along with theirs. An overlong
    // value also leaves 0.
    double errorFlag = 0;  // 2 comes with one bell
    // Independent of the two members above: a row can expect an emptied sentence with no message
    // and no flag, as "$GPGLL" without a comma does.
    Sentence after = Sentence::kept;
    // Needed where a change depends on the old content. The $GPZDA row presets hemispheres and an
    // identifier, then shows that the final step still runs on a type the decoder does not know: S
    // becomes "-", and "AB*3" becomes "AB  ", blanked from the star on with its width of four
    // kept.
    std::vector<Value> before = {};  // fields preset to other values than kOld
};

// Expected when a comma closes the fourth field, as time and status after it do. It also appears
// when fields run out: in "$GPGLL,4916.45,N*2C" the search for field 3 starts over at the name, so
// the longitude becomes "$GPGLL  " and the comma after the name makes field 4 look closed. Either
// way the longitude hemisphere ends up as one blank.
const std::string gllNotLast = "$LCGLL, NOT LAST FIELD ERROR";
// The text names $LC whichever talker sent the sentence, so $GPBWC rows expect it too. BPI is
// decoded by the same rules and reports itself as BWC. The ten fields ahead of the identifier are
// already stored by then, and the identifier keeps its old text.
const std::string bwcNotLast = "$LCBWC NOT LAST FIELD ERROR";
// Raised when something follows the arrival status, field 13. All the earlier values have been
// stored, and passedFlag keeps its old text, unlike after an overlong cross-track error, which
// leaves it empty.
const std::string rmbNotLast = "$LCRMB NOT LAST FIELD ERROR";
// For APA the identifier must be the last field. APB has the same first ten fields but expects
// more after them, so it has no such text in the table: there the identifier needs its closing
// comma, and a sentence cut off right after it leaves waypointId as it was.
const std::string apaNotLast = "$LCAPA, NOT LAST FIELD ERROR";
// The unit is the fifth and last field. An added mode indicator leaves crossTrackUnits at its old
// text, although the error and the steering direction of the same sentence have been stored.
const std::string xteNotLast = "$LCXTE, NOT LAST FIELD ERROR";
// Goes with an errorFlag of 0 and no bell, though the sentence is emptied. The first four time
// differences are stored and the fifth keeps its old text.
const std::string gtdNotLast = "$LCGTD, NOT LAST FIELD ERROR";
// Raised when a field follows the fifth status. Everything up to timeDifference5 is stored and
// tdStatus5 keeps its old text; an overlong status earlier on blanks tdStatus5 instead.
const std::string glcNotLast = "$LCGLC NOT LAST FIELD ERROR";
// SGR has a single field, so any second one raises this. The interval is then blanked to four
// spaces, not left at its old text.
const std::string sgrNotLast = "$LCSGR, NOT LAST FIELD ERROR";
// The $LC talker followed by the type name LCD. Like GTD it comes with an errorFlag of 0, but here
// the interval and all five signal values have been stored before the extra field is noticed.
const std::string lcdNotLast = "$LCLCD NOT LAST FIELD ERROR";
// Both texts are nine characters long, hence the padding of the first. Where a sentence has two
// status letters, as APA, APB and XTE do, VALID takes an A in both. RMC and RMB turn A into VALID
// and V into NOT VALID, and another letter leaves the old text; RMA treats an empty status as NOT
// VALID.
const std::string valid = "VALID    ", notValid = "NOT VALID";

// Lets the rows say "emptied" without naming the enum, so the last entry of a failing row stays
// short.
const Sentence emptied = Sentence::emptied;

// Shared by the rows that vary the settings alone: five of them decode this same text, and just
// the two with GPS as sole source store anything. Its latitude fills seven characters and its
// longitude eight, so no padding shows.
const std::string gll = "$GPGLL,4916.45,N,12311.12,W*71";
// The same position also appears in RMC and RMA rows, which join this list with their own fields.
// It fits format 1 alone; rows with signs have to write out their hemispheres.
const std::vector<Value> gllFields{{&N::latitude, "4916.45"},
                                   {&N::latitudeHemisphere, "N"},
                                   {&N::longitude, "12311.12"},
                                   {&N::longitudeHemisphere, "W"}};

// The order matters at the end: rows about the unit drop the last entry with end() - 1, and the
// row about an overlong distance drops the last two with end() - 2. Add new entries in front of
// those. The sentence sends the unit as "N" and the record holds "NM". The identifier is left out
// because the rows differ in it.
const std::vector<Value> bwcFields{
    {&N::waypointLatitude, "4917.24"},   {&N::waypointLatitudeHemisphere, "N"},
    {&N::waypointLongitude, "12309.57"}, {&N::waypointLongitudeHemisphere, "W"},
    {&N::bearingTrue, "051.9"},          {&N::bearingTrueLetter, "T"},
    {&N::bearingMagnetic, "031.6"},      {&N::bearingMagneticLetter, "M"},
    {&N::waypointDistance, "001.3"},     {&N::waypointDistanceUnits, "NM"},
};

// Builds one expected list from several. The further lists are template parameters, and a bare
// braced list cannot be deduced for them, which is why callers write std::vector<Value>{...}.
template <class... Lists>
std::vector<Value> join(const std::vector<Value>& first, const Lists&... rest) {
    // Works on a copy, so that shared lists such as gllFields stay unchanged for the next row.
    // Entries are appended in argument order and duplicates are kept; in the table test a later
    // entry for the same field wins.
    std::vector<Value> all = first;
    (all.insert(all.end(), rest.begin(), rest.end()), ...);
    return all;
}

// Grouped by sentence type, after a first group on recognition. The rows copy the constants above
// while the program starts, and objects in one source file are built in order, so those constants
// must stay above the table. Two ways of handling long values recur. Many fields store the long
// text whole and give up: GLL latitude "4916.4512" stays as sent and the sentence is emptied. RMA,
// LCD, SGR and the time differences of GLC cut instead: RMA turns the same latitude into "4916.45"
// and goes on.
const std::vector<Case> kCases = {
    // Recognition and the final step
    {"GPS GLL", gps, gll, gllFields},
    {"hemispheres as signs",
     gpsSigns,
     gll,
     {{&N::latitude, "4916.45"},
      {&N::latitudeHemisphere, "+"},
      {&N::longitude, "12311.12"},
      {&N::longitudeHemisphere, "-"}}},
    {"GPS sentence with the LORAN source", loran, gll, {}},
    {"both sources", bothSources, gll, {}},
    {"no source", noSource, gll, {}},
    {"LORAN GLL", loran, "$LCGLL,4916.45,N,12311.12,W*63", gllFields},
    {"noise before the name", gps, "\n\x01$GPGLL,4916.45,N,12311.12,W*71", gllFields},
    {"lower-case name", gps, "$gpgll,4916.45,N,12311.12,W*71", {}},
    {"other talker", gps, "$IIGLL,4916.45,N,12311.12,W*71", {}},
    {"unknown type", gps, "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47", {}},
    {"LORAN-only type with the GPS source", gps, "$GPRMA,A,4916.45,N,12311.12,W,,,1,2,3", {}},
    {"no comma: no name", gps, "$GPGLL", {}, "", 0, emptied},
    {"first comma too early: no name", gps, "$GLL,4916.45,N,12311.12,W", {}, "", 0, emptied},
    {"no name and no source: nothing looked at", noSource, "$GLL,1", {}},
    {"empty line", gps, "", {}},
    {"final step on an unrecognised sentence",
     gpsSigns,
     "$GPZDA,1",
     {{&N::latitudeHemisphere, "-"},
      {&N::longitudeHemisphere, "+"},
      {&N::waypointLatitudeHemisphere, "+"},
      {&N::waypointLongitudeHemisphere, "-"},
      {&N::waypointId, "AB  "}},
     "",
     0,
     Sentence::kept,
     {{&N::latitudeHemisphere, "S"},
      {&N::longitudeHemisphere, "E"},
      {&N::waypointLatitudeHemisphere, "N"},
      {&N::waypointLongitudeHemisphere, "W"},
      {&N::waypointId, "AB*3"}}},
    {"signs leave other texts alone",
     gpsSigns,
     "$GPGLL,1,+,2,x*00",
     {{&N::latitude, "1      "},
      {&N::latitudeHemisphere, "+"},
      {&N::longitude, "2       "},
      {&N::longitudeHemisphere, "x"}}},

    // GLL
    {"GLL padded",
     gpsSigns,
     "$GPGLL,49.1,S,1.5,E",
     {{&N::latitude, "49.1   "},
      {&N::latitudeHemisphere, "-"},
      {&N::longitude, "1.5     "},
      {&N::longitudeHemisphere, "+"}}},
    {"GLL latitude too long: fault",
     gps,
     "$GPGLL,4916.4512,N,12311.12,W*71",
     {{&N::latitude, "4916.4512"}, {&N::longitudeHemisphere, " "}},
     "",
     0,
     emptied},
    {"GLL with time and status",
     gps,
     "$GPGLL,4916.45,N,12311.12,W,225444,A*1D",
     {{&N::latitude, "4916.45"},
      {&N::latitudeHemisphere, "N"},
      {&N::longitude, "12311.12"},
      {&N::longitudeHemisphere, " "}},
     gllNotLast,
     2,
     emptied},
    {"GLL empty longitude hemisphere",
     gps,
     "$GPGLL,4916.45,N,12311.12,*0E",
     {{&N::latitude, "4916.45"},
      {&N::latitudeHemisphere, "N"},
      {&N::longitude, "12311.12"},
      {&N::longitudeHemisphere, " "}}},
    // Field 2 has no closing comma, so field 3 is read from the name on.
    {"GLL with too few fields",
     gps,
     "$GPGLL,4916.45,N*2C",
     {{&N::latitude, "4916.45"}, {&N::longitude, "$GPGLL  "}, {&N::longitudeHemisphere, " "}},
     gllNotLast,
     2,
     emptied},

    // VTG
    {"VTG",
     gps,
     "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48",
     {{&N::courseTrue, "054.7"},
      {&N::courseTrueLetter, "T"},
      {&N::courseMagnetic, "034.4"},
      {&N::courseMagneticLetter, "M"},
      {&N::speedOverGround, "005.5 KTS"}}},
    {"VTG short values padded",
     gps,
     "$GPVTG,54.7,T,,M,5,N,10.2,K",
     {{&N::courseTrue, "54.7 "},
      {&N::courseTrueLetter, "T"},
      {&N::courseMagnetic, "     "},
      {&N::courseMagneticLetter, "M"},
      {&N::speedOverGround, "5     KTS"}}},
    {"VTG speed too long: bare text",
     gps,
     "$GPVTG,054.7,T,034.4,M,005.50,N,010.2,K",
     {{&N::courseTrue, "054.7"},
      {&N::courseTrueLetter, "T"},
      {&N::courseMagnetic, "034.4"},
      {&N::courseMagneticLetter, "M"},
      {&N::speedOverGround, "005.50"}},
     "",
     0,
     emptied},
    {"VTG ending with the knots letter",
     gps,
     "$GPVTG,054.7,T,034.4,M,005.5,N*12",
     {{&N::courseTrue, "054.7"},
      {&N::courseTrueLetter, "T"},
      {&N::courseMagnetic, "034.4"},
      {&N::courseMagneticLetter, "M"},
      {&N::speedOverGround, "005.5 KTS"}}},
    {"VTG speed without its closing comma",
     gps,
     "$GPVTG,054.7,T,034.4,M,005.5*3E",
     {{&N::courseTrue, "054.7"},
      {&N::courseTrueLetter, "T"},
      {&N::courseMagnetic, "034.4"},
      {&N::courseMagneticLetter, "M"}}},
    {"VTG course too long",
     gps,
     "$GPVTG,0054.7,T,034.4,M,005.5,N,010.2,K",
     {{&N::courseTrue, "0054.7"}},
     "",
     0,
     emptied},

    // RMC
    {"RMC", gps, "$GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E*68",
     join(gllFields, std::vector<Value>{{&N::statusLetter1, "A"},
                                        {&N::dataValidity, valid},
                                        {&N::speedOverGround, "000.5 KTS"},
                                        {&N::courseTrue, "054.7"}})},
    {"RMC not valid still updates",
     gpsSigns,
     "$GPRMC,225446,V,4916.45,S,12311.12,E,000.5,054.7,191194,020.3,E*68",
     {{&N::statusLetter1, "V"},
      {&N::dataValidity, notValid},
      {&N::latitude, "4916.45"},
      {&N::latitudeHemisphere, "-"},
      {&N::longitude, "12311.12"},
      {&N::longitudeHemisphere, "+"},
      {&N::speedOverGround, "000.5 KTS"},
      {&N::courseTrue, "054.7"}}},
    {"RMC other status leaves validity",
     gps,
     "$GPRMC,225446,X,,,,,,,191194,,*68",
     {{&N::statusLetter1, "X"},
      {&N::latitude, "       "},
      {&N::latitudeHemisphere, " "},
      {&N::longitude, "        "},
      {&N::longitudeHemisphere, " "},
      {&N::speedOverGround, "      KTS"},
      {&N::courseTrue, "     "}}},
    {"RMC empty status leaves validity", gps, "$GPRMC,225446,,4916.45,N,12311.12,W,0,1,",
     join(gllFields, std::vector<Value>{{&N::statusLetter1, ""},
                                        {&N::speedOverGround, "0     KTS"},
                                        {&N::courseTrue, "1    "}})},
    {"RMC course needs a ninth field", gps, "$GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7",
     join(gllFields, std::vector<Value>{{&N::statusLetter1, "A"},
                                        {&N::dataValidity, valid},
                                        {&N::speedOverGround, "000.5 KTS"}})},
    {"RMC latitude too long",
     gps,
     "$GPRMC,225446,A,4916.4512,N,12311.12,W,000.5,054.7,",
     {{&N::statusLetter1, "A"}, {&N::dataValidity, valid}, {&N::latitude, "4916.4512"}},
     "",
     0,
     emptied},

    // RMA
    {"RMA", loran, "$LCRMA,A,4916.45,N,12311.12,W,12345.67,23456.78,000.5,054.7,020.3,E*0B",
     join(gllFields, std::vector<Value>{{&N::statusLetter1, "A"},
                                        {&N::dataValidity, valid},
                                        {&N::speedOverGround, "000.5 KTS"},
                                        {&N::courseTrue, "054.7"}})},
    {"RMA cuts instead of faulting",
     loranSigns,
     "$LCRMA,AV,4916.4512,NN,12311.1234,WW,,,0000.55,054.75,",
     {{&N::statusLetter1, "A"},
      {&N::dataValidity, valid},
      {&N::latitude, "4916.45"},
      {&N::latitudeHemisphere, "+"},
      {&N::longitude, "12311.12"},
      {&N::longitudeHemisphere, "-"},
      {&N::speedOverGround, "0000. KTS"},
      {&N::courseTrue, "054.7"}}},
    {"RMA empty status", loran, "$LCRMA,,4916.45,N,12311.12,W,,,1,2,",
     join(gllFields, std::vector<Value>{{&N::statusLetter1, " "},
                                        {&N::dataValidity, notValid},
                                        {&N::speedOverGround, "1     KTS"},
                                        {&N::courseTrue, "2    "}})},
    {"RMA status V, course needs a tenth field", loran, "$LCRMA,V,4916.45,N,12311.12,W,,,1,2",
     join(gllFields, std::vector<Value>{{&N::statusLetter1, "V"},
                                        {&N::dataValidity, notValid},
                                        {&N::speedOverGround, "1     KTS"}})},

    // BWC and BPI
    {"BWC",
     gpsSigns,
     "$GPBWC,225444,4917.24,N,12309.57,W,051.9,T,031.6,M,001.3,N,004*29",
     {{&N::waypointLatitude, "4917.24"},
      {&N::waypointLatitudeHemisphere, "+"},
      {&N::waypointLongitude, "12309.57"},
      {&N::waypointLongitudeHemisphere, "-"},
      {&N::bearingTrue, "051.9"},
      {&N::bearingTrueLetter, "T"},
      {&N::bearingMagnetic, "031.6"},
      {&N::bearingMagneticLetter, "M"},
      {&N::waypointDistance, "001.3"},
      {&N::waypointDistanceUnits, "NM"},
      {&N::waypointId, "004 "}}},
    {"BPI decodes as BWC", gps, "$GPBPI,225444,4917.24,N,12309.57,W,051.9,T,031.6,M,001.3,N,004",
     join(bwcFields, std::vector<Value>{{&N::waypointId, "004 "}})},
    {"LORAN BWC", loran, "$LCBWC,225444,4917.24,N,12309.57,W,051.9,T,031.6,M,001.3,N,004*29",
     join(bwcFields, std::vector<Value>{{&N::waypointId, "004 "}})},
    {"BWC one-character identifier",
     gps,
     "$GPBWC,,,,,,,,,,,K,X*29",
     {{&N::waypointLatitude, "       "},
      {&N::waypointLatitudeHemisphere, " "},
      {&N::waypointLongitude, "        "},
      {&N::waypointLongitudeHemisphere, " "},
      {&N::bearingTrue, "     "},
      {&N::bearingTrueLetter, " "},
      {&N::bearingMagnetic, "     "},
      {&N::bearingMagneticLetter, " "},
      {&N::waypointDistance, "     "},
      {&N::waypointDistanceUnits, "KM"},
      {&N::waypointId, "X   "}}},
    {"BWC empty identifier", gps, "$GPBWC,225444,4917.24,N,12309.57,W,051.9,T,031.6,M,001.3,N,*29",
     join(bwcFields, std::vector<Value>{{&N::waypointId, "    "}})},
    {"BWC two characters and the checksum", gps,
     "$GPBWC,225444,4917.24,N,12309.57,W,051.9,T,031.6,M,001.3,N,AB*2B",
     join(bwcFields, std::vector<Value>{{&N::waypointId, "AB  "}})},
    {"BWC identifier of five", gps,
     "$GPBWC,225444,4917.24,N,12309.57,W,051.9,T,031.6,M,001.3,N,ABCDE*2B",
     join(bwcFields, std::vector<Value>{{&N::waypointId, "ABCD"}})},
    {"BWC empty unit", gps, "$GPBWC,225444,4917.24,N,12309.57,W,051.9,T,031.6,M,001.3,,W1",
     join(std::vector<Value>(bwcFields.begin(), bwcFields.end() - 1),
          std::vector<Value>{{&N::waypointDistanceUnits, ""}, {&N::waypointId, "W1  "}})},
    {"BWC other unit as sent", gps, "$GPBWC,225444,4917.24,N,12309.57,W,051.9,T,031.6,M,001.3,S,W1",
     join(std::vector<Value>(bwcFields.begin(), bwcFields.end() - 1),
          std::vector<Value>{{&N::waypointDistanceUnits, "S"}, {&N::waypointId, "W1  "}})},
    {"BWC distance too long: identifier blanked", gps,
     "$GPBWC,225444,4917.24,N,12309.57,W,051.9,T,031.6,M,0001.3,N,004*29",
     join(std::vector<Value>(bwcFields.begin(), bwcFields.end() - 2),
          std::vector<Value>{{&N::waypointDistance, "0001.3"}, {&N::waypointId, "    "}}),
     "", 0, emptied},
    {"BWC with a mode indicator", gps,
     "$GPBWC,225444,4917.24,N,12309.57,W,051.9,T,031.6,M,001.3,N,004,A*29", bwcFields, bwcNotLast,
     2, emptied},
    {"BPI with a mode indicator", loran,
     "$LCBPI,225444,4917.24,N,12309.57,W,051.9,T,031.6,M,001.3,N,004,A*29", bwcFields, bwcNotLast,
     2, emptied},

    // RMB
    {"RMB",
     gpsSigns,
     "$GPRMB,A,0.66,L,003,004,4917.24,N,12309.57,W,001.3,052.5,000.5,V*20",
     {{&N::statusLetter1, "A"},
      {&N::dataValidity, valid},
      {&N::crossTrackError, "0.66 "},
      {&N::crossTrackUnits, "NM"},
      {&N::steerDirection, "LEFT"},
      {&N::waypointId, "004 "},
      {&N::waypointLatitude, "4917.24"},
      {&N::waypointLatitudeHemisphere, "+"},
      {&N::waypointLongitude, "12309.57"},
      {&N::waypointLongitudeHemisphere, "-"},
      {&N::waypointDistance, "001.3"},
      {&N::bearingTrue, "052.5"},
      {&N::velocityMadeGood, "000.5 "},
      {&N::passedFlag, "V"}}},
    {"RMB not valid, arrived",
     gps,
     "$GPRMB,V,1.5,R,,DEST,4917.24,N,12309.57,W,1.3,52.5,-0.5,A*20",
     {{&N::statusLetter1, "V"},
      {&N::dataValidity, notValid},
      {&N::crossTrackError, "1.5  "},
      {&N::crossTrackUnits, "NM"},
      {&N::steerDirection, "RIGHT"},
      {&N::waypointId, "DEST"},
      {&N::waypointLatitude, "4917.24"},
      {&N::waypointLatitudeHemisphere, "N"},
      {&N::waypointLongitude, "12309.57"},
      {&N::waypointLongitudeHemisphere, "W"},
      {&N::waypointDistance, "1.3  "},
      {&N::bearingTrue, "52.5 "},
      {&N::velocityMadeGood, "-0.5  "},
      {&N::passedFlag, "A"}}},
    {"RMB empty arrival status",
     gps,
     "$GPRMB,X,,,,,,,,,,,,*20",
     {{&N::statusLetter1, "X"},
      {&N::crossTrackError, "     "},
      {&N::crossTrackUnits, "NM"},
      {&N::steerDirection, ""},
      {&N::waypointId, "    "},
      {&N::waypointLatitude, "       "},
      {&N::waypointLatitudeHemisphere, " "},
      {&N::waypointLongitude, "        "},
      {&N::waypointLongitudeHemisphere, " "},
      {&N::waypointDistance, "     "},
      {&N::bearingTrue, "     "},
      {&N::velocityMadeGood, "      "},
      {&N::passedFlag, "*"}}},
    {"RMB cross-track too long: units still NM",
     gps,
     "$GPRMB,A,0.6600,L,003,004,4917.24,N,12309.57,W,001.3,052.5,000.5,V*20",
     {{&N::statusLetter1, "A"},
      {&N::dataValidity, valid},
      {&N::crossTrackError, "0.6600"},
      {&N::crossTrackUnits, "NM"},
      {&N::passedFlag, ""}},
     "",
     0,
     emptied},
    {"RMB with a mode indicator",
     gps,
     "$GPRMB,A,0.66,L,003,004,4917.24,N,12309.57,W,001.3,052.5,000.5,V,A*20",
     {{&N::statusLetter1, "A"},
      {&N::dataValidity, valid},
      {&N::crossTrackError, "0.66 "},
      {&N::crossTrackUnits, "NM"},
      {&N::steerDirection, "LEFT"},
      {&N::waypointId, "004 "},
      {&N::waypointLatitude, "4917.24"},
      {&N::waypointLatitudeHemisphere, "N"},
      {&N::waypointLongitude, "12309.57"},
      {&N::waypointLongitudeHemisphere, "W"},
      {&N::waypointDistance, "001.3"},
      {&N::bearingTrue, "052.5"},
      {&N::velocityMadeGood, "000.5 "}},
     rmbNotLast,
     2,
     emptied},

    // APA
    {"APA",
     gps,
     "$GPAPA,A,A,0.10,R,N,V,V,011,M,DEST*82",
     {{&N::statusLetter1, "A"},
      {&N::statusLetter2, "A"},
      {&N::dataValidity, valid},
      {&N::crossTrackError, "0.10 "},
      {&N::steerDirection, "RIGHT"},
      {&N::crossTrackUnits, "NM"},
      {&N::arrivalFlag, "V"},
      {&N::passedFlag, "V"},
      {&N::waypointId, "DEST"}}},
    {"APA second status V, left, km, three characters",
     gps,
     "$GPAPA,A,V,1.1,L,K,A,A,1,T,DST*82",
     {{&N::statusLetter1, "A"},
      {&N::statusLetter2, "V"},
      {&N::dataValidity, notValid},
      {&N::crossTrackError, "1.1  "},
      {&N::steerDirection, "LEFT"},
      {&N::crossTrackUnits, "KM"},
      {&N::arrivalFlag, "A"},
      {&N::passedFlag, "A"},
      {&N::waypointId, "DST "}}},
    {"APA empty first status and direction",
     gps,
     "$GPAPA,,A,1.1,,N,A,A,1,T,DS*82",
     {{&N::statusLetter1, ""},
      {&N::statusLetter2, "A"},
      {&N::dataValidity, notValid},
      {&N::crossTrackError, "1.1  "},
      {&N::steerDirection, ""},
      {&N::crossTrackUnits, "NM"},
      {&N::arrivalFlag, "A"},
      {&N::passedFlag, "A"},
      {&N::waypointId, "DS  "}}},
    {"APA origin bearing too long: identifier blanked",
     gps,
     "$GPAPA,A,A,0.10,R,N,V,V,011.00,M,DEST*82",
     {{&N::statusLetter1, "A"},
      {&N::statusLetter2, "A"},
      {&N::dataValidity, valid},
      {&N::crossTrackError, "0.10 "},
      {&N::steerDirection, "RIGHT"},
      {&N::crossTrackUnits, "NM"},
      {&N::arrivalFlag, "V"},
      {&N::passedFlag, "V"},
      {&N::waypointId, "    "}},
     "",
     0,
     emptied},
    {"APA with a mode indicator",
     gps,
     "$GPAPA,A,A,0.10,R,N,V,V,011,M,DEST,A*82",
     {{&N::statusLetter1, "A"},
      {&N::statusLetter2, "A"},
      {&N::dataValidity, valid},
      {&N::crossTrackError, "0.10 "},
      {&N::steerDirection, "RIGHT"},
      {&N::crossTrackUnits, "NM"},
      {&N::arrivalFlag, "V"},
      {&N::passedFlag, "V"}},
     apaNotLast,
     2,
     emptied},
    // Every missing comma sends the next search back to the name.
    {"APA cut off after the first status",
     gps,
     "$GPAPA,A",
     {{&N::statusLetter2, "$GPAPA"},
      {&N::dataValidity, notValid},
      {&N::steerDirection, "$GPAPA"},
      {&N::arrivalFlag, "$GPAPA"},
      {&N::waypointId, "    "}},
     "",
     0,
     emptied},

    // APB
    {"APB with all fourteen fields",
     gps,
     "$GPAPB,A,A,0.10,R,N,V,V,011,M,DEST,011,M,011,M*3C",
     {{&N::statusLetter1, "A"},
      {&N::statusLetter2, "A"},
      {&N::dataValidity, valid},
      {&N::crossTrackError, "0.10 "},
      {&N::steerDirection, "RIGHT"},
      {&N::crossTrackUnits, "NM"},
      {&N::arrivalFlag, "V"},
      {&N::passedFlag, "V"},
      {&N::waypointId, "DEST"}}},
    {"APB cut off after the identifier",
     loran,
     "$LCAPB,A,V,0.10,L,K,A,V,011,M,DEST*3C",
     {{&N::statusLetter1, "A"},
      {&N::statusLetter2, "V"},
      {&N::dataValidity, notValid},
      {&N::crossTrackError, "0.10 "},
      {&N::steerDirection, "LEFT"},
      {&N::crossTrackUnits, "KM"},
      {&N::arrivalFlag, "A"},
      {&N::passedFlag, "V"}}},
    {"APB origin bearing too long",
     gps,
     "$GPAPB,A,A,0.10,R,N,V,V,011.00,M,DEST,011,M,011,M*3C",
     {{&N::statusLetter1, "A"},
      {&N::statusLetter2, "A"},
      {&N::dataValidity, valid},
      {&N::crossTrackError, "0.10 "},
      {&N::steerDirection, "RIGHT"},
      {&N::crossTrackUnits, "NM"},
      {&N::arrivalFlag, "V"},
      {&N::passedFlag, "V"}},
     "",
     0,
     emptied},

    // XTE
    {"XTE",
     gps,
     "$GPXTE,A,A,0.67,L,N*6F",
     {{&N::statusLetter1, "A"},
      {&N::statusLetter2, "A"},
      {&N::dataValidity, valid},
      {&N::crossTrackError, "0.67 "},
      {&N::steerDirection, "LEFT"},
      {&N::crossTrackUnits, "NM"}}},
    {"XTE kilometres",
     loran,
     "$LCXTE,V,A,12.5,R,K",
     {{&N::statusLetter1, "V"},
      {&N::statusLetter2, "A"},
      {&N::dataValidity, notValid},
      {&N::crossTrackError, "12.5 "},
      {&N::steerDirection, "RIGHT"},
      {&N::crossTrackUnits, "KM"}}},
    {"XTE empty unit",
     gps,
     "$GPXTE,A,A,0.67,L,*6F",
     {{&N::statusLetter1, "A"},
      {&N::statusLetter2, "A"},
      {&N::dataValidity, valid},
      {&N::crossTrackError, "0.67 "},
      {&N::steerDirection, "LEFT"},
      {&N::crossTrackUnits, "*"}}},
    {"XTE with a mode indicator",
     gps,
     "$GPXTE,A,A,0.67,L,N,A*6F",
     {{&N::statusLetter1, "A"},
      {&N::statusLetter2, "A"},
      {&N::dataValidity, valid},
      {&N::crossTrackError, "0.67 "},
      {&N::steerDirection, "LEFT"}},
     xteNotLast,
     2,
     emptied},
    {"XTE cross-track too long",
     gps,
     "$GPXTE,A,A,0.6712,L,N*6F",
     {{&N::statusLetter1, "A"},
      {&N::statusLetter2, "A"},
      {&N::dataValidity, valid},
      {&N::crossTrackError, "0.6712"},
      {&N::crossTrackUnits, ""}},
     "",
     0,
     emptied},

    // GTD
    {"GTD",
     loran,
     "$LCGTD,12345.6,23456.7,34567.8,45678.9,56789.1*4A",
     {{&N::timeDifference1, "12345.6"},
      {&N::timeDifference2, "23456.7"},
      {&N::timeDifference3, "34567.8"},
      {&N::timeDifference4, "45678.9"},
      {&N::timeDifference5, "56789.1"}}},
    {"GTD empty fifth",
     loran,
     "$LCGTD,1,2,3,4,*4A",
     {{&N::timeDifference1, "1      "},
      {&N::timeDifference2, "2      "},
      {&N::timeDifference3, "3      "},
      {&N::timeDifference4, "4      "},
      {&N::timeDifference5, "*4A    "}}},
    {"GTD with six fields: message without the sentence error",
     loran,
     "$LCGTD,12345.6,23456.7,34567.8,45678.9,56789.1,6*4A",
     {{&N::timeDifference1, "12345.6"},
      {&N::timeDifference2, "23456.7"},
      {&N::timeDifference3, "34567.8"},
      {&N::timeDifference4, "45678.9"}},
     gtdNotLast,
     0,
     emptied},
    {"GTD time difference too long",
     loran,
     "$LCGTD,12345.6,23456.78,34567.8,45678.9,56789.1*4A",
     {{&N::timeDifference1, "12345.6"},
      {&N::timeDifference2, "23456.78"},
      {&N::timeDifference5, "       "}},
     "",
     0,
     emptied},
    {"GTD with the GPS source", gps, "$LCGTD,12345.6,23456.7,34567.8,45678.9,56789.1*4A", {}},

    // GLC
    {"GLC",
     loran,
     "$LCGLC,9960,12345.678,A,23456.789,BC,34567.890,C,45678.901,D,56789.012,E*55",
     {{&N::groupRepetitionInterval, "9960"},
      {&N::timeDifference1, "12345.67"},
      {&N::tdStatus1, "A"},
      {&N::timeDifference2, "23456.78"},
      {&N::tdStatus2, "B"},
      {&N::timeDifference3, "34567.89"},
      {&N::tdStatus3, "C"},
      {&N::timeDifference4, "45678.90"},
      {&N::tdStatus4, "D"},
      {&N::timeDifference5, "56789.01"},
      {&N::tdStatus5, "E"}}},
    {"GLC short values, empty last status",
     loran,
     "$LCGLC,996,1,,2,,3,,4,,5,*55",
     {{&N::groupRepetitionInterval, "996 "},
      {&N::timeDifference1, "1       "},
      {&N::tdStatus1, " "},
      {&N::timeDifference2, "2       "},
      {&N::tdStatus2, " "},
      {&N::timeDifference3, "3       "},
      {&N::tdStatus3, " "},
      {&N::timeDifference4, "4       "},
      {&N::tdStatus4, " "},
      {&N::timeDifference5, "5       "},
      {&N::tdStatus5, " "}}},
    {"GLC status too long",
     loran,
     "$LCGLC,9960,1,AB,2,B,3,C,4,D,5,E*55",
     {{&N::groupRepetitionInterval, "9960"},
      {&N::timeDifference1, "1       "},
      {&N::tdStatus1, "AB"},
      {&N::tdStatus5, " "}},
     "",
     0,
     emptied},
    {"GLC with an extra field",
     loran,
     "$LCGLC,9960,1,A,2,B,3,C,4,D,5,E,F*55",
     {{&N::groupRepetitionInterval, "9960"},
      {&N::timeDifference1, "1       "},
      {&N::tdStatus1, "A"},
      {&N::timeDifference2, "2       "},
      {&N::tdStatus2, "B"},
      {&N::timeDifference3, "3       "},
      {&N::tdStatus3, "C"},
      {&N::timeDifference4, "4       "},
      {&N::tdStatus4, "D"},
      {&N::timeDifference5, "5       "}},
     glcNotLast,
     2,
     emptied},

    // SGR
    {"SGR", loran, "$LCSGR,9960*4A", {{&N::groupRepetitionInterval, "9960"}}},
    {"SGR long interval cut", loran, "$LCSGR,99601", {{&N::groupRepetitionInterval, "9960"}}},
    // No star check: an empty interval leaves the checksum.
    {"SGR empty interval", loran, "$LCSGR,*4A", {{&N::groupRepetitionInterval, "*4A "}}},
    {"SGR with two fields",
     loran,
     "$LCSGR,9960,1*4A",
     {{&N::groupRepetitionInterval, "    "}},
     sgrNotLast,
     2,
     emptied},

    // LCD
    {"LCD",
     loran,
     "$LCLCD,9960,123,045,234,056,345,067,456,078,567,089*4A",
     {{&N::groupRepetitionInterval, "9960"},
      {&N::signalToNoise1, "123"},
      {&N::signalToNoise2, "234"},
      {&N::signalToNoise3, "345"},
      {&N::signalToNoise4, "456"},
      {&N::signalToNoise5, "567"}}},
    {"LCD long values cut",
     loran,
     "$LCLCD,99601,1234,0456789,2,,3,,4,,56789,",
     {{&N::groupRepetitionInterval, "9960"},
      {&N::signalToNoise1, "123"},
      {&N::signalToNoise2, "2  "},
      {&N::signalToNoise3, "3  "},
      {&N::signalToNoise4, "4  "},
      {&N::signalToNoise5, "567"}}},
    {"LCD with an extra field: message without the sentence error",
     loran,
     "$LCLCD,9960,123,045,234,056,345,067,456,078,567,089,1*4A",
     {{&N::groupRepetitionInterval, "9960"},
      {&N::signalToNoise1, "123"},
      {&N::signalToNoise2, "234"},
      {&N::signalToNoise3, "345"},
      {&N::signalToNoise4, "456"},
      {&N::signalToNoise5, "567"}},
     lcdNotLast,
     0,
     emptied},
};

// Runs each row from a fresh, fully preset record and then checks all that decoding may touch: the
// fields, the message, the flag, the bell, the sentence and the active unit. The checks are
// EXPECTs, so one wrong row reports all its differences and the later rows still run.
TEST(Decoder, SentenceTable) {
    for (const Case& c : kCases) {
        // Names the row in each failure below. Without it a message would give just a field name,
        // which many rows have in common.
        SCOPED_TRACE(testing::Message() << c.what << ": " << c.sentence);
        // Built anew for each row, so that messages, flags and counted tones cannot carry over
        // from the row before.
        test::World w;
        NavData& nav = w.nav();
        Configuration& config = w.config();
        config.loranSource = c.settings.loranSource;
        config.gpsSource = c.settings.gpsSource;
        config.latLonFormat = c.settings.latLonFormat;
        // Marks each field with a text no row expects from decoding, so an unwanted write shows
        // up, and so does a wanted one that did not happen. A field absent from kFields is neither
        // preset nor checked; a new decoded field has to be added there.
        for (const auto& [name, field] : kFields) nav.*field = kOld;
        // Must follow the general preset, which would otherwise overwrite these values.
        for (const Value& v : c.before) nav.*v.field = v.text;
        // The decoder takes its input from the record, not from an argument, and may empty it
        // there. That is why the row keeps its own copy to compare with later.
        nav.currentSentence = c.sentence;

        w.parts().decoder.decodeSentence();

        // Goes through every listed field and not just the changed ones; this is what proves that
        // a sentence leaves the others alone.
        for (const auto& [name, field] : kFields) {
            // A preset from c.before does not count as the expected value. A row that presets a
            // field must therefore list it in changed as well, even if decoding should leave it as
            // it is.
            std::string expected = kOld;
            for (const Value& v : c.changed)
                if (v.field == field) expected = v.text;
            // The field name is added by hand, since a pointer to member would print nothing
            // useful.
            EXPECT_EQ(nav.*field, expected) << name;
        }
        EXPECT_EQ(nav.statusMessage, c.statusMessage);
        EXPECT_EQ(nav.errorFlag, c.errorFlag);
        // Ties the bell to the flag in both directions: exactly one tone with flag 2, and none
        // otherwise, which covers the GTD and LCD rows that have a message but no flag.
        EXPECT_EQ(w.countTones(0), c.errorFlag == 2 ? 1 : 0);
        // Either the very text that was put in, leading noise included, or nothing at all. A
        // sentence that was trimmed or partly consumed would fail here.
        EXPECT_EQ(nav.currentSentence, c.after == Sentence::kept ? c.sentence : "");
        // Checked after failing rows too: however decoding ends, early exit included, the main
        // unit has to be the active one again.
        EXPECT_EQ(w.parts().errors.activeUnit(), Unit::main);
    }
}

// Every three letters, upper case or lower (and the signs between them):
// the known types are found by their own names, and nothing else is.
TEST(Decoder, SentenceTypesAreFoundByTheirNamesOnly) {
    // The nine types known with either source. The lists are written out here, separately from the
    // lookup under test, so adding or removing a type means changing both.
    const std::set<std::string> gps = {"GLL", "VTG", "BWC", "APA", "XTE",
                                       "RMB", "RMC", "APB", "BPI"};
    // The LORAN source knows all of the GPS types and five more, fourteen together, so the set
    // starts as a copy.
    std::set<std::string> loran = gps;
    loran.insert({"GTD", "SGR", "LCD", "GLC", "RMA"});
    std::string letters(3, ' ');
    // From 'A' to 'z' there are 58 characters, which gives 58 * 58 * 58 = 195112 names, each
    // looked up once per source. The range takes in lower case, so "gll" must not be found
    // although "GLL" is.
    for (int a = 'A'; a <= 'z'; ++a)
        for (int b = 'A'; b <= 'z'; ++b)
            for (int c = 'A'; c <= 'z'; ++c) {
                // The lookup gets the three type letters alone, without the "$" and the talker
                // that precede them in a sentence.
                letters = {char(a), char(b), char(c)};
                // Both sources are tried for each name, because five names have to be found with
                // one and refused with the other: "RMA" is known when this is true and unknown
                // when it is false.
                for (const bool loranSource : {true, false}) {
                    const std::set<std::string>& known = loranSource ? loran : gps;
                    const decode::SentenceType* type =
                        decode::findSentenceType(letters, loranSource);
                    // An ASSERT, unlike the check below: it ends the test at the first wrong
                    // answer, where an EXPECT could flood the output from so many names.
                    ASSERT_EQ(type != nullptr, known.contains(letters)) << letters;
                    if (type != nullptr) {
                        // Being found is not enough; the entry must be the right one. This catches
                        // a lookup that returns the entry of another known type.
                        EXPECT_EQ(type->name, letters);
                    }
                }
            }
}

// The record combines the latest values of several sentence types.
TEST(Decoder, SentencesUpdateOnlyTheirOwnFields) {
    // A single World serves the whole test, in contrast to the table above, because what matters
    // here is what remains from one sentence to the next.
    test::World w;
    NavData& nav = w.nav();
    // Relies on the LORAN source being off in a new World, since with both sources set no sentence
    // would be decoded.
    w.config().gpsSource = 1;
    // Letters, not signs, so the southern latitude below is expected as "S".
    w.config().latLonFormat = 1;
    // Puts each sentence into the record afresh and decodes it, leaving all other fields as the
    // previous call left them.
    auto decode = [&](const std::string& sentence) {
        nav.currentSentence = sentence;
        w.parts().decoder.decodeSentence();
    };
    decode("$GPGLL,4916.45,N,12311.12,W*71");
    decode("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48");
    // The second GLL comes after the VTG on purpose: it has to replace the first position and yet
    // keep the course and speed stored in between.
    decode("$GPGLL,4800.00,S,01100.00,E*71");
    EXPECT_EQ(nav.latitude, "4800.00");
    EXPECT_EQ(nav.latitudeHemisphere, "S");
    // Still the VTG values. A decoder that cleared the record at the start of each sentence would
    // pass the two checks above and fail here.
    EXPECT_EQ(nav.courseTrue, "054.7");
    EXPECT_EQ(nav.speedOverGround, "005.5 KTS");

    // RMB's cross-track units win over those of an earlier XTE.
    decode("$GPXTE,A,A,0.67,L,K*6F");
    // Makes sure the unit really is KM at this point; otherwise the last check could pass without
    // RMB having changed anything.
    EXPECT_EQ(nav.crossTrackUnits, "KM");
    decode("$GPRMB,A,0.66,L,003,004,4917.24,N,12309.57,W,001.3,052.5,000.5,V*20");
    // RMB sends no unit: its 0.66 is followed directly by the direction L. The decoder stores NM
    // itself, so the 0.66 is not read with the KM left by the XTE sentence.
    EXPECT_EQ(nav.crossTrackUnits, "NM");
}

}  // namespace
}  // namespace orvek
