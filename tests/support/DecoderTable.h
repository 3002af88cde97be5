#pragma once
// The decoder's sentence tables: every field preset to a marker, one
// sentence decoded, and what it left compared field by field.
#include <string>
#include <utility>
#include <vector>

#include "support/World.h"

namespace orvek::test::decoder_table {

using N = NavData;
using Member = std::string N::*;

// Every decoded field, for presetting the record and naming a difference.
inline const std::pair<const char*, Member> kFields[] = {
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
inline const std::string kOld = "~~~~";

struct Settings {
    double loranSource, gpsSource, latLonFormat;
};
inline constexpr Settings gps{0, 1, 1}, gpsSigns{0, 1, 2}, loran{1, 0, 1}, loranSigns{1, 0, 2},
    bothSources{1, 1, 1}, noSource{0, 0, 1};

struct Value {
    Member field;
    std::string text;
};

enum class Sentence { kept, emptied };

// What a sentence leaves: the fields listed change, every other keeps kOld.
struct Outcome {
    std::vector<Value> changed;
    std::string statusMessage = "";
    double errorFlag = 0;  // 2 comes with one bell
    Sentence after = Sentence::kept;
};

inline const std::string gllNotLast = "$LCGLL, NOT LAST FIELD ERROR";
inline const std::string bwcNotLast = "$LCBWC NOT LAST FIELD ERROR";
inline const std::string rmbNotLast = "$LCRMB NOT LAST FIELD ERROR";
inline const std::string apaNotLast = "$LCAPA, NOT LAST FIELD ERROR";
inline const std::string xteNotLast = "$LCXTE, NOT LAST FIELD ERROR";
inline const std::string gtdNotLast = "$LCGTD, NOT LAST FIELD ERROR";
inline const std::string glcNotLast = "$LCGLC NOT LAST FIELD ERROR";
inline const std::string sgrNotLast = "$LCSGR, NOT LAST FIELD ERROR";
inline const std::string lcdNotLast = "$LCLCD NOT LAST FIELD ERROR";
inline const std::string valid = "VALID    ", notValid = "NOT VALID";
inline constexpr Sentence emptied = Sentence::emptied;

template <class... Lists>
std::vector<Value> join(const std::vector<Value>& first, const Lists&... rest) {
    std::vector<Value> all = first;
    (all.insert(all.end(), rest.begin(), rest.end()), ...);
    return all;
}

// The settings given, every field kOld, then the fields of `before`, and
// `sentence` the current one.
void prepare(World& w, const Settings& settings, const std::string& sentence,
             const std::vector<Value>& before = {});

// The record, the message, the bell and the sentence as `want` has them.
void expectOutcome(World& w, const std::string& sentence, const Outcome& want);

}  // namespace orvek::test::decoder_table
