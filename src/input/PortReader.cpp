#include "input/PortReader.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "input/SentenceFilter.h"

namespace orvek {

namespace {

// A sentence is not worth reading before this many characters wait.
constexpr std::size_t kSentenceMinimum = 8;
// While the device is gone the reader hands control back this often.
constexpr double kDeviceGoneReturn = 1.0;

}  // namespace

StepResult PortReader::openPorts(const PortBlocks& blocks) {
    const bool redrive = config_.redriveOn == 1;
    const bool simulating = input_.simulating == 1;
    // Both opens are tried, as one step of the caller.
    StepResult result = StepResult::done;
    auto open = [&](int& stream, const std::string& settings, PortDirection direction) {
        result = std::max(result, errors_.guarded(blocks.open, [&] {
            stream = serial_.open(settings, direction);
        }));
    };
    if (redrive && !simulating) {
        open(input_.portStream, com1OpenString, PortDirection::input);
        open(input_.redriveStream, com2OpenString, PortDirection::output);
    } else if (!redrive && !simulating) {
        open(input_.portStream, config_.comOpenString, PortDirection::input);
    } else if (simulating && !redrive) {
        open(input_.portStream, config_.comOpenString, PortDirection::output);
    }
    return result;
}

void PortReader::closePorts() {
    pump_.disarmDataArrival();
    pendingDeadline_.reset();
    for (int* stream : {&input_.portStream, &input_.redriveStream}) {
        if (*stream != 0) serial_.close(*stream);
        *stream = 0;
    }
}

// Whole seconds of the continuous clock: the timer runs out once they
// exceed start + lossOfDataTimer, and midnight changes nothing.
std::optional<double> PortReader::dataLossDeadline() {
    const double timer = config_.lossOfDataTimer;
    if (!(timer > 0)) return std::nullopt;
    return std::floor(std::floor(pump_.now()) + timer) + 1;
}

PortReader::Wait PortReader::awaitPort(std::optional<double> deadline, int block,
                                       const std::function<bool()>& ready) {
    const int port = input_.portStream;
    const double goneSince = pump_.now();
    for (;;) {
        bool done = false;
        const StepResult step = errors_.guarded(block, [&] { done = ready(); });
        if (step == StepResult::leave) return Wait::leave;
        // The failure is noted (once per failure); the caller gets control.
        if (step == StepResult::skipped) return Wait::deviceFailed;
        if (done) return Wait::ready;
        if (deadline && pump_.now() >= *deadline) return Wait::timedOut;
        std::optional<double> wake = deadline;
        if (port != 0 && serial_.failing(port)) {
            const double giveBack = goneSince + kDeviceGoneReturn;
            // A key is not kept waiting for a device that is not there.
            if (pump_.now() >= giveBack || pump_.keyWaiting()) return Wait::deviceGone;
            if (!wake || giveBack < *wake) wake = giveBack;
        }
        pump_.waitUntil(wake);
    }
}

PortReader::PortLine PortReader::readPortLine(const PortBlocks& blocks) {
    // One timer covers the wait for characters and for the carriage return,
    // so a line that stalls half-way is data loss too. A read that gave up
    // for a missing device leaves its timer running for the next one.
    const std::optional<double> deadline =
        pendingDeadline_ ? *std::exchange(pendingDeadline_, std::nullopt) : dataLossDeadline();
    std::optional<std::string> line;
    Wait wait = awaitPort(deadline, blocks.wait, [&] {
        return input_.portStream != 0 && serial_.waiting(input_.portStream) >= kSentenceMinimum;
    });
    if (wait == Wait::ready) {
        wait = awaitPort(deadline, blocks.read, [&] {
            line = serial_.takeLine(input_.portStream);
            return line.has_value();
        });
    }
    switch (wait) {
        case Wait::timedOut:
            // A peer that went silent may be gone without a word: the next
            // opening must not find its dead connection.
            if (input_.portStream != 0)
                serial_.dataLost(input_.portStream, config_.lossOfDataTimer);
            return PortLine::dataLoss;
        case Wait::leave:
            return PortLine::leave;
        case Wait::deviceFailed:
        case Wait::deviceGone:
            pendingDeadline_ = deadline;
            nav_.currentSentence.clear();
            return PortLine::noDevice;
        case Wait::ready:
            break;
    }
    nav_.currentSentence = std::move(*line);
    return redriveLine(blocks.redrive) == StepResult::leave ? PortLine::leave : PortLine::read;
}

void PortReader::readPortSentence() {
    for (;;) {
        switch (readPortLine()) {
            case PortLine::dataLoss:
                alarm_.dataLossAlarm();
            case PortLine::leave:
            case PortLine::noDevice:
                return;
            case PortLine::read:
                if (passesSentenceFilter(nav_.currentSentence)) return;
        }
    }
}

// Every line read goes on to COM2, rejected ones too, so that COM2 gets the
// same characters as COM1.
StepResult PortReader::redriveLine(int block) {
    if (config_.redriveOn != 1 || input_.redriveStream == 0) return StepResult::done;
    return errors_.guarded(
        block, [&] { serial_.write(input_.redriveStream, nav_.currentSentence + "\r"); });
}

}  // namespace orvek
