/*
 * Reads the alarm's limits from text and decides when a target's approach calls for the tones.
 * soundFor tests the listed targets against the limits and asks a fixed table when each dangerous
 * one last had its tones. Those due are stamped with the present time, and a single sounding
 * serves them together.
 */
#include "nav/CollisionAlarm.h"

#include "instruments/InstrumentDecoder.h"

namespace orvek {

namespace {

constexpr double kLargestCpaNm = 20;  // the flat-earth reckoning holds that far
constexpr double kLongestTcpaMinutes = 60;

}  // namespace

std::optional<CpaAlarmLimits> parseCpaAlarm(std::string_view text) {
    if (text == "off") return CpaAlarmLimits{.on = false, .chosen = true};
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    // "0.5,12" gives 0.5 miles and 12 minutes. A second comma stays in the minutes text, which
    // nmeaNumber then refuses, as it does an empty half.
    const std::optional<double> nm = nmeaNumber(text.substr(0, comma));
    const std::optional<double> minutes = nmeaNumber(text.substr(comma + 1));
    if (!nm || !minutes) return std::nullopt;
    if (!(*nm > 0 && *nm <= kLargestCpaNm)) return std::nullopt;
    if (!(*minutes > 0 && *minutes <= kLongestTcpaMinutes)) return std::nullopt;
    return CpaAlarmLimits{.on = true, .cpaNm = *nm, .tcpaMinutes = *minutes, .chosen = true};
}

bool CollisionAlarm::dangerous(const ais::Encounter& e) const {
    return limits_.on && e.hasRange && e.closing && e.cpaNm < limits_.cpaNm && e.tcpaMinutes > 0 &&
           e.tcpaMinutes <= limits_.tcpaMinutes;
}

CollisionAlarm::Sounded* CollisionAlarm::soundedOf(std::uint32_t mmsi, double now) {
    Sounded* stale = nullptr;
    for (std::size_t i = 0; i < count_; ++i) {
        if (sounded_[i].mmsi == mmsi) return &sounded_[i];
        if (now - sounded_[i].at >= kRepeatSeconds) stale = &sounded_[i];
    }
    // A target that had its tones 10 s ago or more is due again anyway:
    // its place may go to another.
    if (count_ < sounded_.size()) {
        // The far past as last time makes a new entry due at once.
        sounded_[count_] = {mmsi, -1e300};
        return &sounded_[count_++];
    }
    if (stale) *stale = {mmsi, -1e300};
    // Null when all 512 places had tones within the last 10 s; the caller then skips the target
    // for this look.
    return stale;
}

void CollisionAlarm::soundFor(const ais::Targets& targets, std::span<const std::size_t> listed,
                              std::span<const ais::Encounter> encounters, double now) {
    if (!limits_.on || !(limits_.chosen || armed_)) return;
    const std::span<const ais::Target> all = targets.targets();
    bool due = false;
    for (const std::size_t i : listed) {
        if (i >= all.size() || i >= encounters.size() || !dangerous(encounters[i])) continue;
        Sounded* sounded = soundedOf(all[i].mmsi, now);
        // A target still inside its 10 s keeps its old stamp, so a lasting danger sounds again
        // when they are over.
        if (!sounded || now - sounded->at < kRepeatSeconds) continue;
        sounded->at = now;
        due = true;
    }
    // One sounding covers every target that was due.
    if (due) tones_.attentionTones();
}

}  // namespace orvek
