#pragma once
// Log replay: one line of a log file back into the navigation data record
// and the NAV state.
#include "records/NavData.h"
#include "records/NavState.h"

namespace orvek {

class LogReader {
  public:
    LogReader(NavData& nav, NavState& navState) : nav_(nav), navState_(navState) {}

    // Reads currentSentence. The first four characters tell the kind of
    // line; keys and the commas that end the values find the values. A line
    // that is not in the log's form changes what it can and never fails.
    void parseLogLine();

  private:
    NavData& nav_;
    NavState& navState_;
};

}  // namespace orvek
