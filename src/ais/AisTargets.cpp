/*
 * Turns received AIS lines into a bounded table of ships and ranks them by how near each will
 * pass. A line goes through the sentence parser, the fragment assembler and the message decoder,
 * and what comes out updates either own ship or one table entry. Entries lie unordered in
 * targets_, while index_ maps MMSI to slot in sorted order; each insertion and removal must change
 * both together. Expiry runs only when the caller asks for it, with times from the same clock as
 * the fed lines. The closest-approach geometry and the ordering work on the table without changing
 * it.
 */
#include "ais/AisTargets.h"

#include <algorithm>
#include <cstring>
#include <numbers>

namespace orvek::ais {

namespace {

constexpr double kClassALostSeconds = 6 * 60;
constexpr double kClassBLostSeconds = 10 * 60;
// Room kept from the start, so that a full list never reallocates.
constexpr std::size_t kReservedTargets = 512;

// Text longer than N is cut. No terminator is written and bytes past the new length keep their old
// content, so the array may only be read together with the returned length.
template <std::size_t N>
std::uint8_t copyText(std::string_view text, AisText<N>& out) {
    const std::size_t length = std::min(text.size(), N);
    std::memcpy(out.data(), text.data(), length);
    return static_cast<std::uint8_t>(length);
}

}  // namespace

void Target::setName(std::string_view text) {
    nameLength_ = copyText(text, name_);
}
void Target::setCallsign(std::string_view text) {
    callsignLength_ = copyText(text, callsign_);
}
void Target::setDestination(std::string_view text) {
    destinationLength_ = copyText(text, destination_);
}

// A capacity of 0 becomes 1, so a full list has at least one entry for findOrAdd to evict.
Targets::Targets(std::size_t capacity) : capacity_(std::max<std::size_t>(capacity, 1)) {
    targets_.reserve(std::min(capacity_, kReservedTargets));
    index_.reserve(std::min(capacity_, kReservedTargets));
}

void Targets::feedLine(std::string_view line, double now) {
    const std::optional<AisFragment> fragment = parseAisSentence(line);
    if (!fragment) return;
    // The assembled payload is a view that lasts only until the next add, so it is unpacked at
    // once, within this call.
    const std::optional<FragmentAssembler::Whole> whole = assembler_.add(*fragment);
    if (!whole) return;
    const std::optional<SixBitPayload> payload =
        SixBitPayload::fromArmoured(whole->payload, whole->fillBits);
    if (!payload) return;
    const std::optional<AisMessage> message = decodeMessage(*payload);
    if (!message) return;
    apply(*message, whole->own, now);
}

void Targets::apply(const AisMessage& message, bool own, double now) {
    ++messagesApplied_;
    // Own messages never create a target. One without a usable position still records the MMSI and
    // leaves the last own position in place.
    if (own) {
        ownMmsi_ = message.mmsi;
        if (message.hasPosition && message.positionAvailable) {
            // Own ship without a reported course or speed is taken as lying still.
            ownShip_ = OwnShip{message.latitude, message.longitude,
                               std::isnan(message.cog) ? 0.0 : message.cog,
                               std::isnan(message.sog) ? 0.0 : message.sog};
        }
        return;
    }
    Target& target = findOrAdd(message.mmsi, now);
    target.heardTime = now;
    target.shipClass = message.shipClass;
    if (message.hasPosition) {
        // Course, speed and heading are overwritten even with NaN, so old motion is not paired
        // with a newer report. A missing position is treated differently: the last one stays, and
        // as positionTime does not advance, the target moves on towards expiry.
        target.cog = message.cog;
        target.sog = message.sog;
        target.heading = message.heading;
        if (message.positionAvailable) {
            target.hasPosition = true;
            target.latitude = message.latitude;
            target.longitude = message.longitude;
            target.positionTime = now;
        }
    }
    if (message.hasName) target.setName(message.nameText());
    if (message.hasCallsign) target.setCallsign(message.callsignText());
    if (message.hasDestination) target.setDestination(message.destinationText());
    if (message.hasShipType) target.shipType = message.shipType;
    if (message.hasDimensions) {
        target.toBow = message.toBow;
        target.toStern = message.toStern;
        target.toPort = message.toPort;
        target.toStarboard = message.toStarboard;
    }
}

// Binary search in index_. The pointer leads into targets_, so it must not be kept across an
// insertion or a removal.
Target* Targets::find(std::uint32_t mmsi) {
    const auto at =
        std::lower_bound(index_.begin(), index_.end(), mmsi,
                         [](const auto& entry, std::uint32_t key) { return entry.first < key; });
    if (at == index_.end() || at->first != mmsi) return nullptr;
    return &targets_[at->second];
}

Target& Targets::findOrAdd(std::uint32_t mmsi, double now) {
    if (Target* known = find(mmsi)) return *known;
    // Eviction goes by heardTime, which any message renews, whereas expiry goes by positionTime.
    if (targets_.size() >= capacity_) {
        const auto oldest = std::min_element(
            targets_.begin(), targets_.end(),
            [](const Target& a, const Target& b) { return a.heardTime < b.heardTime; });
        removeAt(static_cast<std::size_t>(oldest - targets_.begin()));
    }
    Target added;
    added.mmsi = mmsi;
    // Until a position comes, the time without one runs from the first message.
    added.positionTime = now;
    added.heardTime = now;
    targets_.push_back(added);
    // The place is searched only now, because an eviction above may have shifted the index
    // entries.
    const auto at =
        std::lower_bound(index_.begin(), index_.end(), mmsi,
                         [](const auto& entry, std::uint32_t key) { return entry.first < key; });
    index_.insert(at, {mmsi, static_cast<std::uint32_t>(targets_.size() - 1)});
    return targets_.back();
}

// Removes without shifting the list: the last target moves into the freed slot and its index entry
// is redirected. With slots 0 to 4, removing 1 puts the target of slot 4 into slot 1. Slot numbers
// and references held by a caller may therefore mean another target afterwards.
void Targets::removeAt(std::size_t slot) {
    // Taken before the slot is overwritten, since the index entry is looked up by it at the end.
    const std::uint32_t gone = targets_[slot].mmsi;
    const std::size_t last = targets_.size() - 1;
    if (slot != last) {
        targets_[slot] = targets_[last];
        const auto moved = std::lower_bound(
            index_.begin(), index_.end(), targets_[slot].mmsi,
            [](const auto& entry, std::uint32_t key) { return entry.first < key; });
        moved->second = static_cast<std::uint32_t>(slot);
    }
    targets_.pop_back();
    const auto at =
        std::lower_bound(index_.begin(), index_.end(), gone,
                         [](const auto& entry, std::uint32_t key) { return entry.first < key; });
    if (at != index_.end() && at->first == gone) index_.erase(at);
}

void Targets::expire(double now) {
    // Runs from the back, so the target that removeAt moves into the freed slot has already been
    // checked.
    for (std::size_t slot = targets_.size(); slot-- > 0;) {
        const Target& target = targets_[slot];
        const double limit = target.shipClass == 'B' ? kClassBLostSeconds : kClassALostSeconds;
        // Names and other static data do not extend the time: a class A target last positioned at
        // 100 s stays at 460 s and goes after that.
        if (now - target.positionTime > limit) removeAt(slot);
    }
}

void Targets::clear() {
    targets_.clear();
    index_.clear();
    assembler_.clear();
    ownShip_.reset();
    ownMmsi_.reset();
}

Encounter encounter(const OwnShip& own, const Target& target) {
    Encounter result;
    if (!target.hasPosition) return result;
    constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;
    double longitudeDifference = target.longitude - own.longitude;
    // Takes the short way across the 180° meridian: from 179.9 to -179.9 the difference is -359.8,
    // which becomes 0.2.
    if (longitudeDifference > 180) longitudeDifference -= 360;
    if (longitudeDifference < -180) longitudeDifference += 360;
    // Nautical miles east and north of own ship: one minute of latitude is
    // one mile, a minute of longitude shrinks with the cosine of latitude.
    const double east = longitudeDifference * 60.0 * std::cos(own.latitude * kRadiansPerDegree);
    const double north = (target.latitude - own.latitude) * 60.0;
    result.hasRange = true;
    result.rangeNm = std::hypot(east, north);
    double bearing = std::atan2(east, north) / kRadiansPerDegree;
    if (bearing < 0) bearing += 360;
    // A tiny negative angle plus 360 can round to exactly 360, which is reported as 0.
    result.bearingDeg = bearing >= 360 ? 0 : bearing;
    // Stands as the answer for each early return below; only a closing target replaces it.
    result.cpaNm = result.rangeNm;

    // A target without a speed cannot be judged; one lying still may report
    // no course.
    if (std::isnan(target.sog)) return result;
    double targetEast = 0, targetNorth = 0;
    if (target.sog > 0) {
        if (std::isnan(target.cog)) return result;
        targetEast = target.sog * std::sin(target.cog * kRadiansPerDegree);
        targetNorth = target.sog * std::cos(target.cog * kRadiansPerDegree);
    }
    const double ownSog = std::isnan(own.sog) ? 0 : own.sog;
    const double ownCog = std::isnan(own.cog) ? 0 : own.cog;
    const double relativeEast = targetEast - ownSog * std::sin(ownCog * kRadiansPerDegree);
    const double relativeNorth = targetNorth - ownSog * std::cos(ownCog * kRadiansPerDegree);
    const double relativeSpeedSquared = relativeEast * relativeEast + relativeNorth * relativeNorth;
    // Same velocity: the range never changes.
    if (relativeSpeedSquared < 1e-9) return result;
    // The time at which the relative track is nearest to own ship. With the target 3 NM east and 4
    // NM north, lying still, and own ship heading north at 10 knots, relative north is -10, so the
    // time is 40 / 100 = 0.4 hours, or 24 minutes, and the CPA is 3 NM.
    const double tcpaHours = -(east * relativeEast + north * relativeNorth) / relativeSpeedSquared;
    result.tcpaMinutes = tcpaHours * 60.0;
    if (tcpaHours <= 0) return result;
    result.closing = true;
    result.cpaNm = std::hypot(east + relativeEast * tcpaHours, north + relativeNorth * tcpaHours);
    return result;
}

void orderTargets(const std::optional<OwnShip>& own, const Targets& all,
                  std::vector<std::size_t>& order, std::vector<Encounter>& encounters) {
    const std::span<const Target> targets = all.targets();
    const std::optional<std::uint32_t> ownMmsi = all.ownMmsi();
    encounters.resize(targets.size());
    order.clear();
    for (std::size_t i = 0; i < targets.size(); ++i) {
        // Own ship can be in the list if it was also heard through ordinary !AIVDM sentences.
        if (ownMmsi && targets[i].mmsi == *ownMmsi) continue;
        encounters[i] = own ? encounter(*own, targets[i]) : Encounter{};
        order.push_back(i);
    }
    // 0: closing, 1: others with a position, 2: no position.
    const auto group = [&](std::size_t i) {
        if (!targets[i].hasPosition) return 2;
        return own && encounters[i].closing ? 0 : 1;
    };
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int groupA = group(a), groupB = group(b);
        if (groupA != groupB) return groupA < groupB;
        if (own && groupA == 0 && encounters[a].cpaNm != encounters[b].cpaNm)
            return encounters[a].cpaNm < encounters[b].cpaNm;
        if (own && groupA == 1 && encounters[a].rangeNm != encounters[b].rangeNm)
            return encounters[a].rangeNm < encounters[b].rangeNm;
        // The MMSI is unique in the list, so ties resolve the same way each time although
        // std::sort is not stable.
        return targets[a].mmsi < targets[b].mmsi;
    });
}

}  // namespace orvek::ais
