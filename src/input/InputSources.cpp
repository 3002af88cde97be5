/*
 * Brings sentences into currentSentence, either from a serial port or from a replay file, and
 * forwards port lines when redrive is on. Port reading goes from readPortSentence through
 * readPortLine to awaitPort, which serves events until a condition holds, the data-loss deadline
 * passes or errorFlag asks to leave. Device and file steps run inside errors_.guarded with a block
 * number, so a failure is noted there and the code here carries on from the result. Ports must be
 * opened before they are read; a stream number of 0 stands for a port that is not open.
 */
#include "input/InputSources.h"

#include <algorithm>
#include <cmath>

#include "common/NumberText.h"
#include "records/StatusTexts.h"
#include "runtime/ControlTransfer.h"

namespace orvek {

namespace {

constexpr int kBlockFileRead = 210;
constexpr int kBlockFileOpen = 220;

// A sentence is not worth reading before this many characters wait.
constexpr std::size_t kSentenceMinimum = 8;
// A port that failed is not asked again sooner than this.
constexpr double kDeviceErrorPause = 1.0;

const std::string kDefaultInputFile = "ORVEK.CAP";

}  // namespace

InputSources::InputSources(Records& records, Platform& platform, EventPump& pump, Screen& screen,
                           Keyboard& keyboard, Prompts& prompts, Tones& tones,
                           ErrorHandling& errors)
    : records_(records),
      platform_(platform),
      pump_(pump),
      screen_(screen),
      keyboard_(keyboard),
      prompts_(prompts),
      tones_(tones),
      errors_(errors) {}

// The comma must be at index 6 or later: "$GPGGA,1" passes with index 6, "$ABC,1" fails with index
// 4, and a line without a comma fails too.
bool passesSentenceFilter(const std::string& line) {
    const std::size_t comma = line.find(',');
    return comma != std::string::npos && comma >= 6;
}

void InputSources::openPorts(const PortBlocks& blocks) {
    const Configuration& config = records_.config;
    InputState& input = records_.input;
    const bool redrive = config.redriveOn == 1;
    const bool simulating = input.simulating == 1;
    // Each open has its own guard, and the stream number is assigned only when the open succeeds.
    auto open = [&](int& stream, const std::string& settings, PortDirection direction) {
        errors_.guarded(blocks.open,
                        [&] { stream = platform_.serial().open(settings, direction); });
    };
    // Redrive uses COM1 for input and COM2 for output whatever comOpenString says; simulating
    // turns the configured port into an output. With both set, no branch applies and no port is
    // opened.
    if (redrive && !simulating) {
        open(input.portStream, com1OpenString, PortDirection::input);
        open(input.redriveStream, com2OpenString, PortDirection::output);
    } else if (!redrive && !simulating) {
        open(input.portStream, config.comOpenString, PortDirection::input);
    } else if (simulating && !redrive) {
        open(input.portStream, config.comOpenString, PortDirection::output);
    }
}

void InputSources::closePorts() {
    InputState& input = records_.input;
    // Arrival events are switched off before the ports they watch are closed.
    pump_.disarmDataArrival();
    for (int* stream : {&input.portStream, &input.redriveStream}) {
        if (*stream != 0) platform_.serial().close(*stream);
        *stream = 0;
    }
}

void InputSources::waitForData() {
    const Configuration& config = records_.config;
    InputState& input = records_.input;
    screen_.cls();
    records_.texts.windowTitle = "ORVEK";
    screen_.makeWind(18, 2, 22, 79, 2, 7, 0, 0, 0, records_.texts.windowTitle);
    screen_.locate(20, 10);
    screen_.print("WAITING FOR DATA ON COM PORT,  SPACE BAR TO END");

    // Redrive reads from COM1, so it counts as COM1 whatever port is configured.
    const bool com1 = config.comOpenString == com1OpenString || config.redriveOn == 1;
    const bool com2 = config.comOpenString == com2OpenString;
    if (com1 || com2) pump_.armDataArrival(com1, com2);

    input.keyPressed.clear();
    for (;;) {
        input.keyPressed = keyboard_.pollKey();
        // The key is tested before dataArrived, so the space bar wins when both are there. The
        // throw skips the rest of the function and the caller's remaining steps.
        if (input.keyPressed == key::space) throw ToMainMenu{};
        if (input.dataArrived == 1) {
            // The flag is cleared once it is used, or the next wait would end at once on old data.
            input.dataArrived = 0;
            break;
        }
        // Sleeps only when no key was found; after any other key the loop polls again at once, so
        // queued keys are used up without waiting for an event.
        if (input.keyPressed.empty()) pump_.waitUntil(std::nullopt);
    }
    screen_.cls();
}

// Whole seconds of the continuous clock: the timer runs out once they
// exceed start + lossOfDataTimer, and midnight changes nothing.
std::optional<double> InputSources::dataLossDeadline() {
    const double timer = records_.config.lossOfDataTimer;
    if (!(timer > 0)) return std::nullopt;
    // With the clock at 100.7 and a timer of 30 this gives 100 + 30 + 1 = 131, so the real wait is
    // a little longer than the timer, by at most one second.
    return std::floor(std::floor(pump_.now()) + timer) + 1;
}

InputSources::Wait InputSources::awaitPort(std::optional<double> deadline, int block,
                                           const std::function<bool()>& ready) {
    for (;;) {
        bool done = false;
        const bool ran = errors_.guarded(block, [&] { done = ready(); });
        // Asking to leave goes before the result, so a handler's request is honoured even if the
        // condition came true.
        if (errorFlag::asksToLeave(records_.nav.errorFlag)) return Wait::leave;
        if (done) return Wait::ready;
        // Tested after done, so data that is there at the deadline is still delivered and not
        // reported as lost.
        if (deadline && pump_.now() >= *deadline) return Wait::timedOut;
        if (ran) {
            pump_.waitUntil(deadline);
        } else {
            // The device failed and the error was noted; a dead port must
            // not be hammered (and beeped about) without pause.
            double pause = kDeviceErrorPause;
            // The pause is cut to the time left: with 0.4 seconds to the deadline it is 0.4 and
            // not 1, so a failing device does not delay the alarm.
            if (deadline) pause = std::min(pause, *deadline - pump_.now());
            pump_.sleepFor(pause);
        }
    }
}

InputSources::PortLine InputSources::readPortLine(const PortBlocks& blocks) {
    const InputState& input = records_.input;
    SerialPorts& serial = platform_.serial();
    // One timer covers the wait for characters and for the carriage return,
    // so a line that stalls half-way is data loss too.
    const std::optional<double> deadline = dataLossDeadline();
    std::optional<std::string> line;
    Wait wait = awaitPort(deadline, blocks.wait, [&] {
        // A port that is not open counts as having no characters, so with the timer on the wait
        // ends as data loss.
        return input.portStream != 0 && serial.waiting(input.portStream) >= kSentenceMinimum;
    });
    if (wait == Wait::ready) {
        wait = awaitPort(deadline, blocks.read, [&] {
            line = serial.takeLine(input.portStream);
            return line.has_value();
        });
    }
    if (wait == Wait::timedOut) return PortLine::dataLoss;
    if (wait == Wait::leave) return PortLine::leave;
    // The line is present here: the only way past the two returns above is a second wait that
    // ended ready, which needs line.has_value().
    records_.nav.currentSentence = std::move(*line);
    redriveLine(blocks.redrive);
    // Checked again because the redrive write can fail as well, and its handler may set the flag
    // after the line was read.
    return errorFlag::asksToLeave(records_.nav.errorFlag) ? PortLine::leave : PortLine::read;
}

// Rejected lines are skipped by reading on. Each call of readPortLine starts a new deadline, so a
// port that sends only rejected lines does not raise the alarm.
void InputSources::readPortSentence() {
    for (;;) {
        switch (readPortLine()) {
            case PortLine::dataLoss:
                // Does not return: it throws ToMainMenu, so control never runs on into the next
                // case.
                dataLossAlarm();
            case PortLine::leave:
                return;
            case PortLine::read:
                if (passesSentenceFilter(records_.nav.currentSentence)) return;
        }
    }
}

// Every line read goes on to COM2, rejected ones too, so that COM2 gets the
// same characters as COM1.
void InputSources::redriveLine(int block) {
    const InputState& input = records_.input;
    if (records_.config.redriveOn != 1 || input.redriveStream == 0) return;
    errors_.guarded(block, [&] {
        // The carriage return ends the line on COM2. A failed write is noted under the block
        // number, and the sentence stays in currentSentence for the caller.
        platform_.serial().write(input.redriveStream, records_.nav.currentSentence + "\r");
    });
}

void InputSources::dataLossAlarm() {
    announceDataLoss();
    prompts_.alarmWaitEnter();
    throw ToMainMenu{};
}

// The log timer goes off first, before the tones. The time of day in the message is read after the
// tone calls, not at the moment the loss was found.
void InputSources::announceDataLoss() {
    pump_.disableLogTimer();
    screen_.resetViewport();
    tones_.bell();
    tones_.attentionTones();
    tones_.bell();
    tones_.attentionTones();
    tones_.bell();
    records_.texts.statusLineText = numberText(records_.config.lossOfDataTimer) +
                                    text::dataLossTimer + platform_.clock().timeOfDay();
}

bool InputSources::dataFileAtEnd(int block) {
    const InputState& input = records_.input;
    // Starts as true so that a test that fails inside the guard, leaving it unassigned, counts as
    // the end and stops the reading loop.
    bool atEnd = true;
    errors_.guarded(block, [&] { atEnd = !input.dataFile || input.dataFile->atEnd(); });
    return atEnd;
}

void InputSources::readFileSentence() {
    InputState& input = records_.input;
    std::string& line = records_.nav.currentSentence;
    for (;;) {
        // At the end nothing new is read and no delay is made, so a caller must use dataFileAtEnd
        // to tell this from a fresh sentence.
        if (dataFileAtEnd(kBlockFileRead)) return;
        if (!errors_.guarded(kBlockFileRead, [&] { line = input.dataFile->readLine(); })) {
            // A failed read delivers an empty line, paced like any other,
            // rather than the previous line once more.
            line.clear();
            break;
        }
        if (line.empty()) continue;
        // The simulator gets every line that is not empty, without filter and without delay.
        if (input.simulating == 1) return;
        // Only replayType 0 filters; other types deliver each line that is not empty. Rejected
        // lines cost no delay, as the pause comes after the loop.
        if (input.replayType == 0 && !passesSentenceFilter(line)) continue;
        break;
    }
    // Tested again because a failed read leaves the loop while simulating too.
    if (input.simulating != 1) replayDelay();
}

void InputSources::replayDelay() {
    pump_.sleepFor(records_.config.replaySpeed);
}

void InputSources::promptInputFile() {
    InputState& input = records_.input;
    records_.texts.promptText.clear();
    prompts_.openPromptWindow();
    input.inputFileName = keyboard_.inputLine("ENTER INPUT FILE NAME & EXT : ");
    if (input.inputFileName.empty()) input.inputFileName = kDefaultInputFile;
    if (input.simulating != 0) return;
    // The old file is dropped first, so after a failed open dataFile is empty and dataFileAtEnd
    // reports the end instead of going on with the former file.
    input.dataFile.reset();
    errors_.guarded(kBlockFileOpen, [&] {
        input.dataFile = platform_.files().open(input.inputFileName, FileMode::read);
    });
}

std::optional<FileMode> InputSources::askAppendOrNew() {
    records_.texts.promptText = "APPEND TO EXISTING FILE OR CREATE NEW: A/N <ENTER> ";
    prompts_.openPromptWindow();
    const std::string answer = keyboard_.inputLine();
    if (answer.empty() || answer == "N" || answer == "n") return FileMode::write;
    if (answer == "A" || answer == "a") return FileMode::append;
    // Any other answer gives no mode, and the caller has to handle that before it opens a file.
    return std::nullopt;
}

}  // namespace orvek
