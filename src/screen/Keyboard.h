#pragma once
// The keyboard input kinds: key, line with echo, number.
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/EventPump.h"
#include "runtime/Tones.h"
#include "screen/Screen.h"

namespace orvek {

// The value of a key at a menu: the digit of a digit key, 0 for any other.
int keyDigit(const std::string& key);

class Keyboard {
  public:
    Keyboard(EventPump& pump, Screen& screen) : pump_(pump), screen_(screen) {}

    // One key without waiting, "" when none.
    std::string pollKey() { return pump_.pollKey(); }
    // Waits (blocking, no CPU) for one key.
    std::string waitKey();
    // Prints the prompt, then reads a line typed and echoed at the cursor,
    // ended by Enter (Backspace removes the last character). The cursor then
    // moves to the next line unless `stayOnRow`. F10 acts when the line ends.
    std::string inputLine(std::string_view prompt = {}, bool stayOnRow = false);
    // Reads one number: an empty answer is 0; a wrong answer prints
    // "Redo from start" (after "Overflow" when it does not fit) on the next
    // line and asks again. With `questionMark` "? " is written first.
    double inputNumber(std::string_view prompt, bool questionMark, bool stayOnRow = false);
    // The same for a 16-bit whole number: the answer is rounded (halves to
    // even), and one that does not fit is refused with "Overflow".
    std::int16_t inputInteger16(std::string_view prompt, bool questionMark, bool stayOnRow = false);

  private:
    double readNumber(std::string_view prompt, bool questionMark, bool stayOnRow, bool integer16);

    EventPump& pump_;
    Screen& screen_;
};

}  // namespace orvek
