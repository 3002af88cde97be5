// Any line through the decoder. The first byte chooses the configuration:
// bits 0-1 the source flags (GPS, LORAN, both, none), bit 2 hemisphere signs.
#include <cstddef>
#include <cstdint>
#include <string>

#include "decode/Decoder.h"
#include "errors/ErrorHandling.h"
#include "platform/sim/SimPlatform.h"
#include "records/Records.h"
#include "runtime/EventPump.h"
#include "runtime/Tones.h"
#include "screen/Keyboard.h"
#include "screen/Screen.h"

namespace {

// The sentence error's bell, heard by nobody: a recording sound would grow
// over millions of inputs.
class SilentSound : public orvek::Sound {
  public:
    void tone(int, double) override {}
    void bell() override { ++bells; }
    long bells = 0;
};

struct Decoding {
    orvek::sim::SimPlatform platform;
    orvek::Records records;
    orvek::Screen screen;
    SilentSound sound;
    orvek::Tones tones{sound};
    orvek::EventPump pump{platform, screen.grid(), records.input};
    orvek::Keyboard keyboard{pump, screen};
    orvek::FailedDevice failedDevice;
    orvek::ErrorHandling errors{screen, keyboard, tones, records.nav, failedDevice};
    orvek::Decoder decoder{records.nav, records.config, errors};
};

bool isKnownMessage(const std::string& message) {
    if (message.empty()) return true;
    return message.starts_with("$LC") && message.ends_with("NOT LAST FIELD ERROR");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static Decoding d;
    orvek::NavData& nav = d.records.nav;
    orvek::Configuration& config = d.records.config;
    const std::uint8_t choice = data[0];
    constexpr double sources[4][2] = {{0, 1}, {1, 0}, {1, 1}, {0, 0}};
    config.loranSource = sources[choice & 3][0];
    config.gpsSource = sources[choice & 3][1];
    config.latLonFormat = (choice & 4) ? 2 : 1;

    const std::string line(reinterpret_cast<const char*>(data + 1), size - 1);
    nav = orvek::NavData{};
    nav.currentSentence = line;
    const long bellsBefore = d.sound.bells;
    d.decoder.decodeSentence();

    // What any line must leave behind.
    const bool kept = nav.currentSentence == line;
    const bool emptied = nav.currentSentence.empty();
    const bool flagged = nav.errorFlag == orvek::errorFlag::sentenceRejected;
    if (!kept && !emptied) __builtin_trap();
    if (!(nav.errorFlag == 0 || flagged)) __builtin_trap();
    if (flagged != (d.sound.bells == bellsBefore + 1)) __builtin_trap();
    if (flagged && (!emptied || nav.statusMessage.empty())) __builtin_trap();
    if (!isKnownMessage(nav.statusMessage)) __builtin_trap();
    if (!nav.waypointId.empty() &&
        (nav.waypointId.size() < 4 || nav.waypointId.find('*') != std::string::npos))
        __builtin_trap();
    if (config.latLonFormat == 2 &&
        (nav.latitudeHemisphere == "N" || nav.longitudeHemisphere == "W"))
        __builtin_trap();
    if (d.errors.activeUnit() != orvek::Unit::main) __builtin_trap();
    return 0;
}
