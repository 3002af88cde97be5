#pragma once
// The export's output: text gathered in a block and written to the stream
// when the block is full, so that the output streams with flat memory.
#include <ostream>
#include <string>

namespace orvek {

class Output {
  public:
    explicit Output(std::ostream& out) : out_(out) { text.reserve(2 * kBlock); }
    ~Output() { flush(); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // Append to text, then call written().
    std::string text;
    void written() {
        if (text.size() >= kBlock) flush();
    }
    void flush() {
        out_.write(text.data(), static_cast<std::streamsize>(text.size()));
        text.clear();
    }

  private:
    static constexpr std::size_t kBlock = 64 * 1024;
    std::ostream& out_;
};

// Appends a number of degrees with six decimals (about 0.1 m).
void appendDegrees(std::string& out, double degrees);

}  // namespace orvek
