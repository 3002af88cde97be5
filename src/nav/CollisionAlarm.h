#pragma once
// The collision alarm: a target whose closest approach comes nearer than a
// limit within a time limit is dangerous; the alarm tones sound for it at
// most once every 10 s.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "ais/AisTargets.h"
#include "runtime/Tones.h"

namespace orvek {

struct CpaAlarmLimits {
    bool on = true;
    double cpaNm = 0.5;       // above 0, at most 20
    double tcpaMinutes = 12;  // above 0, at most 60
    // Given on the command line: the tones may sound before the instruments
    // screen is first shown.
    bool chosen = false;
};

// "NM,MINUTES" or "off"; nothing for anything else.
std::optional<CpaAlarmLimits> parseCpaAlarm(std::string_view text);

class CollisionAlarm {
  public:
    static constexpr double kRepeatSeconds = 10;

    explicit CollisionAlarm(Tones& tones) : tones_(tones) {}

    void setLimits(const CpaAlarmLimits& limits) { limits_ = limits; }
    const CpaAlarmLimits& limits() const { return limits_; }

    // Closing, its CPA below the limit and its TCPA between 0 and the limit.
    bool dangerous(const ais::Encounter& encounter) const;

    // Looks at the listed targets (indices into targets(), own ship left
    // out) and their encounters (at the same indices), and sounds the alarm
    // tones once when any dangerous one has not had them for 10 s.
    void soundFor(const ais::Targets& targets, std::span<const std::size_t> listed,
                  std::span<const ais::Encounter> encounters, double now);

    // NAV mode begins: no target has had the tones yet.
    void forget() { count_ = 0; }

    // The instruments screen has been shown: from now on the tones sound on
    // either screen. Until then, unless the limits were chosen, a ship
    // closing in changes nothing a NAV display without AIS would do.
    void arm() { armed_ = true; }

  private:
    struct Sounded {
        std::uint32_t mmsi;
        double at;
    };
    // The moment the target last had the tones, in room of fixed size.
    Sounded* soundedOf(std::uint32_t mmsi, double now);

    Tones& tones_;
    CpaAlarmLimits limits_;
    std::array<Sounded, 512> sounded_{};
    std::size_t count_ = 0;
    bool armed_ = false;
};

}  // namespace orvek
