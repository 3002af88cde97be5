#include "runtime/EventPump.h"

#include <algorithm>

#include "runtime/ControlTransfer.h"

namespace orvek {

namespace {
// Continuous output reaches the terminal at most this often.
constexpr double kPresentInterval = 1.0 / 60;
}  // namespace

EventPump::EventPump(Platform& platform, const CellGrid& grid, InputState& input)
    : platform_(platform), grid_(grid), input_(input) {}

double EventPump::now() {
    return platform_.clock().now();
}

void EventPump::checkPoint() {
    drainKeys();
    // A termination request cannot wait for the line's Enter: the terminal
    // may be gone, and the request would wake every wait at once.
    if ((exitPending_ && lineInputDepth_ == 0) || platform_.terminationRequested()) serveExit();
    onPortData();
    serveLogTimer();
    if (grid_.version != presentedVersion_ && now() - lastPresent_ >= kPresentInterval) present();
}

std::string EventPump::pollKey() {
    checkPoint();
    if (keys_.empty()) return {};
    std::string k = std::move(keys_.front());
    keys_.pop_front();
    return k;
}

void EventPump::waitUntil(std::optional<double> deadline) {
    checkPoint();
    present();
    platform_.waitForActivity(earliestDeadline(deadline));
    checkPoint();
}

void EventPump::sleepFor(double seconds) {
    if (!(seconds > 0)) return;
    const double deadline = now() + seconds;
    while (now() < deadline) waitUntil(deadline);
}

void EventPump::present() {
    if (grid_.version == presentedVersion_) return;
    platform_.terminal().present(grid_);
    presentedVersion_ = grid_.version;
    lastPresent_ = now();
}

// Keys are taken off the terminal at every check point so that F10 is seen
// even while nobody polls; the others wait here for the next poll.
void EventPump::drainKeys() {
    while (auto k = platform_.terminal().readKey()) {
        if (*k == key::f10)
            exitPending_ = true;
        else
            keys_.push_back(std::move(*k));
    }
}

void EventPump::serveExit() {
    if (inExit_) return;
    inExit_ = true;
    exitPending_ = false;
    exitStatus_ = platform_.terminationRequested() ? platform_.terminationStatus() : 0;
    if (exitHandler_) exitHandler_();
    throw EndProgram{exitStatus_};
}

void EventPump::armDataArrival(bool com1, bool com2) {
    watchCom1_ = com1;
    watchCom2_ = com2;
}

void EventPump::disarmDataArrival() {
    watchCom1_ = watchCom2_ = false;
}

void EventPump::onPortData() {
    if (!watchCom1_ && !watchCom2_) return;
    SerialPorts& serial = platform_.serial();
    // A failing port counts as arrived data: the reader meets the failure.
    auto hasData = [&](int port) { return serial.isOpen(port) && serial.hasInput(port); };
    if ((watchCom1_ && hasData(1)) || (watchCom2_ && hasData(2))) {
        disarmDataArrival();
        input_.dataArrived = 1;
    }
}

void EventPump::startLogTimer(double periodSeconds) {
    logPeriod_ = std::max(periodSeconds, 1.0);
    nextLogFiring_ = now() + logPeriod_;
    logFiringPending_ = false;
    logState_ = LogTimerState::enabled;
}

void EventPump::holdLogTimer() {
    if (logState_ == LogTimerState::enabled) logState_ = LogTimerState::held;
}

void EventPump::enableLogTimer() {
    if (logState_ == LogTimerState::held) logState_ = LogTimerState::enabled;
}

void EventPump::disableLogTimer() {
    logState_ = LogTimerState::disabled;
    logFiringPending_ = false;
}

void EventPump::serveLogTimer() {
    if (logState_ == LogTimerState::disabled) return;
    const double t = now();
    if (t >= nextLogFiring_) {
        // Firings missed while the program was busy collapse into one. The
        // schedule moves on even inside the handler (a retry prompt there may
        // wait long), or every wait would wake at once for a passed firing.
        while (nextLogFiring_ <= t) nextLogFiring_ += logPeriod_;
        logFiringPending_ = true;
    }
    if (logState_ != LogTimerState::enabled || !logFiringPending_ || inLogHandler_) return;
    logFiringPending_ = false;
    if (!logHandler_) return;
    inLogHandler_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{inLogHandler_};
    logHandler_();
}

std::optional<double> EventPump::earliestDeadline(std::optional<double> deadline) const {
    if (logState_ == LogTimerState::disabled) return deadline;
    if (!deadline) return nextLogFiring_;
    return std::min(*deadline, nextLogFiring_);
}

}  // namespace orvek
