#pragma once
// COM1 and COM2 as termios devices (serial ports, USB adapters, pseudo
// terminals), given by their device paths.
#include <poll.h>

#include <array>
#include <span>
#include <string>
#include <vector>

#include "platform/BufferedSerialPorts.h"

namespace orvek {

class TermiosSerialPorts : public BufferedSerialPorts {
  public:
    explicit TermiosSerialPorts(std::array<std::string, 2> devices);
    ~TermiosSerialPorts() override;
    TermiosSerialPorts(const TermiosSerialPorts&) = delete;
    TermiosSerialPorts& operator=(const TermiosSerialPorts&) = delete;

    // Blocks until one of the other descriptors or an open input port has
    // input, or the timeout (milliseconds, -1 for none) passes; true unless
    // it timed out. Ports that hang up meanwhile fail with IoError 57.
    // Take in what the ports hold first (receiveAll), so that only new data
    // wakes it.
    bool wait(std::span<pollfd> others, int timeoutMs);

  protected:
    void openDevice(const PortSettings& settings, PortDirection direction) override;
    void closeDevice(int port) override;
    bool receive(int port, ReceiveBuffer& buffer) override;
    void send(int port, std::string_view bytes) override;

  private:
    std::array<std::string, 2> devices_;
    std::array<int, 2> fds_{-1, -1};
    std::array<PortDirection, 2> directions_{};
};

}  // namespace orvek
