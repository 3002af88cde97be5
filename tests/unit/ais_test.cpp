// AIS: the six-bit payload, sentence fields, fragments, targets and closest
// approach, each as a table of cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "ais/AisMessage.h"
#include "ais/AisTargets.h"
#include "support/AisAssembly.h"

namespace orvek::ais {
namespace {

// Field values written as the message tables give them, then armoured: the
// reverse of what the decoder does, so a case states its values, not bits.
class Bits {
  public:
    Bits& put(long long value, int width) {
        if (value < 0) value += 1LL << width;
        for (int bit = width - 1; bit >= 0; --bit) bits_ += ((value >> bit) & 1) ? '1' : '0';
        return *this;
    }
    Bits& text(std::string_view text, std::size_t chars) {
        for (std::size_t i = 0; i < chars; ++i) {
            const char c = i < text.size() ? text[i] : '@';
            put(c >= 64 ? c - 64 : c, 6);
        }
        return *this;
    }
    std::size_t size() const { return bits_.size(); }
    // The armoured payload and its fill bits.
    std::pair<std::string, int> armoured() const {
        std::string bits = bits_;
        const int fill = static_cast<int>((6 - bits.size() % 6) % 6);
        bits.append(static_cast<std::size_t>(fill), '0');
        std::string chars;
        for (std::size_t i = 0; i < bits.size(); i += 6) {
            const int value = std::stoi(bits.substr(i, 6), nullptr, 2);
            chars += static_cast<char>(value < 40 ? value + 48 : value + 56);
        }
        return {chars, fill};
    }

  private:
    std::string bits_;
};

std::string withChecksum(const std::string& body) {
    unsigned sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    char tail[4];
    std::snprintf(tail, sizeof tail, "*%02X", sum);
    return "!" + body + tail;
}

std::string sentence(const Bits& bits, const char* kind = "AIVDM", char channel = 'A') {
    const auto [payload, fill] = bits.armoured();
    return withChecksum(std::string(kind) + ",1,1,," + channel + "," + payload + "," +
                        std::to_string(fill));
}

struct Velocity {
    double cog, sog;
};

Bits classA(std::uint32_t mmsi, double lat, double lon, Velocity v, int type = 1) {
    Bits b;
    b.put(type, 6).put(0, 2).put(mmsi, 30).put(0, 4).put(-128, 8);
    b.put(std::isnan(v.sog) ? 1023 : std::lround(v.sog * 10), 10).put(0, 1);
    b.put(std::lround(lon * 600000), 28).put(std::lround(lat * 600000), 27);
    b.put(std::isnan(v.cog) ? 3600 : std::lround(v.cog * 10), 12).put(511, 9);
    b.put(0, 6).put(0, 2).put(0, 3).put(0, 1).put(0, 19);
    return b;
}

Bits classB(std::uint32_t mmsi, double lat, double lon, Velocity v) {
    Bits b;
    b.put(18, 6).put(0, 2).put(mmsi, 30).put(0, 8);
    b.put(std::lround(v.sog * 10), 10).put(0, 1);
    b.put(std::lround(lon * 600000), 28).put(std::lround(lat * 600000), 27);
    b.put(std::lround(v.cog * 10), 12).put(511, 9).put(0, 6).put(0, 2).put(0, 7).put(0, 20);
    return b;
}

Bits staticVoyage(std::uint32_t mmsi, std::string_view callsign, std::string_view name) {
    Bits b;
    b.put(5, 6).put(0, 2).put(mmsi, 30).put(0, 2).put(0, 30).text(callsign, 7).text(name, 20);
    b.put(70, 8).put(90, 9).put(20, 9).put(6, 6).put(7, 6).put(1, 4).put(0, 20).put(0, 8);
    b.text("HARLINGEN", 20).put(0, 2);
    return b;
}

// The payload of one sentence, decoded.
std::optional<AisMessage> decodeLine(const std::string& line) {
    const auto fragment = parseAisSentence(line);
    if (!fragment) return std::nullopt;
    FragmentAssembler assembler;
    const auto whole = assembler.add(*fragment);
    if (!whole) return std::nullopt;
    const auto payload = SixBitPayload::fromArmoured(whole->payload, whole->fillBits);
    if (!payload) return std::nullopt;
    return decodeMessage(*payload);
}

TEST(AisSixBit, ArmouringMapsTheTwoCharacterRangesAndNothingElse) {
    struct Case {
        char c;
        int value;
    };
    const Case cases[] = {{'0', 0},  {'9', 9},  {'W', 39}, {'`', 40}, {'w', 63},
                          {'X', -1}, {'_', -1}, {'x', -1}, {'/', -1}, {' ', -1},
                          {',', -1}, {'*', -1}, {'\0', -1}};
    for (const Case& c : cases) EXPECT_EQ(armouredValue(c.c), c.value) << "'" << c.c << "'";
    EXPECT_FALSE(SixBitPayload::fromArmoured("13aI8e?P00 PGpU", 0))
        << "a blank is no payload character";
}

TEST(AisSixBit, FieldsReadAcrossCharactersWithSignExtension) {
    struct Case {
        long long value;
        int width;
    };
    // Each value sits at an offset that straddles characters.
    const Case cases[] = {
        {0, 28},  {1, 28}, {-1, 28}, {(1LL << 27) - 1, 28}, {-(1LL << 27), 28}, {-42307407, 28},
        {-1, 27}, {3, 3},  {-4, 3},  {-20317407, 27}};
    for (const Case& c : cases) {
        Bits bits;
        bits.put(0b101, 5).put(c.value, c.width).put(0b11, 2);
        const auto [armoured, fill] = bits.armoured();
        const auto payload = SixBitPayload::fromArmoured(armoured, fill);
        ASSERT_TRUE(payload);
        EXPECT_EQ(payload->bitCount(), bits.size());
        EXPECT_EQ(payload->signedField(5, static_cast<std::size_t>(c.width)), c.value) << c.value;
        EXPECT_EQ(payload->unsignedField(5 + static_cast<std::size_t>(c.width), 2), 3u);
    }
}

TEST(AisSixBit, FillBitsShortenThePayloadAndReadAsZero) {
    struct Case {
        std::string_view armoured;
        int fill;
        std::optional<std::size_t> bits;
    };
    const Case cases[] = {{"w", 0, 6},
                          {"w", 2, 4},
                          {"w", 5, 1},
                          {"w", 6, std::nullopt},
                          {"w", -1, std::nullopt},
                          {"", 0, 0},
                          {"", 2, std::nullopt}};
    for (const Case& c : cases) {
        const auto payload = SixBitPayload::fromArmoured(c.armoured, c.fill);
        ASSERT_EQ(payload.has_value(), c.bits.has_value()) << c.armoured << " fill " << c.fill;
        if (!payload) continue;
        EXPECT_EQ(payload->bitCount(), *c.bits);
        // All ones in the character, but only bitCount of them are payload.
        EXPECT_EQ(payload->unsignedField(0, 6), (0x3Fu << (6 - *c.bits)) & 0x3Fu);
        EXPECT_EQ(payload->unsignedField(0, 64 - 33), payload->unsignedField(0, 6) << 25);
    }
}

TEST(AisSixBit, TextStopsAtTheFirstAtSignAndLosesTrailingBlanks) {
    struct Case {
        std::string_view written;
        std::string_view read;
    };
    const Case cases[] = {{"MARIA", "MARIA"},
                          {"MARIA   ", "MARIA"},
                          {"", ""},
                          {"   ", ""},
                          {"A B@C", "A B"},
                          {"0123456789:;<=>?!\"#$", "0123456789:;<=>?!\"#$"},
                          {"[\\]^_", "[\\]^_"}};
    for (const Case& c : cases) {
        Bits bits;
        bits.text(c.written, 20);
        const auto [armoured, fill] = bits.armoured();
        const auto payload = SixBitPayload::fromArmoured(armoured, fill);
        ASSERT_TRUE(payload);
        char out[20];
        EXPECT_EQ(std::string_view(out, payload->text(0, 20, out)), c.read) << c.written;
    }
}

TEST(AisSentence, FieldsChecksumAndRefusals) {
    struct Case {
        std::string line;
        bool accepted;
        const char* why;
    };
    const Case cases[] = {
        {"!AIVDM,1,1,,A,13aI8e?P00PGpU:NR6s00?vT2000,0*70", true, "standard"},
        {"!AIVDM,1,1,1,,13aI8e?P00PGpU:NR6s00?vT2000,0,0*1C", true,
         "an extra field after the fill bits"},
        {"!AIVDM,1,1,,A,13aI8e?P00PGpU:NR6s00?vT2000,0*71", false, "wrong checksum"},
        {"!AIVDM,1,1,,A,13aI8e?P00PGpU:NR6s00?vT2000,0*7", false, "checksum cut short"},
        {"!AIVDM,1,1,,A,13aI8e?P00PGpU:NR6s00?vT2000,0*ZZ", false, "checksum no hex"},
        {"!AIVDM,1,1,,A,13aI8e?P00PGpU:NR6s00?vT2000,0", true, "no checksum"},
        {"!AIVDM,1,1,,A,13aI8e?P00PGpU:NR6s00?vT2000,0\r\n", true, "line end kept"},
        {"\n!AIVDM,1,1,,A,13aI8e?P00PGpU:NR6s00?vT2000,0", true,
         "the line feed of the line end before"},
        {"!ABVDM,1,1,,A,13aI8e?P00PGpU:NR6s00?vT2000,0", true, "another talker"},
        {"!AIVDM,1,1,,A,13aI8e?P00PGpU:NR6s00?vT2000", false, "no fill bits field"},
        {"!AIVDM,0,1,,A,13aI8e?P00PGpU:NR6s00?vT2000,0", false, "zero fragments"},
        {"!AIVDM,1,2,,A,13aI8e?P00PGpU:NR6s00?vT2000,0", false, "number past count"},
        {"!AIVDM,1,1,X,A,13aI8e?P00PGpU:NR6s00?vT2000,0", false, "sequence no digit"},
        {"!AIVDM,1,1,,AB,13aI8e?P00PGpU:NR6s00?vT2000,0", false, "channel of two letters"},
        {"!AIVDM,1,1,,A,13aI8e?P00PGpU:NR6s00?vT2000,6", false, "fill bits above 5"},
        {"$GPRMC,195719,A,5310.8115,N,00525.7025,E,0.0,0.0,160414,0.7,E,A*10", false, "no AIS"},
        {"!AIVDX,1,1,,A,13aI8e?P00PGpU:NR6s00?vT2000,0", false, "neither VDM nor VDO"},
        {"", false, "empty"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseAisSentence(c.line).has_value(), c.accepted) << c.why;

    const auto own = parseAisSentence("!AIVDO,2,1,7,B,53aL=FP000,0");
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->own);
    EXPECT_EQ(own->count, 2);
    EXPECT_EQ(own->number, 1);
    EXPECT_EQ(own->sequence, 7);
    EXPECT_EQ(own->channel, 'B');
    EXPECT_EQ(own->payload, "53aL=FP000");
    EXPECT_EQ(own->fillBits, 0);
}

std::string tagBlock(const std::string& fields, bool rightChecksum = true) {
    unsigned sum = 0;
    for (char c : fields) sum ^= static_cast<unsigned char>(c);
    char tail[4];
    std::snprintf(tail, sizeof tail, "*%02X", rightChecksum ? sum : sum ^ 1);
    return "\\" + fields + tail + "\\";
}

TEST(AisSentence, TagBlockPassedOverAndItsTimeRead) {
    const std::string line = "!AIVDM,1,1,,A,13aI8e?P00PGpU:NR6s00?vT2000,0*70";
    struct Case {
        std::string text;
        bool accepted;
        std::optional<double> time;
        const char* why;
    };
    const Case cases[] = {
        {tagBlock("s:station,c:1700000000") + line, true, 1700000000.0, "seconds"},
        {tagBlock("c:1700000000123,s:x") + line, true, 1700000000.123, "milliseconds"},
        {tagBlock("s:station") + line, true, std::nullopt, "no time"},
        {tagBlock("c:17000x0000") + line, true, std::nullopt, "time no number"},
        {tagBlock("c:1700000000", false) + line, false, std::nullopt, "wrong tag block checksum"},
        {"\\c:1700000000" + line, false, std::nullopt, "tag block not closed"},
        {"\\c:1700000000\\" + line, true, 1700000000.0, "tag block without checksum"},
        {line, true, std::nullopt, "no tag block"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseAisSentence(c.text).has_value(), c.accepted) << c.why;
        const std::optional<double> time = tagBlockTime(c.text);
        ASSERT_EQ(time.has_value(), c.time.has_value()) << c.why;
        if (time) {
            EXPECT_NEAR(*time, *c.time, 1e-6) << c.why;
        }
    }
}

TEST(AisMessages, PayloadLengthMustFitItsType) {
    struct Case {
        Bits bits;
        int extraBits;  // added (positive) or cut (negative) at the end
        bool decoded;
        const char* why;
    };
    const Bits position = classA(244000001, 53.2, 5.4, {90, 7.5});
    const Bits voyage = staticVoyage(244000002, "PD12", "ZWERVER");
    const Case cases[] = {
        {position, 0, true, "type 1 of 168 bits"},
        {position, -6, false, "type 1 one character short"},
        {position, -1, false, "type 1 one bit short"},
        {position, 6, true, "type 1 padded within a byte"},
        {position, 12, false, "type 1 far too long"},
        {voyage, 0, true, "type 5 of 424 bits"},
        {voyage, -4, true, "type 5 without DTE and spare, as some send it"},
        {voyage, -5, false, "type 5 with its destination cut"},
        {voyage, -64, false, "type 5 first fragment alone"},
    };
    for (const Case& c : cases) {
        Bits bits = c.bits;
        std::string armoured;
        int fill;
        if (c.extraBits >= 0) {
            bits.put(0, c.extraBits);
            std::tie(armoured, fill) = bits.armoured();
        } else {
            // Cut by armouring a shorter copy of the same fields.
            std::tie(armoured, fill) = bits.armoured();
            const std::size_t keep = bits.size() - static_cast<std::size_t>(-c.extraBits);
            armoured.resize((keep + 5) / 6);
            fill = static_cast<int>(armoured.size() * 6 - keep);
        }
        const auto payload = SixBitPayload::fromArmoured(armoured, fill);
        ASSERT_TRUE(payload) << c.why;
        EXPECT_EQ(decodeMessage(*payload).has_value(), c.decoded) << c.why;
    }
}

TEST(AisMessages, NotAvailableValuesAndHemispheres) {
    struct Case {
        double lat, lon;
        Velocity v;
        bool positionAvailable;
    };
    const Case cases[] = {
        {-33.861233, -70.512345, {123.4, 14.2}, true},
        {53.36018, 5.217555, {0, 0}, true},
        {-90, -180, {359.9, 102.2}, true},
        {91, 181, {NAN, NAN}, false},
        {91, 5, {NAN, 3}, false},
        {45, 181, {45, NAN}, false},
    };
    for (const Case& c : cases) {
        const auto message = decodeLine(sentence(classA(211000000, c.lat, c.lon, c.v, 3)));
        ASSERT_TRUE(message);
        EXPECT_EQ(message->type, 3);
        EXPECT_EQ(message->mmsi, 211000000u);
        EXPECT_EQ(message->shipClass, 'A');
        EXPECT_EQ(message->positionAvailable, c.positionAvailable) << c.lat << " " << c.lon;
        if (c.positionAvailable) {
            EXPECT_NEAR(message->latitude, c.lat, 1e-6);
            EXPECT_NEAR(message->longitude, c.lon, 1e-6);
        }
        EXPECT_EQ(std::isnan(message->cog), std::isnan(c.v.cog));
        EXPECT_EQ(std::isnan(message->sog), std::isnan(c.v.sog));
        if (!std::isnan(c.v.cog)) {
            EXPECT_NEAR(message->cog, c.v.cog, 1e-9);
        }
        if (!std::isnan(c.v.sog)) {
            EXPECT_NEAR(message->sog, c.v.sog, 1e-9);
        }
        EXPECT_TRUE(std::isnan(message->heading));
    }
}

TEST(AisMessages, WithFillBitsFromARealReceiver) {
    // Type 24 part A of 160 bits: 27 characters and 2 fill bits.
    const auto message = decodeLine("!AIVDM,1,1,,A,H5Mwqj0hUA@hF1LTpL000000000,2*7F");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->type, 24);
    EXPECT_EQ(message->partNumber, 0);
    EXPECT_EQ(message->shipClass, 'B');
    EXPECT_TRUE(message->hasName);
    EXPECT_FALSE(message->hasCallsign);
    // One character less no longer holds the name.
    EXPECT_FALSE(decodeLine("!AIVDM,1,1,,A,H5Mwqj0hUA@hF1LTpL00000000,2"));
}

// Fragments of one long message: a type 5 split in three.
struct Split {
    std::vector<std::string> lines;
    std::string name;
};

Split splitVoyage(std::uint32_t mmsi, std::string_view name, int sequence, char channel = 'A') {
    const auto [payload, fill] = staticVoyage(mmsi, "PD12", name).armoured();
    Split split{{}, std::string(name)};
    const std::size_t part = 25;
    for (int n = 1; n <= 3; ++n) {
        const std::string chars = payload.substr(static_cast<std::size_t>(n - 1) * part, part);
        const std::string body = "AIVDM,3," + std::to_string(n) + "," + std::to_string(sequence) +
                                 "," + channel + "," + chars + "," +
                                 std::to_string(n == 3 ? fill : 0);
        split.lines.push_back(withChecksum(body));
    }
    return split;
}

std::vector<std::string> wholeNames(const std::vector<std::string>& lines) {
    std::vector<std::string> names;
    for (const auto& message : test::assembledMessages(lines))
        names.push_back(message ? std::string(message->nameText()) : "(undecodable)");
    return names;
}

TEST(AisFragments, ReassembledPerChannelAndSequenceNeverMixed) {
    const Split a = splitVoyage(244000001, "ALPHA", 1);
    const Split b = splitVoyage(244000002, "BRAVO", 2);
    const Split c = splitVoyage(244000003, "CHARLIE", 1, 'B');
    const Split d = splitVoyage(244000004, "DELTA", 1);
    using Lines = std::vector<std::string>;
    struct Case {
        const char* what;
        Lines lines;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"in order", a.lines, {"ALPHA"}},
        {"interleaved sequences",
         {a.lines[0], b.lines[0], a.lines[1], b.lines[1], b.lines[2], a.lines[2]},
         {"BRAVO", "ALPHA"}},
        {"same sequence on two channels",
         {a.lines[0], c.lines[0], c.lines[1], a.lines[1], a.lines[2], c.lines[2]},
         {"ALPHA", "CHARLIE"}},
        {"middle fragment lost", {a.lines[0], a.lines[2]}, {}},
        {"last lost, next on the same key whole",
         {a.lines[0], a.lines[1], d.lines[0], d.lines[1], d.lines[2]},
         {"DELTA"}},
        {"first lost, its tail with the next message's head",
         {a.lines[1], d.lines[0], a.lines[2], d.lines[1]},
         {}},
        {"out of order", {a.lines[0], a.lines[2], a.lines[1]}, {}},
        {"last first", {a.lines[2], a.lines[0], a.lines[1], a.lines[2]}, {"ALPHA"}},
        {"fragment repeated", {a.lines[0], a.lines[1], a.lines[1], a.lines[2]}, {}},
        {"a single-fragment message between",
         {a.lines[0], sentence(classA(1, 1, 1, {1, 1})), a.lines[1], a.lines[2]},
         {"", "ALPHA"}},
    };
    for (const Case& c : cases) EXPECT_EQ(wholeNames(c.lines), c.names) << c.what;
}

TEST(AisFragments, CountChangingWithinASetDropsIt) {
    const Split a = splitVoyage(244000001, "ALPHA", 1);
    std::string shortCount = a.lines[1];
    // The second fragment claims a set of two.
    shortCount = withChecksum("AIVDM,2,2" + shortCount.substr(10, shortCount.find('*') - 10));
    EXPECT_EQ(wholeNames({a.lines[0], shortCount, a.lines[2]}), std::vector<std::string>{});
}

TEST(AisTargets, KeptByMmsiWithStaticDataJoiningPositions) {
    Targets targets;
    targets.feedLine(sentence(classA(244000001, 53.2, 5.4, {90, 7.5})), 10);
    for (const std::string& line : splitVoyage(244000001, "ZWERVER", 3).lines)
        targets.feedLine(line, 11);
    targets.feedLine(sentence(classB(244000002, 53.3, 5.5, {10, 3})), 12);
    targets.feedLine("$GPRMC,195719,A,5310.8115,N,00525.7025,E,0.0,0.0,160414,0.7,E,A*10", 13);
    targets.feedLine(sentence(classA(244000001, 53.21, 5.41, {91, 7.6})), 14);

    ASSERT_EQ(targets.targets().size(), 2u);
    const Target& a = targets.targets()[0];
    EXPECT_EQ(a.mmsi, 244000001u);
    EXPECT_EQ(a.shipClass, 'A');
    EXPECT_EQ(a.name(), "ZWERVER");
    EXPECT_EQ(a.callsign(), "PD12");
    EXPECT_EQ(a.destination(), "HARLINGEN");
    EXPECT_EQ(a.shipType, 70);
    EXPECT_EQ(a.toBow, 90);
    EXPECT_EQ(a.toStern, 20);
    EXPECT_EQ(a.toPort, 6);
    EXPECT_EQ(a.toStarboard, 7);
    EXPECT_TRUE(a.hasPosition);
    EXPECT_NEAR(a.latitude, 53.21, 1e-6);
    EXPECT_NEAR(a.cog, 91, 1e-9);
    EXPECT_EQ(a.positionTime, 14);
    EXPECT_EQ(a.heardTime, 14);
    const Target& b = targets.targets()[1];
    EXPECT_EQ(b.shipClass, 'B');
    EXPECT_EQ(b.name(), "");
    EXPECT_FALSE(targets.ownShip());
}

TEST(AisTargets, OwnShipFromAivdoIsNoTarget) {
    Targets targets;
    targets.feedLine(sentence(classA(244999999, 53.1, 5.3, {45, 6}), "AIVDO"), 1);
    targets.feedLine(sentence(classA(244999999, 53.1, 5.3, {45, 6})), 2);
    targets.feedLine(sentence(classA(244000001, 53.2, 5.4, {90, 7.5})), 3);
    ASSERT_TRUE(targets.ownShip());
    EXPECT_NEAR(targets.ownShip()->latitude, 53.1, 1e-6);
    EXPECT_NEAR(targets.ownShip()->cog, 45, 1e-9);
    EXPECT_NEAR(targets.ownShip()->sog, 6, 1e-9);
    EXPECT_EQ(targets.ownMmsi(), 244999999u);
    // Its own echo on VDM is held but never listed.
    std::vector<std::size_t> order;
    std::vector<Encounter> encounters;
    orderTargets(targets.ownShip(), targets, order, encounters);
    ASSERT_EQ(order.size(), 1u);
    EXPECT_EQ(targets.targets()[order[0]].mmsi, 244000001u);
    targets.clear();
    EXPECT_TRUE(targets.targets().empty());
    EXPECT_FALSE(targets.ownShip());
    EXPECT_FALSE(targets.ownMmsi());
}

TEST(AisTargets, FullListDropsTheOneHeardLongestAgo) {
    Targets targets(3);
    targets.feedLine(sentence(classA(1001, 53, 5, {0, 1})), 1);
    targets.feedLine(sentence(classA(1002, 53, 5, {0, 1})), 2);
    targets.feedLine(sentence(classA(1003, 53, 5, {0, 1})), 3);
    targets.feedLine(sentence(classA(1001, 53, 5, {0, 1})),
                     4);  // heard again: 1002 is now the oldest
    targets.feedLine(sentence(classA(1004, 53, 5, {0, 1})), 5);
    std::vector<std::uint32_t> mmsis;
    for (const Target& t : targets.targets()) mmsis.push_back(t.mmsi);
    std::sort(mmsis.begin(), mmsis.end());
    EXPECT_EQ(mmsis, (std::vector<std::uint32_t>{1001, 1003, 1004}));
    // The index still finds every one after the move.
    targets.feedLine(sentence(classA(1003, 54, 6, {0, 1})), 6);
    EXPECT_EQ(targets.targets().size(), 3u);
}

TEST(AisTargets, LostAfterSixMinutesWithoutPositionClassBAfterTen) {
    struct Case {
        double sinceLastPosition;
        bool classAKept, classBKept;
    };
    const Case cases[] = {{0, true, true},
                          {360, true, true},
                          {361, false, true},
                          {600, false, true},
                          {601, false, false}};
    for (const Case& c : cases) {
        Targets targets;
        targets.feedLine(sentence(classA(1001, 53, 5, {0, 1})), 100);
        targets.feedLine(sentence(classB(1002, 53, 5, {0, 1})), 100);
        // Static data keeps a target heard but does not renew its position.
        for (const std::string& line : splitVoyage(1001, "STATIC", 1).lines)
            targets.feedLine(line, 100 + 300);
        targets.expire(100 + c.sinceLastPosition);
        bool a = false, b = false;
        for (const Target& t : targets.targets()) (t.mmsi == 1001 ? a : b) = true;
        EXPECT_EQ(a, c.classAKept) << c.sinceLastPosition;
        EXPECT_EQ(b, c.classBKept) << c.sinceLastPosition;
    }
    // One never heard with a position counts from its first message.
    Targets targets;
    for (const std::string& line : splitVoyage(1003, "NOPOS", 1).lines) targets.feedLine(line, 0);
    targets.expire(360);
    EXPECT_EQ(targets.targets().size(), 1u);
    targets.expire(361);
    EXPECT_TRUE(targets.targets().empty());
}

// CPA and TCPA worked out by hand on the equator, where a degree is 60 NM
// both ways, and at 60 degrees north, where a degree of longitude is 30 NM.
TEST(AisEncounter, ClosestApproachComputedByHand) {
    struct Case {
        const char* what;
        OwnShip own;
        double lat, lon;
        Velocity target;
        double range, bearing;
        bool closing;
        double cpa, tcpa;
    };
    const Case cases[] = {
        // 6 NM ahead, closing at 20 kn: meet in 18 minutes.
        {"head-on", {0, 0, 0, 10}, 0.1, 0, {180, 10}, 6, 0, true, 0, 18},
        // From 6 NM east heading west at 10 kn while own goes north at 10:
        // relative velocity (-10, -10), closest at 0.3 h, 3 NM east and 3 south.
        {"crossing", {0, 0, 0, 10}, 0, 0.1, {270, 10}, 6, 90, true, std::sqrt(18.0), 18},
        // 1 NM ahead at 5 kn, own 10 kn: caught up in 12 minutes.
        {"overtaking", {0, 0, 0, 10}, 1.0 / 60, 0, {0, 5}, 1, 0, true, 0, 12},
        // 1 NM ahead, 15 kn against own 10: drawing away, closest was 12 minutes ago.
        {"diverging", {0, 0, 0, 10}, 1.0 / 60, 0, {0, 15}, 1, 0, false, 1, -12},
        // Lying still 2 NM north, 1 NM east: passed abeam at 1 NM in 12 minutes.
        {"stationary",
         {0, 0, 0, 10},
         2.0 / 60,
         1.0 / 60,
         {NAN, 0},
         std::sqrt(5.0),
         26.565051,
         true,
         1,
         12},
        // Same course and speed: the range never changes.
        {"same velocity", {0, 0, 45, 8}, 0, 1.0 / 60, {45, 8}, 1, 90, false, 1, 0},
        // Own still, target still: nothing changes either.
        {"both still", {0, 0, 0, 0}, -1.0 / 60, 0, {0, 0}, 1, 180, false, 1, 0},
        // Speed not available: range and bearing only.
        {"no speed", {0, 0, 0, 10}, 0.1, 0, {180, NAN}, 6, 0, false, 6, 0},
        // Moving with no course: range and bearing only.
        {"no course", {0, 0, 0, 10}, 0.1, 0, {NAN, 5}, 6, 0, false, 6, 0},
        // At 60 N, 0.1 degree of longitude west is 3 NM at 270.
        {"high latitude", {60, 10, 0, 0}, 60, 9.9, {90, 6}, 3, 270, true, 0, 30},
        // Across the date line: 0.1 degree east of 179.95 E is 179.95 W.
        {"date line", {0, 179.95, 90, 6}, 0, -179.95, {0, 0}, 6, 90, true, 0, 60},
    };
    for (const Case& c : cases) {
        Target target;
        target.hasPosition = true;
        target.latitude = c.lat;
        target.longitude = c.lon;
        target.cog = c.target.cog;
        target.sog = c.target.sog;
        const Encounter e = encounter(c.own, target);
        EXPECT_TRUE(e.hasRange) << c.what;
        EXPECT_NEAR(e.rangeNm, c.range, 1e-6) << c.what;
        EXPECT_NEAR(e.bearingDeg, c.bearing, 1e-5) << c.what;
        EXPECT_EQ(e.closing, c.closing) << c.what;
        EXPECT_NEAR(e.cpaNm, c.cpa, 1e-6) << c.what;
        EXPECT_NEAR(e.tcpaMinutes, c.tcpa, 1e-6) << c.what;
    }
    Target noPosition;
    EXPECT_FALSE(encounter({0, 0, 0, 10}, noPosition).hasRange);
}

TEST(AisEncounter, OrderClosingByCpaThenOthersByRangeThenNoPosition) {
    Targets targets;
    // Own ship on the equator heading north at 10 kn.
    const OwnShip own{0, 0, 0, 10};
    const double nm = 1.0 / 60;
    targets.feedLine(sentence(classA(1001, 5 * nm, 0.5 * nm, {180, 10})), 1);  // closing, CPA 0.5
    targets.feedLine(sentence(classA(1002, 8 * nm, 0.1 * nm, {180, 10})), 1);  // closing, CPA 0.1
    targets.feedLine(sentence(classA(1003, 1 * nm, 0, {0, 20})), 1);           // diverging, range 1
    targets.feedLine(sentence(classA(1004, -3 * nm, 0, {180, 5})), 1);         // diverging, range 3
    for (const std::string& line : splitVoyage(1000, "NOPOS", 1).lines) targets.feedLine(line, 1);
    targets.feedLine(sentence(classA(1005, 91, 181, {NAN, NAN})), 1);  // position not available

    std::vector<std::size_t> order;
    std::vector<Encounter> encounters;
    const auto mmsis = [&] {
        std::vector<std::uint32_t> out;
        for (std::size_t i : order) out.push_back(targets.targets()[i].mmsi);
        return out;
    };
    orderTargets(own, targets, order, encounters);
    EXPECT_EQ(mmsis(), (std::vector<std::uint32_t>{1002, 1001, 1003, 1004, 1000, 1005}));
    ASSERT_EQ(encounters.size(), targets.targets().size());
    EXPECT_TRUE(encounters[order[0]].closing);
    EXPECT_FALSE(encounters[order[2]].closing);
    EXPECT_FALSE(encounters[order[4]].hasRange);

    orderTargets(std::nullopt, targets, order, encounters);
    EXPECT_EQ(mmsis(), (std::vector<std::uint32_t>{1001, 1002, 1003, 1004, 1000, 1005}));
    EXPECT_FALSE(encounters[order[0]].hasRange);
}

}  // namespace
}  // namespace orvek::ais
