#pragma once
// gpsd relays the raw NMEA of its receivers between its own JSON reports,
// each report one line that starts with '{'. This keeps only the NMEA.
#include <string>
#include <string_view>

namespace orvek {

class GpsdReportFilter {
  public:
    // The bytes of the NMEA lines among `bytes`; a report cut between two
    // calls is dropped whole.
    std::string pass(std::string_view bytes);

  private:
    bool atLineStart_ = true;
    bool inReport_ = false;
};

}  // namespace orvek
