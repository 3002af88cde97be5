#pragma once
// DUMPIT3: every received line to the screen, optionally captured to a file.
#include <string>

#include "errors/ErrorHandling.h"
#include "input/InputDialogs.h"
#include "input/PortReader.h"
#include "input/PortScreens.h"
#include "input/ReplayFile.h"
#include "platform/FileSystem.h"
#include "records/Configuration.h"
#include "records/InputState.h"
#include "records/NavData.h"
#include "records/ScreenTexts.h"
#include "runtime/Tones.h"
#include "screen/Keyboard.h"
#include "screen/Prompts.h"
#include "screen/Screen.h"

namespace orvek {

class Dump {
  public:
    Dump(const Configuration& config, NavData& nav, InputState& input, ScreenTexts& texts,
         Screen& screen, Keyboard& keyboard, Prompts& prompts, Tones& tones, FileSystem& files,
         ErrorHandling& errors, PortReader& ports, WaitingScreen& waiting, DataLossScreen& dataLoss,
         InputDialogs& dialogs, ReplayFile& replay);

    // Returns; the caller then tests errorFlag (6 restart, else main menu).
    // The space bar on the waiting screen goes to the main menu directly.
    void dumpAndCapture();

  private:
    // Each is false when the dump must end.
    bool startReplay();
    bool startLive();
    bool captureQuestion();
    bool openPorts();
    void promptWindow(const std::string& text);
    bool liveLoop();
    bool replayLoop();
    // What a read of the port gave: a line, none while the device is gone,
    // or the end of the dump (data loss, or a failure that asks for the menu
    // or a restart).
    enum class PortStep { line, noLine, end };
    PortStep portLine();

    const Configuration& config_;
    NavData& nav_;
    InputState& input_;
    ScreenTexts& texts_;
    Screen& screen_;
    Keyboard& keyboard_;
    Prompts& prompts_;
    Tones& tones_;
    FileSystem& files_;
    ErrorHandling& errors_;
    PortReader& ports_;
    WaitingScreen& waiting_;
    DataLossScreen& dataLoss_;
    InputDialogs& dialogs_;
    ReplayFile& replay_;

    std::string captureFileName_;
    std::string dumpInputFileName_;
    std::string dumpTitle_;
};

}  // namespace orvek
