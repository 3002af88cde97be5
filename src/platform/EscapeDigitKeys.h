#pragma once
// Terminals without function keys (vt100, some serial consoles and SSH
// clients) type Escape and a digit for them: Escape 1 is F1, ..., Escape 9
// is F9 and Escape 0 is F10, when the digit follows within a second. An
// Escape not followed by a digit in that time stays an Escape.
#include <deque>
#include <optional>
#include <string>

namespace orvek {

class EscapeDigitKeys {
  public:
    static constexpr double kDigitWindowSeconds = 1.0;

    // A key as the terminal decoded it, at `now` (seconds on any steady scale).
    void push(const std::string& key, double now);
    // The next key for the program; a held Escape comes out once its second
    // has passed.
    std::optional<std::string> take(double now);
    // A key is ready for take() at `now`.
    bool ready(double now) const;
    // When a held Escape is let go, if one is held.
    std::optional<double> releaseTime() const;

  private:
    std::deque<std::string> ready_;
    // While an Escape is held: when it is let go. The same value decides
    // readiness and tells the wait when to wake, so the two always agree.
    std::optional<double> releaseAt_;
};

}  // namespace orvek
