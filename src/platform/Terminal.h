#pragma once
#include <optional>
#include <string>

#include "platform/CellGrid.h"

namespace orvek {

// Keys in the form the program compares them: one character for an ordinary
// key ("1", " ", "\r" for Enter, "\b" for Backspace, "\x1b" for Escape), or a
// NUL followed by the extended code for function and cursor keys.
namespace key {
inline const std::string enter = "\r";
inline const std::string space = " ";
inline const std::string backspace = "\b";
inline const std::string escape = "\x1b";
inline const std::string f1 = std::string("\0;", 2);   // 59
inline const std::string f5 = std::string("\0?", 2);   // 63
inline const std::string f8 = std::string("\0B", 2);   // 66
inline const std::string f10 = std::string("\0D", 2);  // 68
inline std::string extended(int code) {
    return std::string(1, '\0') + char(code);
}
// F1 to F10 (extended codes 59 to 68).
inline std::string function(int n) {
    return extended(58 + n);
}
}  // namespace key

class Terminal {
  public:
    virtual ~Terminal() = default;
    // Shows the grid (characters, colours, blink, cursor) on the terminal.
    virtual void present(const CellGrid& grid) = 0;
    // The next key typed, without waiting.
    virtual std::optional<std::string> readKey() = 0;
    // The terminal's own bell.
    virtual void bell() = 0;
    // Holds a just-presented step of a window's opening effect long enough
    // to be seen; a terminal nobody watches need not wait.
    virtual void holdAnimationStep() {}
};

}  // namespace orvek
