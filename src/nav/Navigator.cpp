/*
 * Runs a live navigation session from the first prompt until the operator leaves. navigate sets up
 * logging and the ports, then enters liveLoop, where each pass takes one sentence through
 * decoding, computation and display before followChanges logs what differs. Log records come both
 * from the timer and from the loop itself, so steps that draw, write or touch the ports run inside
 * withLogTimerHeld. The only way out of the loop written here is leave, which throws.
 */
#include "nav/Navigator.h"

#include "common/Rounding.h"
#include "records/StatusTexts.h"
#include "runtime/ControlTransfer.h"

namespace orvek {

namespace {

// NAV entry and live loop: a block of the main program.
constexpr int kNavBlock = 8000;

// The log timer takes periods of 1 to 86400 seconds; anything else is an
// illegal function call.
constexpr int kIllegalFunctionCall = 5;
constexpr double kLongestLogPeriod = 86400;

}  // namespace

Navigator::Navigator(const Configuration& config, NavData& nav, NavState& navState,
                     InputState& input, ScreenTexts& texts, Screen& screen, Keyboard& keyboard,
                     Prompts& prompts, Tones& tones, EventPump& pump, ErrorHandling& errors,
                     Decoder& decoder, PortReader& ports, WaitingScreen& waiting,
                     NavComputations& computations, NavDisplay& display, WaypointFile& waypoints,
                     LogFile& log, NavReplay& replay, InstrumentsScreen& instruments)
    : config_(config),
      nav_(nav),
      navState_(navState),
      input_(input),
      texts_(texts),
      screen_(screen),
      keyboard_(keyboard),
      prompts_(prompts),
      tones_(tones),
      pump_(pump),
      errors_(errors),
      decoder_(decoder),
      ports_(ports),
      waiting_(waiting),
      computations_(computations),
      display_(display),
      waypoints_(waypoints),
      log_(log),
      replay_(replay),
      instruments_(instruments) {
    // The handler captures this, so the navigator must stay alive and in place for as long as the
    // pump can call it.
    pump.setLogHandler([this] { log_.writeLogRecord(); });
}

template <class Step>
void Navigator::withLogTimerHeld(Step&& step) {
    if (logging()) pump_.holdLogTimer();
    step();
    // Enabling alone is not the end of the hold: checkPoint follows so that a firing which came
    // during the step is served here and not at some later point.
    if (logging()) {
        pump_.enableLogTimer();
        pump_.checkPoint();
    }
}

void Navigator::navigate() {
    screen_.cls();
    texts_.windowTitle = "NAVIGATE";
    instruments_.beginNavigation();
    // replayNavigation does not return, so everything below is for live data only.
    if (config_.replayOn == 1) replay_.replayNavigation();

    NavState& st = navState_;
    texts_.promptText = "ENTER TIME IN MINUTES BETWEEN DISK UPDATES, 0=NO LOGING <ENTER> ";
    prompts_.openPromptWindow();
    const double minutes = keyboard_.inputNumber("", true, true);
    // Stored in seconds: 0.5 minutes becomes 30. Zero or a negative entry becomes 0, which
    // logging() reads as logging switched off.
    st.logIntervalSeconds = minutes > 0 ? minutes * 60 : 0;
    if (logging()) log_.setUpLogFile();

    ports_.openPorts();
    waiting_.waitForData();
    ports_.closePorts();
    display_.drawNavFrame();
    ports_.openPorts();

    texts_.statusLineText = logging() ? text::navStatusLog + st.logFileLabel : text::navStatusNoLog;
    prompts_.showStatusLine();
    // Started only after the log file is set up, since each firing writes a record to it.
    if (logging()) startLogTimer();
    texts_.windowTitle = "";
    liveLoop();
}

void Navigator::startLogTimer() {
    // Rounded before the range check: 0.01 minutes is 0.6 seconds and passes as 1, while 0.005
    // minutes is 0.3 seconds, rounds to 0 and raises the error. The longest accepted entry is
    // about 1440 minutes, a full day.
    const double period = roundHalfEven(navState_.logIntervalSeconds);
    if (period < 1 || period > kLongestLogPeriod) {
        errors_.raise(kIllegalFunctionCall, kNavBlock);
        return;
    }
    pump_.startLogTimer(period);
}

void Navigator::liveLoop() {
    NavData& nav = nav_;
    NavState& st = navState_;
    std::string& pressed = input_.keyPressed;
    for (;;) {
        nav.errorFlag = errorFlag::none;
        ports_.readPortSentence();
        instruments_.takeSentence();
        // Both values must be saved before decodeSentence overwrites the record; followChanges
        // compares against them.
        st.savedDataValidity = nav.dataValidity;
        st.savedWaypointId = nav.waypointId;
        decoder_.decodeSentence();
        computations_.computeTimeToGo();
        pressed = keyboard_.pollKey();

        // The ports are closed while the operator types, and the record is written within the same
        // hold, so no timer record can come between the message and its own record.
        if (logging() && pressed == key::f5) {
            withLogTimerHeld([&] {
                ports_.closePorts();
                log_.enterLogMessage();
                log_.writeLogRecord();
                ports_.openPorts();
            });
        }
        // The values of the screen shown; the collision alarm's tones too.
        withLogTimerHeld([&] { instruments_.showValues(); });
        followChanges();

        if (pressed == key::f1) leave();
        if (pressed == key::f8) refreshNavScreen();
        if (pressed == key::f2) switchScreen();
        // A second poll in the same pass picks up a key pressed during the drawing and logging
        // above. Only F1 and F2 act here.
        const std::string again = keyboard_.pollKey();
        if (again == key::f1) leave();
        if (again == key::f2) switchScreen();
    }
}

// A changed validity or waypoint, and a device message, after the values
// were shown.
void Navigator::followChanges() {
    NavData& nav = nav_;
    NavState& st = navState_;
    // A change of validity matters only to the log, so nothing happens here without logging.
    if (nav.dataValidity != st.savedDataValidity && logging()) {
        st.logComment = " STATUS CHANGE ";
        withLogTimerHeld([&] {
            tones_.statusChangeTones();
            log_.writeLogRecord();
        });
    }
    if (nav.waypointId != st.savedWaypointId) {
        st.previousWaypointId = st.savedWaypointId;
        if (logging()) st.logComment = " WAYPOINT CHANGE ";
        // The lookup runs even without logging, as the description is also wanted then. It comes
        // before the record is written, so that the record is made with the new waypoint's text
        // already in place.
        withLogTimerHeld([&] {
            waypoints_.lookUpWaypoint();
            if (logging()) log_.writeLogRecord();
        });
    }
    if (nav.errorFlag == errorFlag::deviceMessage && logging()) {
        st.logComment = nav.statusMessage;
        withLogTimerHeld([&] { log_.writeLogRecord(); });
    }
    // A status message therefore stays until a pass ends with no error flag set.
    if (nav.errorFlag == errorFlag::none) nav.statusMessage.clear();
}

void Navigator::leave() {
    // Stopped before the throw, or the timer could go on writing records from the main menu.
    pump_.disableLogTimer();
    throw ToMainMenu{};
}

void Navigator::refreshNavScreen() {
    withLogTimerHeld([&] {
        ports_.closePorts();
        screen_.resetViewport();
        screen_.cls();
        // Redraws whichever screen is shown at the moment, not necessarily the NAV one.
        instruments_.drawShownScreen();
        ports_.openPorts();
    });
}

// The ports stay open: the other screen is only another view of the loop.
void Navigator::switchScreen() {
    withLogTimerHeld([&] { instruments_.switchScreen(); });
}

}  // namespace orvek
