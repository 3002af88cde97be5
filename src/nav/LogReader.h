#pragma once
// Log replay: one line of a log file back into the navigation data record
// and the NAV state.
#include <optional>
#include <string>
#include <string_view>

#include "records/NavData.h"
#include "records/NavState.h"

namespace orvek {

// What a record holds beyond what replay puts back: the date of its "DATE"
// line, and the waypoint text line that follows its "WP L" line (replay
// looks the text up again instead).
struct LogRecordExtras {
    std::string date;
    std::optional<std::string> waypointText;  // none until the line is read
};

class LogReader {
  public:
    LogReader(NavData& nav, NavState& navState, LogRecordExtras* extras = nullptr)
        : nav_(nav), navState_(navState), extras_(extras) {}

    // Reads currentSentence. The first four characters tell the kind of
    // line; keys and the commas that end the values find the values. A line
    // that is not in the log's form changes what it can and never fails.
    void parseLogLine();

    // The waypoint text line is the line right after the "WP L" line; it
    // ends with the comma that closes the text (which may hold commas too).
    static bool isWaypointTextLine(bool afterLocationLine, std::string_view line);

  private:
    NavData& nav_;
    NavState& navState_;
    LogRecordExtras* extras_;
    bool waypointTextNext_ = false;
};

}  // namespace orvek
