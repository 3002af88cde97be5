/*
 * Shows sentences on the screen as they come, from the ports or from a replay file, and can write
 * live ones to a capture file. dumpAndCapture prepares one of the two sources, sets the scrolling
 * area and runs the matching loop; a step that returns false ends the dump at once. The loops take
 * each line from nav_.currentSentence after a read. The capture choice, file and lock are kept in
 * input_, and titles and prompts pass through texts_.
 */
#include "dump/Dump.h"

#include <optional>

#include "records/StatusTexts.h"

namespace orvek {

namespace {

// Block numbers shown by the general error screen.
constexpr int kBlockReplayOpen = 5010;
constexpr int kBlockCaptureOpen = 5020;
constexpr PortBlocks kDumpPortBlocks{5030, 5110, 5120, 5130};
constexpr int kBlockCaptureWrite = 5140;
constexpr int kBlockFileRead = 5210;

// The dump's data-loss alarm blinks in red whatever the colour setting.
constexpr int kBlinkingRed = 20;

// Stands in for an empty answer in both the capture and the replay prompt, so pressing Enter at
// each replays what was captured.
const std::string kDefaultFile = "ORVEK.CAP";
const std::string kCaptureTitle = "ORVEK: CAPTURING DATA TO:";

}  // namespace

Dump::Dump(const Configuration& config, NavData& nav, InputState& input, ScreenTexts& texts,
           Screen& screen, Keyboard& keyboard, Prompts& prompts, Tones& tones, FileSystem& files,
           ErrorHandling& errors, PortReader& ports, WaitingScreen& waiting,
           DataLossScreen& dataLoss, InputDialogs& dialogs, ReplayFile& replay)
    : config_(config),
      nav_(nav),
      input_(input),
      texts_(texts),
      screen_(screen),
      keyboard_(keyboard),
      prompts_(prompts),
      tones_(tones),
      files_(files),
      errors_(errors),
      ports_(ports),
      waiting_(waiting),
      dataLoss_(dataLoss),
      dialogs_(dialogs),
      replay_(replay),
      captureFileName_(kDefaultFile),
      dumpInputFileName_(kDefaultFile) {}

void Dump::dumpAndCapture() {
    ErrorHandling::UnitScope unit(errors_, Unit::dump);
    screen_.cls();
    dumpTitle_ = "DUMP & CAPTURE";

    if (config_.replayOn == 1 && !startReplay()) return;
    if (config_.replayOn == 0 && !startLive()) return;

    screen_.makeWind(kStatusRowFrame);
    texts_.statusLineText = text::spaceBarToMenu;
    prompts_.showStatusLine();

    if (config_.replayOn == 0) {
        // Opened a second time, because startLive closes the ports after waiting for data.
        if (!openPorts()) return;
        // Starts lower than the plain dump's row 2, so that scrolling lines leave the capture
        // window with the file name standing.
        if (input_.captureOn == 1) screen_.viewport(5, 22);
    }
    if (input_.captureOn == 0) screen_.viewport(2, 22);

    if (config_.replayOn == 0 && !liveLoop()) return;
    if (config_.replayOn == 1) {
        // False means the error handling chose to leave, and the closing message is skipped. The
        // end of the file, a failed read and the space bar all return true and show it.
        if (!replayLoop()) return;
        texts_.statusLineText = text::replayEnded;
        prompts_.waitEnterBlinking(23, true);
    }
}

bool Dump::startReplay() {
    tones_.attentionTones();
    promptWindow("");
    dumpInputFileName_ = keyboard_.inputLine("ENTER INPUT FILE NAME & EXT : ");
    if (dumpInputFileName_.empty()) dumpInputFileName_ = kDefaultFile;
    if (replay_.open(dumpInputFileName_, kBlockReplayOpen) == StepResult::leave) return false;
    screen_.resetViewport();
    screen_.cls();
    return true;
}

// Asks about capturing before any port is opened, then waits until data arrives. A false return
// means that opening the file or the ports ended in leave.
bool Dump::startLive() {
    tones_.attentionTones();
    if (!captureQuestion()) return false;
    screen_.cls();
    if (!openPorts()) return false;

    // The waiting screen is the input side's own; its space bar goes to the
    // main menu, which is where the dump's return leads as well.
    waiting_.waitForData();
    ports_.closePorts();

    if (input_.captureOn == 1) {
        dumpTitle_ = kCaptureTitle;
        screen_.makeWind({.top = 2,
                          .left = 2,
                          .bottom = 2,
                          .right = 79,
                          .border = Border::doubled,
                          .background = 1,
                          .explode = true,
                          .title = dumpTitle_});
        screen_.locate(2, 5);
        screen_.print(captureFileName_, true);
    }
    return true;
}

bool Dump::captureQuestion() {
    // Cleared before the question, so a yes from an earlier dump does not carry over; any key but
    // Y or y leaves capture off.
    input_.captureOn = 0;
    promptWindow("DO YOU WISH TO CAPTURE DATA TO FILE FOR REPLAY? Y/N");
    const std::string answer = keyboard_.waitKey();
    if (answer != "Y" && answer != "y") return true;

    input_.captureOn = 1;
    tones_.attentionTones();
    promptWindow("ENTER FILE NAME & EXT TO SAVE TO DISK  <ENTER> ");
    captureFileName_ = keyboard_.inputLine();
    if (captureFileName_.empty()) captureFileName_ = kDefaultFile;

    texts_.windowTitle = dumpTitle_;
    const std::optional<FileMode> openMode = dialogs_.askAppendOrNew();
    // Any other answer opens nothing: the first record then fails with 52.
    input_.captureFile.reset();
    if (openMode && errors_.guarded(kBlockCaptureOpen, [&] {
            // Held before a new capture empties it: another ORVEK may be writing it.
            input_.captureLock = files_.lock(captureFileName_);
            // Runs after the lock inside the same guard, so if locking throws, the file is not
            // opened and its contents stay as they were.
            input_.captureFile = files_.open(captureFileName_, *openMode);
        }) == StepResult::leave)
        return false;
    input_.captureOn = 1;
    return true;
}

bool Dump::openPorts() {
    // Anything but leave lets the dump go on.
    return ports_.openPorts(kDumpPortBlocks) != StepResult::leave;
}

// The window call takes no arguments, so the title and text must be in texts_ before it.
// dumpTitle_ is set at the start of dumpAndCapture, ahead of the first prompt.
void Dump::promptWindow(const std::string& text) {
    texts_.windowTitle = dumpTitle_;
    texts_.promptText = text;
    prompts_.openPromptWindow();
}

// Runs until the space bar or a step that ends the dump. The continue for a missing device jumps
// to the loop's condition, not to its top, which is why the keyboard is still polled in that case.
bool Dump::liveLoop() {
    do {
        const PortStep read = portLine();
        if (read == PortStep::end) return false;
        // While the device is gone there is no line, but the keys are served.
        if (read == PortStep::noLine) continue;
        screen_.print(nav_.currentSentence);
        if (input_.captureOn == 1 && errors_.guarded(kBlockCaptureWrite, [&] {
                // Thrown inside the guard, so a file that was never opened is handled like a
                // failed write. Unless the handler says leave, the loop carries on with the next
                // line.
                if (!input_.captureFile) throw IoError{code::badFileNameOrNumber, captureFileName_};
                input_.captureFile->writeLine(nav_.currentSentence);
            }) == StepResult::leave)
            return false;
    } while (keyboard_.pollKey() != key::space);
    screen_.resetViewport();
    return true;
}

// One line from the port, unfiltered.
Dump::PortStep Dump::portLine() {
    switch (ports_.readPortLine(kDumpPortBlocks)) {
        case PortReader::PortLine::read:
            return PortStep::line;
        case PortReader::PortLine::noDevice:
            return PortStep::noLine;
        case PortReader::PortLine::dataLoss:
            // The alarm waits for Enter before the loop is told to end, so the user sees it before
            // the dump returns.
            dataLoss_.announceDataLoss();
            prompts_.waitEnterBlinking(kBlinkingRed);
            return PortStep::end;
        case PortReader::PortLine::leave:
            return PortStep::end;
    }
    // Each listed case returns by itself; this covers a value outside them and ends the dump.
    return PortStep::end;
}

// A file that ends on empty lines shows the last of them, after its delay;
// a failed read ends the replay.
bool Dump::replayLoop() {
    for (;;) {
        switch (replay_.nextLine(kBlockFileRead)) {
            case ReplayFile::FileLine::leave:
                return false;
            case ReplayFile::FileLine::atEnd:
            case ReplayFile::FileLine::failed:
                screen_.resetViewport();
                return true;
            case ReplayFile::FileLine::line:
            case ReplayFile::FileLine::emptyAtEnd:
                break;
        }
        // The delay comes between reading and showing a line, and the key is polled after it. A
        // space pressed meanwhile therefore ends the replay without printing the line just read.
        replay_.replayDelay();
        if (keyboard_.pollKey() == key::space) {
            screen_.resetViewport();
            return true;
        }
        screen_.print(nav_.currentSentence, true);
    }
}

}  // namespace orvek
