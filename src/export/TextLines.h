#pragma once
// The lines of a text file as they are: a line ends at CR LF, LF or CR. A
// line longer than the cap is cut there, so that a file without line ends
// (a binary file) is read with flat memory too.
#include <cstdint>
#include <istream>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace orvek {

class TextLines {
  public:
    static constexpr std::size_t kLineCap = 64 * 1024;

    // Reads no more than byteLimit bytes of the stream.
    explicit TextLines(std::istream& in,
                       std::uint64_t byteLimit = std::numeric_limits<std::uint64_t>::max());

    // The next line; false at the end of the input or when reading failed.
    // The line read before it is no longer valid.
    bool next();
    // The next call of next() gives the line last returned once more: the
    // line that told what the input is goes to the reader of that kind.
    void repeat() { repeat_ = number_ > 0; }

    std::string_view line() const { return line_; }
    // Of the line last returned, from 1.
    long number() const { return number_; }
    // Whether the line last returned had its line end (the last line of a
    // file cut off by a power failure has none).
    bool ended() const { return ended_; }
    // Whether reading stopped on a failure of the stream, not at the end.
    bool failed() const { return failed_; }
    std::uint64_t bytesRead() const { return consumed_; }

  private:
    bool fill();

    std::istream& in_;
    std::uint64_t left_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::uint64_t consumed_ = 0;
    bool afterCr_ = false;  // an LF right after a CR belongs to its line end
    bool failed_ = false;
    bool atEnd_ = false;
    std::string_view line_;  // into buffer_, or held_ for a line across two reads
    std::string held_;
    long number_ = 0;
    bool ended_ = false;
    bool repeat_ = false;
};

}  // namespace orvek
