#include "platform/real/RealPlatform.h"

#include <poll.h>

#include <chrono>
#include <climits>
#include <cmath>

#include "platform/PosixFileSystem.h"
#include "platform/real/NcursesTerminal.h"
#include "platform/real/RealClock.h"
#include "platform/real/RealSerialPorts.h"
#include "platform/real/RealSound.h"
#include "platform/real/SignalWatch.h"

namespace orvek {

// In this order: the signals are blocked before anything else starts.
struct RealPlatform::Parts {
    explicit Parts(const std::array<std::string, 2>& portNames) : serial(portNames) {}
    SignalWatch signals;
    RealClock clock;
    NcursesTerminal terminal;
    RealSerialPorts serial;
    PosixFileSystem files;
    RealSound sound{terminal};
    bool terminalLost = false;
    // The signal descriptor is read at most once a millisecond, or at once
    // when a wait saw it readable: check points come at every replayed line.
    std::chrono::steady_clock::time_point nextSignalCheck{};
    bool signalled = false;
};

RealPlatform::RealPlatform(const std::array<std::string, 2>& portNames)
    : parts_(std::make_unique<Parts>(portNames)) {}
RealPlatform::~RealPlatform() = default;

Terminal& RealPlatform::terminal() {
    return parts_->terminal;
}
SerialPorts& RealPlatform::serial() {
    return parts_->serial;
}
FileSystem& RealPlatform::files() {
    return parts_->files;
}
Clock& RealPlatform::clock() {
    return parts_->clock;
}
Sound& RealPlatform::sound() {
    return parts_->sound;
}

bool RealPlatform::terminationRequested() {
    Parts& p = *parts_;
    if (p.terminalLost || p.signalled) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now < p.nextSignalCheck) return false;
    p.nextSignalCheck = now + std::chrono::milliseconds(1);
    p.signalled = p.signals.requested();
    return p.signalled;
}

int RealPlatform::terminationStatus() {
    return parts_->signals.status();
}

void RealPlatform::waitForActivity(std::optional<double> deadline) {
    Parts& p = *parts_;
    // What ncurses or the ports hold already is taken in first, so that the
    // wait below only wakes for what is new.
    const bool keys = p.terminal.takeKeys();
    const bool data = p.serial.receiveAll();
    if (keys || data || terminationRequested()) return;
    int timeoutMs = -1;
    if (deadline) {
        const double ms = std::ceil((*deadline - p.clock.now()) * 1000);
        if (ms <= 0) return;
        timeoutMs = ms < INT_MAX ? int(ms) : INT_MAX;
    }
    // An Escape held back for its digit is let go when its second is up.
    if (const auto held = p.terminal.secondsUntilHeldKey()) {
        const int ms = int(std::ceil(*held * 1000));
        if (timeoutMs < 0 || ms < timeoutMs) timeoutMs = ms;
    }
    pollfd others[] = {{p.terminal.inputDescriptor(), POLLIN, 0},
                       {p.signals.descriptor(), POLLIN, 0}};
    p.serial.wait(others, timeoutMs);
    // A terminal that went away cannot be waited on any more: the program ends.
    if (others[0].revents & (POLLHUP | POLLERR | POLLNVAL)) p.terminalLost = true;
    if (others[0].revents & POLLIN) p.terminal.inputWaiting();
    if (others[1].revents) p.nextSignalCheck = {};
}

}  // namespace orvek
