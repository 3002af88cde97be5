/*
 * Drives one termios device through the PortDevice interface: the path is fixed at construction,
 * while settings and direction come with each open. Construction opens nothing, and the descriptor
 * starts at -1.
 */
#pragma once
// A termios device: serial port, USB adapter or pseudo terminal.
#include <string>

#include "platform/real/PortDevice.h"

namespace orvek {

class TermiosDevice : public PortDevice {
  public:
    explicit TermiosDevice(std::string path) : path_(std::move(path)) {}
    ~TermiosDevice() override;
    // A copy would hold the same descriptor number, and closing one object would cut off the
    // other.
    TermiosDevice(const TermiosDevice&) = delete;
    TermiosDevice& operator=(const TermiosDevice&) = delete;

    void open(const PortSettings& settings, PortDirection direction) override;
    void close() override;
    Receipt receive(ReceiveBuffer& buffer) override;
    void send(std::string_view bytes) override;
    void watch(std::vector<pollfd>& fds) const override;
    bool serve(std::span<const pollfd> fds) override;

  private:
    std::string path_;
    int fd_ = -1;
    PortDirection direction_ = PortDirection::input;
};

}  // namespace orvek
