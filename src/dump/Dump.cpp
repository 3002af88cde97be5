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

const std::string kDefaultFile = "ORVEK.CAP";
const std::string kCaptureTitle = "ORVEK: CAPTURING DATA TO:";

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

    bool leaveWanted() const { return errorFlag::asksToLeave(nav.errorFlag); }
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
        ctx.input.openPorts(kDumpPortBlocks);
        return !leaveWanted();
    }
    void promptWindow(const std::string& text);
    bool liveLoop();
    bool portLine();
    bool replayLoop();
    FileLine fileLine();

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
        ctx.prompts.waitEnterBlinking(23, true);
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

    texts.windowTitle = dumpTitle;
    const std::optional<FileMode> openMode = ctx.input.askAppendOrNew();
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
// loss, or a failure that asks for the menu or a restart).
bool Dump::Impl::portLine() {
    switch (ctx.input.readPortLine(kDumpPortBlocks)) {
        case InputSources::PortLine::read:
            return true;
        case InputSources::PortLine::dataLoss:
            ctx.input.announceDataLoss();
            ctx.prompts.waitEnterBlinking(kBlinkingRed);
            return false;
        case InputSources::PortLine::leave:
            return false;
    }
    return false;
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
