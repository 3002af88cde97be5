#include "simulate/Simulator.h"

#include <cmath>

#include "common/NumberText.h"
#include "input/Checksum.h"
#include "records/StatusTexts.h"
#include "runtime/ControlTransfer.h"

namespace orvek {

namespace {

constexpr PortBlocks kSimulatorPortBlocks{9010, 9010, 9010, 9010};
constexpr int kBlockFileOpen = 9020;
constexpr int kBlockFileRead = 9030;
constexpr int kBlockSend = 9050;
constexpr std::size_t kShownNameLimit = 12;

}  // namespace

Simulator::Simulator(Configuration& config, NavData& nav, InputState& input, ScreenTexts& texts,
                     Screen& screen, Keyboard& keyboard, Prompts& prompts, Sound& sound,
                     SerialPorts& serial, ErrorHandling& errors, PortReader& ports,
                     InputDialogs& dialogs, ReplayFile& replay)
    : config_(config),
      nav_(nav),
      input_(input),
      texts_(texts),
      screen_(screen),
      keyboard_(keyboard),
      prompts_(prompts),
      sound_(sound),
      serial_(serial),
      errors_(errors),
      ports_(ports),
      dialogs_(dialogs),
      replay_(replay) {}

void Simulator::simulateDevice() {
    input_.simulating = 1;
    config_.redriveOn = 0;
    texts_.windowTitle = "SIMULATE";
    dialogs_.promptInputFile();
    askLoopCount();
    drawScreen();
    ports_.openPorts(kSimulatorPortBlocks);

    // Whole passes only: 2.5 makes two, a negative count none.
    const double passes = std::floor(loopCount_);
    for (double passNumber = 1; passNumber <= passes; ++passNumber) {
        if (!sendPass()) break;
        ++loopNumber_;
        screen_.viewport(1, 5);
        showLoopNumber();
    }

    screen_.resetViewport();
    input_.simulating = 0;
    texts_.statusLineText = text::simulateEnded;
    prompts_.messageWaitEnter();
    throw ToMainMenu{};
}

void Simulator::askLoopCount() {
    texts_.promptText = "";
    prompts_.openPromptWindow();
    screen_.locate(5, 5);
    loopCount_ = keyboard_.inputNumber("ENTER NUMBER OF LOOPS TO USE:  <ENTER>  ", false, true);
    if (loopCount_ == 0) loopCount_ = 1;
    screen_.cls();
}

void Simulator::drawScreen() {
    screen_.makeWind({.top = 2,
                      .left = 2,
                      .bottom = 3,
                      .right = 79,
                      .border = Border::single,
                      .background = 1,
                      .explode = true,
                      .title = "ORVEK: SIMULATE NMEA DEVICE"});
    screen_.makeWind(kStatusRowFrame);
    loopNumber_ = 1;
    screen_.locate(3, 5);
    if (input_.inputFileName.size() < kShownNameLimit)
        screen_.print("INPUT FILE BEING SENT IS: " + input_.inputFileName);
    showLoopNumber();
    texts_.statusLineText = text::spaceBarToMenu;
    prompts_.showStatusLine();
}

void Simulator::showLoopNumber() {
    screen_.locate(3, 50);
    screen_.print("LOOP # ");
    screen_.printNumber(loopNumber_, true);
}

bool Simulator::sendPass() {
    sound_.tone(1500, 2);
    replay_.open(input_.inputFileName, kBlockFileOpen);
    screen_.viewport(5, 22);
    screen_.locate(22, 1);
    if (!input_.dataFile) return true;
    do {
        if (!sendLine()) return false;
    } while (!replay_.dataFileAtEnd(kBlockFileRead));
    return true;
}

// Reads, corrects, shows and sends one line, then waits; false on the space
// bar.
bool Simulator::sendLine() {
    // A file that ends on empty lines sends the last of them as a bare line
    // end; an empty file sends nothing.
    if (replay_.readFileSentence()) send();
    // Also after nothing was sent: an empty file must not run its passes
    // unpaced and deaf to the space bar.
    input_.keyPressed = keyboard_.pollKey();
    if (input_.keyPressed == key::space) return false;
    replay_.replayDelay();
    return true;
}

void Simulator::send() {
    appendChecksum(nav_.currentSentence);
    screen_.print(nav_.currentSentence, true);
    // The line end of a sentence goes out in front of the next one.
    nav_.currentSentence = text::crLf + nav_.currentSentence;
    if (input_.portStream != 0)
        errors_.guarded(kBlockSend,
                        [&] { serial_.write(input_.portStream, nav_.currentSentence); });
}

}  // namespace orvek
