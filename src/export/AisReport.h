#pragma once
// Every AIS target a capture heard, as CSV, without a terminal.
#include <istream>
#include <ostream>
#include <string>

namespace orvek {

// One row per MMSI heard on !AIVDM (own ship's !AIVDO is none), in MMSI
// order, after the header
// mmsi,name,callsign,ship_type,class,last_time,latitude,longitude,cog,sog.
// last_time is the UTC of the target's last message when the capture tells
// the time (RMC, ZDA or a tag block's time stamp) before it. Exit status 0,
// or 1 after one line on err naming the file and the line it could not read.
// A file "-" is standardInput, read once as every file is.
int reportAisTargets(const std::string& file, std::istream& standardInput, std::ostream& out,
                     std::ostream& err);

}  // namespace orvek
