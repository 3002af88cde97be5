/*
 * Gives two port slots buffered reading and writing that outlast a lost device. A read goes
 * through readable, which takes in arrivals, then throws a stored failure or an overrun, and only
 * then hands out the buffer. Reads and writes first pass reopenIfDue, so a device that is down
 * comes back during a later call, not by a timer of its own. markDown closes a working device and
 * schedules the first attempt; closedWhileDown_ carries the down state across close and open.
 */
#include "platform/BufferedSerialPorts.h"

#include <algorithm>

namespace orvek {

int BufferedSerialPorts::open(const std::string& settingsText, PortDirection direction) {
    const auto settings = parsePortSettings(settingsText);
    if (!settings) throw IoError{code::badFileName, settingsText.substr(0, settingsText.find(':'))};
    const int i = settings->port - 1;
    // Must come before the device is opened: it releases the old device and, if that was down,
    // sets the flag the catch below reads.
    close(settings->port);
    Port p(*settings, direction);
    try {
        openDevice(*settings, direction);
    } catch (const IoError& e) {
        // Closing and opening again is no new failure: a device that was
        // gone stays failed and is looked for again, silently.
        if (e.code != code::deviceUnavailable || !closedWhileDown_[i]) throw;
        p.down = true;
        p.worked = false;
        // The first retry comes 0.25 s later; pause is not doubled here, so a failed retry waits
        // 0.25 s once more and then 0.5 s.
        p.reopenAt = monotonicNow() + p.pause;
    }
    closedWhileDown_[i] = p.down;
    ports_[i].emplace(std::move(p));
    return settings->port;
}

void BufferedSerialPorts::close(int port) {
    if (!isOpen(port)) return;
    const bool down = ports_[port - 1]->down;
    closedWhileDown_[port - 1] = down;
    ports_[port - 1].reset();
    // A port that is down has no open device: markDown closed it, or open never got one.
    if (!down) closeDevice(port);
}

bool BufferedSerialPorts::isOpen(int port) const {
    return (port == 1 || port == 2) && ports_[port - 1].has_value();
}

std::size_t BufferedSerialPorts::waiting(int port) {
    return readable(port).size();
}

bool BufferedSerialPorts::failing(int port) const {
    return isOpen(port) && (ports_[port - 1]->down || settling(port));
}

std::optional<std::string> BufferedSerialPorts::takeLine(int port) {
    return readable(port).takeLine();
}

void BufferedSerialPorts::write(int port, std::string_view bytes) {
    Port& p = openPort(port);
    // While the device is down, the bytes are dropped without an error.
    if (!reopenIfDue(port, p)) return;
    try {
        send(port, bytes);
        p.worked = true;
    } catch (const IoError& e) {
        if (e.code != code::deviceIoError) throw;
        if (markDown(port, p)) throw;
    }
}

bool BufferedSerialPorts::hasInput(int port) {
    if (!isOpen(port)) return false;
    Port& p = *ports_[port - 1];
    receiveInto(port, p);
    // A pending failure or overrun counts as input, so that a caller goes on to read and receives
    // the error.
    return p.failure || p.buffer.overrunPending() || p.buffer.size() > 0;
}

bool BufferedSerialPorts::receiveAll() {
    bool any = false;
    for (int port : {1, 2})
        if (isOpen(port)) any |= receiveInto(port, *ports_[port - 1]);
    return any;
}

std::optional<double> BufferedSerialPorts::nextReopen() const {
    std::optional<double> next;
    for (const auto& p : ports_)
        if (p && p->down && (!next || p->reopenAt < *next)) next = p->reopenAt;
    return next;
}

void BufferedSerialPorts::dataLost(int port, double seconds) {
    if (isOpen(port) && !ports_[port - 1]->down) dropIfSilent(port, seconds);
}

void BufferedSerialPorts::failReads(int port, int code) {
    openPort(port).failure = code;
}

void BufferedSerialPorts::deviceFailed(int port) {
    Port& p = openPort(port);
    if (markDown(port, p) && p.direction == PortDirection::input) p.failure = code::deviceIoError;
}

void BufferedSerialPorts::deviceUnavailable(int port) {
    Port& p = openPort(port);
    if (p.down) return;
    // Cleared first so that markDown sees no news: it then keeps the grown pause instead of going
    // back to 0.25 s.
    p.worked = false;
    markDown(port, p);
}

bool BufferedSerialPorts::failed(int port) const {
    return isOpen(port) && (ports_[port - 1]->failure.has_value() || ports_[port - 1]->down);
}

BufferedSerialPorts::Port& BufferedSerialPorts::openPort(int port) {
    if (!isOpen(port)) throw IoError{code::badFileNameOrNumber, portName(port)};
    return *ports_[port - 1];
}

ReceiveBuffer& BufferedSerialPorts::readable(int port) {
    Port& p = openPort(port);
    receiveInto(port, p);
    // The exchange empties the failure before the throw, so the next read can return what the
    // buffer still holds.
    if (const auto failure = std::exchange(p.failure, std::nullopt))
        throw IoError{*failure, portName(port)};
    if (p.buffer.takeOverrun()) throw IoError{code::receiveOverrun, portName(port)};
    return p.buffer;
}

// Output ports take nothing in.
bool BufferedSerialPorts::receiveInto(int port, Port& p) {
    if (!reopenIfDue(port, p)) return false;
    if (p.direction != PortDirection::input) return false;
    const bool had = p.failure.has_value();
    const bool arrived = receive(port, p.buffer);
    if (arrived) p.worked = true;
    // A failure left unread from before does not count again; only one stored during this receive
    // does.
    return arrived || (!had && p.failure);
}

bool BufferedSerialPorts::reopenIfDue(int port, Port& p) {
    if (!p.down) return true;
    const double now = monotonicNow();
    if (now < p.reopenAt) return false;
    try {
        reopenDevice(p.settings, p.direction);
    } catch (const IoError&) {
        scheduleReopen(p, now);
        return false;
    }
    // Whatever the port held from before the failure has been read or is stale.
    p.buffer.clear();
    p.down = false;
    closedWhileDown_[port - 1] = false;
    return true;
}

bool BufferedSerialPorts::markDown(int port, Port& p) {
    if (p.down) return false;
    closeDevice(port);
    const bool news = p.worked;
    // A device that works again starts with short pauses; one that fails
    // at once after opening is looked for ever more slowly.
    if (news) p.pause = kFirstReopenPause;
    p.down = true;
    p.worked = false;
    scheduleReopen(p, monotonicNow());
    return news;
}

void BufferedSerialPorts::scheduleReopen(Port& p, double now) {
    p.reopenAt = now + p.pause;
    // Starting from 0.25 s the waits run 0.25, 0.5, 1, 2, 4, then stay at 4.
    p.pause = std::min(p.pause * 2, kLongestReopenPause);
}

}  // namespace orvek
