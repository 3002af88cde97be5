// AIS decoding against an independent decoder: gpsdecode (Debian's
// gpsd-clients) turns the same lines into JSON, and every message both decode
// must agree on MMSI, position, course, speed, heading, name, call sign, ship
// type and dimensions.
//
// Differences accepted, each because gpsdecode does not output the message:
// - type 24: gpsdecode holds part A and outputs one record with both parts
//   when part B comes; part A is compared through that record's name, and a
//   part B without a part A before it is not output at all;
// - two messages interleaved on one channel with different sequence numbers:
//   gpsdecode keeps one fragment set per channel, drops the first message and
//   joins the second's first fragment to the first's tail. The fields compared
//   all lie in the first fragment, so the second still agrees.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ais/AisMessage.h"
#include "support/AisAssembly.h"

namespace orvek::ais {
namespace {

using Json = std::map<std::string, std::string>;

// gpsdecode's records are flat objects; string values come back unquoted.
Json parseFlatJson(const std::string& text) {
    Json fields;
    std::size_t i = text.find('{');
    if (i == std::string::npos) return fields;
    ++i;
    while (i < text.size()) {
        const std::size_t keyStart = text.find('"', i);
        if (keyStart == std::string::npos) break;
        const std::size_t keyEnd = text.find('"', keyStart + 1);
        const std::string key = text.substr(keyStart + 1, keyEnd - keyStart - 1);
        i = text.find(':', keyEnd) + 1;
        std::string value;
        if (text[i] == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\' && i + 1 < text.size()) ++i;
                value += text[i];
            }
            ++i;
        } else {
            while (i < text.size() && text[i] != ',' && text[i] != '}') value += text[i++];
        }
        fields[key] = value;
        i = text.find_first_of(",}", i);
        if (i == std::string::npos || text[i] == '}') break;
        ++i;
    }
    return fields;
}

bool haveGpsdecode() {
    return std::system("command -v gpsdecode >/dev/null 2>&1") == 0;
}

std::vector<std::string> aisLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.starts_with("!AIVD")) lines.push_back(line);
    }
    return lines;
}

std::vector<Json> gpsdecode(const std::vector<std::string>& lines) {
    char name[] = "/tmp/orvek-ais-XXXXXX";
    const int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    {
        std::ofstream out(name, std::ios::binary);
        for (const std::string& line : lines) out << line << "\r\n";
    }
    const std::string command = std::string("gpsdecode < ") + name + " 2>/dev/null";
    std::vector<Json> records;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::string line;
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            line += buffer;
            if (line.back() != '\n') continue;
            records.push_back(parseFlatJson(line));
            line.clear();
        }
        pclose(pipe);
    }
    close(fd);
    std::remove(name);
    return records;
}

std::vector<AisMessage> orvekDecode(const std::vector<std::string>& lines) {
    std::vector<AisMessage> messages;
    for (const auto& message : test::assembledMessages(lines))
        if (message) messages.push_back(*message);
    return messages;
}

bool handledType(int type) {
    return type == 1 || type == 2 || type == 3 || type == 5 || type == 18 || type == 19 ||
           type == 24;
}

struct Comparison {
    int compared = 0;
    std::vector<std::string> differences;
    std::vector<std::string> onlyGpsd;
    // Messages only ORVEK output, each with the accepted reason.
    std::map<std::string, int> onlyOrvek;
};

class FieldCheck {
  public:
    FieldCheck(Comparison& result, const Json& record) : result_(result), record_(record) {}

    void number(const char* key, double ours, double tolerance) {
        const auto at = record_.find(key);
        if (at == record_.end()) return note(key, "missing in gpsdecode", ours);
        const std::string& theirs = at->second;
        // Not available: NaN here, "nan" or the AIS marker value there.
        if (std::isnan(ours)) {
            if (theirs != "nan" && theirs != "360.0" && theirs != "511" && theirs != "102.3")
                note(key, theirs, ours);
            return;
        }
        if (theirs == "fast") {
            if (ours != 102.2) note(key, theirs, ours);
            return;
        }
        if (std::fabs(std::stod(theirs) - ours) > tolerance) note(key, theirs, ours);
    }
    void text(const char* key, std::string_view ours) {
        const auto at = record_.find(key);
        const std::string theirs = at == record_.end() ? "" : at->second;
        if (theirs != ours) note(key, theirs, std::string(ours));
    }

  private:
    template <typename T>
    void note(const char* key, const std::string& theirs, const T& ours) {
        std::ostringstream text;
        text << "mmsi " << record_.at("mmsi") << " type " << record_.at("type") << " " << key
             << ": gpsdecode " << theirs << ", orvek " << ours;
        result_.differences.push_back(text.str());
    }
    Comparison& result_;
    const Json& record_;
};

void comparePosition(FieldCheck& check, const AisMessage& ours) {
    check.number("lat", ours.positionAvailable ? ours.latitude : 91.0, 0.6e-6);
    check.number("lon", ours.positionAvailable ? ours.longitude : 181.0, 0.6e-6);
    check.number("course", ours.cog, 0.05);
    check.number("speed", ours.sog, 0.05);
    check.number("heading", ours.heading, 0);
}

void compareDimensions(FieldCheck& check, const AisMessage& ours) {
    check.number("shiptype", ours.shipType, 0);
    if (!ours.hasDimensions) return;  // an auxiliary craft's mother ship instead
    check.number("to_bow", ours.toBow, 0);
    check.number("to_stern", ours.toStern, 0);
    check.number("to_port", ours.toPort, 0);
    check.number("to_starboard", ours.toStarboard, 0);
}

Comparison compare(const std::vector<std::string>& lines) {
    const std::vector<Json> theirs = gpsdecode(lines);
    const std::vector<AisMessage> ours = orvekDecode(lines);
    Comparison result;
    std::map<std::uint32_t, std::string> partANames;
    std::map<std::uint32_t, bool> partASeen;
    std::size_t next = 0;
    const auto skipOurs = [&](const AisMessage& message) {
        if (message.type == 24 && message.partNumber == 0) {
            ++result.onlyOrvek["type 24 part A (compared through the part B record)"];
        } else if (message.type == 24 && !partASeen[message.mmsi]) {
            ++result.onlyOrvek["type 24 part B without a part A before it"];
        } else {
            ++result.onlyOrvek["type " + std::to_string(message.type) + " mmsi " +
                               std::to_string(message.mmsi)];
        }
    };
    const auto rememberPartA = [&](const AisMessage& message) {
        if (message.type == 24 && message.partNumber == 0) {
            partANames[message.mmsi] = std::string(message.nameText());
            partASeen[message.mmsi] = true;
        }
    };
    for (const Json& record : theirs) {
        const int type = std::stoi(record.at("type"));
        if (!handledType(type)) continue;
        const std::uint32_t mmsi = static_cast<std::uint32_t>(std::stoul(record.at("mmsi")));
        std::size_t found = next;
        while (found < ours.size() && !(ours[found].type == type && ours[found].mmsi == mmsi &&
                                        (type != 24 || ours[found].partNumber == 1)))
            ++found;
        if (found == ours.size()) {
            result.onlyGpsd.push_back("type " + std::to_string(type) + " mmsi " +
                                      std::to_string(mmsi));
            continue;
        }
        for (; next < found; ++next) {
            rememberPartA(ours[next]);
            skipOurs(ours[next]);
        }
        const AisMessage& message = ours[next++];
        ++result.compared;
        FieldCheck check(result, record);
        if (type != 5 && type != 24) comparePosition(check, message);
        if (type == 5 || type == 19) check.text("shipname", message.nameText());
        if (type == 5 || type == 24) check.text("callsign", message.callsignText());
        if (type == 24) check.text("shipname", partANames[mmsi]);
        if (type == 5 || type == 19 || type == 24) compareDimensions(check, message);
    }
    for (; next < ours.size(); ++next) {
        rememberPartA(ours[next]);
        skipOurs(ours[next]);
    }
    return result;
}

std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += item + "\n";
    return text;
}

void report(const char* what, const Comparison& result) {
    std::printf("%s: %d messages compared, %zu differences\n", what, result.compared,
                result.differences.size());
    for (const auto& [reason, count] : result.onlyOrvek)
        std::printf("  only orvek: %s: %d\n", reason.c_str(), count);
}

TEST(AisAgainstGpsdecode, RealCaptureAgreesOnEveryMessageBothDecode) {
    if (!haveGpsdecode()) GTEST_SKIP() << "gpsdecode (Debian: gpsd-clients) is not installed";
    const auto lines = aisLines(ORVEK_TEST_DATA "/nmea/captures/gofree-merrimac.log");
    ASSERT_EQ(lines.size(), 1507u);
    const Comparison result = compare(lines);
    report("gofree-merrimac.log", result);
    // 1,198 of type 1, 114 of type 3, 48 of type 5, 10 of type 18 and 6
    // merged type 24 records: all of them, and nothing else disagrees.
    EXPECT_EQ(result.compared, 1376);
    EXPECT_TRUE(result.differences.empty()) << joined(result.differences);
    EXPECT_TRUE(result.onlyGpsd.empty()) << joined(result.onlyGpsd);
    for (const auto& [reason, count] : result.onlyOrvek)
        EXPECT_TRUE(reason.starts_with("type 24 ")) << reason;
}

TEST(AisAgainstGpsdecode, EveryHandledTypeAgreesAndInterleavedMessagesStayApart) {
    if (!haveGpsdecode()) GTEST_SKIP() << "gpsdecode (Debian: gpsd-clients) is not installed";
    const auto lines = aisLines(ORVEK_TEST_DATA "/ais/all-types.nmea");
    const Comparison result = compare(lines);
    report("all-types.nmea", result);
    EXPECT_TRUE(result.differences.empty()) << joined(result.differences);
    EXPECT_TRUE(result.onlyGpsd.empty()) << joined(result.onlyGpsd);
    // Every type of the fixture was compared with gpsdecode's record.
    std::map<std::string, int> expectedOnlyOrvek = {
        {"type 24 part A (compared through the part B record)", 5},
        {"type 24 part B without a part A before it", 1},
        // The first of the two interleaved messages, which gpsdecode drops.
        {"type 5 mmsi 244000012", 1},
    };
    EXPECT_EQ(result.onlyOrvek, expectedOnlyOrvek);
    EXPECT_EQ(result.compared, 35);
}

}  // namespace
}  // namespace orvek::ais
