#include "nav/Navigator.h"

#include "common/Rounding.h"
#include "nav/LogFile.h"
#include "nav/LogReader.h"
#include "nav/NavComputations.h"
#include "nav/NavDisplay.h"
#include "nav/WaypointFile.h"
#include "records/StatusTexts.h"
#include "runtime/ControlTransfer.h"

namespace orvek {

namespace {

// NAV entry and live loop, and replay: blocks of the main program.
constexpr int kNavBlock = 8000;

// The log timer takes periods of 1 to 86400 seconds; anything else is an
// illegal function call.
constexpr int kIllegalFunctionCall = 5;
constexpr double kLongestLogPeriod = 86400;

}  // namespace

struct Navigator::Impl {
    explicit Impl(Context& context)
        : ctx(context),
          records(context.records),
          computations(records.nav, records.navState),
          display(records, context.screen, context.platform.clock(), computations),
          waypoints(records, context.platform.files(), context.platform.clock(), context.errors),
          log(context),
          reader(records.nav, records.navState) {}

    [[noreturn]] void navigate();
    [[noreturn]] void liveLoop();
    [[noreturn]] void replayNavigation();
    void refreshNavScreen();

    bool logging() const { return records.navState.logIntervalSeconds > 0; }
    void startLogTimer();
    // Runs the step with the log timer held (when logging); a firing that
    // fell into the hold is served right after it.
    template <class Step>
    void withLogTimerHeld(Step&& step);
    [[noreturn]] void leave();

    Context& ctx;
    Records& records;
    NavComputations computations;
    NavDisplay display;
    WaypointFile waypoints;
    LogFile log;
    LogReader reader;
};

template <class Step>
void Navigator::Impl::withLogTimerHeld(Step&& step) {
    if (logging()) ctx.pump.holdLogTimer();
    step();
    if (logging()) {
        ctx.pump.enableLogTimer();
        ctx.pump.checkPoint();
    }
}

void Navigator::Impl::navigate() {
    ctx.screen.cls();
    records.texts.windowTitle = "NAVIGATE";
    if (records.config.replayOn == 1) replayNavigation();

    NavState& st = records.navState;
    records.texts.promptText = "ENTER TIME IN MINUTES BETWEEN DISK UPDATES, 0=NO LOGING <ENTER> ";
    ctx.prompts.openPromptWindow();
    const double minutes = ctx.keyboard.inputNumber("", true, true);
    st.logIntervalSeconds = minutes > 0 ? minutes * 60 : 0;
    if (logging()) log.setUpLogFile();

    ctx.input.openPorts();
    ctx.input.waitForData();
    ctx.input.closePorts();
    display.drawNavFrame();
    ctx.input.openPorts();

    records.texts.statusLineText =
        logging() ? text::navStatusLog + st.logFileLabel : text::navStatusNoLog;
    ctx.prompts.showStatusLine();
    if (logging()) startLogTimer();
    records.texts.windowTitle = "";
    liveLoop();
}

void Navigator::Impl::startLogTimer() {
    const double period = roundHalfEven(records.navState.logIntervalSeconds);
    if (period < 1 || period > kLongestLogPeriod) {
        ctx.errors.raise(kIllegalFunctionCall, kNavBlock);
        return;
    }
    ctx.pump.startLogTimer(period);
}

void Navigator::Impl::liveLoop() {
    NavData& nav = records.nav;
    NavState& st = records.navState;
    std::string& pressed = records.input.keyPressed;
    for (;;) {
        nav.errorFlag = errorFlag::none;
        ctx.input.readPortSentence();
        st.savedDataValidity = nav.dataValidity;
        st.savedWaypointId = nav.waypointId;
        ctx.decoder.decodeSentence();
        computations.computeTimeToGo();
        pressed = ctx.keyboard.pollKey();

        if (logging() && pressed == key::f5) {
            withLogTimerHeld([&] {
                ctx.input.closePorts();
                log.enterLogMessage();
                log.writeLogRecord();
                ctx.input.openPorts();
            });
        }
        withLogTimerHeld([&] { display.showNavValues(); });

        if (nav.dataValidity != st.savedDataValidity && logging()) {
            st.logComment = " STATUS CHANGE ";
            withLogTimerHeld([&] {
                ctx.tones.statusChangeTones();
                log.writeLogRecord();
            });
        }
        if (nav.waypointId != st.savedWaypointId) {
            st.previousWaypointId = st.savedWaypointId;
            if (logging()) st.logComment = " WAYPOINT CHANGE ";
            withLogTimerHeld([&] {
                waypoints.lookUpWaypoint();
                if (logging()) log.writeLogRecord();
            });
        }
        if (nav.errorFlag == errorFlag::deviceMessage && logging()) {
            st.logComment = nav.statusMessage;
            withLogTimerHeld([&] { log.writeLogRecord(); });
        }
        if (nav.errorFlag == errorFlag::none) nav.statusMessage.clear();

        if (pressed == key::f1) leave();
        if (pressed == key::f8) refreshNavScreen();
        if (ctx.keyboard.pollKey() == key::f1) leave();
    }
}

void Navigator::Impl::leave() {
    ctx.pump.disableLogTimer();
    throw ToMainMenu{};
}

void Navigator::Impl::refreshNavScreen() {
    withLogTimerHeld([&] {
        ctx.input.closePorts();
        ctx.screen.resetViewport();
        ctx.screen.cls();
        display.drawNavFrame();
        display.showNavValues();
        ctx.prompts.showStatusLine();
        ctx.input.openPorts();
    });
}

void Navigator::Impl::replayNavigation() {
    NavData& nav = records.nav;
    NavState& st = records.navState;
    InputState& in = records.input;

    records.texts.promptText = "";
    ctx.prompts.openPromptWindow();
    ctx.screen.locate(5, 5);
    const double type = ctx.keyboard.inputNumber(
        "ENTER REPLAY FILE TYPE:  1=CAPTURE, 2=LOG <ENTER>  ", false, true);
    in.replayType = type <= 1 ? 0 : (type >= 2 ? 1 : type);

    ctx.screen.cls();
    ctx.input.promptInputFile();
    records.texts.statusLineText = text::spaceBarToMenu;
    display.drawNavFrame();
    ctx.prompts.showStatusLine();

    while (!ctx.input.dataFileAtEnd(kNavBlock)) {
        nav.errorFlag = errorFlag::none;
        ctx.input.readFileSentence();
        if (ctx.keyboard.pollKey() == key::space) break;
        st.savedWaypointId = nav.waypointId;
        if (in.replayType == 0) ctx.decoder.decodeSentence();
        if (in.replayType == 1) reader.parseLogLine();
        if (nav.waypointId != st.savedWaypointId) {
            st.previousWaypointId = st.savedWaypointId;
            waypoints.lookUpWaypoint();
        }
        computations.computeTimeToGo();
        display.showNavValues();
        if (nav.errorFlag == errorFlag::none) nav.statusMessage.clear();
    }

    ctx.pump.disableLogTimer();
    records.texts.statusLineText = text::replayEnded;
    ctx.prompts.messageWaitEnter();
    throw ToMainMenu{};  // the main menu closes the file
}

Navigator::Navigator(Context& context) : impl_(std::make_unique<Impl>(context)) {
    context.pump.setLogHandler([this] { impl_->log.writeLogRecord(); });
}

Navigator::~Navigator() = default;

void Navigator::navigate() {
    impl_->navigate();
}

}  // namespace orvek
