#include "input/PortReader.h"

#include <algorithm>
#include <cmath>

#include "input/SentenceFilter.h"

namespace orvek {

namespace {

// A sentence is not worth reading before this many characters wait.
constexpr std::size_t kSentenceMinimum = 8;
// A port that failed is not asked again sooner than this.
constexpr double kDeviceErrorPause = 1.0;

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
    for (;;) {
        bool done = false;
        const StepResult step = errors_.guarded(block, [&] { done = ready(); });
        if (step == StepResult::leave) return Wait::leave;
        if (done) return Wait::ready;
        if (deadline && pump_.now() >= *deadline) return Wait::timedOut;
        if (step == StepResult::done) {
            pump_.waitUntil(deadline);
        } else {
            // The device failed and the error was noted; a dead port must
            // not be hammered (and beeped about) without pause.
            double pause = kDeviceErrorPause;
            if (deadline) pause = std::min(pause, *deadline - pump_.now());
            pump_.sleepFor(pause);
        }
    }
}

PortReader::PortLine PortReader::readPortLine(const PortBlocks& blocks) {
    // One timer covers the wait for characters and for the carriage return,
    // so a line that stalls half-way is data loss too.
    const std::optional<double> deadline = dataLossDeadline();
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
    if (wait == Wait::timedOut) return PortLine::dataLoss;
    if (wait == Wait::leave) return PortLine::leave;
    nav_.currentSentence = std::move(*line);
    return redriveLine(blocks.redrive) == StepResult::leave ? PortLine::leave : PortLine::read;
}

void PortReader::readPortSentence() {
    for (;;) {
        switch (readPortLine()) {
            case PortLine::dataLoss:
                alarm_.dataLossAlarm();
            case PortLine::leave:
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
