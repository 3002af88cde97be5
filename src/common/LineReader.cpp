#include "common/LineReader.h"

#include <algorithm>

namespace orvek {

void LineReader::feed(std::string_view bytes) {
    // Consumed text is dropped once it is at least half the buffer, so a long
    // file costs linear time and bounded memory.
    if (pos_ > 0 && pos_ * 2 >= buffer_.size()) {
        buffer_.erase(0, pos_);
        if (cr_ != std::string::npos) cr_ -= pos_;
        pos_ = 0;
    }
    const std::size_t old = buffer_.size();
    // NULs are dropped before anything else looks at the bytes, so that one
    // between a CR and its LF does not split the line end.
    for (char c : bytes)
        if (c != '\0') buffer_.push_back(c);
    dropLineFeed();
    // Bytes before `old` are known to hold no carriage return.
    if (cr_ == std::string::npos) cr_ = buffer_.find('\r', std::max(old, pos_));
}

void LineReader::finish() {
    finished_ = true;
}

bool LineReader::hasLine() const {
    return cr_ != std::string::npos || (finished_ && pos_ < buffer_.size());
}

std::optional<std::string> LineReader::next() {
    std::string line;
    if (!next(line)) return std::nullopt;
    return line;
}

bool LineReader::next(std::string& line) {
    if (cr_ != std::string::npos) {
        line.assign(buffer_, pos_, cr_ - pos_);
        pos_ = cr_ + 1;
        skipLf_ = true;
        dropLineFeed();
        cr_ = buffer_.find('\r', pos_);
    } else if (finished_ && pos_ < buffer_.size()) {
        line.assign(buffer_, pos_);
        pos_ = buffer_.size();
    } else {
        return false;
    }
    return true;
}

// The line feed right after a carriage return belongs to the line end; it
// may arrive with the next chunk.
void LineReader::dropLineFeed() {
    if (!skipLf_ || pos_ >= buffer_.size()) return;
    if (buffer_[pos_] == '\n') ++pos_;
    skipLf_ = false;
}

}  // namespace orvek
