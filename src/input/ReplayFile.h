#pragma once
// The replay-file reader: dataFile's lines for NAV replay, the dump's replay
// and the simulator, with the replay delay between them.
#include <string>

#include "errors/ErrorHandling.h"
#include "platform/FileSystem.h"
#include "records/Configuration.h"
#include "records/InputState.h"
#include "records/NavData.h"
#include "runtime/EventPump.h"

namespace orvek {

class ReplayFile {
  public:
    ReplayFile(const Configuration& config, InputState& input, NavData& nav, FileSystem& files,
               EventPump& pump, ErrorHandling& errors)
        : config_(config), input_(input), nav_(nav), files_(files), pump_(pump), errors_(errors) {}

    // Opens the named file for reading as dataFile.
    StepResult open(const std::string& name, int block);
    // Whether dataFile is used up; a failing test counts as the end.
    bool dataFileAtEnd(int block);

    enum class FileLine { line, atEnd, failed, leave };
    // The line step: the next non-empty line of dataFile into
    // currentSentence (empty lines read on the way are left there too).
    // `failed` when the handler skipped a failed read; `leave` when it asked
    // the unit to end.
    FileLine nextLine(int block);

    // The next line for NAV replay or the simulator: capture replay skips
    // lines that are no sentences; the replay delay follows, except while
    // simulating. At the end of the file the last line read stays in
    // currentSentence. True when a line was delivered.
    bool readFileSentence();
    void replayDelay();

  private:
    const Configuration& config_;
    InputState& input_;
    NavData& nav_;
    FileSystem& files_;
    EventPump& pump_;
    ErrorHandling& errors_;
};

}  // namespace orvek
