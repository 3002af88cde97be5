#pragma once
// Start-up, title screen, main menu and exit; the one place where the
// program's jumps (ToMainMenu, Restart, EndProgram) are caught.
#include "dump/Dump.h"
#include "errors/ErrorHandling.h"
#include "input/PortReader.h"
#include "nav/Navigator.h"
#include "options/ConfigurationFile.h"
#include "options/OptionsMenu.h"
#include "platform/FileSystem.h"
#include "records/Records.h"
#include "runtime/EventPump.h"
#include "runtime/Tones.h"
#include "screen/Keyboard.h"
#include "screen/Screen.h"
#include "simulate/Simulator.h"

namespace orvek {

class Shell {
  public:
    // All the records, and the failed device the platform keeps: a restart
    // clears every one of them.
    Shell(Records& records, FailedDevice& failedDevice, Screen& screen, Keyboard& keyboard,
          Tones& tones, EventPump& pump, ErrorHandling& errors, PortReader& ports,
          FileSystem& files, ConfigurationFile& configFile, Navigator& navigator, Dump& dump,
          Simulator& simulator, OptionsMenu& options);

    // The top loop; returns the exit status.
    int run();

    [[noreturn]] void restartProgram();
    void titleScreen();
    [[noreturn]] void mainMenu();
    // Ends the program with the status (0 but for Ctrl-C).
    [[noreturn]] void exitProgram(int status = 0);
    // Closes every open file and serial port, also a file a step of a
    // function still holds.
    void closeAll();

  private:
    void startUp();
    void menu();
    [[noreturn]] void dispatchStartUp();
    [[noreturn]] void runDump();
    [[noreturn]] void runOptions();
    // After the dump or the options screen: errorFlag 6 restarts, anything
    // else goes to the main menu.
    [[noreturn]] void followErrorFlag();
    void resetState();

    Records& records_;
    FailedDevice& failedDevice_;
    Screen& screen_;
    Keyboard& keyboard_;
    Tones& tones_;
    EventPump& pump_;
    ErrorHandling& errors_;
    PortReader& ports_;
    FileSystem& files_;
    ConfigurationFile& configFile_;
    Navigator& navigator_;
    Dump& dump_;
    Simulator& simulator_;
    OptionsMenu& options_;
};

}  // namespace orvek
