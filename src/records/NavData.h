#pragma once
// Everything the receiver has reported, held as the receiver's text.
#include <string>

namespace orvek {

struct NavData {
    // Own position
    std::string latitude, latitudeHemisphere, longitude, longitudeHemisphere;
    // Course and speed
    std::string courseTrue, courseTrueLetter, courseMagnetic, courseMagneticLetter;
    std::string speedOverGround;
    // Destination waypoint
    std::string waypointId;
    std::string waypointLatitude, waypointLatitudeHemisphere;
    std::string waypointLongitude, waypointLongitudeHemisphere;
    std::string bearingTrue, bearingTrueLetter, bearingMagnetic, bearingMagneticLetter;
    std::string waypointDistance, waypointDistanceUnits;
    std::string velocityMadeGood;
    std::string arrivalFlag, passedFlag;
    // Steering and validity
    std::string dataValidity, crossTrackError, crossTrackUnits, steerDirection;
    std::string statusLetter1, statusLetter2;
    // LORAN-C signal values
    std::string groupRepetitionInterval;
    std::string timeDifference1, timeDifference2, timeDifference3, timeDifference4, timeDifference5;
    std::string tdStatus1, tdStatus2, tdStatus3, tdStatus4, tdStatus5;
    std::string signalToNoise1, signalToNoise2, signalToNoise3, signalToNoise4, signalToNoise5;
    // Sentence, message and error state
    std::string currentSentence;
    std::string statusMessage;
    double errorFlag = 0;

    bool operator==(const NavData&) const = default;
};

// errorFlag values
namespace errorFlag {
inline constexpr double none = 0;
inline constexpr double deviceMessage = 1;
inline constexpr double sentenceRejected = 2;
inline constexpr double wantMenu = 5;
inline constexpr double wantRestart = 6;
}  // namespace errorFlag

}  // namespace orvek
