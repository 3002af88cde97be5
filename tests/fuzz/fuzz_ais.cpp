// Lines through the AIS sentence reader, the fragment assembler, the message
// decoder and the target list. Each line is copied into a buffer of its own
// size, so that a read past it is caught by the address sanitizer.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "ais/AisMessage.h"
#include "ais/AisTargets.h"

namespace {

using namespace orvek::ais;

// A trap rather than assert, so the checks still hold in a build with NDEBUG, and the fuzzer keeps
// the input that tripped one.
void require(bool holds) {
    if (!holds) __builtin_trap();
}

// An empty view passes whatever its pointer, which may be null. Any other must lie wholly in the
// copied line, so a payload that views a temporary fails.
bool inside(std::string_view part, const char* begin, std::size_t size) {
    return part.empty() || (part.data() >= begin && part.data() + part.size() <= begin + size);
}

void checkMessage(const AisMessage& m, std::size_t bits) {
    require(m.mmsi < (1u << 30));
    require(m.shipClass == 'A' || m.shipClass == 'B');
    // An available position implies hasPosition, but not the other way round. Coordinates are
    // therefore checked only here, while course, speed and heading below may each be NaN.
    if (m.positionAvailable) {
        require(m.hasPosition);
        require(std::fabs(m.latitude) <= 90 && std::fabs(m.longitude) <= 180);
    }
    if (m.hasPosition) {
        require(std::isnan(m.cog) || (m.cog >= 0 && m.cog < 360));
        require(std::isnan(m.sog) || (m.sog >= 0 && m.sog <= 102.2));
        require(std::isnan(m.heading) || (m.heading >= 0 && m.heading < 360));
    }
    require(m.nameLength <= m.name.size() && m.callsignLength <= m.callsign.size() &&
            m.destinationLength <= m.destination.size());
    for (std::size_t i = 0; i < m.nameLength; ++i) require(m.name[i] >= ' ' && m.name[i] <= '_');
    // The length is tested for zero first, because nameLength - 1 would wrap round on an empty
    // name.
    require(m.nameLength == 0 || m.name[m.nameLength - 1] != ' ');
    // A payload of a type decoded is long enough for it.
    require(bits >= 160);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The list outlives one input, so it is cleared first; otherwise a failure could depend on
    // earlier inputs and not repeat from its own.
    static Targets targets(8);
    targets.clear();
    FragmentAssembler assembler;
    std::size_t lastFragments = 0, wholes = 0;
    double now = 0;

    std::size_t start = 0;
    // With <= the text after the last newline counts as a line even when empty: "a\n" gives "a"
    // and "". The loop ends because start becomes size + 1.
    while (start <= size) {
        std::size_t end = start;
        while (end < size && data[end] != '\n') ++end;
        const std::size_t length = end - start;
        // The copy has no NUL at its end, so the parser has only the view's length to stop by. It
        // is freed after each pass, which exposes a view kept into it by the assembler or the
        // list.
        const std::unique_ptr<char[]> copy(new char[length ? length : 1]);
        if (length) std::memcpy(copy.get(), data + start, length);
        const std::string_view line(copy.get(), length);

        if (const auto fragment = parseAisSentence(line)) {
            require(inside(fragment->payload, copy.get(), length));
            require(fragment->number >= 1 && fragment->number <= fragment->count &&
                    fragment->count <= 9);
            require(fragment->fillBits >= 0 && fragment->fillBits <= 5);
            // Counted before add, so that the set this fragment completes is included. A sentence
            // that is 1 of 1 counts as well.
            if (fragment->number == fragment->count) ++lastFragments;
            if (const auto whole = assembler.add(*fragment)) {
                // At most one message for each complete set, and only on its last fragment.
                ++wholes;
                require(fragment->number == fragment->count);
                require(wholes <= lastFragments);
                require(whole->payload.size() <= kMaxPayloadChars);
                require(whole->payload.size() >= fragment->payload.size());
                if (const auto payload =
                        SixBitPayload::fromArmoured(whole->payload, whole->fillBits)) {
                    // Each character carries six bits and fill bits only take away: 28 characters
                    // give 168 bits at most.
                    require(payload->bitCount() <= whole->payload.size() * 6);
                    if (const auto message = decodeMessage(*payload))
                        checkMessage(*message, payload->bitCount());
                }
            }
        }
        targets.feedLine(line, now);
        now += 1;
        start = end + 1;
    }

    require(targets.targets().size() <= 8);
    for (const Target& t : targets.targets()) {
        require(t.mmsi < (1u << 30));
        require(!t.hasPosition || (std::fabs(t.latitude) <= 90 && std::fabs(t.longitude) <= 180));
        require(t.name().size() <= 20 && t.callsign().size() <= 7 && t.destination().size() <= 20);
        if (const auto own = targets.ownShip())
            require(std::fabs(own->latitude) <= 90 && !std::isnan(own->cog) &&
                    !std::isnan(own->sog));
    }
    std::vector<std::size_t> order;
    std::vector<Encounter> encounters;
    orderTargets(targets.ownShip(), targets, order, encounters);
    require(order.size() <= targets.targets().size());
    // order holds indices into the target list, and encounters is indexed by target too, not by
    // place in the order.
    for (std::size_t i : order) {
        require(i < targets.targets().size());
        const Encounter& e = encounters[i];
        require(!e.hasRange || (e.rangeNm >= 0 && e.bearingDeg >= 0 && e.bearingDeg < 360));
        // While closing, the nearest point lies ahead, so it cannot be farther than the present
        // range; 1e-9 allows for rounding.
        require(!e.closing || (e.tcpaMinutes > 0 && e.cpaNm <= e.rangeNm + 1e-9));
    }
    // Far beyond the time of the last line, so no target may survive.
    targets.expire(now + 1e6);
    require(targets.targets().empty());
    return 0;
}
