// Real receivers' sentences through the decoder: every line ends in the
// record as its own fields, padded, or in one of the decoder's known
// rejections (a field too long for its width, a sentence with more fields
// than its type).
#include <gtest/gtest.h>

#include <vector>

#include "support/SentenceLines.h"
#include "support/World.h"

namespace orvek {
namespace {

using N = NavData;
using Member = std::string N::*;

enum class Kind { pad, padKnots, cut, widthOnly };

struct Check {
    int field;
    Member member;  // nullptr for widthOnly
    int width;
    Kind kind = Kind::pad;
};

// The fields of each GPS type that can fault or that carry the values shown,
// by field number. `fields`: the number of fields of a type with a last
// field (more or fewer is a rejection), or the number searched.
struct Layout {
    std::string_view type;
    int fields;
    bool hasLast;
    std::vector<Check> checks;
};

const std::vector<Layout> kLayouts = {
    {"GLL", 4, true, {{1, &N::latitude, 7}, {2, &N::latitudeHemisphere, 1}, {3, &N::longitude, 8}}},
    {"VTG",
     7,
     false,
     {{1, &N::courseTrue, 5},
      {2, &N::courseTrueLetter, 1},
      {3, &N::courseMagnetic, 5},
      {4, &N::courseMagneticLetter, 1},
      {5, &N::speedOverGround, 5, Kind::padKnots}}},
    {"RMC",
     8,
     false,
     {{3, &N::latitude, 7},
      {4, &N::latitudeHemisphere, 1},
      {5, &N::longitude, 8},
      {6, &N::longitudeHemisphere, 1},
      {7, &N::speedOverGround, 5, Kind::padKnots},
      {8, &N::courseTrue, 5}}},
    {"BWC",
     12,
     true,
     {{2, &N::waypointLatitude, 7},
      {3, &N::waypointLatitudeHemisphere, 1, Kind::cut},
      {4, &N::waypointLongitude, 8},
      {5, &N::waypointLongitudeHemisphere, 1, Kind::cut},
      {6, &N::bearingTrue, 5},
      {7, &N::bearingTrueLetter, 1},
      {8, &N::bearingMagnetic, 5},
      {9, &N::bearingMagneticLetter, 1},
      {10, &N::waypointDistance, 5}}},
    {"RMB",
     13,
     true,
     {{2, &N::crossTrackError, 5},
      {5, &N::waypointId, 4, Kind::cut},
      {6, &N::waypointLatitude, 7},
      {7, &N::waypointLatitudeHemisphere, 1, Kind::cut},
      {8, &N::waypointLongitude, 8},
      {9, &N::waypointLongitudeHemisphere, 1, Kind::cut},
      {10, &N::waypointDistance, 5},
      {11, &N::bearingTrue, 5},
      {12, &N::velocityMadeGood, 6}}},
    {"XTE", 5, true, {{3, &N::crossTrackError, 5}}},
    {"APA", 10, true, {{3, &N::crossTrackError, 5}, {8, nullptr, 5, Kind::widthOnly}}},
    {"APB",
     10,
     false,
     {{3, &N::crossTrackError, 5},
      {8, nullptr, 5, Kind::widthOnly},
      {10, &N::waypointId, 4, Kind::cut}}},
};

const Layout* layoutOf(std::string_view type) {
    if (type == "BPI") type = "BWC";
    for (const Layout& l : kLayouts)
        if (l.type == type) return &l;
    return nullptr;
}

std::vector<std::string_view> splitFields(std::string_view rest) {
    std::vector<std::string_view> fields;
    for (std::size_t comma; (comma = rest.find(',')) != std::string_view::npos;) {
        fields.push_back(rest.substr(0, comma));
        rest.remove_prefix(comma + 1);
    }
    fields.push_back(rest);
    return fields;
}

std::string stored(std::string_view text, const Check& c) {
    std::string value(c.kind == Kind::cut ? text.substr(0, c.width) : text);
    value.resize(std::max<std::size_t>(value.size(), c.width), ' ');
    if (c.kind == Kind::padKnots) value += " KTS";
    return value;
}

const std::string kUntouched = "~";

class RealData {
  public:
    RealData(double loranSource, double gpsSource) {
        w_.config().loranSource = loranSource;
        w_.config().gpsSource = gpsSource;
        w_.config().latLonFormat = 1;
    }

    // Decodes one line and returns what differs from the expectation.
    std::string decode(const std::string& line) {
        NavData& nav = w_.nav();
        for (const Layout& l : kLayouts)
            for (const Check& c : l.checks)
                if (c.member) nav.*c.member = kUntouched;
        nav.waypointId = kUntouched;
        nav.statusMessage.clear();
        nav.errorFlag = 0;
        nav.currentSentence = line;
        w_.parts().decoder.decodeSentence();

        const std::size_t firstComma = line.find(',');
        const std::string_view name = std::string_view(line).substr(firstComma - 6, 6);
        const Layout* layout = layoutOf(name.substr(3));
        if (layout == nullptr) return outcome(line, "", 0);

        const auto fields = splitFields(std::string_view(line).substr(firstComma + 1));
        const int stepped = layout->fields - (layout->hasLast ? 1 : 0);
        // A missing comma sends the searches back to the name; such lines
        // are the decoder table's business, not this corpus's.
        if (int(fields.size()) <= stepped) return {};

        std::string wrong;
        for (const Check& c : layout->checks) {
            const std::string_view text = fields[c.field - 1];
            if (text.size() > std::size_t(c.width) && c.kind != Kind::cut) {
                if (c.member && nav.*c.member != text) wrong += " faulted field kept whole;";
                return wrong + outcome("", "", 0);
            }
            if (c.member && nav.*c.member != stored(text, c))
                wrong += " field " + std::to_string(c.field) + " is '" + nav.*c.member + "';";
        }
        if (layout->hasLast && int(fields.size()) != layout->fields)
            return wrong + outcome("", "$LC" + std::string(layout->type) + "*", 2);
        if (layout->type == "BWC") {
            std::string_view id = fields.back().substr(0, fields.back().find('*'));
            if (nav.waypointId != stored(id, {12, nullptr, 4, Kind::cut})) wrong += " identifier;";
        }
        return wrong + outcome(line, "", 0);
    }

  private:
    // A message pattern ending in "*" matches any message with that start.
    std::string outcome(const std::string& sentence, const std::string& message, double flag) {
        const NavData& nav = w_.nav();
        std::string wrong;
        if (nav.currentSentence != sentence) wrong += " sentence is '" + nav.currentSentence + "';";
        const bool prefix = !message.empty() && message.back() == '*';
        const std::string start = prefix ? message.substr(0, message.size() - 1) : message;
        if (prefix ? !nav.statusMessage.starts_with(start) : nav.statusMessage != message)
            wrong += " message '" + nav.statusMessage + "';";
        if (nav.errorFlag != flag) wrong += " errorFlag " + std::to_string(nav.errorFlag) + ";";
        return wrong;
    }

    test::World w_;
};

std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines = test::readSentenceLines(path);
    // The sentence readers pass no line whose first comma stands before 7.
    std::erase_if(lines, [](const std::string& line) {
        const std::size_t comma = line.find(',');
        return comma == std::string::npos || comma < 6;
    });
    return lines;
}

void expectAllDecode(RealData& decoder, const std::vector<std::string>& lines) {
    int failures = 0;
    for (const std::string& line : lines) {
        const std::string wrong = decoder.decode(line);
        if (wrong.empty()) continue;
        ADD_FAILURE() << line << ":" << wrong;
        if (++failures == 10) return;
    }
}

TEST(DecoderRealData, KnownTypesWithTheGpsSource) {
    RealData decoder(0, 1);
    expectAllDecode(decoder, readLines(ORVEK_TEST_DATA "/nmea/real-known-types.nmea"));
}

// No LORAN capture exists; the same sentences under the LORAN talker must
// decode the same way with the LORAN source.
TEST(DecoderRealData, KnownTypesAsLoranSentences) {
    auto lines = readLines(ORVEK_TEST_DATA "/nmea/real-known-types.nmea");
    for (std::string& line : lines) line.replace(0, 3, "$LC");
    RealData decoder(1, 0);
    expectAllDecode(decoder, lines);
}

// Lines as the serial port delivers them: each after the line feed of the
// previous line end.
TEST(DecoderRealData, WholeCaptures) {
    for (const char* capture : {"bg-zeus-9.log", "garmin-gpsmap-76s.log", "gofree-merrimac.log"}) {
        SCOPED_TRACE(capture);
        auto lines = readLines(std::string(ORVEK_TEST_DATA "/nmea/captures/") + capture);
        for (std::string& line : lines) line.insert(line.begin(), '\n');
        RealData decoder(0, 1);
        expectAllDecode(decoder, lines);
    }
}

}  // namespace
}  // namespace orvek
