/*
 * Plays each cue as a fixed run of Sound calls, in the order written, keeping no state.
 */
#include "runtime/Tones.h"

namespace orvek {

void Tones::attentionTones() {
    sound_.tone(1000, 1);
    sound_.tone(1500, 2);
    sound_.tone(500, 1);
}

void Tones::statusChangeTones() {
    sound_.tone(500, 1);
    sound_.tone(1500, 2);
    sound_.tone(1000, 1);
}

void Tones::bell() {
    sound_.bell();
}

}  // namespace orvek
