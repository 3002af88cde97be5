#pragma once
// What both serial backends share: settings texts, receive buffers, line
// reading and failure reports. A backend supplies the device itself.
#include <array>
#include <optional>

#include "platform/IoError.h"
#include "platform/PortSettings.h"
#include "platform/ReceiveBuffer.h"
#include "platform/SerialPorts.h"

namespace orvek {

class BufferedSerialPorts : public SerialPorts {
  public:
    int open(const std::string& settingsText, PortDirection direction) override;
    void close(int port) override;
    bool isOpen(int port) const override;
    std::size_t waiting(int port) override;
    std::optional<std::string> takeLine(int port) override;
    void write(int port, std::string_view bytes) override;
    bool hasInput(int port) override;

    // Takes in what has arrived on every open input port; true when bytes
    // arrived or a port failed.
    bool receiveAll();

  protected:
    // Opens the device of the port (IoError 68 when it cannot).
    virtual void openDevice(const PortSettings& settings, PortDirection direction) = 0;
    virtual void closeDevice(int port) = 0;
    // Moves the bytes that have arrived into the buffer; true when there were any.
    virtual bool receive(int port, ReceiveBuffer& buffer) = 0;
    // Sends all the bytes (IoError 57 when the device fails).
    virtual void send(int port, std::string_view bytes) = 0;

    // The next read of the port reports the failure; a lasting one is
    // reported by every read until the port is closed.
    void failReads(int port, int code, bool lasting);
    bool failed(int port) const;

  private:
    struct Port {
        PortDirection direction;
        ReceiveBuffer buffer;
        std::optional<int> failure;
        bool failureLasts = false;
    };
    Port& openPort(int port);
    // Takes in arrivals, then throws a pending failure or overrun.
    ReceiveBuffer& readable(int port);
    bool receiveInto(int port, Port& p);

    std::array<std::optional<Port>, 2> ports_;
};

}  // namespace orvek
