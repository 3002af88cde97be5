#pragma once
// gpsd relays the raw NMEA of its receivers between its own JSON reports.
// This keeps only the NMEA: the lines that begin with '$' or '!' after
// optional blanks. Everything else goes, whatever its layout: a report on
// one line, pretty-printed over several, or after a CR-only line end.
#include <string>
#include <string_view>

namespace orvek {

class GpsdReportFilter {
  public:
    // The bytes of the NMEA lines among `bytes`; lines may be cut between calls.
    std::string pass(std::string_view bytes);

  private:
    enum class Line { start, passing, dropping };
    Line line_ = Line::start;
    bool afterPassedCr_ = false;  // the LF of a passed line's CR LF goes with it
    std::string blanks_;          // leading blanks of a line not yet judged
};

}  // namespace orvek
