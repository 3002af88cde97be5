/*
 * Maps COM1 and COM2 to devices and forwards each port operation to the device behind it. Ports
 * are numbered from 1, the arrays from 0. Failures seen while receiving or while serving a poll
 * meet in one place, which decides whether the port failed or never became available. The wait
 * gathers the descriptors of both devices into one poll and hands each device its own results;
 * settling alternates receiving and waiting until the connection stands, fails or runs out of
 * time.
 */
#include "platform/real/RealSerialPorts.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/PortAddress.h"
#include "platform/real/NetworkDevices.h"
#include "platform/real/TermiosDevice.h"

namespace orvek {

RealSerialPorts::RealSerialPorts(const std::array<std::string, 2>& names) {
    for (int i = 0; i < 2; ++i) {
        const auto parsed = parsePortAddress(names[i]);
        if (const auto* why = std::get_if<std::string>(&parsed)) {
            // The reason is kept rather than thrown, so a bad name for one port leaves the other
            // usable; it comes out when this port is opened.
            unusable_[i] = names[i] + ": " + *why;
            continue;
        }
        const auto& address = std::get<PortAddress>(parsed);
        devices_[i] = address.kind == PortKind::device
                          ? std::make_unique<TermiosDevice>(address.device, address.speed)
                          : makeNetworkDevice(address);
    }
}

void RealSerialPorts::openDevice(const PortSettings& settings, PortDirection direction) {
    const int i = settings.port - 1;
    if (!devices_[i]) throw IoError{code::deviceUnavailable, portName(settings.port), unusable_[i]};
    try {
        devices_[i]->open(settings, direction);
    } catch (IoError& e) {
        // The device does not know which port it serves, so the port's name is filled in here.
        e.device = portName(settings.port);
        throw;
    }
}

std::optional<int> RealSerialPorts::speedFound(int port) const {
    return devices_[port - 1] ? devices_[port - 1]->speedFound() : std::nullopt;
}

void RealSerialPorts::reopenDevice(const PortSettings& settings, PortDirection direction) {
    devices_[settings.port - 1]->reopen(settings, direction);
}

void RealSerialPorts::closeDevice(int port) {
    devices_[port - 1]->close();
}

bool RealSerialPorts::receive(int port, ReceiveBuffer& buffer) {
    switch (devices_[port - 1]->receive(buffer)) {
        case PortDevice::Receipt::bytes:
            return true;
        case PortDevice::Receipt::failed:
            failedDevice(port);
            return false;
        case PortDevice::Receipt::nothing:
            break;
    }
    return false;
}

void RealSerialPorts::send(int port, std::string_view bytes) {
    try {
        devices_[port - 1]->send(bytes);
    } catch (IoError& e) {
        e.device = portName(port);
        throw;
    }
}

double RealSerialPorts::monotonicNow() const {
    return monotonicSeconds();
}

bool RealSerialPorts::wait(std::span<pollfd> others, int timeoutMs) {
    std::vector<pollfd> fds(others.begin(), others.end());
    // Where each device's descriptors start, with the end as third entry: two others, one
    // descriptor for COM1 and two for COM2 give 2, 3, 5, so COM2 owns entries 3 and 4.
    std::array<std::size_t, 3> first{};
    for (int i = 0; i < 2; ++i) {
        first[i] = fds.size();
        if (devices_[i]) devices_[i]->watch(fds);
    }
    first[2] = fds.size();
    if (const auto reopen = nextDue()) {
        // Rounded up: with 0.4 ms left, a timeout of 0 would spin until the time came.
        const double ms = std::ceil((*reopen - monotonicNow()) * 1000);
        const int due = ms <= 0 ? 0 : ms < INT_MAX ? int(ms) : INT_MAX;
        if (timeoutMs < 0 || due < timeoutMs) timeoutMs = due;
    }
    const int ready = ::poll(fds.data(), fds.size(), timeoutMs);
    // The callers' revents stay as they were on this path, and no device is served.
    if (ready < 0) return true;  // a signal (such as SIGWINCH) is activity too
    for (std::size_t i = 0; i < others.size(); ++i) others[i].revents = fds[i].revents;
    for (int i = 0; i < 2; ++i) {
        if (!devices_[i]) continue;
        const std::span<const pollfd> mine(fds.data() + first[i], first[i + 1] - first[i]);
        if (devices_[i]->serve(mine) && isOpen(i + 1)) failedDevice(i + 1);
    }
    return ready > 0;
}

// A reason left by the device means its opening did not stand; it is stored for settle to report.
// Without one, this is an ordinary failure of the port.
void RealSerialPorts::failedDevice(int port) {
    const std::string why = devices_[port - 1]->takeOpenFailure();
    if (why.empty()) return deviceFailed(port);
    openFailure_[port - 1] = why;
    deviceUnavailable(port);
}

std::optional<double> RealSerialPorts::nextDue() const {
    std::optional<double> next = nextReopen();
    for (int i = 0; i < 2; ++i) {
        if (!devices_[i]) continue;
        const auto due = devices_[i]->due();
        if (due && (!next || *due < *next)) next = due;
    }
    return next;
}

bool RealSerialPorts::settling(int port) const {
    return devices_[port - 1] && devices_[port - 1]->settling();
}

void RealSerialPorts::dropIfSilent(int port, double seconds) {
    devices_[port - 1]->dropIfSilent(seconds);
}

std::string RealSerialPorts::settle(int port, double seconds) {
    PortDevice& device = *devices_[port - 1];
    const double deadline = monotonicNow() + seconds;
    // A reason left from an earlier opening would end this wait at once.
    openFailure_[port - 1].clear();
    for (;;) {
        receiveAll();
        if (!openFailure_[port - 1].empty() || (failing(port) && !device.settling()))
            throw IoError{code::deviceUnavailable, portName(port),
                          openFailure_[port - 1].empty() ? "unavailable" : openFailure_[port - 1]};
        if (!device.settling()) return device.answeredBy();
        const double left = deadline - monotonicNow();
        if (left <= 0)
            throw IoError{code::deviceUnavailable, portName(port),
                          device.awaited() + ": no answer within " +
                              std::to_string(int(seconds + 0.5)) + " s"};
        // May return early for any activity; the loop then measures again against the fixed
        // deadline, so wakes do not extend it.
        wait({}, int(std::ceil(left * 1000)));
    }
}

}  // namespace orvek
