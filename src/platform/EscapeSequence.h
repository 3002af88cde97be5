#pragma once
// The rest of an escape sequence that the terminal description does not
// know as a key (F10 as ESC [ 2 1 ~ on a vt100, a modified arrow): it is
// read up to its final byte and dropped, so that its characters never reach
// a prompt, a menu or a number input.
//
// Fed the characters that follow an Escape one at a time. CSI (ESC [) takes
// parameter and intermediate bytes up to a final byte; SS3 (ESC O) takes
// parameter bytes up to a final byte; the Linux console's ESC [ [ x takes
// one more.
namespace orvek {

class EscapeSequence {
  public:
    enum class Step {
        notSequence,  // the Escape stands alone; the character is a key of its own
        more,         // part of the sequence; more follows
        done,         // the sequence's final byte: it is complete
        outside,      // the sequence ended before this character, a key of its own
    };

    Step take(char32_t ch);

  private:
    enum class State { start, csi, ss3, console };
    static constexpr int kMaxLength = 32;

    State state_ = State::start;
    int length_ = 0;
};

}  // namespace orvek
