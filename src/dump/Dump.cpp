#include "dump/Dump.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <optional>

#include "common/NumberText.h"
#include "records/StatusTexts.h"

namespace orvek {

namespace {

// Block numbers shown by the general error screen.
constexpr int kBlockReplayOpen = 5010;
constexpr int kBlockCaptureOpen = 5020;
constexpr int kBlockPortsOpen = 5030;
constexpr int kBlockPortWait = 5110;
constexpr int kBlockPortRead = 5120;
constexpr int kBlockRedrive = 5130;
constexpr int kBlockCaptureWrite = 5140;
constexpr int kBlockFileRead = 5210;

constexpr std::size_t kStatusWidth = 70;
constexpr std::size_t kSentenceMinimum = 8;
constexpr double kDeviceErrorPause = 1.0;

const std::string kDefaultFile = "ORVEK.CAP";
const std::string kCaptureTitle = "ORVEK: CAPTURING DATA TO:";

std::string upperCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

struct Dump::Impl {
    explicit Impl(Context& context)
        : ctx(context),
          config(context.records.config),
          nav(context.records.nav),
          input(context.records.input),
          texts(context.records.texts),
          screen(context.screen) {}

    void dumpAndCapture();

  private:
    enum class FileLine { delivered, atEnd, leave };

    bool leaveWanted() const { return nav.errorFlag >= errorFlag::wantMenu; }
    // A step of the dump under its handler; false when the dump must end.
    template <class Step>
    bool step(int block, Step&& body) {
        ctx.errors.guarded(block, body);
        return !leaveWanted();
    }

    bool startReplay();
    bool startLive();
    bool captureQuestion();
    bool openPorts() {
        return step(kBlockPortsOpen, [&] { ctx.input.openPorts(); });
    }
    void promptWindow(const std::string& text);
    bool liveLoop();
    enum class Wait { ready, timedOut, leave };
    bool portLine();
    Wait awaitPort(std::optional<double> deadline, int block, const std::function<bool()>& ready);
    bool replayLoop();
    FileLine fileLine();
    void dataLossAlarm();
    void blinkingWaitEnter(int foreground, bool lineEnd);

    Context& ctx;
    Configuration& config;
    NavData& nav;
    InputState& input;
    ScreenTexts& texts;
    Screen& screen;

    std::string captureFileName = kDefaultFile;
    std::string dumpInputFileName = kDefaultFile;
    std::string dumpTitle;
};

void Dump::Impl::dumpAndCapture() {
    ErrorHandling::UnitScope unit(ctx.errors, Unit::dump);
    screen.cls();
    dumpTitle = "DUMP & CAPTURE";

    if (config.replayOn == 1 && !startReplay()) return;
    if (config.replayOn == 0 && !startLive()) return;

    screen.makeWind(24, 2, 24, 79, 2, 7, 0, 0, 0, "");
    texts.statusLineText = text::spaceBarToMenu;
    ctx.prompts.showStatusLine();

    if (config.replayOn == 0) {
        if (!openPorts()) return;
        if (input.captureOn == 1) screen.viewport(5, 22);
    }
    if (input.captureOn == 0) screen.viewport(2, 22);

    if (config.replayOn == 0 && !liveLoop()) return;
    if (config.replayOn == 1) {
        if (!replayLoop()) return;
        texts.statusLineText = text::replayEnded;
        blinkingWaitEnter(23, true);
    }
}

bool Dump::Impl::startReplay() {
    ctx.tones.attentionTones();
    promptWindow("");
    dumpInputFileName = ctx.keyboard.inputLine("ENTER INPUT FILE NAME & EXT : ");
    if (dumpInputFileName.empty()) dumpInputFileName = kDefaultFile;
    if (!step(kBlockReplayOpen, [&] {
            input.dataFile = ctx.platform.files().open(dumpInputFileName, FileMode::read);
        }))
        return false;
    screen.resetViewport();
    screen.cls();
    return true;
}

bool Dump::Impl::startLive() {
    ctx.tones.attentionTones();
    if (!captureQuestion()) return false;
    screen.cls();
    if (!openPorts()) return false;

    // The waiting screen is the input side's own; its space bar goes to the
    // main menu, which is where the dump's return leads as well.
    ctx.input.waitForData();
    ctx.input.closePorts();

    if (input.captureOn == 1) {
        dumpTitle = kCaptureTitle;
        screen.makeWind(2, 2, 2, 79, 2, 7, 1, 1, 0, dumpTitle);
        screen.locate(2, 5);
        screen.print(captureFileName, true);
    }
    return true;
}

bool Dump::Impl::captureQuestion() {
    input.captureOn = 0;
    promptWindow("DO YOU WISH TO CAPTURE DATA TO FILE FOR REPLAY? Y/N");
    const std::string answer = ctx.keyboard.waitKey();
    if (answer != "Y" && answer != "y") return true;

    input.captureOn = 1;
    ctx.tones.attentionTones();
    promptWindow("ENTER FILE NAME & EXT TO SAVE TO DISK  <ENTER> ");
    captureFileName = ctx.keyboard.inputLine();
    if (captureFileName.empty()) captureFileName = kDefaultFile;

    promptWindow("APPEND TO EXISTING FILE OR CREATE NEW: A/N <ENTER> ");
    const std::string mode = upperCase(ctx.keyboard.inputLine());
    std::optional<FileMode> openMode;
    if (mode == "N" || mode.empty()) openMode = FileMode::write;
    if (mode == "A") openMode = FileMode::append;
    // Any other answer opens nothing: the first record then fails with 52.
    input.captureFile.reset();
    if (openMode && !step(kBlockCaptureOpen, [&] {
            input.captureFile = ctx.platform.files().open(captureFileName, *openMode);
        }))
        return false;
    input.captureOn = 1;
    return true;
}

void Dump::Impl::promptWindow(const std::string& text) {
    texts.windowTitle = dumpTitle;
    texts.promptText = text;
    ctx.prompts.openPromptWindow();
}

bool Dump::Impl::liveLoop() {
    do {
        if (!portLine()) return false;
        screen.print(nav.currentSentence);
        if (input.captureOn == 1 && !step(kBlockCaptureWrite, [&] {
                if (!input.captureFile) throw IoError{code::badFileNameOrNumber, captureFileName};
                input.captureFile->writeLine(nav.currentSentence);
            }))
            return false;
    } while (ctx.keyboard.pollKey() != key::space);
    screen.resetViewport();
    return true;
}

// One line from the port, unfiltered; false when the dump must end (data
// loss or a failure that asks for the menu).
bool Dump::Impl::portLine() {
    SerialPorts& serial = ctx.platform.serial();
    const double timer = config.lossOfDataTimer;
    // Whole seconds on the continuous clock, so that midnight changes nothing.
    // One timer covers the wait for characters and for the carriage return.
    const std::optional<double> deadline =
        timer > 0 ? std::optional<double>(std::floor(std::floor(ctx.pump.now()) + timer) + 1)
                  : std::nullopt;
    std::optional<std::string> line;
    Wait wait = awaitPort(deadline, kBlockPortWait, [&] {
        return input.portStream != 0 && serial.waiting(input.portStream) >= kSentenceMinimum;
    });
    if (wait == Wait::ready)
        wait = awaitPort(deadline, kBlockPortRead, [&] {
            line = serial.takeLine(input.portStream);
            return line.has_value();
        });
    if (wait == Wait::timedOut) dataLossAlarm();
    if (wait != Wait::ready) return false;
    nav.currentSentence = std::move(*line);
    if (config.redriveOn != 1 || input.redriveStream == 0) return true;
    return step(kBlockRedrive,
                [&] { serial.write(input.redriveStream, nav.currentSentence + "\r"); });
}

// Waits, serving events, until `ready` holds. A failing device is asked
// again only after a pause, so that a dead port is not hammered.
Dump::Impl::Wait Dump::Impl::awaitPort(std::optional<double> deadline, int block,
                                       const std::function<bool()>& ready) {
    for (;;) {
        bool done = false;
        const bool ran = ctx.errors.guarded(block, [&] { done = ready(); });
        if (leaveWanted()) return Wait::leave;
        if (done) return Wait::ready;
        if (deadline && ctx.pump.now() >= *deadline) return Wait::timedOut;
        if (ran) {
            ctx.pump.waitUntil(deadline);
        } else {
            double pause = kDeviceErrorPause;
            if (deadline) pause = std::min(pause, *deadline - ctx.pump.now());
            ctx.pump.sleepFor(pause);
        }
    }
}

void Dump::Impl::dataLossAlarm() {
    screen.resetViewport();
    ctx.tones.bell();
    ctx.tones.attentionTones();
    ctx.tones.bell();
    ctx.tones.attentionTones();
    ctx.tones.bell();
    texts.statusLineText =
        numberText(config.lossOfDataTimer) + text::dataLossTimer + ctx.platform.clock().timeOfDay();
    blinkingWaitEnter(20, false);
}

// The row-24 message with its tones, in the given colour, then Enter.
void Dump::Impl::blinkingWaitEnter(int foreground, bool lineEnd) {
    screen.locate(24, 5);
    ctx.tones.attentionTones();
    screen.color(foreground);
    if (texts.statusLineText.size() > kStatusWidth) texts.statusLineText.resize(kStatusWidth);
    std::string shown = texts.statusLineText;
    shown.resize(kStatusWidth, ' ');
    screen.print(shown, lineEnd);
    ctx.keyboard.inputLine();
    screen.color(7);
}

bool Dump::Impl::replayLoop() {
    for (;;) {
        switch (fileLine()) {
            case FileLine::leave:
                return false;
            case FileLine::atEnd:
                screen.resetViewport();
                return true;
            case FileLine::delivered:
                break;
        }
        ctx.input.replayDelay();
        if (ctx.keyboard.pollKey() == key::space) {
            screen.resetViewport();
            return true;
        }
        screen.print(nav.currentSentence, true);
    }
}

// The next non-empty line of the replayed file. At the end of the file
// nothing is delivered, so that a file ending in empty lines does not show
// its last sentence twice.
Dump::Impl::FileLine Dump::Impl::fileLine() {
    for (;;) {
        bool atEnd = true;
        std::string line;
        bool read = false;
        if (!step(kBlockFileRead, [&] {
                atEnd = !input.dataFile || input.dataFile->atEnd();
                if (atEnd) return;
                line = input.dataFile->readLine();
                read = true;
            }))
            return FileLine::leave;
        if (atEnd || !read) return FileLine::atEnd;
        if (!line.empty()) {
            nav.currentSentence = std::move(line);
            return FileLine::delivered;
        }
    }
}

Dump::Dump(Context& context) : impl_(std::make_unique<Impl>(context)) {}
Dump::~Dump() = default;
void Dump::dumpAndCapture() {
    impl_->dumpAndCapture();
}

}  // namespace orvek
