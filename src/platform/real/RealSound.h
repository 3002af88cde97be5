#pragma once
// Tones through ALSA, or the terminal's bell where there is no sound card.
// ORVEK_SOUND chooses: alsa, bell or off; by default ALSA when its default
// device opens, the bell otherwise.
#include "platform/Sound.h"
#include "platform/Terminal.h"

struct _snd_pcm;

namespace orvek {

class RealSound : public Sound {
  public:
    explicit RealSound(Terminal& terminal);
    ~RealSound() override;
    RealSound(const RealSound&) = delete;
    RealSound& operator=(const RealSound&) = delete;

    // Blocks while the tone sounds, as the program's tone cues expect; with
    // the bell each tone is one beep.
    void tone(int hertz, double ticks) override;
    void bell() override;

  private:
    enum class Mode { alsa, bell, off };

    bool openAlsa();

    Terminal& terminal_;
    _snd_pcm* pcm_ = nullptr;
    Mode mode_ = Mode::bell;
};

}  // namespace orvek
