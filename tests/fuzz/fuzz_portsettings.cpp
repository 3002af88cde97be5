// The serial settings text: a text that is taken has every setting in its
// range, letters count the same in either case, and the settings written out
// again as a text of their own are read back the same.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzProgram.h"
#include "platform/PortSettings.h"

namespace orvek::fuzz {
namespace {

bool same(const PortSettings& a, const PortSettings& b) {
    return a.port == b.port && a.bitsPerSecond == b.bitsPerSecond && a.parity == b.parity &&
           a.dataBits == b.dataBits && a.stopBits == b.stopBits &&
           a.requestToSendSuppressed == b.requestToSendSuppressed &&
           a.parityChecked == b.parityChecked && a.receiveBufferSize == b.receiveBufferSize;
}

// Spells out every setting, so that reading it back does not lean on defaults: port 1, 4800, n, 8,
// 1 and a buffer of 512 give "COM1:4800,n,8,1,RB512". The two flags appear only when set.
std::string textOf(const PortSettings& s) {
    std::string text = "COM" + std::to_string(s.port) + ":" + std::to_string(s.bitsPerSecond) +
                       "," + s.parity + "," + std::to_string(s.dataBits) + "," +
                       std::to_string(s.stopBits);
    if (s.requestToSendSuppressed) text += ",rs";
    if (s.parityChecked) text += ",pe";
    return text + ",RB" + std::to_string(s.receiveBufferSize);
}

std::string cased(std::string text, bool upper) {
    // The cast matters because toupper and tolower are undefined for negative values other than
    // EOF, and the input can hold any byte.
    for (char& c : text)
        c = char(upper ? std::toupper(static_cast<unsigned char>(c))
                       : std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace
}  // namespace orvek::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvek;
    using namespace orvek::fuzz;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto settings = parsePortSettings(text);
    const auto upper = parsePortSettings(cased(text, true));
    const auto lower = parsePortSettings(cased(text, false));
    // All three spellings must be taken or refused together. This also makes it valid to
    // dereference upper and lower once settings is known to hold a value.
    require(settings.has_value() == upper.has_value() && settings.has_value() == lower.has_value());
    if (!settings) return 0;
    require(same(*settings, *upper) && same(*settings, *lower));

    constexpr std::array speeds = {50,   75,   110,  134,  150,   200,   300,   600,   1200,
                                   1800, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    const PortSettings& s = *settings;
    require(s.port == 1 || s.port == 2);
    // The text must begin with the port name itself, with no blanks before it and a colon right
    // after the single digit.
    require(cased(text.substr(0, 5), false) == "com" + std::to_string(s.port) + ":");
    require(std::find(speeds.begin(), speeds.end(), s.bitsPerSecond) != speeds.end());
    // The list is in lower case only, so an upper-case parity letter in the text must come out
    // lowered.
    require(std::string_view("neoms").find(s.parity) != std::string_view::npos);
    require(s.dataBits >= 5 && s.dataBits <= 8);
    require(s.stopBits == 1 || s.stopBits == 2);
    // The upper limit is 1048576, itself allowed.
    require(s.receiveBufferSize >= 1 && s.receiveBufferSize <= (1u << 20));

    const auto again = parsePortSettings(textOf(s));
    // The rewritten text may differ from the input in order, case or omitted items, so the
    // settings are compared and not the texts.
    require(again.has_value() && same(*again, s));
    return 0;
}
