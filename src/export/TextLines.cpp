/*
 * Splits a stream into lines over one fixed buffer, which fill() reloads whenever next() has used
 * it up. A line that lies whole in the buffer is returned as a view into it; one that crosses a
 * reload is gathered in held_. Both are overwritten as next() moves on.
 */
#include "export/TextLines.h"

#include <algorithm>
#include <cstring>

namespace orvek {

TextLines::TextLines(std::istream& in, std::uint64_t byteLimit)
    : in_(in), left_(byteLimit), buffer_(64 * 1024) {}

bool TextLines::fill() {
    if (atEnd_) return false;
    const std::size_t want = static_cast<std::size_t>(
        std::min<std::uint64_t>(left_, static_cast<std::uint64_t>(buffer_.size())));
    if (want == 0 || !in_) {
        atEnd_ = true;
        return false;
    }
    in_.read(buffer_.data(), static_cast<std::streamsize>(want));
    const std::size_t got = static_cast<std::size_t>(in_.gcount());
    if (in_.bad()) failed_ = true;
    // A short last read sets the stream's fail state but still delivers its bytes; the end shows
    // at the following call.
    if (got == 0) {
        atEnd_ = true;
        return false;
    }
    left_ -= got;
    pos_ = 0;
    end_ = got;
    return true;
}

bool TextLines::next() {
    if (repeat_) {
        repeat_ = false;
        return true;
    }
    held_.clear();
    line_ = {};
    ended_ = false;
    bool any = false;
    for (;;) {
        if (pos_ == end_ && !fill()) break;
        // A CR can be the last byte of one read and its LF the first of the following one; the
        // flag carries over so that this LF makes no empty line.
        if (afterCr_) {
            afterCr_ = false;
            if (buffer_[pos_] == '\n') {
                ++pos_;
                ++consumed_;
                continue;
            }
        }
        const char* from = buffer_.data() + pos_;
        const char* to = buffer_.data() + end_;
        // The line ends at the first LF or at a CR before it.
        const char* lf = static_cast<const char*>(std::memchr(from, '\n', to - from));
        const char* searchEnd = lf ? lf : to;
        const char* cr = static_cast<const char*>(std::memchr(from, '\r', searchEnd - from));
        const char* stop = cr ? cr : searchEnd;
        const auto length = static_cast<std::size_t>(stop - from);
        consumed_ += length;
        pos_ = static_cast<std::size_t>(stop - buffer_.data());
        const bool lineEnd = stop != to;
        if (!any && lineEnd) {
            // The whole line is in the buffer: no copy.
            line_ = std::string_view(from, std::min(length, kLineCap));
        } else {
            // Past the cap, characters are counted in consumed_ but not stored: of a 70000-byte
            // line, 65536 are kept.
            held_.append(from, std::min(length, kLineCap - std::min(kLineCap, held_.size())));
            line_ = held_;
        }
        any = true;
        if (lineEnd) {
            afterCr_ = *stop == '\r';
            ++pos_;
            ++consumed_;
            ended_ = true;
            break;
        }
    }
    if (!any) return false;
    ++number_;
    return true;
}

}  // namespace orvek
