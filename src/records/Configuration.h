/*
 * Defines the settings record, the open strings of the two ports and the configuration file's
 * name. A fresh record has zero in its numbers and empty strings.
 */
#pragma once
// The operator's settings, in the order of the configuration file.
#include <cstdint>
#include <string>

namespace orvek {

// Besides the port number, this text has an empty field before cd that the COM2 text lacks, so
// neither follows from the other.
inline const std::string com1OpenString = "COM1:4800,n,8,1,cs,ds,,cd,rs,RB9600";
inline const std::string com2OpenString = "COM2:4800,n,8,1,cs,ds,cd,rs,RB9600";
inline const std::string configFileName = "ORVEK.CFG";

struct Configuration {
    double loranSource = 0;
    double gpsSource = 0;
    double comPortNumber = 0;
    std::string comOpenString;
    double lossOfDataTimer = 0;
    double replaySpeed = 0;
    double replayOn = 0;
    std::string replayOnText;
    double redriveOn = 0;
    std::string waypointFileName;
    double startUpFunction = 0;
    double latLonFormat = 0;
    double colorDisplay = 0;
    std::string vesselName;
    std::int16_t locationColor = 0;
    std::int16_t waypointColor = 0;
    std::int16_t autopilotColor = 0;
};

}  // namespace orvek
