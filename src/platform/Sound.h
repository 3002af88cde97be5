#pragma once

namespace orvek {

// One clock tick of the tone durations.
inline constexpr double kTickSeconds = 1.0 / 18.2;

class Sound {
  public:
    virtual ~Sound() = default;
    // Plays a tone and returns when it has sounded (ticks of 1/18.2 s).
    virtual void tone(int hertz, double ticks) = 0;
    // One short console beep.
    virtual void bell() = 0;
};

}  // namespace orvek
