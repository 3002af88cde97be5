#pragma once
// The navigation log: header, records of six or seven keyed lines, and the
// operator's messages.
#include <optional>
#include <string>

#include "input/Context.h"

namespace orvek {

class LogFile {
  public:
    explicit LogFile(Context& context) : ctx_(context) {}

    // Asks for the file name and whether to append, writes the header.
    void setUpLogFile();
    // Appends one record (also the log timer's action).
    void writeLogRecord();
    // Asks for the operator's message into logComment.
    void enterLogMessage();

  private:
    // One step on the log file: open it in the mode, write, sync, close.
    // Without a mode there is no file: the write fails as on a bad file number.
    void writeToLog(const std::string& text, std::optional<FileMode> mode);

    Context& ctx_;
};

// The record's text as it goes into the file: its lines, each ended by
// CR LF, then the empty line. The date is "mm-dd-yyyy", the time "hh:mm:ss".
std::string logRecordText(const NavData& nav, const NavState& navState, const std::string& date,
                          const std::string& time);

}  // namespace orvek
