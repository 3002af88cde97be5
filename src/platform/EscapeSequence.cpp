/*
 * Steps through the characters after an Escape, one state per kind of sequence, and tells the
 * caller when to stop. For [ 2 1 ~ the steps are more, more, more, done. Nothing resets state_ or
 * length_, so each sequence needs a fresh object.
 */
#include "platform/EscapeSequence.h"

namespace orvek {

namespace {

bool isParameter(char32_t ch) {
    return ch >= 0x30 && ch <= 0x3F;
}
bool isIntermediate(char32_t ch) {
    return ch >= 0x20 && ch <= 0x2F;
}
bool isFinal(char32_t ch) {
    return ch >= 0x40 && ch <= 0x7E;
}

}  // namespace

EscapeSequence::Step EscapeSequence::take(char32_t ch) {
    // A sequence that never ends is cut off rather than eating what is typed.
    if (++length_ > kMaxLength) return Step::outside;
    switch (state_) {
        case State::start:
            if (ch == U'[') {
                state_ = State::csi;
                return Step::more;
            }
            if (ch == U'O') {
                state_ = State::ss3;
                return Step::more;
            }
            return Step::notSequence;
        case State::csi:
            // Only a second [ right after the first leads here; later on, as in [ 1 [, the
            // character is a final byte and ends the sequence.
            if (length_ == 2 && ch == U'[') {
                state_ = State::console;
                return Step::more;
            }
            if (isParameter(ch) || isIntermediate(ch)) return Step::more;
            return isFinal(ch) ? Step::done : Step::outside;
        case State::ss3:
            if (isParameter(ch)) return Step::more;
            return isFinal(ch) ? Step::done : Step::outside;
        case State::console:
            return isFinal(ch) ? Step::done : Step::outside;
    }
    return Step::outside;
}

}  // namespace orvek
