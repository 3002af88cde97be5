// The two receiver profiles, sentence by sentence: what classic and modern
// leave in the record for the sentences of today's receivers. The lines are
// real receivers' (some with one field changed to show a rule).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/World.h"

namespace orvek {
namespace {

using N = NavData;
using Member = std::string N::*;

// The members expectOutcome presets and then compares. The comparison walks this table, not a
// row's own list, so a member missing here is neither preset nor checked, and a row naming it
// would pass whatever the decoder stored. Add a new record field here before listing it in a case.
// The name beside each member serves the failure message.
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
    {"tdStatus5", &N::tdStatus5},
};

// A text that no row expects from a sentence, so a field left alone can be told from one written
// blank. An empty waypoint field, for example, must give four spaces, while a waypointId the
// decoder did not reach must still hold this marker.
const std::string kOld = "~~~~";

// What expectOutcome copies into the configuration before decoding. The two sources decide which
// talkers are read, so the same sentence can fill the record under one setting and change nothing
// under another.
struct Settings {
    double loranSource, gpsSource, latLonFormat;
};
// The values stand in member order: LORAN source, GPS source, format. gpsSigns differs from gps in
// the format alone: with 2 the row using it expects hemisphere N as "+" and W as "-", where format
// 1 keeps the letters.
constexpr Settings gps{0, 1, 1}, gpsSigns{0, 1, 2}, loran{1, 0, 1};

// One expected field. The pointer to member lets a row address any string of the record, and the
// text is compared whole, padding included: a distance 4.25 in five characters is "4.25 ", and a
// speed 0.30 is padded to five before " KTS" follows, giving "0.30  KTS" with two blanks.
struct Value {
    Member field;
    std::string text;
};

// Whether the record still holds the line after decoding. In the rows below it is kept when the
// sentence was read to its end or ignored, and emptied when decoding stopped at a field or
// rejected the number of fields.
enum class Sentence { kept, emptied };
const Sentence emptied = Sentence::emptied;

// What one profile leaves: the fields listed change, every other keeps kOld.
struct Outcome {
    // Order is free unless a member stands twice: then the last entry counts, because the lookup
    // in expectOutcome runs through the whole list.
    std::vector<Value> changed;
    // Compared exactly, so a row that gives no message also demands that none is left.
    std::string statusMessage = "";
    double errorFlag = 0;  // 2 comes with one bell
    // Together with errorFlag this tells two failures apart. Emptied with flag 0 and no message is
    // a field that does not fit its width or cannot be rounded to it; emptied with flag 2 and a
    // message is a wrong number of fields.
    Sentence after = Sentence::kept;
};

// One sentence with what both profiles must leave. The text in what appears in the failure trace,
// so it should name the rule the row shows.
struct Case {
    const char* what;
    Settings settings;
    std::string sentence;
    Outcome modern;
    // Leaving this out and giving nothing are different claims: left out, classic must leave
    // exactly what modern leaves; with nothing, classic must not touch the record at all, as for
    // the talker $GN, which modern reads.
    std::optional<Outcome> classic = {};  // none: as modern
};

// The whole text is compared, so the differences count: GLL and XTE have a comma after the type,
// BWC and RMB have none. The rows expect $LC in the message also for sentences that came in as
// $GP.
const std::string gllNotLast = "$LCGLL, NOT LAST FIELD ERROR";
const std::string bwcNotLast = "$LCBWC NOT LAST FIELD ERROR";
const std::string rmbNotLast = "$LCRMB NOT LAST FIELD ERROR";
const std::string xteNotLast = "$LCXTE, NOT LAST FIELD ERROR";
// Both texts are nine characters long; VALID carries four blanks to reach that length, and a
// comparison without them would fail.
const std::string valid = "VALID    ", notValid = "NOT VALID";
// For a sentence the profile ignores: all listed fields still hold kOld, there is no message, no
// error flag and no bell, and the line stays in the record.
const Outcome nothing{};

// Appends the further lists to a copy of the first, in the order given, through a fold over the
// comma operator. Callers spell out std::vector<Value> for the added entries because a bare braced
// list gives the parameter pack no type to deduce.
template <class... Lists>
std::vector<Value> join(const std::vector<Value>& first, const Lists&... rest) {
    // The copy keeps the shared lists unchanged, since several rows start from the same one.
    std::vector<Value> all = first;
    (all.insert(all.end(), rest.begin(), rest.end()), ...);
    return all;
}

// A waypoint route as a plotter sends it: the latitude and longitude with
// four decimals, and NMEA 2.3's mode at the end.
const std::string bwc13 = "$GPBWC,195811,5307.2833,N,00521.7536,E,213.9,T,213.2,M,4.25,N,,A*59";
// What modern stores from bwc13 up to the distance units. 5307.2833 must fit seven characters and
// becomes 5307.28, and 00521.7536 in eight becomes 00521.75. The identifier is left out because
// the rows differ in it: blank when the field is empty, "WP7 " when it is given, and untouched
// when a fourteenth field makes the sentence an error.
const std::vector<Value> bwcRounded{
    {&N::waypointLatitude, "5307.28"},   {&N::waypointLatitudeHemisphere, "N"},
    {&N::waypointLongitude, "00521.75"}, {&N::waypointLongitudeHemisphere, "E"},
    {&N::bearingTrue, "213.9"},          {&N::bearingTrueLetter, "T"},
    {&N::bearingMagnetic, "213.2"},      {&N::bearingMagneticLetter, "M"},
    {&N::waypointDistance, "4.25 "},     {&N::waypointDistanceUnits, "NM"},
};

// Fourteen fields, the mode A after the V. The fourth and fifth are empty, so the waypoint
// identifier is expected as four blanks instead of keeping its old value.
const std::string rmb14 = "$GPRMB,A,0.000,R,,,5307.2833,N,00521.7536,E,4.25,213.9,-0.1,V,A*69";
// What the RMB fields ahead of the latitude leave, the same in both profiles. Classic stops at a
// latitude of four decimals, so its rows take this list and add the latitude as received,
// 5307.2833, and an emptied passedFlag.
const std::vector<Value> rmbBeforeLatitude{
    {&N::statusLetter1, "A"},    {&N::dataValidity, valid},     {&N::crossTrackError, "0.000"},
    {&N::crossTrackUnits, "NM"}, {&N::steerDirection, "RIGHT"}, {&N::waypointId, "    "}};
// Ends at the bearing, because velocity and passed flag depend on the row: with fifteen fields the
// velocity is stored but passedFlag keeps its old value. It also serves the sentences whose
// latitude and longitude already fit, as their texts are the same. These lists must stay defined
// above kCases: objects at namespace scope in one source file are initialised in the order of
// their definitions, and a list used earlier would not be built yet.
const std::vector<Value> rmbRounded =
    join(rmbBeforeLatitude, std::vector<Value>{{&N::waypointLatitude, "5307.28"},
                                               {&N::waypointLatitudeHemisphere, "N"},
                                               {&N::waypointLongitude, "00521.75"},
                                               {&N::waypointLongitudeHemisphere, "E"},
                                               {&N::waypointDistance, "4.25 "},
                                               {&N::bearingTrue, "213.9"}});

// A row whose decoding stops lists what was stored up to that point. With the course 359.96,
// classic stores those six characters and stops, so the other VTG fields keep kOld; modern rounds
// to 360.0, wraps to "000.0" and reads on. The list must also hold fields blanked ahead of their
// turn: after a latitude fault in GLL, classic leaves the longitude alone but longitudeHemisphere
// as one blank. Modern blanks nothing early in the GLL of 2.3 with a bad latitude, so there the
// hemisphere keeps its old value.
const std::vector<Case> kCases = {
    // 1. Talkers
    {"multi-system RMC",
     gps,
     "$GNRMC,074155.799,A,3114.8770,N,12135.2463,E,0.30,4.94,250215,,,A*76",
     {{{&N::statusLetter1, "A"},
       {&N::dataValidity, valid},
       {&N::latitude, "3114.88"},
       {&N::latitudeHemisphere, "N"},
       {&N::longitude, "12135.25"},
       {&N::longitudeHemisphere, "E"},
       {&N::speedOverGround, "0.30  KTS"},
       {&N::courseTrue, "4.94 "}}},
     nothing},
    {"instrument talker VTG, NMEA 2.3 mode",
     gps,
     "$IIVTG,224.44,T,224.44,M,5.81,N,,,D*68",
     {{{&N::courseTrue, "224.4"},
       {&N::courseTrueLetter, "T"},
       {&N::courseMagnetic, "224.4"},
       {&N::courseMagneticLetter, "M"},
       {&N::speedOverGround, "5.81  KTS"}}},
     nothing},
    {"multi-system VTG that fits",
     gps,
     "$GNVTG,000.0,T,348.3,M,000.0,N,000.1,K,A*30",
     {{{&N::courseTrue, "000.0"},
       {&N::courseTrueLetter, "T"},
       {&N::courseMagnetic, "348.3"},
       {&N::courseMagneticLetter, "M"},
       {&N::speedOverGround, "000.0 KTS"}}},
     nothing},
    {"multi-system GLL with time, status and mode",
     gpsSigns,
     "$GNGLL,4111.59903,N,11156.54809,W,213712.000,A,A*50",
     {{{&N::latitude, "4111.60"},
       {&N::latitudeHemisphere, "+"},
       {&N::longitude, "11156.55"},
       {&N::longitudeHemisphere, "-"},
       {&N::statusLetter1, "A"},
       {&N::dataValidity, valid}}},
     nothing},
    {"proprietary sentence with the letters of a GPS type", gps, "$PGRMB,0.0,200,,,,K,,W,W*31",
     nothing},
    {"LORAN talker with the GPS source", gps, "$LCGLL,4916.45,N,12311.12,W*63", nothing},
    {"LORAN-only type under another talker", gps, "$GNRMA,A,4916.45,N,12311.12,W,,,1,2,3", nothing},
    {"talker in lower case", gps, "$gnGLL,4916.45,N,12311.12,W*71", nothing},
    {"talker with a digit", gps, "$G1GLL,4916.45,N,12311.12,W*71", nothing},
    {"other talkers with the LORAN source", loran, "$GNGLL,4111.59903,N,11156.54809,W*50", nothing},
    {"LORAN GLL of 2.3 with the LORAN source",
     loran,
     "$LCGLL,5313.2228,N,00634.4228,E,200619.295,A*35",
     {{{&N::latitude, "5313.22"},
       {&N::latitudeHemisphere, "N"},
       {&N::longitude, "00634.42"},
       {&N::longitudeHemisphere, "E"},
       {&N::statusLetter1, "A"},
       {&N::dataValidity, valid}}},
     Outcome{{{&N::latitude, "5313.2228"}, {&N::longitudeHemisphere, " "}}, "", 0, emptied}},
    {"LORAN time differences are not rounded",
     loran,
     "$LCGTD,12345.67,2,3,4,5*00",
     {{{&N::timeDifference1, "12345.67"}, {&N::timeDifference5, "       "}}, "", 0, emptied}},

    // 2. More decimals than the width
    {"RMC of five decimals",
     gps,
     "$GPRMC,194911.00,A,5241.99772,N,00517.56430,E,0.020,229.98,010809,,,A*66",
     {{{&N::statusLetter1, "A"},
       {&N::dataValidity, valid},
       {&N::latitude, "5242.00"},
       {&N::latitudeHemisphere, "N"},
       {&N::longitude, "00517.56"},
       {&N::longitudeHemisphere, "E"},
       {&N::speedOverGround, "0.020 KTS"},
       {&N::courseTrue, "230.0"}}},
     Outcome{{{&N::statusLetter1, "A"}, {&N::dataValidity, valid}, {&N::latitude, "5241.99772"}},
             "",
             0,
             emptied}},
    {"RMC of NMEA 4.1: mode and navigational status",
     gps,
     "$GNRMC,120213.000,A,5957.0062,N,01100.6429,E,0.00,0.00,310722,,,D,V*0A",
     {{{&N::statusLetter1, "A"},
       {&N::dataValidity, valid},
       {&N::latitude, "5957.01"},
       {&N::latitudeHemisphere, "N"},
       {&N::longitude, "01100.64"},
       {&N::longitudeHemisphere, "E"},
       {&N::speedOverGround, "0.00  KTS"},
       {&N::courseTrue, "0.00 "}}},
     nothing},
    {"minutes rounding to 60 are a degree",
     gps,
     "$GPRMC,123519,A,4759.9999,S,01131.000,E,022.4,084.4,230394,003.1,W*6A",
     {{{&N::statusLetter1, "A"},
       {&N::dataValidity, valid},
       {&N::latitude, "4800.00"},
       {&N::latitudeHemisphere, "S"},
       {&N::longitude, "01131.00"},
       {&N::longitudeHemisphere, "E"},
       {&N::speedOverGround, "022.4 KTS"},
       {&N::courseTrue, "084.4"}}},
     Outcome{{{&N::statusLetter1, "A"}, {&N::dataValidity, valid}, {&N::latitude, "4759.9999"}},
             "",
             0,
             emptied}},
    {"longitude minutes rounding to 60 at the date line",
     gps,
     "$GPGLL,4807.038,N,17959.9999,W*5E",
     {{{&N::latitude, "4807.04"},
       {&N::latitudeHemisphere, "N"},
       {&N::longitude, "18000.00"},
       {&N::longitudeHemisphere, "W"}}},
     Outcome{{{&N::latitude, "4807.038"}, {&N::longitudeHemisphere, " "}}, "", 0, emptied}},
    {"minutes of 60 or more as received",
     gps,
     "$GPGLL,4760.1234,N,01165.12345,E*5E",
     {{{&N::latitude, "4760.12"},
       {&N::latitudeHemisphere, "N"},
       {&N::longitude, "01165.12"},
       {&N::longitudeHemisphere, "E"}}},
     Outcome{{{&N::latitude, "4760.1234"}, {&N::longitudeHemisphere, " "}}, "", 0, emptied}},
    {"course rounding to 360 is 0, a carry in the speed",
     gps,
     "$GPVTG,359.96,T,360.04,M,99.996,N,185.2,K,A*30",
     {{{&N::courseTrue, "000.0"},
       {&N::courseTrueLetter, "T"},
       {&N::courseMagnetic, "360.0"},
       {&N::courseMagneticLetter, "M"},
       {&N::speedOverGround, "100.0 KTS"}}},
     Outcome{{{&N::courseTrue, "359.96"}}, "", 0, emptied}},
    {"speed of three decimals",
     gps,
     "$GPVTG,221.16,T,,M,30.324,N,56.191,K,A*37",
     {{{&N::courseTrue, "221.2"},
       {&N::courseTrueLetter, "T"},
       {&N::courseMagnetic, "     "},
       {&N::courseMagneticLetter, "M"},
       {&N::speedOverGround, "30.32 KTS"}}},
     Outcome{{{&N::courseTrue, "221.16"}}, "", 0, emptied}},
    {"speed whose integer part does not fit",
     gps,
     "$GPVTG,054.7,T,034.4,M,123456.7,N,010.2,K*48",
     {{{&N::courseTrue, "054.7"},
       {&N::courseTrueLetter, "T"},
       {&N::courseMagnetic, "034.4"},
       {&N::courseMagneticLetter, "M"},
       {&N::speedOverGround, "123456.7"}},
      "",
      0,
      emptied}},
    {"speed of two points",
     gps,
     "$GPVTG,054.7,T,034.4,M,12.3.4,N,010.2,K*48",
     {{{&N::courseTrue, "054.7"},
       {&N::courseTrueLetter, "T"},
       {&N::courseMagnetic, "034.4"},
       {&N::courseMagneticLetter, "M"},
       {&N::speedOverGround, "12.3.4"}},
      "",
      0,
      emptied}},
    {"speed with an exponent",
     gps,
     "$GPVTG,054.7,T,034.4,M,1.25E3,N,010.2,K*48",
     {{{&N::courseTrue, "054.7"},
       {&N::courseTrueLetter, "T"},
       {&N::courseMagnetic, "034.4"},
       {&N::courseMagneticLetter, "M"},
       {&N::speedOverGround, "1.25E3"}},
      "",
      0,
      emptied}},
    {"cross-track with leading zeros, XTE of 2.3",
     gps,
     "$GPXTE,A,A,000.06702,L,N,A*2D",
     {{{&N::statusLetter1, "A"},
       {&N::statusLetter2, "A"},
       {&N::dataValidity, valid},
       {&N::crossTrackError, "000.1"},
       {&N::steerDirection, "LEFT"},
       {&N::crossTrackUnits, "NM"}}},
     Outcome{{{&N::statusLetter1, "A"},
              {&N::statusLetter2, "A"},
              {&N::dataValidity, valid},
              {&N::crossTrackError, "000.06702"},
              {&N::crossTrackUnits, ""}},
             "",
             0,
             emptied}},
    {"negative VMG, RMB of 2.3",
     gps,
     "$GPRMB,A,0.000,R,,,5307.2833,N,00521.7536,E,123.45,213.96,-12.345,V,A*69",
     {join(rmbBeforeLatitude, std::vector<Value>{{&N::waypointLatitude, "5307.28"},
                                                 {&N::waypointLatitudeHemisphere, "N"},
                                                 {&N::waypointLongitude, "00521.75"},
                                                 {&N::waypointLongitudeHemisphere, "E"},
                                                 {&N::waypointDistance, "123.5"},
                                                 {&N::bearingTrue, "214.0"},
                                                 {&N::velocityMadeGood, "-12.35"},
                                                 {&N::passedFlag, "V"}})},
     Outcome{join(rmbBeforeLatitude,
                  std::vector<Value>{{&N::waypointLatitude, "5307.2833"}, {&N::passedFlag, ""}}),
             "", 0, emptied}},
    {"APB's bearing from origin to destination",
     gps,
     "$GPAPB,A,A,0.000,R,N,V,V,213.94,T,WP01,213.9,T,213.9,T,A*68",
     {{{&N::statusLetter1, "A"},
       {&N::statusLetter2, "A"},
       {&N::dataValidity, valid},
       {&N::crossTrackError, "0.000"},
       {&N::steerDirection, "RIGHT"},
       {&N::crossTrackUnits, "NM"},
       {&N::arrivalFlag, "V"},
       {&N::passedFlag, "V"},
       {&N::waypointId, "WP01"}}},
     Outcome{{{&N::statusLetter1, "A"},
              {&N::statusLetter2, "A"},
              {&N::dataValidity, valid},
              {&N::crossTrackError, "0.000"},
              {&N::steerDirection, "RIGHT"},
              {&N::crossTrackUnits, "NM"},
              {&N::arrivalFlag, "V"},
              {&N::passedFlag, "V"}},
             "",
             0,
             emptied}},
    {"APA's bearing that cannot be rounded",
     gps,
     "$GPAPA,A,A,0.10,R,N,V,V,2.1.34,T,WP01*00",
     {{{&N::statusLetter1, "A"},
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
      emptied}},
    {"APB of NMEA 2.3 that fits",
     gps,
     "$GPAPB,A,A,0.000,R,N,V,V,213.9,T,,213.9,T,213.9,T,A*68",
     {{{&N::statusLetter1, "A"},
       {&N::statusLetter2, "A"},
       {&N::dataValidity, valid},
       {&N::crossTrackError, "0.000"},
       {&N::steerDirection, "RIGHT"},
       {&N::crossTrackUnits, "NM"},
       {&N::arrivalFlag, "V"},
       {&N::passedFlag, "V"},
       {&N::waypointId, "    "}}}},

    // 3. The layouts of 2.3 and later
    {"GLL with time and status",
     gps,
     "$GPGLL,5313.2228,N,00634.4228,E,200619.295,A*35",
     {{{&N::latitude, "5313.22"},
       {&N::latitudeHemisphere, "N"},
       {&N::longitude, "00634.42"},
       {&N::longitudeHemisphere, "E"},
       {&N::statusLetter1, "A"},
       {&N::dataValidity, valid}}},
     Outcome{{{&N::latitude, "5313.2228"}, {&N::longitudeHemisphere, " "}}, "", 0, emptied}},
    {"GLL with time, status and mode",
     gps,
     "$GPGLL,5201.0809,N,00832.0852,E,142819.299,A,A*5D",
     {{{&N::latitude, "5201.08"},
       {&N::latitudeHemisphere, "N"},
       {&N::longitude, "00832.09"},
       {&N::longitudeHemisphere, "E"},
       {&N::statusLetter1, "A"},
       {&N::dataValidity, valid}}},
     Outcome{{{&N::latitude, "5201.0809"}, {&N::longitudeHemisphere, " "}}, "", 0, emptied}},
    {"GLL without a fix: status V",
     gps,
     "$GPGLL,,,,,142816.359,V,N*7D",
     {{{&N::latitude, "       "},
       {&N::latitudeHemisphere, " "},
       {&N::longitude, "        "},
       {&N::longitudeHemisphere, " "},
       {&N::statusLetter1, "V"},
       {&N::dataValidity, notValid}}},
     Outcome{{{&N::latitude, "       "},
              {&N::latitudeHemisphere, " "},
              {&N::longitude, "        "},
              {&N::longitudeHemisphere, " "}},
             gllNotLast,
             2,
             emptied}},
    {"GLL status neither A nor V, empty before the checksum",
     gps,
     "$GPGLL,4916.45,N,12311.12,W,225444,*1D",
     {{{&N::latitude, "4916.45"},
       {&N::latitudeHemisphere, "N"},
       {&N::longitude, "12311.12"},
       {&N::longitudeHemisphere, "W"},
       {&N::statusLetter1, ""}}},
     Outcome{{{&N::latitude, "4916.45"},
              {&N::latitudeHemisphere, "N"},
              {&N::longitude, "12311.12"},
              {&N::longitudeHemisphere, " "}},
             gllNotLast,
             2,
             emptied}},
    {"GLL of five fields",
     gps,
     "$GPGLL,4916.45,N,12311.12,W,225444*1D",
     {{{&N::latitude, "4916.45"},
       {&N::latitudeHemisphere, "N"},
       {&N::longitude, "12311.12"},
       {&N::longitudeHemisphere, " "}},
      gllNotLast,
      2,
      emptied}},
    {"GLL of eight fields",
     gps,
     "$GPGLL,4916.45,N,12311.12,W,225444,A,A,X*1D",
     {{{&N::latitude, "4916.45"},
       {&N::latitudeHemisphere, "N"},
       {&N::longitude, "12311.12"},
       {&N::longitudeHemisphere, " "}},
      gllNotLast,
      2,
      emptied}},
    {"GLL of three fields",
     gps,
     "$GPGLL,4916.45,N,12311.12*1D",
     {{{&N::latitude, "4916.45"}, {&N::latitudeHemisphere, "N"}, {&N::longitudeHemisphere, " "}},
      gllNotLast,
      2,
      emptied}},
    {"GLL of 2.3 whose latitude is no number: the hemisphere keeps its value",
     gps,
     "$GPGLL,5313.2.28,N,00634.4228,E,200619.295,A*35",
     {{{&N::latitude, "5313.2.28"}}, "", 0, emptied},
     Outcome{{{&N::latitude, "5313.2.28"}, {&N::longitudeHemisphere, " "}}, "", 0, emptied}},
    {"BWC with the mode",
     gps,
     bwc13,
     {join(bwcRounded, std::vector<Value>{{&N::waypointId, "    "}})},
     Outcome{{{&N::waypointLatitude, "5307.2833"}, {&N::waypointId, "    "}}, "", 0, emptied}},
    {"BPI with the mode and an identifier",
     gps,
     "$GPBPI,195811,5307.2833,N,00521.7536,E,213.9,T,213.2,M,4.25,N,WP7,A*59",
     {join(bwcRounded, std::vector<Value>{{&N::waypointId, "WP7 "}})},
     Outcome{{{&N::waypointLatitude, "5307.2833"}, {&N::waypointId, "    "}}, "", 0, emptied}},
    {"BWC with the mode and a fault: the identifier keeps its value",
     gps,
     "$GPBWC,195811,53O7.2833,N,00521.7536,E,213.9,T,213.2,M,4.25,N,,A*59",
     {{{&N::waypointLatitude, "53O7.2833"}}, "", 0, emptied},
     Outcome{{{&N::waypointLatitude, "53O7.2833"}, {&N::waypointId, "    "}}, "", 0, emptied}},
    {"BWC of fourteen fields",
     gps,
     "$GPBWC,195811,5307.2833,N,00521.7536,E,213.9,T,213.2,M,4.25,N,,A,X*59",
     {bwcRounded, bwcNotLast, 2, emptied},
     Outcome{{{&N::waypointLatitude, "5307.2833"}, {&N::waypointId, "    "}}, "", 0, emptied}},
    {"RMB with the mode",
     gps,
     rmb14,
     {join(rmbRounded,
           std::vector<Value>{{&N::velocityMadeGood, "-0.1  "}, {&N::passedFlag, "V"}})},
     Outcome{join(rmbBeforeLatitude,
                  std::vector<Value>{{&N::waypointLatitude, "5307.2833"}, {&N::passedFlag, ""}}),
             "", 0, emptied}},
    {"RMB of fifteen fields",
     gps,
     "$GPRMB,A,0.000,R,,,5307.28,N,00521.75,E,4.25,213.9,-0.1,V,A,X*69",
     {join(rmbRounded, std::vector<Value>{{&N::velocityMadeGood, "-0.1  "}}), rmbNotLast, 2,
      emptied}},
    {"RMB of 2.3 that fits: the error in classic",
     gps,
     "$GPRMB,A,0.000,R,,,5307.28,N,00521.75,E,4.25,213.9,-0.1,V,A*69",
     {join(rmbRounded,
           std::vector<Value>{{&N::velocityMadeGood, "-0.1  "}, {&N::passedFlag, "V"}})},
     Outcome{join(rmbRounded, std::vector<Value>{{&N::velocityMadeGood, "-0.1  "}}), rmbNotLast, 2,
             emptied}},
    {"XTE with the mode",
     gps,
     "$GPXTE,A,A,0.000,R,N,A*2D",
     {{{&N::statusLetter1, "A"},
       {&N::statusLetter2, "A"},
       {&N::dataValidity, valid},
       {&N::crossTrackError, "0.000"},
       {&N::steerDirection, "RIGHT"},
       {&N::crossTrackUnits, "NM"}}},
     Outcome{{{&N::statusLetter1, "A"},
              {&N::statusLetter2, "A"},
              {&N::dataValidity, valid},
              {&N::crossTrackError, "0.000"},
              {&N::steerDirection, "RIGHT"}},
             xteNotLast,
             2,
             emptied}},
    {"XTE of seven fields",
     gps,
     "$GPXTE,A,A,0.000,R,N,A,X*2D",
     {{{&N::statusLetter1, "A"},
       {&N::statusLetter2, "A"},
       {&N::dataValidity, valid},
       {&N::crossTrackError, "0.000"},
       {&N::steerDirection, "RIGHT"}},
      xteNotLast,
      2,
      emptied}},
    {"XTE of four fields",
     gps,
     "$GPXTE,A,A,0.000,R*2D",
     {{{&N::statusLetter1, "A"},
       {&N::statusLetter2, "A"},
       {&N::dataValidity, valid},
       {&N::crossTrackError, "0.000"}},
      xteNotLast,
      2,
      emptied}},
};

// Decodes one sentence under one profile and checks the complete result: listed fields, untouched
// fields, message, flag, bell and the sentence itself.
void expectOutcome(const Case& c, Receiver receiver, const Outcome& want) {
    // Each case runs twice with the same sentence, so without this a failure would not say which
    // profile it belongs to.
    SCOPED_TRACE(receiver == Receiver::modern ? "modern" : "classic");
    // A new World for each run keeps the profiles and cases apart. The bell count below relies on
    // it, since it expects exactly one tone or none for this sentence alone.
    test::World w;
    w.parts().decoder.setReceiver(receiver);
    NavData& nav = w.nav();
    // Has to be set before decoding: the $LCGLL row under gps, for instance, expects no change
    // because the LORAN source is off.
    w.config().loranSource = c.settings.loranSource;
    w.config().gpsSource = c.settings.gpsSource;
    w.config().latLonFormat = c.settings.latLonFormat;
    // Must come before decoding, so that whatever differs from kOld afterwards was written by the
    // decoder. The message and the error flag are not preset here.
    for (const auto& [name, field] : kFields) nav.*field = kOld;
    // The record is both input and output: the decoder takes the line from here, and whether it is
    // still here afterwards is part of the result.
    nav.currentSentence = c.sentence;

    w.parts().decoder.decodeSentence();

    // Going through all of kFields, and not just the fields the row lists, also catches a write
    // the row does not expect.
    for (const auto& [name, field] : kFields) {
        std::string expected = kOld;
        // No break at the first match, so a later entry for the same member overrides an earlier
        // one.
        for (const Value& v : want.changed)
            if (v.field == field) expected = v.text;
        // EXPECT and not ASSERT, so that one run reports each differing field; the name is printed
        // because a pointer to member says nothing readable.
        EXPECT_EQ(nav.*field, expected) << name;
    }
    EXPECT_EQ(nav.statusMessage, want.statusMessage);
    // An exact comparison of doubles is fine here, as the rows use 0 and 2, which a double holds
    // exactly.
    EXPECT_EQ(nav.errorFlag, want.errorFlag);
    // The bell goes with the field count error alone. A field that does not fit leaves flag 0 and
    // must therefore stay silent, although it empties the sentence too.
    EXPECT_EQ(w.countTones(0), want.errorFlag == 2 ? 1 : 0);
    EXPECT_EQ(nav.currentSentence, want.after == Sentence::kept ? c.sentence : "");
}

// Runs the table through both profiles, modern first; the order does not matter because no state
// passes from one run to the next.
TEST(DecoderReceiver, BothProfilesSentenceBySentence) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.what << ": " << c.sentence);
        expectOutcome(c, Receiver::modern, c.modern);
        // value_or returns a temporary copy, which lives until the call has ended, so passing it
        // by reference is valid.
        expectOutcome(c, Receiver::classic, c.classic.value_or(c.modern));
    }
}

}  // namespace
}  // namespace orvek
