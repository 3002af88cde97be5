#include "nav/NavDisplay.h"

#include <string>
#include <string_view>

#include "common/Text.h"

namespace orvek {

namespace {

constexpr int kBlink = 16;

// The steering bar's field is 20 columns; a longer bar may run on to the
// window's right edge (column 79) but never past it.
constexpr std::size_t kBarField = 20;
constexpr std::size_t kBarRoom = 25;

// The windows' interiors end at column 79; column 80 is their frame.
constexpr int kInnerRight = 79;

}  // namespace

bool NavDisplay::loranVariant() const {
    return records_.config.loranSource == 1 && records_.config.gpsSource == 0;
}

bool NavDisplay::gpsVariant() const {
    return records_.config.loranSource == 0 && records_.config.gpsSource == 1;
}

void NavDisplay::at(int row, int col, const std::string& text) {
    // Values are the receiver's or a file's text: one longer than its place,
    // or holding a line feed, must neither run over the frame nor move to
    // another row, so the cells are written as they are up to column 79.
    const std::string_view shown =
        std::string_view(text).substr(0, static_cast<std::size_t>(kInnerRight - col + 1));
    screen_.writeCells(shown, row, col, screen_.attribute());
    screen_.locate(row, col + static_cast<int>(shown.size()));
}

void NavDisplay::drawNavFrame() {
    const Configuration& cfg = records_.config;
    std::string& title = records_.texts.windowTitle;
    if (cfg.loranSource == 1 && cfg.replayOn == 1)
        title = "REPLAY MODE: LORAN CURRENT LOCATION INFORMATION";
    if (cfg.gpsSource == 1 && cfg.replayOn == 1)
        title = "REPLAY MODE: GPS CURRENT LOCATION INFORMATION";
    if (cfg.loranSource == 1 && cfg.replayOn == 0)
        title = "ORVEK: LORAN CURRENT LOCATION INFORMATION";
    if (cfg.gpsSource == 1 && cfg.replayOn == 0) title = "ORVEK: GPS CURRENT LOCATION INFORMATION";

    screen_.makeWind(2, 2, 15, 79, 2, 7, 0, 0, 0, title);
    screen_.makeWind(11, 2, 19, 79, 2, 7, 0, 0, 0, "WAYPOINT INFORMATION (GREAT CIRCLE)");
    screen_.makeWind(20, 2, 23, 79, 2, 7, 0, 0, 0, "STEERING (AUTOPILOT) INFORMATION");
    screen_.makeWind(3, 5, 3, 30, 1, cfg.locationColor, 0, 0, 0, "");
    screen_.makeWind(24, 2, 24, 79, 2, 7, 0, 0, 0, "");

    screen_.color(cfg.locationColor, 0);
    at(3, 5, "DATA VALIDITY=");
    screen_.color(0, cfg.locationColor);
    at(3, 46, cfg.vesselName.substr(0, 25));
    screen_.color(cfg.locationColor, 0);
    at(4, 46, "CURRENT TIME=");
    if (loranVariant()) {
        at(5, 46, "GRI= ");
        at(7, 6, "LAT=");
        at(7, 22, "LON=");
        at(8, 6, "SPEED OVER GROUND= ");
    }
    if (gpsVariant()) {
        at(5, 46, "LAT=");
        at(5, 62, "LON=");
        at(6, 46, "SPEED OVER GROUND= ");
    }
    at(5, 6, "COURSE TRUE= ");
    at(6, 6, "COURSE MAG = ");

    screen_.color(cfg.waypointColor);
    at(12, 6, "NEXT WP #= ");
    at(13, 6, "PREVIOUS WP#= ");
    at(14, 6, "BEARING TRUE= ");
    at(15, 6, "BEARING MAG = ");
    at(17, 6, "TIME TO GO= HRS:");
    at(17, 46, "VELOCITY MADE GOOD= ");
    at(14, 46, "DISTANCE= ");
    at(15, 46, "LAT=");
    at(15, 62, "LON=");

    screen_.color(cfg.autopilotColor);
    at(21, 6, "DISTANCE OFF= ");
    at(21, 58, "STEER ");
}

void NavDisplay::showNavValues() {
    const Configuration& cfg = records_.config;
    const NavData& nav = records_.nav;
    const NavState& st = records_.navState;
    const double replayType = records_.input.replayType;

    screen_.color(cfg.locationColor + (nav.dataValidity == "NOT VALID" ? kBlink : 0));
    at(3, 20, nav.dataValidity + "  ");
    screen_.color(cfg.locationColor);

    if (cfg.replayOn == 0) at(4, 60, clock_.timeOfDay());
    if (cfg.replayOn == 1 && replayType == 1) at(4, 60, st.replayTime);
    at(5, 19, nav.courseTrue + " " + nav.courseTrueLetter);
    at(6, 19, nav.courseMagnetic + " " + nav.courseMagneticLetter);

    if (loranVariant()) {
        at(5, 51, nav.groupRepetitionInterval);
        at(8, 25, nav.speedOverGround);
        at(6, 46,
           "TD= " + nav.timeDifference1 + ", " + nav.timeDifference2 + ", " + nav.timeDifference3);
        at(7, 50, nav.timeDifference4 + ", " + nav.timeDifference5);
        at(8, 46,
           "TD STATUS= " + nav.tdStatus1 + ", " + nav.tdStatus2 + ", " + nav.tdStatus3 + ", " +
               nav.tdStatus4 + ", " + nav.tdStatus5);
        at(9, 46,
           "SNR= " + nav.signalToNoise1 + ", " + nav.signalToNoise2 + ", " + nav.signalToNoise3 +
               ", " + nav.signalToNoise4 + ", " + nav.signalToNoise5);
        at(7, 11, nav.latitude + " " + nav.latitudeHemisphere + ",");
        at(7, 27, nav.longitude + " " + nav.longitudeHemisphere);
    }
    if (gpsVariant()) {
        at(6, 65, nav.speedOverGround);
        at(5, 51, nav.latitude + " " + nav.latitudeHemisphere + ",");
        at(5, 67, nav.longitude + " " + nav.longitudeHemisphere);
    }

    const bool arrived = nav.passedFlag == "A" || nav.arrivalFlag == "A";
    screen_.color(cfg.waypointColor + (arrived ? kBlink : 0));
    at(12, 18, nav.waypointId);
    screen_.color(cfg.waypointColor);
    at(13, 21, st.previousWaypointId);
    at(12, 24, fitted(st.waypointText, 51));
    at(14, 20, nav.bearingTrue + " " + nav.bearingTrueLetter);
    at(15, 20, nav.bearingMagnetic + " " + nav.bearingMagneticLetter);
    screen_.locate(17, 22);
    screen_.printNumber(st.timeToGoHours);
    screen_.print(" MIN=");
    screen_.printNumber(st.timeToGoMinutes);
    screen_.print("    ");
    at(17, 66, nav.velocityMadeGood);
    at(14, 56, nav.waypointDistance + " " + nav.waypointDistanceUnits);
    at(15, 51, nav.waypointLatitude + " " + nav.waypointLatitudeHemisphere + ",");
    at(15, 67, nav.waypointLongitude + " " + nav.waypointLongitudeHemisphere);
    if (replayType == 1 && cfg.replayOn == 1) at(18, 6, "LOG MESSAGE=" + fitted(st.logComment, 55));

    screen_.color(cfg.autopilotColor);
    at(21, 20,
       nav.crossTrackError + " " + nav.crossTrackUnits + " " + nav.steerDirection + " OF WP    ");
    computations_.buildSteeringBar();
    std::string bar = st.steeringBar.substr(0, kBarRoom);
    if (bar.size() < kBarField) bar.resize(kBarField, ' ');
    at(22, 55, bar);
    screen_.color(7);
    if (replayType == 0) at(22, 5, fitted(nav.statusMessage, 40));
}

}  // namespace orvek
