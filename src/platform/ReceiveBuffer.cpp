/*
 * Queues bytes in one string and hands them out as CR-ended lines. Reading advances pos_ instead
 * of erasing, and append later drops the consumed front; discardFront keeps scanned_ from falling
 * behind pos_.
 */
#include "platform/ReceiveBuffer.h"

#include <algorithm>
#include <utility>

namespace orvek {

void ReceiveBuffer::append(std::string_view bytes) {
    // Waits until at least half the string is consumed, so the unread bytes are not shifted on
    // every call.
    if (pos_ > 0 && pos_ * 2 >= bytes_.size()) {
        bytes_.erase(0, pos_);
        scanned_ -= pos_;
        pos_ = 0;
    }
    bytes_.append(bytes);
    if (size() <= capacity_) return;
    overrun_ = true;
    // With capacity 8, "AB\rCDEF\rGH" loses "AB" here and its CR below, leaving "CDEF\rGH".
    discardFront(size() - capacity_);
    // The rest of a cut line goes too, unless the buffer holds no line end.
    if (bytes_[pos_ - 1] == '\r') return;
    const auto cr = bytes_.find('\r', pos_);
    if (cr != std::string::npos) discardFront(cr + 1 - pos_);
}

bool ReceiveBuffer::takeOverrun() {
    return std::exchange(overrun_, false);
}

std::optional<std::string> ReceiveBuffer::takeLine() {
    const auto cr = bytes_.find('\r', std::max(scanned_, pos_));
    if (cr == std::string::npos) {
        scanned_ = bytes_.size();
        return std::nullopt;
    }
    std::string line = bytes_.substr(pos_, cr - pos_);
    discardFront(cr + 1 - pos_);
    std::erase(line, '\0');
    return line;
}

void ReceiveBuffer::clear() {
    bytes_.clear();
    pos_ = scanned_ = 0;
    overrun_ = false;
}

void ReceiveBuffer::discardFront(std::size_t n) {
    pos_ += n;
    scanned_ = std::max(scanned_, pos_);
}

}  // namespace orvek
