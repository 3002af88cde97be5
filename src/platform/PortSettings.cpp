/*
 * Reads the settings text of a serial port into PortSettings and knows which speeds such a port
 * accepts. parsePortSettings takes the port from before the first colon, then splits the rest at
 * commas into lower-case items. The first four go by position to applyPositional, later ones to
 * applyOption. Both write into the same PortSettings, and one refused item discards it whole.
 */
#include "platform/PortSettings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <vector>

namespace orvek {

namespace {

constexpr std::array kSpeeds = {50,   75,   110,  134,  150,   200,   300,   600,   1200,
                                1800, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
constexpr std::size_t kLargestReceiveBuffer = 1 << 20;

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Empty items are kept because the position carries the meaning: "4800,,8" gives "4800", "" and
// "8", and an empty text gives one empty item.
std::vector<std::string> splitItems(std::string_view s) {
    std::vector<std::string> items;
    for (;;) {
        const auto comma = s.find(',');
        items.push_back(lower(s.substr(0, comma)));
        if (comma == std::string_view::npos) return items;
        s.remove_prefix(comma + 1);
    }
}

// A whole decimal number and nothing else.
std::optional<long> number(std::string_view s) {
    long value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return value;
}

// Options of a name with an optional number after it (cs1000, rb9600).
bool optionWithNumber(const std::string& item, std::string_view name, std::optional<long>& value) {
    // True with no value means the bare name, as in "rb". A rest that is no number, as in "rb12x",
    // gives false, just as another name does.
    if (!item.starts_with(name)) return false;
    const std::string_view rest = std::string_view(item).substr(name.size());
    value = rest.empty() ? std::nullopt : number(rest);
    return rest.empty() || value;
}

bool applyPositional(std::size_t index, const std::string& item, PortSettings& s) {
    if (item.empty()) return true;
    if (index == 1) {
        if (item.size() != 1 || std::string_view("neoms").find(item[0]) == std::string_view::npos)
            return false;
        s.parity = item[0];
        return true;
    }
    const auto n = number(item);
    if (!n) return false;
    switch (index) {
        case 0:
            // The value is stored before it is judged; on false parsePortSettings drops the whole
            // of s, so a refused value does not get out.
            s.bitsPerSecond = int(*n);
            return isPortSpeed(*n);
        case 2:
            s.dataBits = int(*n);
            return *n >= 5 && *n <= 8;
        default:
            s.stopBits = int(*n);
            return *n == 1 || *n == 2;
    }
}

bool applyOption(const std::string& item, PortSettings& s) {
    std::optional<long> value;
    if (item.empty() || item == "asc" || item == "bin" || item == "lf") return true;
    if (item == "rs" || item == "pe") {
        (item == "rs" ? s.requestToSendSuppressed : s.parityChecked) = true;
        return true;
    }
    if (optionWithNumber(item, "rb", value)) {
        if (!value) return true;
        // The size may be 1 to 1048576 characters; a bare "rb" has returned above and keeps the
        // size already set.
        if (*value < 1 || std::size_t(*value) > kLargestReceiveBuffer) return false;
        s.receiveBufferSize = std::size_t(*value);
        return true;
    }
    // The number is checked but not stored: "cs" and "cs1000" pass, "cs-1" is refused.
    for (std::string_view name : {"cs", "ds", "cd", "tb", "op"})
        if (optionWithNumber(item, name, value)) return !value || *value >= 0;
    return false;
}

}  // namespace

std::optional<PortSettings> parsePortSettings(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string device = lower(text.substr(0, colon));
    PortSettings s;
    if (device == "com1")
        s.port = 1;
    else if (device == "com2")
        s.port = 2;
    else
        return std::nullopt;
    const std::vector<std::string> items = splitItems(text.substr(colon + 1));
    for (std::size_t i = 0; i < items.size(); ++i) {
        // In "COM1:4800,n,8,1,cs" the items 0 to 3 are positional and "cs", item 4, is the first
        // option. Leaving out a positional item therefore needs its comma.
        const bool ok = i < 4 ? applyPositional(i, items[i], s) : applyOption(items[i], s);
        if (!ok) return std::nullopt;
    }
    return s;
}

bool isPortSpeed(long bitsPerSecond) {
    return std::find(kSpeeds.begin(), kSpeeds.end(), bitsPerSecond) != kSpeeds.end();
}

std::string portName(int port) {
    return "COM" + std::to_string(port);
}

}  // namespace orvek
