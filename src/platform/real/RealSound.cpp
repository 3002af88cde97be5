#include "platform/real/RealSound.h"

#include <alsa/asoundlib.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace orvek {

namespace {

constexpr unsigned kRate = 44100;
constexpr unsigned kLatencyUs = 50000;
constexpr std::int16_t kAmplitude = 6000;

// The sound library must never write onto the full-screen terminal.
void quiet(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

RealSound::RealSound(Terminal& terminal) : terminal_(terminal) {
    const char* chosen = std::getenv("ORVEK_SOUND");
    const std::string mode = chosen ? chosen : "";
    if (mode == "off")
        mode_ = Mode::off;
    else if (mode == "bell")
        mode_ = Mode::bell;
    else
        mode_ = openAlsa() ? Mode::alsa : Mode::bell;
}

RealSound::~RealSound() {
    if (pcm_) snd_pcm_close(pcm_);
}

bool RealSound::openAlsa() {
    snd_lib_error_set_handler(quiet);
    // Opened without blocking: a busy device must not hold up the start.
    if (snd_pcm_open(&pcm_, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
        pcm_ = nullptr;
        return false;
    }
    if (snd_pcm_nonblock(pcm_, 0) < 0 ||
        snd_pcm_set_params(pcm_, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1,
                           kLatencyUs) < 0) {
        snd_pcm_close(pcm_);
        pcm_ = nullptr;
        return false;
    }
    return true;
}

void RealSound::tone(int hertz, double ticks) {
    if (mode_ == Mode::bell) terminal_.bell();
    if (mode_ != Mode::alsa || !(ticks > 0)) return;
    // A square wave; a frequency the device cannot play is a pause of the same length.
    std::vector<std::int16_t> samples(std::size_t(std::lround(ticks * kTickSeconds * kRate)));
    const bool audible = hertz > 0 && unsigned(hertz) * 2 < kRate;
    for (std::size_t i = 0; i < samples.size() && audible; ++i)
        samples[i] = std::fmod(double(i) * hertz / kRate, 1.0) < 0.5 ? kAmplitude : -kAmplitude;
    snd_pcm_prepare(pcm_);
    int recoveries = 0;
    for (std::size_t done = 0; done < samples.size();) {
        const snd_pcm_sframes_t n =
            snd_pcm_writei(pcm_, samples.data() + done, samples.size() - done);
        if (n < 0) {
            // An underrun is mended; a device that keeps failing is given up.
            if (++recoveries > 3 || snd_pcm_recover(pcm_, int(n), 1) < 0) return;
            continue;
        }
        done += std::size_t(n);
    }
    snd_pcm_drain(pcm_);
}

void RealSound::bell() {
    if (mode_ != Mode::off) terminal_.bell();
}

}  // namespace orvek
