#pragma once
// The device simulator: a file's lines out of the serial port.
#include "errors/ErrorHandling.h"
#include "input/InputDialogs.h"
#include "input/PortReader.h"
#include "input/ReplayFile.h"
#include "platform/SerialPorts.h"
#include "platform/Sound.h"
#include "records/Configuration.h"
#include "records/InputState.h"
#include "records/NavData.h"
#include "records/ScreenTexts.h"
#include "screen/Keyboard.h"
#include "screen/Prompts.h"
#include "screen/Screen.h"

namespace orvek {

class Simulator {
  public:
    Simulator(Configuration& config, NavData& nav, InputState& input, ScreenTexts& texts,
              Screen& screen, Keyboard& keyboard, Prompts& prompts, Sound& sound,
              SerialPorts& serial, ErrorHandling& errors, PortReader& ports, InputDialogs& dialogs,
              ReplayFile& replay);

    // Ends by going to the main menu (throws ToMainMenu).
    [[noreturn]] void simulateDevice();

  private:
    void askLoopCount();
    void drawScreen();
    void showLoopNumber();
    // One pass through the file; false when the space bar ended the sending.
    bool sendPass();
    bool sendLine();
    void send();

    Configuration& config_;
    NavData& nav_;
    InputState& input_;
    ScreenTexts& texts_;
    Screen& screen_;
    Keyboard& keyboard_;
    Prompts& prompts_;
    Sound& sound_;
    SerialPorts& serial_;
    ErrorHandling& errors_;
    PortReader& ports_;
    InputDialogs& dialogs_;
    ReplayFile& replay_;

    double loopCount_ = 0;
    double loopNumber_ = 0;
};

}  // namespace orvek
