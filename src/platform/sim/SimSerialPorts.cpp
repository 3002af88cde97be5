/*
 * Plays the device side of BufferedSerialPorts from a script. Each port has a queue of batches
 * sorted by time; receive hands over those that are due, and send appends to a recording. Opening
 * and closing discard batches that came too early to be heard, and an outage makes opening,
 * sending and receiving fail while it lasts.
 */
#include "platform/sim/SimSerialPorts.h"

#include <algorithm>
#include <utility>

namespace orvek::sim {

int SimSerialPorts::open(const std::string& settingsText, PortDirection direction) {
    const int port = BufferedSerialPorts::open(settingsText, direction);
    // Recorded after the base class has returned, so an open that throws leaves no entry.
    openings_.push_back({settingsText, direction, now_});
    return port;
}

void SimSerialPorts::feed(int port, const std::string& bytes, double at) {
    auto& script = script_.at(port - 1);
    // The search ends behind batches of the same time, so those arrive in the order they were fed.
    const auto later = std::upper_bound(script.begin(), script.end(), at,
                                        [](double t, const Batch& b) { return t < b.at; });
    script.insert(later, Batch{at, bytes});
}

std::optional<double> SimSerialPorts::nextArrival() const {
    std::optional<double> next;
    for (int i = 0; i < 2; ++i) {
        auto consider = [&](double at) {
            if (!next || at < *next) next = at;
        };
        // Counts for output ports too, since an outage also concerns a port that receives nothing.
        if (direction_[i] && outage_[i] && outage_[i]->from > now_) consider(outage_[i]->from);
        if (direction_[i] != PortDirection::input || failed(i + 1) || script_[i].empty()) continue;
        consider(script_[i].front().at);
    }
    if (const auto reopen = nextReopen(); reopen && (!next || *reopen < *next)) next = reopen;
    return next;
}

void SimSerialPorts::openDevice(const PortSettings& settings, PortDirection direction) {
    const int i = settings.port - 1;
    // Disarmed before the throw, so that a retry is not hit again.
    if (const auto failure = std::exchange(openFailure_[i], std::nullopt))
        throw IoError{*failure, portName(settings.port)};
    if (gone(i)) throw IoError{code::deviceUnavailable, portName(settings.port)};
    // A batch stamped exactly now is kept here but dropped on closing, so reopening at the same
    // moment does not deliver it.
    dropBefore(settings.port, now_, false);
    direction_[i] = direction;
}

void SimSerialPorts::closeDevice(int port) {
    dropBefore(port, now_, true);
    direction_[port - 1].reset();
}

bool SimSerialPorts::gone(int i) const {
    // With an outage from 10 to 20 the device is gone at 10 and back at 20.
    return outage_[i] && outage_[i]->from <= now_ && now_ < outage_[i]->until;
}

bool SimSerialPorts::receive(int port, ReceiveBuffer& buffer) {
    auto& script = script_[port - 1];
    bool arrived = false;
    // Bytes that came before the device vanished still count. For an outage from 10 to 20 seen at
    // 12, a batch at 10 is delivered, one at 11 is dropped below and one at 20 stays.
    const double upTo = gone(port - 1) ? outage_[port - 1]->from : now_;
    while (!script.empty() && script.front().at <= upTo) {
        buffer.append(script.front().bytes);
        script.pop_front();
        arrived = true;
    }
    auto& failure = readFailure_[port - 1];
    if (failure && failure->at <= now_) {
        failReads(port, failure->code);
        failure.reset();
        // A failure counts as activity, so that the caller looks at the port and meets it.
        arrived = true;
    }
    if (gone(port - 1)) {
        deviceFailed(port);
        // What was sent while it was gone never arrives.
        dropBefore(port, outage_[port - 1]->until, false);
    }
    return arrived;
}

void SimSerialPorts::send(int port, std::string_view bytes) {
    if (gone(port - 1)) throw IoError{code::deviceIoError, portName(port)};
    output_[port - 1].append(bytes);
}

void SimSerialPorts::dropBefore(int port, double t, bool inclusive) {
    auto& script = script_[port - 1];
    while (!script.empty() && (script.front().at < t || (inclusive && script.front().at == t)))
        script.pop_front();
}

}  // namespace orvek::sim
