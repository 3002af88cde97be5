#pragma once
// One thing COM1 or COM2 can be mapped to: a termios device or a network
// form. The real serial ports ask it for bytes and hand it what to send.
#include <poll.h>
#include <time.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/IoError.h"
#include "platform/PortSettings.h"
#include "platform/ReceiveBuffer.h"
#include "platform/SerialPorts.h"

namespace orvek {

// The clock of PortDevice::due() and of the ports' reopen times.
inline double monotonicSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

class PortDevice {
  public:
    virtual ~PortDevice() = default;
    // IoError 68 with the reason in words when it cannot be opened.
    virtual void open(const PortSettings& settings, PortDirection direction) = 0;
    // Opens it again after it failed, while the program waits: as open, but
    // it must not make the program wait (IoError 68 while it cannot).
    virtual void reopen(const PortSettings& settings, PortDirection direction) {
        open(settings, direction);
    }
    // Closes it for the program; a device may keep serving its peers.
    virtual void close() = 0;
    enum class Receipt { nothing, bytes, failed };
    // Moves what has arrived into the buffer. On `failed` the device has
    // closed itself.
    virtual Receipt receive(ReceiveBuffer& buffer) = 0;
    // Sends the bytes, never waiting long; IoError 57 when the device fails
    // (it has then closed itself).
    virtual void send(std::string_view bytes) = 0;
    // The descriptors a wait watches for it, also while it is closed.
    virtual void watch(std::vector<pollfd>& fds) const = 0;
    // Serves what the wait saw on its descriptors (in the order of watch);
    // true when the device failed and closed itself.
    virtual bool serve(std::span<const pollfd> fds) = 0;
    // With a speed hunt (PATH@auto): the speed it found, 0 while it hunts.
    // Nothing for a device without one.
    virtual std::optional<int> speedFound() const { return std::nullopt; }

    // A network connection is made in the background: open and reopen only
    // start it, and the port has no data until it stands.
    // When the device must be served again although none of its descriptors
    // stirred (a deadline of a connection under way; monotonic seconds).
    virtual std::optional<double> due() const { return std::nullopt; }
    // Whether a connection is under way.
    virtual bool settling() const { return false; }
    // What a connection under way waits for, in words ("" if none).
    virtual std::string awaited() const { return {}; }
    // The address that answered the connection that stands ("" if none).
    virtual std::string answeredBy() const { return {}; }
    // After a failure: why the connection that open() started never stood,
    // once; "" when the failure was of one that had stood, or of a reopen.
    virtual std::string takeOpenFailure() { return {}; }
    // The input delivered nothing for `seconds`: a connection that had
    // nothing for that long is given up and made afresh.
    virtual void dropIfSilent(double /*seconds*/) {}
};

}  // namespace orvek
