#pragma once
// Start-up, title screen, main menu and exit; the one place where the
// program's jumps (ToMainMenu, Restart, EndProgram) are caught.
#include "dump/Dump.h"
#include "input/Context.h"
#include "nav/Navigator.h"
#include "options/ConfigurationFile.h"
#include "options/OptionsMenu.h"
#include "simulate/Simulator.h"

namespace orvek {

class Shell {
  public:
    Shell(Context& context, ConfigurationFile& configFile, Navigator& navigator, Dump& dump,
          Simulator& simulator, OptionsMenu& options);

    // The top loop; returns the exit status.
    int run();

    [[noreturn]] void restartProgram();
    void titleScreen();
    [[noreturn]] void mainMenu();
    [[noreturn]] void exitProgram();
    // Closes every open file and serial port.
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

    Context& ctx_;
    ConfigurationFile& configFile_;
    Navigator& navigator_;
    Dump& dump_;
    Simulator& simulator_;
    OptionsMenu& options_;
};

}  // namespace orvek
