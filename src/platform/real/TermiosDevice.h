#pragma once
// A termios device: serial port, USB adapter or pseudo terminal. It is held
// for this program alone while open (TIOCEXCL and a flock on it), at the
// speed its address names or, with @auto, at the speed it finds.
#include <string>
#include <string_view>

#include "platform/PortAddress.h"
#include "platform/real/PortDevice.h"

namespace orvek {

// Seconds the speed hunt listens at each speed.
inline constexpr int kHuntSecondsPerSpeed = 2;

class TermiosDevice : public PortDevice {
  public:
    explicit TermiosDevice(std::string path, PortSpeed speed = {})
        : path_(std::move(path)), speed_(speed) {}
    ~TermiosDevice() override;
    TermiosDevice(const TermiosDevice&) = delete;
    TermiosDevice& operator=(const TermiosDevice&) = delete;

    // IoError 68 "in use by another program" when another program holds it.
    void open(const PortSettings& settings, PortDirection direction) override;
    // After a failure the hunt starts again from its first speed: the
    // device that came back may be another receiver.
    void reopen(const PortSettings& settings, PortDirection direction) override;
    void close() override;
    Receipt receive(ReceiveBuffer& buffer) override;
    void send(std::string_view bytes) override;
    void watch(std::vector<pollfd>& fds) const override;
    bool serve(std::span<const pollfd> fds) override;
    std::optional<int> speedFound() const override;

  private:
    void startHunt();
    // The hunt's time at one speed is up: the next speed, or a pause after
    // a round in which nothing at all arrived.
    void huntTimeUp();
    void armHuntTimer(bool armed);
    // Bytes received while hunting; true when they settle the speed.
    bool hunted(std::string_view bytes);

    std::string path_;
    PortSpeed speed_;
    int fd_ = -1;
    PortDirection direction_ = PortDirection::input;

    // The speed hunt of @auto (input only): bytes are held back until a
    // checksummed sentence shows the speed is right.
    bool hunting_ = false;
    std::size_t huntIndex_ = 0;
    int found_ = 0;         // the speed the last hunt settled on, 0 none
    std::string held_;      // what arrived at the speed being tried
    bool heard_ = false;    // anything at all arrived at this speed
    int silentSpeeds_ = 0;  // speeds in a row at which nothing arrived
    int timer_ = -1;        // timerfd of the hunt
    bool timerArmed_ = false;
};

// Whether the bytes hold a whole sentence ("$" or "!" to "*HH" and a line
// end) whose checksum is right: what the speed hunt listens for.
bool holdsChecksummedSentence(std::string_view bytes);

}  // namespace orvek
