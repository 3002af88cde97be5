#pragma once
// COM1 and COM2 on the real machine: each mapped to a termios device path
// or a network form (see PortAddress.h).
#include <poll.h>

#include <array>
#include <memory>
#include <span>
#include <string>

#include "platform/BufferedSerialPorts.h"
#include "platform/real/PortDevice.h"

namespace orvek {

class RealSerialPorts : public BufferedSerialPorts {
  public:
    // COM1 and COM2 mapped to the two names (device paths or network forms).
    explicit RealSerialPorts(const std::array<std::string, 2>& names);

    // Blocks until one of the other descriptors or an open input port has
    // input, or the timeout (milliseconds, -1 for none) passes; true unless
    // it timed out. It also serves the network peers and wakes when a
    // failed device is due to be opened again. Take in what the ports hold
    // first (receiveAll), so that only new data wakes it.
    bool wait(std::span<pollfd> others, int timeoutMs);

    // The speed the device's hunt found (0 while it hunts); nothing for a
    // device without a hunt.
    std::optional<int> speedFound(int port) const;
    // For --ports: serves the open port while its connection is under way,
    // at most `seconds`. The address that answered ("" for a device that
    // is no connection); IoError 68 with the reason when it did not stand.
    std::string settle(int port, double seconds);

  protected:
    void openDevice(const PortSettings& settings, PortDirection direction) override;
    void reopenDevice(const PortSettings& settings, PortDirection direction) override;
    void closeDevice(int port) override;
    bool receive(int port, ReceiveBuffer& buffer) override;
    void send(int port, std::string_view bytes) override;
    double monotonicNow() const override;
    void dropIfSilent(int port, double seconds) override;
    bool settling(int port) const override;

  private:
    // A device of an open port failed (as receive or serve said).
    void failedDevice(int port);
    std::optional<double> nextDue() const;

    std::array<std::unique_ptr<PortDevice>, 2> devices_;
    std::array<std::string, 2> unusable_;     // why a name is no device at all
    std::array<std::string, 2> openFailure_;  // why the last opening did not stand
};

}  // namespace orvek
