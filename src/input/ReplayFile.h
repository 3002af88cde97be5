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

    enum class FileLine { line, emptyAtEnd, atEnd, failed, leave };
    // The line step: the next non-empty line of dataFile into
    // currentSentence. `emptyAtEnd` when the file ended on the empty lines
    // read on the way, the last of them left in currentSentence; `atEnd`
    // when no line was left to read; `failed` when the handler skipped a
    // failed read; `leave` when it asked the unit to end.
    FileLine nextLine(int block);

    // The next line for NAV replay or the simulator: capture replay skips
    // lines that are no sentences; the replay delay follows, except while
    // simulating. When the file ends on skipped lines the last of them (an
    // empty text or a rejected line) stays in currentSentence and is
    // delivered without the delay. True when a line was delivered: false
    // when there was none left to read, or the read failed.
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
