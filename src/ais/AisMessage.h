#pragma once
// AIS messages: the six-bit payload of !AIVDM and !AIVDO sentences, the
// fragments of a long message put back together, and the message types a
// display of ships around needs.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace orvek::ais {

template <std::size_t N>
using AisText = std::array<char, N>;

// A whole message is at most five slots; a longer payload is none this
// program decodes, and is dropped rather than cut.
inline constexpr std::size_t kMaxPayloadChars = 180;

// The payload's bits, read by offset and width as the message tables give them.
class SixBitPayload {
  public:
    // Nothing when a character is no armoured six-bit value or fillBits is not 0..5.
    static std::optional<SixBitPayload> fromArmoured(std::string_view armoured, int fillBits);

    std::size_t bitCount() const { return bitCount_; }
    // Bits past the end read as zero, so that no read leaves the payload.
    std::uint32_t unsignedField(std::size_t offset, std::size_t width) const;
    std::int32_t signedField(std::size_t offset, std::size_t width) const;
    // Six-bit text, '@' and trailing blanks trimmed; returns the length kept.
    std::size_t text(std::size_t offset, std::size_t chars, char* out) const;

  private:
    std::array<std::uint8_t, kMaxPayloadChars> values_{};
    std::size_t bitCount_ = 0;
};

// The value of one armoured payload character, or -1.
int armouredValue(char c);

struct AisMessage {
    int type = 0;  // 1, 2, 3, 5, 18, 19 or 24
    std::uint32_t mmsi = 0;
    char shipClass = 'A';

    bool hasPosition = false;  // a position report (types 1, 2, 3, 18, 19)
    bool positionAvailable = false;
    double latitude = 0, longitude = 0;
    double cog = 0, sog = 0, heading = 0;  // NaN: not available

    bool hasName = false, hasCallsign = false, hasDestination = false;
    AisText<20> name{};
    AisText<7> callsign{};
    AisText<20> destination{};
    std::uint8_t nameLength = 0, callsignLength = 0, destinationLength = 0;
    bool hasShipType = false;
    int shipType = 0;
    bool hasDimensions = false;
    int toBow = 0, toStern = 0, toPort = 0, toStarboard = 0;
    int partNumber = 0;  // type 24: 0 for part A, 1 for part B

    std::string_view nameText() const { return {name.data(), nameLength}; }
    std::string_view callsignText() const { return {callsign.data(), callsignLength}; }
    std::string_view destinationText() const { return {destination.data(), destinationLength}; }
};

// A payload of a handled type whose length fits that type, decoded; nothing
// for any other.
std::optional<AisMessage> decodeMessage(const SixBitPayload& payload);

// The fields of one !AIVDM or !AIVDO sentence.
struct AisFragment {
    bool own = false;  // !AIVDO
    int count = 0, number = 0;
    int sequence = -1;  // -1: none given
    char channel = 0;   // 0: none given
    std::string_view payload;
    int fillBits = 0;
};

// Nothing for a line that is no AIS sentence, has a wrong checksum or
// malformed fields. A leading NMEA 4 tag block is passed over. The payload
// refers into the line.
std::optional<AisFragment> parseAisSentence(std::string_view line);

// The UNIX time (seconds) of a leading tag block's "c:" field, when the line
// has one.
std::optional<double> tagBlockTime(std::string_view line);

// Puts fragments back together per kind (VDM or VDO), channel and sequence
// number. A fragment is taken only after its predecessors of the same message,
// so a lost one drops its message and two are never mixed; a new first
// fragment on the same key starts afresh.
class FragmentAssembler {
  public:
    struct Whole {
        bool own = false;
        std::string_view payload;  // valid until the next call
        int fillBits = 0;
    };
    std::optional<Whole> add(const AisFragment& fragment);
    void clear();

  private:
    static constexpr int kSequences = 11;  // 0..9 and none
    static constexpr int kChannels = 3;    // A, B, any other or none
    struct Partial {
        int count = 0, next = 0;  // next fragment number wanted; 0: idle
        std::size_t length = 0;
        std::array<char, kMaxPayloadChars> chars{};
    };
    std::array<Partial, 2 * kSequences * kChannels> partials_{};
    std::array<char, kMaxPayloadChars> single_{};
};

}  // namespace orvek::ais
