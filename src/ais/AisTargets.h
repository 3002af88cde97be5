#pragma once
// The ships around, as heard from an AIS receiver: one entry per MMSI, kept in
// storage of fixed size so that steady reception allocates nothing.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "ais/AisMessage.h"

namespace orvek::ais {

struct OwnShip {
    double latitude, longitude;  // degrees, N and E positive
    double cog;                  // degrees true
    double sog;                  // knots
};

struct Target {
    std::uint32_t mmsi = 0;
    char shipClass = 'A';  // 'A' or 'B'
    // Trimmed, "" when not known.
    std::string_view name() const { return {name_.data(), nameLength_}; }
    std::string_view callsign() const { return {callsign_.data(), callsignLength_}; }
    std::string_view destination() const { return {destination_.data(), destinationLength_}; }
    int shipType = 0;  // 0: not known
    int toBow = 0, toStern = 0, toPort = 0, toStarboard = 0;
    bool hasPosition = false;
    double latitude = 0, longitude = 0;          // degrees
    double cog = NAN, sog = NAN, heading = NAN;  // NaN: not available
    // Program clock seconds of the last position; of the first message while it has none.
    double positionTime = 0;
    double heardTime = 0;  // program clock seconds of the last message

    void setName(std::string_view text);
    void setCallsign(std::string_view text);
    void setDestination(std::string_view text);

  private:
    AisText<20> name_{};
    AisText<7> callsign_{};
    AisText<20> destination_{};
    std::uint8_t nameLength_ = 0, callsignLength_ = 0, destinationLength_ = 0;
};

class Targets {
  public:
    // When full, the target heard longest ago makes room for a new one.
    explicit Targets(std::size_t capacity = 512);

    // Any received line; lines other than !AIVDM and !AIVDO cost a few compares.
    void feedLine(std::string_view line, double now);
    // Class A is lost after 6 minutes without a position, class B after 10.
    void expire(double now);

    std::span<const Target> targets() const { return targets_; }
    std::optional<OwnShip> ownShip() const { return ownShip_; }
    std::optional<std::uint32_t> ownMmsi() const { return ownMmsi_; }
    void clear();

    // Messages decoded whole and applied, for tests and figures.
    std::uint64_t messagesApplied() const { return messagesApplied_; }

  private:
    void apply(const AisMessage& message, bool own, double now);
    Target* find(std::uint32_t mmsi);
    Target& findOrAdd(std::uint32_t mmsi, double now);
    void removeAt(std::size_t slot);

    std::size_t capacity_;
    std::vector<Target> targets_;
    // MMSI to slot in targets_, sorted by MMSI.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> index_;
    FragmentAssembler assembler_;
    std::optional<OwnShip> ownShip_;
    std::optional<std::uint32_t> ownMmsi_;
    std::uint64_t messagesApplied_ = 0;
};

// Range and bearing from own ship. A target that is not closing (diverging,
// same velocity, or without a known velocity) has cpaNm equal to its range and
// tcpaMinutes at or below 0.
struct Encounter {
    bool hasRange = false;
    double rangeNm = 0, bearingDeg = 0;
    bool closing = false;
    double cpaNm = 0, tcpaMinutes = 0;
};

// Positions and velocities on a local flat-earth projection around own ship,
// valid to at least 20 NM.
Encounter encounter(const OwnShip& own, const Target& target);

// The screen's order over all known targets. With own ship: those closing
// (TCPA > 0) by CPA, then the others by range, targets without a position
// last. Without own ship: by MMSI, those without a position last. Own MMSI is
// never listed. `order` receives indices into all.targets(); `encounters` is
// sized to all.targets() and holds each target's encounter at its index. Both
// are reused buffers: no allocation once they have grown.
void orderTargets(const std::optional<OwnShip>& own, const Targets& all,
                  std::vector<std::size_t>& order, std::vector<Encounter>& encounters);

}  // namespace orvek::ais
