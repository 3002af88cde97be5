#include "platform/BufferedSerialPorts.h"

namespace orvek {

int BufferedSerialPorts::open(const std::string& settingsText, PortDirection direction) {
    const auto settings = parsePortSettings(settingsText);
    if (!settings) throw IoError{code::badFileName, settingsText.substr(0, settingsText.find(':'))};
    close(settings->port);
    openDevice(*settings, direction);
    ports_[settings->port - 1].emplace(
        Port{direction, ReceiveBuffer(settings->receiveBufferSize), std::nullopt, false});
    return settings->port;
}

void BufferedSerialPorts::close(int port) {
    if (!isOpen(port)) return;
    ports_[port - 1].reset();
    closeDevice(port);
}

bool BufferedSerialPorts::isOpen(int port) const {
    return (port == 1 || port == 2) && ports_[port - 1].has_value();
}

std::size_t BufferedSerialPorts::waiting(int port) {
    return readable(port).size();
}

std::optional<std::string> BufferedSerialPorts::takeLine(int port) {
    return readable(port).takeLine();
}

void BufferedSerialPorts::write(int port, std::string_view bytes) {
    openPort(port);
    send(port, bytes);
}

bool BufferedSerialPorts::hasInput(int port) {
    if (!isOpen(port)) return false;
    Port& p = *ports_[port - 1];
    receiveInto(port, p);
    return p.failure || p.buffer.overrunPending() || p.buffer.size() > 0;
}

bool BufferedSerialPorts::receiveAll() {
    bool any = false;
    for (int port : {1, 2})
        if (isOpen(port)) any |= receiveInto(port, *ports_[port - 1]);
    return any;
}

void BufferedSerialPorts::failReads(int port, int code, bool lasting) {
    Port& p = openPort(port);
    p.failure = code;
    p.failureLasts = lasting;
}

bool BufferedSerialPorts::failed(int port) const {
    return isOpen(port) && ports_[port - 1]->failure.has_value();
}

BufferedSerialPorts::Port& BufferedSerialPorts::openPort(int port) {
    if (!isOpen(port)) throw IoError{code::badFileNameOrNumber, portName(port)};
    return *ports_[port - 1];
}

ReceiveBuffer& BufferedSerialPorts::readable(int port) {
    Port& p = openPort(port);
    receiveInto(port, p);
    if (p.failure) {
        const int failure = *p.failure;
        if (!p.failureLasts) p.failure.reset();
        throw IoError{failure, portName(port)};
    }
    if (p.buffer.takeOverrun()) throw IoError{code::receiveOverrun, portName(port)};
    return p.buffer;
}

// A failed device is not asked again; output ports take nothing in.
bool BufferedSerialPorts::receiveInto(int port, Port& p) {
    if (p.direction != PortDirection::input || (p.failure && p.failureLasts)) return false;
    const bool had = p.failure.has_value();
    const bool arrived = receive(port, p.buffer);
    return arrived || (!had && p.failure);
}

}  // namespace orvek
