/*
 * Turns received AIS sentences into ship messages in four steps. A line is checked and split into
 * a fragment, fragments are joined into one payload, its characters are unpacked into six-bit
 * values, and the fields are read from these by bit offset. A step that cannot accept its input
 * returns nothing, so a caller stops there. The joining step alone keeps state between lines, and
 * it needs the fragments of a message in ascending order. The time in a tag block is read
 * separately from the sentence behind it.
 */
#include "ais/AisMessage.h"

#include <cmath>
#include <cstring>

#include "common/CommaRecord.h"
#include "common/NmeaChecksum.h"

namespace orvek::ais {

namespace {

constexpr std::size_t kPositionBits = 168;  // types 1, 2, 3 and 18
constexpr std::size_t kStaticVoyageBits = 424;
// Type 5 from some transponders lacks the trailing DTE and spare bits; its
// destination ends at bit 420.
constexpr std::size_t kStaticVoyageShortestBits = 420;
constexpr std::size_t kExtendedClassBBits = 312;
// These lengths are counted after the fill bits are taken off: 160 bits arrive as 27 characters
// with 2 fill bits, 168 as 28 characters with none.
constexpr std::size_t kStaticPartABits = 160;
constexpr std::size_t kStaticPartBBits = 168;
// Part A of type 24 is often sent padded to 168 bits.
constexpr std::size_t kSlotPadding = 8;

// Up to 8 surplus bits pass, so 168 nominal accepts 168 to 176, and type 5 accepts 420 to 432.
// Short payloads must be refused because unsignedField reads missing bits as zero, which would
// look like real values.
bool lengthFits(std::size_t bits, std::size_t nominal, std::size_t shortest) {
    return bits >= shortest && bits <= nominal + kSlotPadding;
}

// Accepts one or two digits and nothing else, so no overflow is possible. With highest 9, "09"
// gives 9, while "10", "-1" and an empty text give none.
std::optional<int> smallNumber(std::string_view text, int highest) {
    if (text.empty() || text.size() > 2) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > highest) return std::nullopt;
    return value;
}

// Positions in 1/10000 minute; a value outside the globe (181 and 91 degrees
// mean "not available") gives none.
void readPosition(const SixBitPayload& payload, std::size_t lonOffset, AisMessage& message) {
    // Two's complement fields, east and north positive: a raw 3180000 is 5.3 degrees. The latitude
    // follows the longitude's 28 bits directly.
    const double longitude = payload.signedField(lonOffset, 28) / 600000.0;
    const double latitude = payload.signedField(lonOffset + 28, 27) / 600000.0;
    message.hasPosition = true;
    // The two are judged together: one value out of range withholds both. hasPosition stays true,
    // so a ship that reports no position can be told from a message type that carries none.
    message.positionAvailable = std::fabs(longitude) <= 180.0 && std::fabs(latitude) <= 90.0;
    if (message.positionAvailable) {
        message.latitude = latitude;
        message.longitude = longitude;
    }
}

// 1023 means not available and becomes NaN, which compares false with any number, so test with
// isnan. 123 gives 12.3 knots and 1022 gives 102.2.
double speed(std::uint32_t tenths) {
    return tenths == 1023 ? NAN : tenths / 10.0;
}
// 3599 is the last valid course, 359.9 degrees; 3600, the code for not available, and the values
// above it give NaN.
double course(std::uint32_t tenths) {
    return tenths >= 3600 ? NAN : tenths / 10.0;
}
// Whole degrees from 0 to 359; the field's not-available code 511 falls under the same test as
// other values from 360 up.
double heading(std::uint32_t degrees) {
    return degrees >= 360 ? NAN : static_cast<double>(degrees);
}

// Four distances in metres from the position's reference point, packed into 30 bits: at offset 240
// they start at 240, 249, 258 and 264. Bow plus stern is the ship's length, port plus starboard
// its beam.
void readDimensions(const SixBitPayload& payload, std::size_t offset, AisMessage& message) {
    message.hasDimensions = true;
    message.toBow = static_cast<int>(payload.unsignedField(offset, 9));
    message.toStern = static_cast<int>(payload.unsignedField(offset + 9, 9));
    message.toPort = static_cast<int>(payload.unsignedField(offset + 18, 6));
    message.toStarboard = static_cast<int>(payload.unsignedField(offset + 24, 6));
}

// N is both the number of characters read and the room in out. No terminator is written, so the
// returned length must be kept with the text.
template <std::size_t N>
std::uint8_t readText(const SixBitPayload& payload, std::size_t offset, AisText<N>& out) {
    return static_cast<std::uint8_t>(payload.text(offset, N, out.data()));
}

// Class A (types 1, 2 and 3) and class B (18 and 19) have the same layout
// from the speed to the heading; class B's begins 4 bits earlier.
constexpr std::size_t kClassASpeedAt = 50;
// Class A has 4 bits of status and 8 of turn rate between MMSI and speed (38 + 12 = 50); class B
// has 8 reserved bits there (38 + 8 = 46).
constexpr std::size_t kClassBSpeedAt = 46;

// Offsets count from the speed: 10 bits of speed and 1 of accuracy put the longitude at 11, its 28
// and the latitude's 27 bits put the course at 66, and 12 more the heading at 78. For class A that
// is 61, 116 and 128. The caller must have checked the length.
void decodePosition(const SixBitPayload& payload, char shipClass, std::size_t speedAt,
                    AisMessage& message) {
    message.shipClass = shipClass;
    message.sog = speed(payload.unsignedField(speedAt, 10));
    readPosition(payload, speedAt + 11, message);
    message.cog = course(payload.unsignedField(speedAt + 66, 12));
    message.heading = heading(payload.unsignedField(speedAt + 78, 9));
}

void decodeStaticVoyage(const SixBitPayload& payload, AisMessage& message) {
    message.shipClass = 'A';
    // The has flags say that this message type carries the field, not that it was filled in: a
    // blank callsign gives true with length 0.
    message.hasCallsign = true;
    message.callsignLength = readText(payload, 70, message.callsign);
    message.hasName = true;
    message.nameLength = readText(payload, 112, message.name);
    message.hasShipType = true;
    message.shipType = static_cast<int>(payload.unsignedField(232, 8));
    readDimensions(payload, 240, message);
    message.hasDestination = true;
    message.destinationLength = readText(payload, 302, message.destination);
}

// Type 19 matches type 18 up to the heading, which ends at bit 133; 10 further bits precede the
// name at 143.
void decodeExtendedClassB(const SixBitPayload& payload, AisMessage& message) {
    decodePosition(payload, 'B', kClassBSpeedAt, message);
    message.hasName = true;
    message.nameLength = readText(payload, 143, message.name);
    message.hasShipType = true;
    message.shipType = static_cast<int>(payload.unsignedField(263, 8));
    readDimensions(payload, 271, message);
}

// Auxiliary craft (MMSI 98XXXYYYY) carry their mother ship's MMSI where
// others carry their dimensions.
bool isAuxiliaryCraft(std::uint32_t mmsi) {
    // Integer division leaves the first two of the nine digits: 982440123 gives 98, 244000000
    // gives 24.
    return mmsi / 10000000 == 98;
}

bool decodeStaticClassB(const SixBitPayload& payload, AisMessage& message) {
    message.shipClass = 'B';
    // The part number decides which length applies, so it is read before the length is checked. A
    // payload too short to hold it reads as part 0 and then fails that part's length test. On
    // false the message may be half filled and must be dropped.
    message.partNumber = static_cast<int>(payload.unsignedField(38, 2));
    if (message.partNumber == 0) {
        if (!lengthFits(payload.bitCount(), kStaticPartABits, kStaticPartABits)) return false;
        message.hasName = true;
        message.nameLength = readText(payload, 40, message.name);
        return true;
    }
    // Two bits can also hold 2 and 3, which have no layout here and are refused.
    if (message.partNumber != 1) return false;
    if (!lengthFits(payload.bitCount(), kStaticPartBBits, kStaticPartBBits)) return false;
    message.hasShipType = true;
    message.shipType = static_cast<int>(payload.unsignedField(40, 8));
    message.hasCallsign = true;
    message.callsignLength = readText(payload, 90, message.callsign);
    // For auxiliary craft these 30 bits are an MMSI; read as dimensions they would give a ship of
    // meaningless size.
    if (!isAuxiliaryCraft(message.mmsi)) readDimensions(payload, 132, message);
    return true;
}

}  // namespace

// The alphabet has a gap: '0' to 'W' are 0 to 39, '`' to 'w' are 40 to 63, and the characters
// between 'W' and '`' give -1 like those outside. 'a' is 41.
int armouredValue(char c) {
    if (c >= '0' && c <= 'W') return c - '0';
    if (c >= '`' && c <= 'w') return c - '`' + 40;
    return -1;
}

std::optional<SixBitPayload> SixBitPayload::fromArmoured(std::string_view armoured, int fillBits) {
    // The size must be checked before the loop, which writes one element of values_ per character.
    if (fillBits < 0 || fillBits > 5 || armoured.size() > kMaxPayloadChars) return std::nullopt;
    // Without this, an empty payload with fill bits would take the unsigned bit count below zero
    // and wrap it to a huge number.
    if (armoured.empty() && fillBits != 0) return std::nullopt;
    SixBitPayload payload;
    for (std::size_t i = 0; i < armoured.size(); ++i) {
        const int value = armouredValue(armoured[i]);
        if (value < 0) return std::nullopt;
        payload.values_[i] = static_cast<std::uint8_t>(value);
    }
    // Fill bits pad the last character and are no data: 71 characters with 2 fill bits hold 426 -
    // 2 = 424 bits.
    payload.bitCount_ = armoured.size() * 6 - static_cast<std::size_t>(fillBits);
    return payload;
}

// Bits count from 0 at the front, highest first within a character. Widths up to 32 fit; in wider
// fields the first bits would be shifted out.
std::uint32_t SixBitPayload::unsignedField(std::size_t offset, std::size_t width) const {
    std::uint32_t value = 0;
    for (std::size_t bit = offset; bit < offset + width; ++bit) {
        std::uint32_t b = 0;
        // Bits past the end read as zero and values_ is not touched for them. Bit 8 lies in value
        // 1, shifted by 5 - 2 = 3.
        if (bit < bitCount_) b = (values_[bit / 6] >> (5 - bit % 6)) & 1u;
        value = (value << 1) | b;
    }
    return value;
}

std::int32_t SixBitPayload::signedField(std::size_t offset, std::size_t width) const {
    const std::uint32_t raw = unsignedField(offset, width);
    const std::uint32_t sign = 1u << (width - 1);
    // Extends the sign: flipping the sign bit and subtracting it maps the upper half to negatives.
    // With 8 bits, 128 becomes 0 - 128 = -128 and 127 becomes 255 - 128 = 127. The width must be
    // from 1 to 31.
    return static_cast<std::int32_t>(raw ^ sign) - static_cast<std::int32_t>(sign);
}

// out needs room for chars characters and gets no terminator. Spaces are trimmed at the end but
// kept at the front and inside, so a text of spaces has length 0.
std::size_t SixBitPayload::text(std::size_t offset, std::size_t chars, char* out) const {
    std::size_t length = 0;
    for (std::size_t i = 0; i < chars; ++i) {
        const std::uint32_t value = unsignedField(offset + 6 * i, 6);
        // '@' ends the text; what follows it is padding.
        if (value == 0) break;
        // Six-bit 1 to 31 stand for 'A' to '_' and are moved up by 64; 32 to 63 are already their
        // own ASCII codes, so 1 becomes 'A' and 48 stays '0'.
        out[length++] = static_cast<char>(value < 32 ? value + 64 : value);
    }
    while (length > 0 && out[length - 1] == ' ') --length;
    return length;
}

// The type sits in bits 0 to 5 and the MMSI in bits 8 to 37, the same for each type. Both are read
// before any length check, which does no harm: an empty payload reads as type 0 and is refused
// below.
std::optional<AisMessage> decodeMessage(const SixBitPayload& payload) {
    AisMessage message;
    message.type = static_cast<int>(payload.unsignedField(0, 6));
    message.mmsi = payload.unsignedField(8, 30);
    const std::size_t bits = payload.bitCount();
    switch (message.type) {
        case 1:
        case 2:
        case 3:
            if (!lengthFits(bits, kPositionBits, kPositionBits)) return std::nullopt;
            decodePosition(payload, 'A', kClassASpeedAt, message);
            return message;
        case 5:
            if (!lengthFits(bits, kStaticVoyageBits, kStaticVoyageShortestBits))
                return std::nullopt;
            decodeStaticVoyage(payload, message);
            return message;
        case 18:
            if (!lengthFits(bits, kPositionBits, kPositionBits)) return std::nullopt;
            decodePosition(payload, 'B', kClassBSpeedAt, message);
            return message;
        case 19:
            if (!lengthFits(bits, kExtendedClassBBits, kExtendedClassBBits)) return std::nullopt;
            decodeExtendedClassB(payload, message);
            return message;
        case 24:
            if (!decodeStaticClassB(payload, message)) return std::nullopt;
            return message;
        default:
            // A type not handled here gives the same empty result as a wrong length, so callers
            // cannot tell the two apart.
            return std::nullopt;
    }
}

namespace {

// A leading NMEA 4 tag block, "\\...*hh\\", and what follows it.
struct TagBlock {
    std::string_view fields;  // without its checksum
    std::string_view rest;
    // A line without a tag block counts as valid, with no fields and the whole line as rest.
    bool valid = true;
};

TagBlock splitTagBlock(std::string_view line) {
    TagBlock block{{}, line};
    if (line.empty() || line[0] != '\\') return block;
    const std::size_t end = line.find('\\', 1);
    // A block that is opened but not closed leaves no way to tell where the sentence starts, so
    // the line is given up.
    if (end == std::string_view::npos) return {{}, {}, false};
    block.fields = line.substr(1, end - 1);
    block.rest = line.substr(end + 1);
    const std::size_t star = block.fields.find('*');
    // A block without '*' passes unchecked. With a wrong checksum fields and rest are still
    // filled, so valid has to be tested before they are used.
    if (star != std::string_view::npos) {
        const std::string_view given = block.fields.substr(star + 1);
        block.fields = block.fields.substr(0, star);
        const auto sum = hexByte(given);
        block.valid = sum && *sum == xorOf(block.fields);
    }
    return block;
}

}  // namespace

std::optional<double> tagBlockTime(std::string_view line) {
    const TagBlock block = splitTagBlock(line);
    if (!block.valid) return std::nullopt;
    CommaRecordReader reader(block.fields);
    while (const std::optional<std::string_view> field = reader.nextView()) {
        if (!field->starts_with("c:")) continue;
        const std::string_view digits = field->substr(2);
        // Thirteen digits stay well within what a double holds exactly. The first "c:" field
        // decides: if it is malformed, later fields are not tried.
        if (digits.empty() || digits.size() > 13) return std::nullopt;
        double value = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
        }
        // Some stations count milliseconds.
        return digits.size() > 10 ? value / 1000 : value;
    }
    return std::nullopt;
}

std::optional<AisFragment> parseAisSentence(std::string_view line) {
    // The replay's lines may keep the line feed of the line end before them.
    while (!line.empty() && (line[0] == '\n' || line[0] == '\r' || line[0] == ' '))
        line.remove_prefix(1);
    if (!line.empty() && line[0] == '\\') {
        const TagBlock block = splitTagBlock(line);
        if (!block.valid) return std::nullopt;
        line = block.rest;
    }
    // Cheap refusal first: the replay and the port feed every line here.
    if (line.size() < 7 || line[0] != '!' || line[3] != 'V' || line[4] != 'D') return std::nullopt;
    // 'M' marks reports received from others, 'O' the own ship's. The two talker letters before
    // "VD" are not checked, so sentences from base stations pass as well as "AI".
    if (line[5] != 'M' && line[5] != 'O') return std::nullopt;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);

    std::string_view body = line.substr(1);
    const std::size_t star = body.find('*');
    // The checksum is optional: a sentence without '*' is accepted, one with '*' must match. Two
    // characters after the star are compared and anything behind them is ignored.
    if (star != std::string_view::npos) {
        const std::string_view given = body.substr(star + 1);
        body = body.substr(0, star);
        const auto sum = hexByte(given.substr(0, 2));
        if (!sum || *sum != xorOf(body)) return std::nullopt;
    }

    CommaRecordReader reader(body);
    // In order: sentence name, fragment count, fragment number, sequence, channel, payload, fill
    // bits. Since they are read in turn, a seventh field means the six before it exist, though
    // they may be empty.
    std::optional<std::string_view> fields[7];
    for (auto& field : fields) field = reader.nextView();
    if (!fields[6]) return std::nullopt;  // through the fill bits

    AisFragment fragment;
    fragment.own = line[5] == 'O';
    const auto count = smallNumber(*fields[1], 9);
    const auto number = smallNumber(*fields[2], 9);
    // Counts from 1 to 9 pass, with a number from 1 to the count: "2,1" and "2,2" are accepted,
    // "2,3" and "0,1" are not.
    if (!count || !number || *count < 1 || *number < 1 || *number > *count) return std::nullopt;
    fragment.count = *count;
    fragment.number = *number;
    if (!fields[3]->empty()) {
        const auto sequence = smallNumber(*fields[3], 9);
        if (!sequence) return std::nullopt;
        fragment.sequence = *sequence;
    }
    if (fields[4]->size() > 1) return std::nullopt;
    fragment.channel = fields[4]->empty() ? 0 : (*fields[4])[0];
    fragment.payload = *fields[5];
    const auto fill = smallNumber(*fields[6], 5);
    if (!fill) return std::nullopt;
    fragment.fillBits = *fill;
    return fragment;
}

// Gives the payload when its last fragment arrives and nothing until then. An unfinished message
// and a refused fragment look the same to the caller.
std::optional<FragmentAssembler::Whole> FragmentAssembler::add(const AisFragment& fragment) {
    if (fragment.payload.size() > kMaxPayloadChars) return std::nullopt;
    // A message in one fragment has its own buffer, so it can arrive between the fragments of a
    // longer one without disturbing it.
    if (fragment.count == 1) {
        std::memcpy(single_.data(), fragment.payload.data(), fragment.payload.size());
        return Whole{fragment.own, {single_.data(), fragment.payload.size()}, fragment.fillBits};
    }
    const int channel = fragment.channel == 'A' || fragment.channel == 'a'   ? 0
                        : fragment.channel == 'B' || fragment.channel == 'b' ? 1
                                                                             : 2;
    // A fragment with a negative sequence goes to the last slot of its channel.
    const int sequence = fragment.sequence < 0 ? kSequences - 1 : fragment.sequence;
    // Own or received, channel and sequence together pick the slot, so messages that differ in one
    // of them can be interleaved. Own, channel B, sequence 4 is slot (kChannels + 1) * kSequences
    // + 4.
    Partial& partial = partials_[static_cast<std::size_t>(
        ((fragment.own ? 1 : 0) * kChannels + channel) * kSequences + sequence)];
    // A first fragment restarts its slot whatever was in it. For two fragments, next goes 1, then
    // 2, and back to 0 after the second; a repeated second fragment then finds 0 and is refused.
    if (fragment.number == 1) {
        partial.count = fragment.count;
        partial.next = 1;
        partial.length = 0;
    } else if (partial.next != fragment.number || partial.count != fragment.count) {
        // A fragment lost or out of order: this message cannot be whole.
        partial.next = 0;
        return std::nullopt;
    }
    // Fragments that fit singly can be too long together, so the sum is checked before the copy.
    if (partial.length + fragment.payload.size() > kMaxPayloadChars) {
        partial.next = 0;
        return std::nullopt;
    }
    std::memcpy(partial.chars.data() + partial.length, fragment.payload.data(),
                fragment.payload.size());
    partial.length += fragment.payload.size();
    if (fragment.number < fragment.count) {
        ++partial.next;
        return std::nullopt;
    }
    partial.next = 0;
    // The fill bits are those of the last fragment, where the joined payload ends; those of
    // earlier fragments are not used.
    return Whole{fragment.own, {partial.chars.data(), partial.length}, fragment.fillBits};
}

void FragmentAssembler::clear() {
    // Resetting next is enough: fragment numbers start at 1, so 0 matches none, and the next first
    // fragment sets count and length anew.
    for (Partial& partial : partials_) partial.next = 0;
}

}  // namespace orvek::ais
