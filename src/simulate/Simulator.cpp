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

struct Simulator::Impl {
    explicit Impl(Context& context)
        : ctx(context),
          config(context.records.config),
          nav(context.records.nav),
          input(context.records.input),
          texts(context.records.texts),
          screen(context.screen) {}

    [[noreturn]] void simulateDevice();

  private:
    void askLoopCount();
    void drawScreen();
    void showLoopNumber();
    // One pass through the file; false when the space bar ended the sending.
    bool sendPass();
    bool sendLine();
    void send();

    Context& ctx;
    Configuration& config;
    NavData& nav;
    InputState& input;
    ScreenTexts& texts;
    Screen& screen;

    double loopCount = 0;
    double loopNumber = 0;
};

void Simulator::Impl::simulateDevice() {
    input.simulating = 1;
    config.redriveOn = 0;
    texts.windowTitle = "SIMULATE";
    ctx.input.promptInputFile();
    askLoopCount();
    drawScreen();
    ctx.input.openPorts(kSimulatorPortBlocks);

    // Whole passes only: 2.5 makes two, a negative count none.
    const double passes = std::floor(loopCount);
    for (double passNumber = 1; passNumber <= passes; ++passNumber) {
        if (!sendPass()) break;
        ++loopNumber;
        screen.viewport(1, 5);
        showLoopNumber();
    }

    screen.resetViewport();
    input.simulating = 0;
    texts.statusLineText = text::simulateEnded;
    ctx.prompts.messageWaitEnter();
    throw ToMainMenu{};
}

void Simulator::Impl::askLoopCount() {
    texts.promptText = "";
    ctx.prompts.openPromptWindow();
    screen.locate(5, 5);
    loopCount = ctx.keyboard.inputNumber("ENTER NUMBER OF LOOPS TO USE:  <ENTER>  ", false, true);
    if (loopCount == 0) loopCount = 1;
    screen.cls();
}

void Simulator::Impl::drawScreen() {
    screen.makeWind(2, 2, 3, 79, 1, 7, 1, 1, 0, "ORVEK: SIMULATE NMEA DEVICE");
    screen.makeWind(24, 2, 24, 79, 2, 7, 0, 0, 0, "");
    loopNumber = 1;
    screen.locate(3, 5);
    if (input.inputFileName.size() < kShownNameLimit)
        screen.print("INPUT FILE BEING SENT IS: " + input.inputFileName);
    showLoopNumber();
    texts.statusLineText = text::spaceBarToMenu;
    ctx.prompts.showStatusLine();
}

void Simulator::Impl::showLoopNumber() {
    screen.locate(3, 50);
    screen.print("LOOP # ");
    screen.printNumber(loopNumber, true);
}

bool Simulator::Impl::sendPass() {
    input.dataFile.reset();
    ctx.platform.sound().tone(1500, 2);
    ctx.errors.guarded(kBlockFileOpen, [&] {
        input.dataFile = ctx.platform.files().open(input.inputFileName, FileMode::read);
    });
    screen.viewport(5, 22);
    screen.locate(22, 1);
    if (!input.dataFile) return true;
    do {
        if (!sendLine()) return false;
    } while (!ctx.input.dataFileAtEnd(kBlockFileRead));
    return true;
}

// Reads, corrects, shows and sends one line, then waits; false on the space
// bar.
bool Simulator::Impl::sendLine() {
    // The reader leaves the sentence alone at the end of the file; starting
    // empty tells "nothing left" (it never delivers an empty line) from a
    // line, so a file ending in empty lines does not resend its last line.
    nav.currentSentence.clear();
    ctx.input.readFileSentence();
    if (!nav.currentSentence.empty()) send();
    // Also after nothing was sent: an empty file must not run its passes
    // unpaced and deaf to the space bar.
    input.keyPressed = ctx.keyboard.pollKey();
    if (input.keyPressed == key::space) return false;
    ctx.input.replayDelay();
    return true;
}

void Simulator::Impl::send() {
    appendChecksum(nav.currentSentence);
    screen.print(nav.currentSentence, true);
    // The line end of a sentence goes out in front of the next one.
    nav.currentSentence = text::crLf + nav.currentSentence;
    if (input.portStream != 0)
        ctx.errors.guarded(kBlockSend, [&] {
            ctx.platform.serial().write(input.portStream, nav.currentSentence);
        });
}

Simulator::Simulator(Context& context) : impl_(std::make_unique<Impl>(context)) {}
Simulator::~Simulator() = default;
void Simulator::simulateDevice() {
    impl_->simulateDevice();
}

}  // namespace orvek
