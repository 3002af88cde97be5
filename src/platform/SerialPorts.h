#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvek {

enum class PortDirection { input, output };

// COM1 and COM2. Received bytes collect in a receive buffer of the size the
// settings text asks for (its RB item); the platform fills it whenever it is
// asked about the port and whenever it waits.
class SerialPorts {
  public:
    virtual ~SerialPorts() = default;
    // Opens the port a settings text such as "COM1:4800,n,8,1,cs,ds,,cd,rs,RB9600"
    // names and returns its number (1 or 2). IoError 68 with the port name
    // when the device is missing, busy or not a serial device.
    virtual int open(const std::string& settingsText, PortDirection direction) = 0;
    // Closes the port and discards its receive buffer; a closed port is ignored.
    virtual void close(int port) = 0;
    virtual bool isOpen(int port) const = 0;
    // Characters waiting in the receive buffer. IoError 69 once after the
    // buffer overflowed (the oldest lines are lost), 57 once when the device
    // failed (a vanished device, a dropped connection); takeLine reports them
    // the same way. A failed port opens its device again by itself, with a
    // growing pause, and reading goes on when it is back.
    virtual std::size_t waiting(int port) = 0;
    // Whether the device of an open port is gone and being opened again,
    // or its connection is still being made.
    virtual bool failing(int port) const = 0;
    // Whether characters or a failure wait for the reader of an open port;
    // never throws and leaves the failure for the reader (the data-arrival
    // notification asks this).
    virtual bool hasInput(int port) = 0;
    // The next line up to its carriage return (removed), NUL characters
    // dropped, line feeds kept; nothing while no carriage return has arrived.
    virtual std::optional<std::string> takeLine(int port) = 0;
    // Sends the bytes as they are. IoError 57 once when the device failed;
    // while it is gone, bytes are lost.
    virtual void write(int port, std::string_view bytes) = 0;
    // The data-loss timer of the open input port ran out after `seconds`:
    // a connection that delivered nothing for that long is given up and
    // made afresh, so that the next reader talks to a live peer.
    virtual void dataLost(int port, double seconds) = 0;
};

}  // namespace orvek
