/*
 * Drives the program as a loop around start-up and the main menu, which end by throwing and not by
 * returning. A function that is finished throws a jump, the stack unwinds to run(), and the kind
 * of jump decides whether the menu, a fresh start-up or the end comes next. Since a jump can leave
 * a function at any step, the menu, the restart and the exit each close files and ports and reset
 * the viewport themselves.
 */
#include "shell/Shell.h"

#include <string>

#include "common/Rounding.h"
#include "runtime/ControlTransfer.h"

namespace orvek {

namespace {

const std::string kRevision = "C8.2";

}  // namespace

Shell::Shell(Records& records, FailedDevice& failedDevice, Screen& screen, Keyboard& keyboard,
             Tones& tones, EventPump& pump, ErrorHandling& errors, PortReader& ports,
             FileSystem& files, ConfigurationFile& configFile, Navigator& navigator, Dump& dump,
             Simulator& simulator, OptionsMenu& options)
    : records_(records),
      failedDevice_(failedDevice),
      screen_(screen),
      keyboard_(keyboard),
      tones_(tones),
      pump_(pump),
      errors_(errors),
      ports_(ports),
      files_(files),
      configFile_(configFile),
      navigator_(navigator),
      dump_(dump),
      simulator_(simulator),
      options_(options) {}

// The one place the jumps land: each round runs the start-up or the main
// menu from its first step, so the stack never grows however often the
// operator goes round.
int Shell::run() {
    enum class Next { startUp, menu } next = Next::startUp;
    for (;;) {
        try {
            // Two nested blocks are needed because handle() may itself throw a jump. An exception
            // leaving a catch clause is not seen by the clauses beside it, only by those of the
            // outer block.
            try {
                if (next == Next::startUp)
                    startUp();
                else
                    menu();
            } catch (const IoError& error) {
                // A failure that no step guarded: the main program's handler
                // has the last word, as for any other step.
                ErrorHandling::UnitScope unit(errors_, Unit::main);
                errors_.handle(error, 0);
            }
            // Start-up and menu both end in a throw, so this is reached only when handle() has
            // returned normally; the program then carries on at the menu.
            next = Next::menu;
        } catch (const ToMainMenu&) {
            next = Next::menu;
        } catch (const Restart&) {
            next = Next::startUp;
        } catch (const EndProgram& end) {
            // The only way out of the loop.
            return end.status;
        }
    }
}

void Shell::restartProgram() {
    throw Restart{};
}

void Shell::mainMenu() {
    throw ToMainMenu{};
}

void Shell::startUp() {
    resetState();
    Screen& screen = screen_;
    screen.cls();
    // Must follow resetState(), which wipes the records, and precede the title screen, which
    // prints it.
    records_.shell.revision = kRevision;
    errors_.setCloseAll([this] { closeAll(); });
    // Lets the pump end the program from inside a wait: exitProgram() throws, and the jump unwinds
    // through whatever was waiting up to run().
    pump_.setExitHandler([this] { exitProgram(pump_.exitStatus()); });
    titleScreen();
    // Defaults first, then the file; the other way round they would overwrite what was loaded.
    configFile_.setDefaults();
    configFile_.loadConfiguration();
    dispatchStartUp();
}

void Shell::resetState() {
    // Comes before the records are replaced, because the file handles and locks it releases live
    // in them.
    closeAll();
    // Assigns into the existing object, so the references every part holds to the records now see
    // the fresh values.
    records_ = Records{};
    failedDevice_.clear();
    // The timer and the data arrival belong to the pump, not to the records, so the assignment
    // above does not reach them; a restart thrown in mid-function could leave them on.
    pump_.disableLogTimer();
    pump_.disarmDataArrival();
    screen_.resetViewport();
    screen_.color(7, 0);
}

void Shell::titleScreen() {
    Screen& screen = screen_;
    screen.cls();
    screen.makeWind({.top = 2,
                     .left = 2,
                     .bottom = 22,
                     .right = 79,
                     .border = Border::doubled,
                     .explode = true,
                     .title = "LORAN, SATNAV, AUTO PILOT"});
    screen.makeWind({.top = 4,
                     .left = 5,
                     .bottom = 18,
                     .right = 75,
                     .border = Border::doubled,
                     .explode = true,
                     .title = "GPS, COMPASS, RADAR"});
    screen.makeWind({.top = 8,
                     .left = 9,
                     .bottom = 14,
                     .right = 71,
                     .border = Border::doubled,
                     .explode = true});
    // Drawn last because its area, rows 7 to 15 and columns 25 to 50, overlaps the window before
    // it, which spans rows 8 to 14.
    screen.makeWind({.top = 7,
                     .left = 25,
                     .bottom = 15,
                     .right = 50,
                     .border = Border::doubled,
                     .background = 1,
                     .explode = true,
                     .title = "NMEA 0183"});

    screen.locate(8, 26);
    screen.print("ORVEK NAVIGATION DISPLAY", true);
    screen.locate(10, 26);
    screen.print("    AND SIMULATOR       ", true);
    screen.locate(12, 26);
    screen.print("    REVISION " + records_.shell.revision + "        ", true);
    screen.locate(15, 26);
    screen.color(23);
    screen.print(" PRESS ANY KEY TO START ", true);
    screen.color(7);

    tones_.attentionTones();
    keyboard_.waitKey();
}

void Shell::dispatchStartUp() {
    // The configured number may have a fraction, and a half goes to the even neighbour: 2.5
    // becomes 2 and opens the NAV display, 3.5 becomes 4 and starts the simulator. Anything
    // outside 2 to 4 goes to the main menu.
    const double function = roundHalfEven(records_.config.startUpFunction);
    if (function == 2) navigator_.navigate();
    if (function == 3) runDump();
    if (function == 4) simulator_.simulateDevice();
    mainMenu();
}

void Shell::menu() {
    Screen& screen = screen_;
    pump_.disableLogTimer();
    // A function left by a jump skips its own clean-up. The simulator, for one, sends with the
    // viewport at rows 5 to 22, and an error thrown there would leave it so.
    screen.resetViewport();
    screen.cls();
    closeAll();
    configFile_.clearSessionState();
    screen.makeWind({.top = 2,
                     .left = 2,
                     .bottom = 22,
                     .right = 79,
                     .border = Border::doubled,
                     .title = "ORVEK: MAIN MENU"});
    screen.makeWind({.top = 4,
                     .left = 8,
                     .bottom = 18,
                     .right = 50,
                     .border = Border::doubled,
                     .background = 1,
                     .explode = true,
                     .title = "NMEA 0183 DATA DISPLAY & SIMULATOR"});
    tones_.attentionTones();

    // The digits in these texts are for show only; the tests below compare the key with their own
    // numbers, so a new entry needs a change in both places.
    static constexpr struct {
        int row;
        const char* text;
    } kLines[] = {
        {5, "1-SET/DISPLAY OPTIONS            "},  {7, "2-NAV DISPLAY & LOG              "},
        {9, "3-DUMP ALL DATA TO SCREEN/FILE   "},  {11, "4-SIMULATE 0183 DEVICE           "},
        {15, "5-EXIT ORVEK                     "},
    };
    for (const auto& line : kLines) {
        screen.locate(line.row, 10);
        screen.print(line.text, true);
    }

    ShellState& shell = records_.shell;
    shell.menuKey = keyboard_.waitKey();
    shell.menuChoice = static_cast<float>(keyDigit(shell.menuKey));
    if (shell.menuChoice == 1) runOptions();
    if (shell.menuChoice == 2) navigator_.navigate();
    if (shell.menuChoice == 3) runDump();
    if (shell.menuChoice == 4) simulator_.simulateDevice();
    if (shell.menuChoice == 5) exitProgram();
    // A key without an entry, such as 7, falls through to here: the bell sounds and the jump makes
    // run() draw the menu afresh.
    tones_.bell();
    mainMenu();
}

void Shell::runDump() {
    dump_.dumpAndCapture();
    followErrorFlag();
}

void Shell::runOptions() {
    options_.optionsMenu();
    followErrorFlag();
}

void Shell::followErrorFlag() {
    // The flag is not cleared here. A restart replaces the records that hold it, which puts it
    // back to its initial value.
    if (records_.nav.errorFlag == errorFlag::wantRestart) restartProgram();
    mainMenu();
}

void Shell::exitProgram(int status) {
    closeAll();
    screen_.resetViewport();
    screen_.cls();
    // Shows the cleared screen now, since nothing is drawn once the throw below has reached run().
    pump_.present();
    tones_.attentionTones();
    throw EndProgram{status};
}

void Shell::closeAll() {
    InputState& input = records_.input;
    // Resetting an empty handle does nothing, so this may run at any time and repeatedly, as at
    // the first start-up when nothing is open yet. The capture file goes before its lock, so the
    // lock is held until the file is closed.
    input.dataFile.reset();
    input.captureFile.reset();
    input.captureLock.reset();
    records_.navState.logLock.reset();
    ports_.closePorts();
    // ORVEK.CFG while it is being read or saved.
    files_.closeAll();
}

}  // namespace orvek
