// Any line through the decoder, under both receiver profiles. The first byte
// chooses the configuration: bits 0-1 the source flags (GPS, LORAN, both,
// none), bit 2 hemisphere signs.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "decode/Decoder.h"
#include "records/Configuration.h"
#include "records/NavData.h"
#include "support/FieldWidths.h"

namespace {

// The sentence errors the decoder reports, counted.
struct CountedErrors final : orvek::SentenceErrorReport {
    void sentenceError(int block) override {
        ++count;
        lastBlock = block;
    }
    long count = 0;
    int lastBlock = 0;
};

struct Decoding {
    orvek::NavData nav;
    orvek::Configuration config;
    CountedErrors errors;
    orvek::Decoder decoder{nav, config, errors};
};

// A sentence classic reads whole gives the same record under modern, and
// nothing modern reads whole is longer than its width.
void checkModern(const orvek::NavData& classic, bool classicWhole, const std::string& line,
                 const orvek::Configuration& config) {
    static Decoding m;
    m.config = config;
    m.decoder.setReceiver(orvek::Receiver::modern);
    m.nav = orvek::NavData{};
    m.nav.currentSentence = line;
    m.decoder.decodeSentence();
    if (classicWhole && !(m.decoder.outcome().whole() && m.nav == classic)) __builtin_trap();
    if (!m.decoder.outcome().whole()) return;
    for (const auto& [field, width] : orvek::test::kFieldWidths)
        if ((m.nav.*field).size() > width) __builtin_trap();
}

bool isKnownMessage(const std::string& message) {
    if (message.empty()) return true;
    return message.starts_with("$LC") && message.ends_with("NOT LAST FIELD ERROR");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static Decoding d;
    orvek::NavData& nav = d.nav;
    orvek::Configuration& config = d.config;
    const std::uint8_t choice = data[0];
    constexpr double sources[4][2] = {{0, 1}, {1, 0}, {1, 1}, {0, 0}};
    config.loranSource = sources[choice & 3][0];
    config.gpsSource = sources[choice & 3][1];
    config.latLonFormat = (choice & 4) ? 2 : 1;

    const std::string line(reinterpret_cast<const char*>(data + 1), size - 1);
    nav = orvek::NavData{};
    nav.currentSentence = line;
    const long errorsBefore = d.errors.count;
    d.decoder.decodeSentence();

    // What any line must leave behind.
    const bool kept = nav.currentSentence == line;
    const bool emptied = nav.currentSentence.empty();
    const long reported = d.errors.count - errorsBefore;
    if (!kept && !emptied) __builtin_trap();
    // errorFlag belongs to whoever handles the report, not to the decoder.
    if (nav.errorFlag != 0) __builtin_trap();
    if (reported != 0 && reported != 1) __builtin_trap();
    if (reported == 1 && (!emptied || nav.statusMessage.empty() || d.errors.lastBlock <= 0))
        __builtin_trap();
    if (!isKnownMessage(nav.statusMessage)) __builtin_trap();
    if (!nav.waypointId.empty() &&
        (nav.waypointId.size() < 4 || nav.waypointId.find('*') != std::string::npos))
        __builtin_trap();
    if (config.latLonFormat == 2 &&
        (nav.latitudeHemisphere == "N" || nav.longitudeHemisphere == "W"))
        __builtin_trap();
    checkModern(nav, d.decoder.outcome().whole(), line, config);
    return 0;
}
