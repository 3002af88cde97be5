#pragma once
#include "platform/Sound.h"

namespace orvek {

// The program's two audible cues and the bell.
class Tones {
  public:
    explicit Tones(Sound& sound) : sound_(sound) {}
    // 1000 Hz 1 tick, 1500 Hz 2 ticks, 500 Hz 1 tick.
    void attentionTones();
    // The same three in reverse order.
    void statusChangeTones();
    void bell();

  private:
    Sound& sound_;
};

}  // namespace orvek
