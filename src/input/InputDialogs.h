#pragma once
// The input side's questions: the input file's name and whether a file is
// appended to or written anew.
#include <optional>

#include "input/ReplayFile.h"
#include "platform/FileSystem.h"
#include "records/InputState.h"
#include "records/ScreenTexts.h"
#include "screen/Keyboard.h"
#include "screen/Prompts.h"

namespace orvek {

class InputDialogs {
  public:
    InputDialogs(InputState& input, ScreenTexts& texts, Keyboard& keyboard, Prompts& prompts,
                 ReplayFile& replay)
        : input_(input), texts_(texts), keyboard_(keyboard), prompts_(prompts), replay_(replay) {}

    // Asks for inputFileName and, unless simulating, opens it as dataFile.
    void promptInputFile();
    // The prompt window (under the caller's windowTitle) with the append
    // question: A (either case) appends, N or an empty answer writes the
    // file anew, any other answer opens nothing.
    std::optional<FileMode> askAppendOrNew();

  private:
    InputState& input_;
    ScreenTexts& texts_;
    Keyboard& keyboard_;
    Prompts& prompts_;
    ReplayFile& replay_;
};

}  // namespace orvek
