#pragma once
// The navigation log: header, records of six or seven keyed lines, and the
// operator's messages.
#include <optional>
#include <string>

#include "errors/ErrorHandling.h"
#include "input/InputDialogs.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "records/Configuration.h"
#include "records/NavData.h"
#include "records/NavState.h"
#include "records/ScreenTexts.h"
#include "runtime/Tones.h"
#include "screen/Keyboard.h"
#include "screen/Prompts.h"
#include "screen/Screen.h"

namespace orvek {

class LogFile {
  public:
    LogFile(const NavData& nav, NavState& navState, const Configuration& config, ScreenTexts& texts,
            Screen& screen, Keyboard& keyboard, Prompts& prompts, Tones& tones, FileSystem& files,
            Clock& clock, ErrorHandling& errors, InputDialogs& dialogs)
        : nav_(nav),
          navState_(navState),
          config_(config),
          texts_(texts),
          screen_(screen),
          keyboard_(keyboard),
          prompts_(prompts),
          tones_(tones),
          files_(files),
          clock_(clock),
          errors_(errors),
          dialogs_(dialogs) {}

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

    const NavData& nav_;
    NavState& navState_;
    const Configuration& config_;
    ScreenTexts& texts_;
    Screen& screen_;
    Keyboard& keyboard_;
    Prompts& prompts_;
    Tones& tones_;
    FileSystem& files_;
    Clock& clock_;
    ErrorHandling& errors_;
    InputDialogs& dialogs_;
};

// The record's text as it goes into the file: its lines, each ended by
// CR LF, then the empty line. The date is "mm-dd-yyyy", the time "hh:mm:ss".
std::string logRecordText(const NavData& nav, const NavState& navState, const std::string& date,
                          const std::string& time);

}  // namespace orvek
