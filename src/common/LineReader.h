#pragma once
// Splits the bytes of a text file into lines: a line ends at CR, one LF
// right after the CR belongs to the line end, any other LF is an ordinary
// character, NUL characters are dropped, the last line needs no line end.
#include <optional>
#include <string>
#include <string_view>

namespace orvek {

class LineReader {
  public:
    // Adds bytes read from the file.
    void feed(std::string_view bytes);
    // The end of the file was reached: a pending unterminated line completes.
    void finish();
    // A complete line, if there is one.
    std::optional<std::string> next();
    // The same into `line`, whose storage is reused; false (and `line` left
    // alone) when there is none.
    bool next(std::string& line);
    // Whether a line is ready or the final unterminated line is pending.
    bool hasLine() const;

  private:
    void dropLineFeed();

    std::string buffer_;
    std::size_t pos_ = 0;
    std::size_t cr_ = std::string::npos;  // first CR at or after pos_
    bool finished_ = false;
    bool skipLf_ = false;
};

}  // namespace orvek
