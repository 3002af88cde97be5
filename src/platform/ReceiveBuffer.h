#pragma once
// The receive buffer of a serial port: received bytes wait here until the
// program reads them as lines.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvek {

class ReceiveBuffer {
  public:
    explicit ReceiveBuffer(std::size_t capacity) : capacity_(capacity) {}

    // Adds received bytes. When they do not fit, the oldest bytes are lost,
    // up to the end of the line they cut into, so that the reader never gets
    // the broken tail of a line; the overrun is remembered.
    void append(std::string_view bytes);
    std::size_t size() const { return bytes_.size() - pos_; }
    std::size_t capacity() const { return capacity_; }
    // Whether an overrun happened since the last call; clears it.
    bool takeOverrun();
    bool overrunPending() const { return overrun_; }
    // Bytes were lost before they reached the buffer (a peer's line too long).
    void noteOverrun() { overrun_ = true; }
    // The bytes up to the next CR (the CR removed, NULs dropped); nothing
    // while no CR has arrived.
    std::optional<std::string> takeLine();
    void clear();

  private:
    void discardFront(std::size_t n);

    std::size_t capacity_;
    std::string bytes_;
    std::size_t pos_ = 0;      // start of the unread bytes
    std::size_t scanned_ = 0;  // unread bytes before this hold no CR
    bool overrun_ = false;
};

}  // namespace orvek
